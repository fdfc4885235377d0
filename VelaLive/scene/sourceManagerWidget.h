#pragma once

#include "MediaWindowEntry.h"

#include <VelaTypes.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <memory>

class CAreaCaptureFrame;
class QListWidgetItem;
class QMenu;
class QPushButton;
class VisibilityItemWidget;

namespace Ui {
class sourceManagerWidget;
}

// The panel of the live layouts that lists the sources of the engine's scene,
// one row each, and adds cameras, screens, windows, areas, pictures and media
// lists. It keeps no list of its own: it rebuilds its rows from the engine.
// It owns one area-capture frame per area source and the kept media windows.
class sourceManagerWidget : public QWidget
{
    Q_OBJECT

public:
    // (label, kind) in a fixed order; only kinds with a label are listed.
    static const QList<QPair<QString, Vela::VelaSourceType>> kindLabels;

    explicit sourceManagerWidget(QWidget *parent = nullptr);
    ~sourceManagerWidget() override;

    // base, or base with " 1", " 2", ... until the engine has no such source.
    static QString uniqueSourceName(const QString &base);
    // Adds a camera, fitted to the canvas, when the engine has none.
    void addDefaultCamera();

public slots:
    void updateSourcesFromPreview(const QVariantList &args);
    void slotReceiveSourceRemove(const QVariantList &params);
    void createVideoSource();
    void createSource(Vela::VelaSourceType type, QString strSourceName);
    void createAreaCaptureFrame(QString strSourceName);
    void on_sources_itemDoubleClicked(QListWidgetItem *item);
    void on_sources_customContextMenuRequested(QPoint pos);
    VisibilityItemWidget *item2Widget(QListWidgetItem *item);
    void loadSources();
    void updateSources();

private:
    void addRow(Vela::VelaSourceType kind, const QString &name);
    void popupShareMenu();
    void popupMediaMenu();
    void popupMenu(QPushButton *button, QMenu *menu, bool &armed, const QString &pressedLook, int rise);
    void menuClosed(QPushButton *button, bool &armed, const QString &look);
    void removeAreaFrame(const QString &name);
    void removeMediaWindow(const QString &name);

    std::unique_ptr<Ui::sourceManagerWidget> ui;
    QMenu *m_shareMenu = nullptr;
    QMenu *m_mediaMenu = nullptr;
    bool m_mediaMenuArmed = true;
    bool m_shareMenuArmed = true;
    QMap<QString, CAreaCaptureFrame *> areaFrames;
    MediaWindows mediaWindows;
};
