#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <memory>

class IBroadcastEngine;
class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;
class VideoSourceProperty;

// Builds the editing widgets of one engine source, chosen by its kind, and
// writes every edit to the engine the moment it is made. It has no window:
// the host lays out the (cell, widget) entries and the preview widget into
// which the engine renders the source while its properties are shown.
class CSourceSettingController : public QObject
{
    Q_OBJECT

public:
    // An engine setter taking (source name, text), carried as a combo item's data.
    struct Handler2 {
        std::function<void(IBroadcastEngine &engine, const char *name, const char *text)> setter;
    };
    // Cell (x = grid row, y = grid column) and the widget for it.
    using PropertyWidgets = QList<QPair<QPoint, QWidget *>>;

    CSourceSettingController(QObject *parent, QWidget *owner);
    ~CSourceSettingController() override;

    // Creates the source when the engine lacks it, marks it as being edited
    // and builds its editor; an empty name, or a source the engine refuses to
    // make, builds nothing.
    PropertyWidgets createPropertyWidgets(int kind, const QString &name);
    QWidget *previewWidget() const;
    bool isSourceCreated() const;
    // Removes the source from the engine when this controller created it.
    void closeSource();
    void removeSourcePreview();
    // The picture files' filter of the open dialogs.
    static QString pictureFileFilter();
    // The application style sheet, which the property windows make their
    // own; empty when it cannot be read.
    static QString windowStyleSheet();
    // Routes every media source of the scene to the system's current output device.
    static void bindMediaToOutputDevice();

signals:
    void signalUpdateProperties();

public slots:
    void slotSetSourcePreview();
    void slotRemoveSourcePreview();
    void slotVideoActivate();
    void slotComboBoxActive(int index);

private:
    using BoolGetter = bool (IBroadcastEngine::*)(const char *);
    using BoolSetter = void (IBroadcastEngine::*)(const char *, bool);
    using TextGetter = const char *(IBroadcastEngine::*)(const char *);
    using TextSetter = std::function<void(IBroadcastEngine &, const char *name, const char *text)>;
    using PairCallback = std::function<bool(const char *text, const char *value)>;

    static IBroadcastEngine *engine();
    QByteArray sourceName() const;
    // False when the engine refuses to make the source (a kind it cannot
    // make here, such as window capture without a compositing window manager).
    bool ensureSource();

    // Shared builders; each appends its widget to the list.
    QLabel *addLabel(const QPoint &cell, const QString &text);
    QCheckBox *addCheckProperty(const QPoint &cell, const QString &text, BoolGetter getter, BoolSetter setter);
    QComboBox *addIndexedCombo(const QPoint &cell, const char *(IBroadcastEngine::*enumerator)(int),
                               TextGetter getter, TextSetter setter);
    QComboBox *addCallableCombo(const QPoint &cell, TextGetter current,
                                const std::function<void(IBroadcastEngine &, PairCallback)> &enumeration,
                                TextSetter setter);
    void selectAndWrite(QComboBox *combo, int found, const TextSetter &setter);
    void append(const QPoint &cell, QWidget *widget);
    QWidget *createPreviewWidget();

    // Editors by kind.
    void buildPictureEditor();
    void buildMediaEditor();
    void buildStreamEditor();
    void buildMonitorEditor();
    void buildWindowEditor();
    void buildAreaEditor();
    void buildCameraEditor();
    void buildResolutionRow();
    // Another capture device: its own resolutions and sound start from the defaults.
    void changeDevice(const QString &deviceId);
    void updateOwnerHeight();

    PropertyWidgets m_widgets;
    QString m_name;
    int m_kind;
    QPointer<QWidget> m_previewWidget;
    bool m_previewMade = false;
    const QString m_filterName;
    bool m_sourceCreated = false;
    QPointer<QComboBox> m_resolutionCombo;
    std::shared_ptr<VideoSourceProperty> m_videoProperty;
    QPointer<QWidget> m_owner;
    QPointer<QCheckBox> m_videoFilterCheck;
    QPointer<QCheckBox> m_customAudioCheck;
};

Q_DECLARE_METATYPE(QSharedPointer<CSourceSettingController::Handler2>)
