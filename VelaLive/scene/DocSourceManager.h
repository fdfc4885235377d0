#pragma once

#include "MediaWindowEntry.h"

#include <VelaTypes.h>

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>

class CAreaCaptureFrame;
class DocSourceMenuWidget;
class desktopShareWidget;

// The one side source of the document layouts: the camera, a picture, a
// media play list, a screen area or the whole desktop, kept in the engine's
// layout-template scene. It replaces the source when the presenter picks
// another kind from its pop-up menu, opens each kind's properties, keeps the
// area frame and the desktop-share bar of the kinds that need them, and fits
// the source again when the output size changes. Never shown itself: it owns
// the menu and parents windows.
class DocSourceManager : public QWidget
{
    Q_OBJECT

public:
    explicit DocSourceManager(QWidget *parent = nullptr);
    ~DocSourceManager() override;

    // Runs the menu at globalPos, unless the click that closed it is the one
    // that asks again.
    void popupSourceMenu(QPoint globalPos);
    void hideVideoSource(bool hide);
    // A frame around the held area: the remembered place with the output
    // size, or the engine's stored region while the output size is unknown.
    void createAreaFrame(const QString &name);

    // The held kind; none until the first switch.
    Vela::VelaSourceType currentSourceType() const { return m_currentKind; }
    // Called at the end of every switch.
    void setSourceSwitchedCallback(std::function<void()> callback);

signals:
    void docSourceChange(Vela::VelaSourceType switchSrcID, QString srcName);

public slots:
    void switchSource(Vela::VelaSourceType switchSrcID, QString srcName, bool isMinShow);
    void slotShowSourceSettingWnd(Vela::VelaSourceType type, QString srcName, bool bSelected);
    void setAreaRectWH(QVariantList args);
    void slotMediaSourceRemove(QVariantList args);
    void notifyChangeSrc(QVariantList args);
    void openDialog(QVariantList args);

private:
    void onMenuSourceChange(Vela::VelaSourceType type, const QString &srcName);
    void checkPopupArming();
    void readOutputSize();
    void createSource(Vela::VelaSourceType kind, const QString &name, bool isMinShow, const QRect &oldRegion);
    void createPicture(const QString &name);
    void createMedia(const QString &name);
    void showMediaProperties(const QString &name, bool bSelected);
    void showSourceProperties(Vela::VelaSourceType kind, const QString &name, bool bSelected);
    void deleteAreaFrame();
    void releaseMedia();

    Vela::VelaSourceType m_currentKind = Vela::SourceNone;
    QString m_currentName;
    QPointer<CAreaCaptureFrame> m_areaFrame;
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    QRect m_areaRegion{0, 0, 0, 0};
    QPointer<desktopShareWidget> m_desktopBar;
    QMenu m_menu;
    DocSourceMenuWidget *m_menuWidget = nullptr;
    bool m_popupArmed = true;
    std::unique_ptr<MediaWindowEntry> m_media;
    std::function<void()> m_switchedCallback;
};
