#pragma once

#include "IDocPageSwitch.h"
#include "VelaRunoDocObjectPage.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>

class QAxWidget;
class VelaRunoPaintWidget;

namespace Ui {
class LoadFailedHintWidget;
}

// The page view of slide documents: each page movie plays in the slide
// player control, which steps through the page's animations before the page
// strip may turn the page. Without the control a hint with the installer
// link takes the view's place.
class flashViewWidget : public QWidget, public IDocPageSwitch
{
    Q_OBJECT

public:
    explicit flashViewWidget(QWidget *parent = nullptr);
    ~flashViewWidget() override;

    void showPage(VelaRunoDocObjectPage *page) override;
    // True once the player reported the page's last step; otherwise the
    // player plays the next step.
    bool canGoNextPage() override;
    // True while no step has been played; otherwise the page starts again.
    bool canGoPreviousPage() override;

    void setPaintWidget(VelaRunoPaintWidget *paintWidget);
    void clearPageDrawings();
    // Reloads the player and hands it the current page's movie.
    void goFilp();

    VelaRunoDocObjectPage *page() const { return currentPage; }
    bool isFlashAvailable() const { return flashAvailable; }
    float fitScale() const { return scaleFactor; }

    // The movie file's bytes as decimals separated by ","; empty when the
    // file cannot be read.
    static QString fileToByteList(const QString &path);
    // The first number argument of a player request, or -1.
    static int parseStepNumber(const QString &request);
    // Where the installer of the slide player control is downloaded.
    static QString installerUrl();

signals:
    void scaleFactorChange(float factor);

public slots:
    void flashAction(QString command, QString args);
    void flashCallQtMethod(QString request);
    bool initAxWidget();
    void freshPaintWidget(QVariantList args);
    void adjustFlashRect(QVariantList args = QVariantList());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void attachControl();
    void reloadMovie();
    QVariant callFunction(const QString &request);
    void postWidgetPos();
    static QString playerMoviePath();

    QPointer<QAxWidget> axWidget;
    QPointer<VelaRunoDocObjectPage> currentPage;
    bool atFirstStep = true;
    bool readyToTurn = false;
    bool attachPending = true;
    VelaRunoPaintWidget *paintWidget = nullptr;
    Ui::LoadFailedHintWidget *hintUi = nullptr;
    bool flashAvailable = true;
    float scaleFactor = 0.0f;
};
