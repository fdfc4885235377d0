// Label: obs
// Runs on a real X server (the test script's virtual display), where no
// compositing manager runs.
#include "CAreaCaptureFrame.h"
#include "CModalMessageBox.h"
#include "CSystemSettingWindow.h"
#include "DesktopComposition.h"
#include "KivDialog.h"
#include "KivMessageBox.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoPaintWidget.h"
#include "VelaRunoTransparentToolButton.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// The share of the window's screen area that the X server shows (nearly)
// black.
double blackShare(const QRect &area)
{
    // The pause lets the server finish mapping and painting the windows before the screen is read.
    QTest::qWait(300);
    // Window 0 here means the screen itself, so the grab shows exactly what the X server displays
    // there, including whatever shows through see-through parts.
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                             .toImage();
    int black = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // A pixel counts as nearly black when all three channels are below 24.
            if (c.red() < 24 && c.green() < 24 && c.blue() < 24)
                ++black;
        }
    }
    // The result is a share from 0 to 1 of the grabbed pixels.
    return double(black) / (shown.width() * shown.height());
}

} // namespace

// Without a compositing manager translucent windows would show black where
// they are see-through: each draws an opaque equivalent instead.
class tst_DesktopComposition : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noLargeBlackArea_data();
    void noLargeBlackArea();

private:
    // A white window under everything, as a page or a desktop would be.
    std::unique_ptr<QWidget> m_backdrop;
};

void tst_DesktopComposition::initTestCase()
{
    // The checks mean something only on xcb with composition off, the case these windows must
    // handle.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(!isDesktopCompositionEnabled());
    KivMessageBox::setAnswerFunction(nullptr);
}

void tst_DesktopComposition::init()
{
    // A fresh white backdrop at the screen origin for each row makes see-through parts look white;
    // black areas show translucency drawn without a compositor.
    m_backdrop = std::make_unique<QWidget>();
    m_backdrop->setAutoFillBackground(true);
    m_backdrop->setPalette(QPalette(Qt::white));
    m_backdrop->setWindowFlags(Qt::FramelessWindowHint);
    m_backdrop->setGeometry(0, 0, 1000, 800);
    m_backdrop->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_backdrop.get()));
}

void tst_DesktopComposition::cleanup()
{
    // Overlays parented to the backdrop are already freed by the test's own unique_ptr before this
    // runs.
    m_backdrop.reset();
}

void tst_DesktopComposition::noLargeBlackArea_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("dialog") << "dialog";
    QTest::newRow("message box") << "message box";
    QTest::newRow("settings dialog") << "settings dialog";
    QTest::newRow("properties overlay") << "properties overlay";
    QTest::newRow("area-capture frame") << "area-capture frame";
    QTest::newRow("page-turn arrow") << "page-turn arrow";
    QTest::newRow("slide drawing overlay") << "slide drawing overlay";
}

void tst_DesktopComposition::noLargeBlackArea()
{
    QFETCH(QString, window);

    // shown owns whichever window the row builds. area stays empty unless the row chooses it.
    std::unique_ptr<QWidget> shown;
    QRect area;
    if (window == QLatin1String("dialog")) {
        auto *dialog = new KivDialog;
        dialog->setTitle(QStringLiteral("Properties"));
        dialog->setContentWidget(new QLabel(QStringLiteral("Text"), dialog));
        dialog->setGeometry(100, 100, 400, 300);
        shown.reset(dialog);
    } else if (window == QLatin1String("message box")) {
        auto *box = new KivMessageBox;
        box->setText(QStringLiteral("Prompt text"));
        box->move(100, 100);
        shown.reset(box);
    } else if (window == QLatin1String("settings dialog")) {
        // Opened as the main window opens it.
        auto *settings = new CSystemSettingWindow;
        settings->setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        settings->setAttribute(Qt::WA_TranslucentBackground);
        settings->move(100, 100);
        shown.reset(settings);
    } else if (window == QLatin1String("properties overlay")) {
        // The overlay is a child of the backdrop, and the dialog is placed into it before both are
        // shown.
        auto *overlay = new CModalMessageBox(m_backdrop.get());
        auto *dialog = new KivDialog;
        dialog->setFixedSize(300, 200);
        overlay->setDialog(dialog);
        overlay->show();
        dialog->show();
        shown.reset(overlay);
    } else if (window == QLatin1String("area-capture frame")) {
        auto *frame = new CAreaCaptureFrame(nullptr);
        frame->setCaptureRect(QRect(200, 200, 500, 400));
        shown.reset(frame);
    } else if (window == QLatin1String("page-turn arrow")) {
        auto *arrow = new VelaRunoTransparentToolButton;
        arrow->setNormalImage(QStringLiteral(":/res/Resources/newMac/leftpage_nor.png"));
        arrow->setGeometry(100, 100, 36, 140);
        shown.reset(arrow);
    } else {
        // Over the page's own area of the window, as over a slide.
        auto *overlay = new VelaRunoPaintWidget(m_backdrop.get());
        overlay->setOverlayMode(true);
        overlay->placeOver(QRect(100, 100, 600, 400));
        overlay->show();
        // The overlay is a child widget, so its region is given directly. The backdrop sits at
        // 0,0, so these coordinates are screen coordinates too.
        area = QRect(100, 100, 600, 400);
        shown.reset(overlay);
    }
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown->window()));
    if (area.isEmpty())
        area = shown->frameGeometry();
    const double share = blackShare(area);
    // The check fails at 2 % black or more. The message gives the percentage with one decimal; for
    // example, a share of 0.035 prints "3.5 % black".
    QVERIFY2(share < 0.02, qPrintable(QStringLiteral("%1 % black").arg(share * 100, 0, 'f', 1)));
}

QTEST_MAIN(tst_DesktopComposition)
#include "tst_DesktopComposition.moc"
