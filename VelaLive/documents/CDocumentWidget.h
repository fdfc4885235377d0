#pragma once

#include "DocSourceManager.h"
#include "VelaRunoDocObject.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>

class QPushButton;
class VelaRunoPaintWidget;

namespace Ui {
class CDocumentWidget;
}

// The document area of the document layouts: the live preview, the live
// buttons and the document list at the left; the shown page (the drawing
// board, or the slide player with the paint overlay over it), the tool bar
// and the page strip in the middle; and two buttons that fold the left
// column and the window's right-hand panel.
class CDocumentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CDocumentWidget(QWidget* parent = nullptr);
    ~CDocumentWidget() override;

    // The live preview, which the engine renders into.
    QWidget* previewWidget();
    // Places the right collapse button at the pages' right edge and shows or
    // hides it. A kept button stays when the pointer moves over the pages.
    void setRightCollapseButton(bool show, bool keep);
    void setCollapseButtonsVisible(bool visible);

    // Slide documents show in the slide player under the paint overlay,
    // everything else on the drawing board; the tool bar follows the view.
    void onDocumentKindChanged(bool useSdk);

signals:
    void visibleWidgetRight(bool bVisible);

public slots:
    void clearAllPaintInfo(QVariantList args);
    // [x, y, width, height] of the slide view on the screen.
    void freshPaintWidget(QVariantList args);
    void changeSettings();
    void slotShowMax();
    void slotShowPaintWidget(QVariantList args);
    void slotSourceActivate(const QString& src_name);
    // Hands the engine the bitrate limit for the current side source.
    int videoBitrateLimit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The tool bar drives the board, or the overlay over slides.
    void routeTools(bool toOverlay);
    void createPaintWidget();
    void onRefreshClicked();
    void onCameraClicked(bool checked);
    void onSourceMenuClicked();
    void onSourceChanged(Vela::VelaSourceType kind, const QString& name);
    void onDocTip(ENUM_VELARUNODOCOBJECTSTATUS status);
    void setChannelControlsEnabled(bool enabled);
    void onLeftCollapseClicked();
    void onRightCollapseClicked();
    // x of the right collapse button beside the pages; extra is the gap
    // while the left column shows.
    int rightCollapseX(int extra) const;
    void placeCollapseButtons();

    Ui::CDocumentWidget* ui;

public:
    // The layout's one side source, picked from the menu of "pushButton_more".
    DocSourceManager sourceManager;

private:
    QPointer<VelaRunoPaintWidget> paintWidget;
    QList<QMetaObject::Connection> toolConnections;
    QPushButton* leftCollapseButton = nullptr;
    QPushButton* rightCollapseButton = nullptr;
    bool keepRightCollapseButton = false;
};
