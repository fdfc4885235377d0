#pragma once

#include "VelaRunoDocObject.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class KivCustomWaitingBox;
class QLabel;
class QPushButton;

// The card of one document in the document table: its thumbnail with a dark
// title band (type icon and name), a busy indicator while the document is
// uploaded, converted or fetched, and a close button once it is ready.
class VelaRunoDOCObjectView : public QWidget
{
    Q_OBJECT

public:
    VelaRunoDOCObjectView(VelaRunoDocObject *doc, QWidget *parent = nullptr);

    // The selected look of the type icon.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // A failed document is uploaded again; false for any other.
    bool retryFailedUpload();
    VelaRunoDocObject *docObject() const { return m_doc; }

signals:
    void sigUpdateSelectedItem();
    void sigRemoveDocObject(VelaRunoDocObject *doc);
    void sigOpenDoc(VelaRunoDocObject *doc);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void doDocStatusChanged(ENUM_VELARUNODOCOBJECTSTATUS status);
    void doDocSetErrorMessageShow(QString strFileName);
    void doDocSetThumbnail(QString strFileName);
    void doDocSetUploadButtonShow(bool show);
    void doDocRemoveButtonShow(bool show);
    void doDocSetUploadProcess(float percent);
    void doDocSetDownloadProcess(float percent);
    void doCloseDoc();

private:
    void buildView();
    void applyIconStyle();
    void paintThumbnail();

    QLabel *m_thumbnailLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    KivCustomWaitingBox *m_busyIndicator = nullptr;
    QPushButton *m_closeButton = nullptr;
    QWidget *m_titleBar = nullptr;
    QLabel *m_typeIcon = nullptr;
    QString m_thumbnailPath;
    int m_status = 0;
    QPointer<VelaRunoDocObject> m_doc;
    bool m_selected = false;
    QString m_iconPrefix;
    QTimer m_repaintTimer;
};
