// Label: obs
// The window share on libobs where it has no window capture (a bare X server,
// no compositing window manager): the presenter is told, no properties window
// opens and no row is added.
#include "sourceManagerWidget.h"

#include "CSourceSettingWindow.h"
#include "EngineCalls.h"
#include "KivMessageBox.h"
#include "ModalAnswers.h"
#include "SourceListWidget.h"
#include "TestDeadline.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

namespace Ctl = VelaEngine2Control;
using namespace EngineCalls;

class tst_sourceManagerWidget_WindowCapture : public QObject
{
    Q_OBJECT

private slots:
    void windowCaptureNotAvailable();
};

void tst_sourceManagerWidget_WindowCapture::windowCaptureNotAvailable()
{
    QVERIFY(CBroadcastEngine::instance());
    // The test is meaningful only on the obs backend, so any other backend fails here.
    QCOMPARE(QString::fromStdString(Ctl::backendName(engine(), TestDeadline::msLeft())), QString("obs"));
    // If a window source can be added (addSource returns 0), capture works on this system and the
    // test is skipped. resetScene then removes the probe.
    if (engine()->addSource("probe", Vela::SourceWindow) == 0)
        QSKIP("libobs offers the X window capture here");
    setDocumentMode(false);
    resetScene();

    QStringList told;
    // Joins the non-empty label texts of each box into one entry. Exactly one box is expected.
    KivMessageBox::setAnswerFunction([&told](KivMessageBox &box) {
        QStringList texts;
        for (QLabel *label : box.findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label->text();
        told << texts.join(QLatin1Char('\n'));
        return int(KivMessageBox::Ok);
    });
    // A properties window that opens anyway is accepted, as a presenter would.
    int windows = 0;
    // Polls for a visible settings window, counts it and accepts it, so an unexpected window
    // cannot block createSource.
    QPointer<QTimer> watcher = ModalAnswers::whenShown(
        [] {
            for (QWidget *widget : QApplication::allWidgets())
                if (auto *window = qobject_cast<CSourceSettingWindow *>(widget); window && window->isVisible())
                    return static_cast<QWidget *>(window);
            return static_cast<QWidget *>(nullptr);
        },
        [&windows](QWidget *window) {
            ++windows;
            static_cast<CSourceSettingWindow *>(window)->accept();
        });

    sourceManagerWidget panel;
    panel.show();
    panel.createSource(Vela::SourceWindow, QStringLiteral("windowShare"));
    // Stopped right after createSource, so the watcher only covers that call.
    delete watcher.data();
    KivMessageBox::setAnswerFunction(nullptr);

    QCOMPARE(windows, 0);
    QCOMPARE(told.size(), 1);
    // The message must end with the translated sentence. QVERIFY2 prints the actual text when it
    // does not.
    QVERIFY2(told.first().endsWith(sourceManagerWidget::tr("Window capture is not available here.")),
             qPrintable(told.first()));
    // No row is added and the engine has no source under that name.
    QCOMPARE(panel.findChild<SourceListWidget *>(QStringLiteral("sources"))->count(), 0);
    QVERIFY(!engine()->hasSource("windowShare"));
}

QTEST_MAIN(tst_sourceManagerWidget_WindowCapture)
#include "tst_sourceManagerWidget_WindowCapture.moc"
