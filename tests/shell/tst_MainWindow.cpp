// Label: widget
#include "BusRecorder.h"
#include "CBroadcastEngine.h"
#include "CPreviewBase.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "CStatusBar.h"
#include "GEosObserverScheduler.h"
#include "ITemplateBase.h"
#include "KivTitleWidget.h"
#include "MainWindow.h"
#include "TestDataDir.h"
#include "VolControl.h"
#include "VolumeWidget.h"
#include "VelaEngine2Control.h"

#include <QtTest>
#include <QFile>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QStandardPaths>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QScreen>
#include <QToolButton>

#include <cstdio>
#include <memory>

namespace {

const char kMiniSwitchChild[] = "--mini-switch-child";

// Presses the title bar's close button of the next window that shows beside
// the main window, as a person would; what it closed is named in *closedName
// and followed by *closed (null once a closed window is deleted).
// A window that never offers one is dismissed after 10 s, so the test fails
// instead of hanging in the window's modal loop.
void closeNextWindowByTitleBar(QWidget* mainWindow, QPointer<QWidget>* closed, QString* closedName)
{
    // The timer has no parent and is owned by nobody else: each exit path below calls deleteLater
    // on it, so the caller need not keep or free it.
    auto* poll = new QTimer;
    // The tick counter lives on the heap because the lambda copies its captures and outlives this
    // function's frame; it is freed on the same two paths that release the timer.
    auto* waited = new int(0);
    // The lambda captures pointers by value, so mainWindow, closed and closedName must stay alive
    // until a window is found or the wait runs out.
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // Skipping the main window and hidden windows leaves only a newly shown window beside
            // it as a candidate.
            if (window == mainWindow || !window->isVisible())
                continue;
            // A window without a KivTitleWidget descendant is passed over and looked at again on
            // the next tick.
            auto* title = window->findChild<KivTitleWidget*>();
            if (!title)
                continue;
            // A missing or not yet visible button means the window is still being built, so the
            // poll waits for a later tick instead of giving up.
            QPushButton* close = title->button(2);
            if (!close || !close->isVisible())
                continue;
            *closed = window;
            *closedName = QString::fromLatin1(window->metaObject()->className());
            // The window is recorded and the poll's own state is released before the click, and
            // the lambda returns at once, so no other window is examined in this tick.
            poll->deleteLater();
            delete waited;
            close->click();
            return;
        }
        // At one tick every 20 ms, 500 ticks is the 10 s limit. Hiding the active modal widget
        // ends its modal loop, so the waiting test code regains control and fails its own check.
        if (++*waited > 500) {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->hide();
            poll->deleteLater();
            delete waited;
        }
    });
    // The first tick comes only from a running event loop, which is why it can reach a window that
    // the caller then opens in a modal loop.
    poll->start(20);
}

// Returns one entry per engine call of the given name, in the order callsNamed gives them, each
// entry being that call's arguments joined by commas; a call with arguments 400 and 300 becomes
// "400,300". The list is empty when no such call was recorded.
QStringList callArgs(const char* name)
{
    QStringList out;
    for (const auto& call : VelaEngine2Control::callsNamed(CBroadcastEngine::engine(), name)) {
        QStringList args;
        for (const auto& arg : call.args)
            args << QString::fromStdString(arg);
        out << args.join(QLatin1Char(','));
    }
    return out;
}

} // namespace

// Only one MainWindow exists at a time; the three recorders collect the posts of the bus topics
// subscribed in initTestCase and are cleared by hand where a test counts them.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;
    // Owns the window under test; open() and the scope guards reset it before anything else reads
    // CRoomInfo's main window.
    std::unique_ptr<MainWindow> m_window;
    BusRecorder m_areaCapture;
    BusRecorder m_paint;
    BusRecorder m_glWidget;

    // Builds a fresh window for the given module type. The old window goes first and the engine's
    // call log and the capture posts are cleared before construction, because the constructor
    // itself issues the engine calls and posts that the tests then read through callArgs.
    MainWindow* open(int type)
    {
        m_window.reset();
        // Clears the room's main window pointer right after the old window is destroyed, so
        // CRoomInfo holds no pointer to a deleted window.
        CRoomInfo::instance()->setMainWindow(nullptr);
        // The %1 becomes the module type, so open(4) parses "module":4.
        CRoomInfo::instance()->parseLoginResult(
            QStringLiteral(R"({"module":%1,"name":"Demo Room","bitrate":800,"user":{"id":"v1","name":"Teacher"}})").arg(type));
        VelaEngine2Control::clearCalls(CBroadcastEngine::engine());
        m_areaCapture.posts.clear();
        m_window = std::make_unique<MainWindow>();
        return m_window.get();
    }

    // Finds a descendant of the current window by object name and type; it returns null when the
    // name is absent or the object is not a T, and it needs m_window to be set.
    template <typename T = QWidget>
    T* part(const char* name) const
    {
        return m_window->findChild<T*>(QLatin1String(name));
    }

private slots:
    // Runs once before all tests: the data directory and engine must exist, and the three
    // recorders stay subscribed for the whole run.
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(CBroadcastEngine::instance());
        QVERIFY(CBroadcastEngine::engine());
        GEosSubscribe("setAreaCaptureRect", &m_areaCapture, SLOT(onPost(const QVariantList &)));
        GEosSubscribe("showPaintWidget", &m_paint, SLOT(onPost(const QVariantList &)));
        GEosSubscribe("updateGLWidget", &m_glWidget, SLOT(onPost(const QVariantList &)));
    }

    // Destroys the last window and clears the room's pointer to it, so no window outlives the test
    // object.
    void cleanupTestCase()
    {
        m_window.reset();
        CRoomInfo::instance()->setMainWindow(nullptr);
    }

    // Each row maps a module type to the template class expected, whether the room is a document
    // room, and the first output size. Type 100 falls back to Template5, and type 7 builds no
    // template at all.
    void construction_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("layoutClass");
        QTest::addColumn<bool>("document");
        QTest::addColumn<QString>("outputSize");
        QTest::newRow("1") << 1 << "Template1" << false << "400,300";
        QTest::newRow("2") << 2 << "Template2" << false << "400,300";
        QTest::newRow("3") << 3 << "Template3" << false << "400,300";
        QTest::newRow("4") << 4 << "Template4" << true << "320,240";
        QTest::newRow("5") << 5 << "Template5" << true << "320,240";
        QTest::newRow("100") << 100 << "Template5" << true << "320,240";
        QTest::newRow("6") << 6 << "Template6" << false << "400,300";
        QTest::newRow("7, no layout") << 7 << "" << true << "320,240";
    }

    void construction()
    {
        QFETCH(int, type);
        QFETCH(QString, layoutClass);
        QFETCH(bool, document);
        QFETCH(QString, outputSize);
        MainWindow* window = open(type);

        // Looks up the first ITemplateBase in the window; with no template the class name compares
        // as an empty string, which matches row 7.
        auto* layout = window->findChild<ITemplateBase*>();
        QCOMPARE(layout ? QString::fromLatin1(layout->metaObject()->className()) : QString(), layoutClass);
        if (layout) {
            QVERIFY(part("mainWidget")->isAncestorOf(layout));
            QVERIFY(qobject_cast<CPreviewBase*>(layout->renderWidget()));
        }
        QCOMPARE(CRoomInfo::instance()->mainWindow(), window);
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window->minimumSize(), QSize(1200, 700));
        QCOMPARE(window->windowTitle(), QStringLiteral("Live"));

        // An empty stored output size is a first run: small output, large canvas.
        const QString folder = CSettings::dataPath() + QLatin1Char('/');
        // value(0) yields an empty string when the call was never made, so a missing call fails
        // the comparison instead of crashing.
        QCOMPARE(callArgs("setOutputResolution").value(0), outputSize);
        QCOMPARE(callArgs("setBaseResolution").value(0), QStringLiteral("1200,900"));
        // Joins the first two arguments of the first capture-rect post, for example 400 and 300
        // into "400,300", so they can be compared with the output size.
        QCOMPARE(m_areaCapture.posts.value(0).value(0).toString() + QLatin1Char(',') + m_areaCapture.posts.value(0).value(1).toString(),
                 outputSize);
        QStringList loads = callArgs("loadScene");
        // Every room loads scene 0 from the data folder. A document room then loads only the
        // template scene from the same folder, while other rooms also load scene 1.
        QCOMPARE(loads.value(0), folder + QStringLiteral(",0"));
        if (document) {
            QCOMPARE(loads.size(), 1);
            QCOMPARE(callArgs("loadTemplateScene"), QStringList{folder});
        } else {
            QCOMPARE(loads.value(1), folder + QStringLiteral(",1"));
            QVERIFY(callArgs("loadTemplateScene").isEmpty());
        }
        // The layout button shows only in document rooms, and layoutVideoMain starts at 0 there
        // and at -1 elsewhere.
        QCOMPARE(part<QToolButton>("toolButtonChangeLayout")->isHidden(), !document);
        QCOMPARE(CRoomInfo::instance()->layoutVideoMain(), document ? 0 : -1);
        auto* mini = part<QToolButton>("miniClientBtn");
        // The mini-client button is hidden only for module type 1, yet it is checkable in every
        // room.
        QCOMPARE(mini->isHidden(), type == 1);
        QVERIFY(mini->isCheckable());

        // Title: the version file beside the program, then the room name.
        QFile versionFile(QStringLiteral("version"));
        QString version;
        if (versionFile.open(QIODevice::ReadOnly))
            version = QString::fromUtf8(versionFile.readAll()).remove(QRegularExpression(QStringLiteral("[\\r\\n ]")));
        // Without a readable or non-empty version file the expected title falls back to the fixed
        // "V 4.7.0 " prefix, trailing space included; the room name follows after a fullwidth
        // colon.
        const QString expectedTitle = (version.isEmpty() ? QStringLiteral("V 4.7.0 ") : QStringLiteral("V ") + version)
            + QStringLiteral("  roomName\uFF1A Demo Room");
        QCOMPARE(part<QLabel>("roomName")->text(), expectedTitle);
        // The engine gets the stripped file content even when it is empty, not the fallback shown
        // in the title.
        QCOMPARE(callArgs("setClientVersion").value(0), version);
        QCOMPARE(callArgs("setSystemInfo").size(), 1);
        // System info is sent exactly once, and its joined arguments must carry the logical core
        // count.
        QVERIFY(callArgs("setSystemInfo").at(0).contains(QLatin1String("LogicalCores:")));
    }

    void miniClientAndMaximise()
    {
        MainWindow* window = open(2);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The expected geometry is worked out from the screen the window landed on, so the checks
        // hold on any test display.
        const QRect screen = window->screen()->geometry();
        window->applyWindowState();
        // The minimum size of 1200 x 700 wins over a smaller screen.
        const int h = qMin(700, screen.height());
        // On a 1920x1080 screen h is 700 and w is 1200, so the window sits at (360, 190). On a
        // 1024x600 screen h is 600 but the shown height stays 700, and the position becomes (0,
        // 0).
        const int shownHeight = qMax(h, 700);
        const int w = qMin(1200, screen.width());
        QCOMPARE(window->pos(), QPoint(screen.x() + (screen.width() - w) / 2, screen.y() + (screen.height() - h) / 2));
        QCOMPARE(window->height(), shownHeight);

        auto* maximise = part<QToolButton>("toolButtonMaxSize");
        maximise->click();
        // In this class sizeState reads 2 after maximising, 1 after returning to normal size and 0
        // in the mini client.
        QCOMPARE(window->sizeState(), 2);
        QCOMPARE(window->pos(), screen.topLeft());
        // Maximised size fills the screen but never drops below the 1200 x 700 minimum.
        QCOMPARE(window->height(), qMax(screen.height(), 700));
        QCOMPARE(window->width(), qMax(1200, screen.width()));
        QVERIFY(maximise->styleSheet().contains(QLatin1String(":/newMac/restore")));

        // Cleared here so only the posts caused by entering the mini client are counted.
        m_paint.posts.clear();
        auto* mini = part<QToolButton>("miniClientBtn");
        mini->click();
        QVERIFY(window->isShowMini());
        QCOMPARE(window->sizeState(), 0);
        // The mini client is 320 pixels wide, with its right edge 50 pixels inside the screen's
        // right edge, keeping the centred top and the shown height. On a 1920-wide screen it spans
        // x 1550 to 1869.
        QCOMPARE(window->geometry(),
                 QRect(screen.x() + screen.width() - 370, screen.y() + (screen.height() - h) / 2, 320, shownHeight));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(maximise->isHidden());
        QVERIFY(part("label_5")->isHidden());
        QVERIFY(part("roomName")->isHidden());
        QVERIFY(part("label_CPU")->isHidden());
        QVERIFY(part("widget_9")->isHidden());
        QVERIFY(!part("rightWidget")->isHidden());
        // Entering the mini client posts showPaintWidget exactly once, with false.
        QCOMPARE(m_paint.posts, QList<QVariantList>{QVariantList{false}});

        m_glWidget.posts.clear();
        mini->click();
        QVERIFY(!window->isShowMini());
        // Leaving the mini client restores the maximised state it was entered from, not normal
        // size.
        QCOMPARE(window->sizeState(), 2);
        QCOMPARE(window->pos(), screen.topLeft());
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!maximise->isHidden());
        QVERIFY(!part("widget_9")->isHidden());
        // The GL widget update is posted at once, while the second paint-widget post arrives
        // later, hence the retrying comparison.
        QCOMPARE(m_glWidget.posts.size(), 1);
        QTRY_COMPARE(m_paint.posts.size(), 2);
        QCOMPARE(m_paint.posts.last(), QVariantList{true});

        // From maximised, the same button returns to normal size at the 1200-pixel minimum width.
        maximise->click();
        QCOMPARE(window->sizeState(), 1);
        QCOMPARE(window->width(), 1200);
    }

    // The keep-awake timer goes with its window, so windows leave no timer behind.
    void keepAwakeTimerGoesWithTheWindow()
    {
        MainWindow* window = open(2);
        // The timer is found as a named child, so destroying the window also destroys it; the
        // QPointer turns null once that happens.
        auto* timer = window->findChild<QTimer*>(QStringLiteral("keepAwakeTimer"));
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        // 30000 ms, that is one tick every 30 seconds.
        QCOMPARE(timer->interval(), 30000);
        QPointer<QTimer> kept(timer);
        m_window.reset();
        QVERIFY(!kept);
    }

    // The normal window the presenter sized and placed comes back after the
    // mini client, not the default 1200 x 700.
    void miniClientGivesBackTheWindowItReplaced()
    {
        MainWindow* window = open(2);
        // The geometry is set before showing, and "before" is read after exposure, so whatever
        // placement the platform applies is part of what must come back.
        window->setGeometry(40, 30, 1280, 720);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect before = window->geometry();
        auto* mini = part<QToolButton>("miniClientBtn");
        mini->click();
        QCOMPARE(window->width(), 320);
        mini->click();
        // Entered from normal size, the window returns to normal state 1 instead of a maximised
        // one.
        QCOMPARE(window->sizeState(), 1);
        QCOMPARE(window->geometry(), before);
    }

    void freshInstallShowsBothSoundRows_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("video room") << 2;
        QTest::newRow("document room") << 4;
    }

    // No stored scene and default settings: the volume strip shows the
    // microphone row and the desktop-sound row, the microphone first.
    void freshInstallShowsBothSoundRows()
    {
        QFETCH(int, type);
        // Removes the stored scene and every source the engine still holds. The loop keeps taking
        // the source at index 0 until getSourceNameAt returns null, so nothing left by earlier
        // tests can add rows.
        QFile::remove(CSettings::dataPath() + QStringLiteral("/scene0.json"));
        while (const char* name = CBroadcastEngine::engine()->getSourceNameAt(0))
            CBroadcastEngine::engine()->removeSource(name);
        MainWindow* window = open(type);
        auto* strip = window->findChild<VolumeWidget*>();
        QVERIFY(strip);
        // Reads the strip's layout in order and keeps only VolControl rows, so spacers and other
        // items do not count.
        const auto rowNames = [strip] {
            QStringList names;
            for (int i = 0; i < strip->layout()->count(); ++i) {
                if (auto* row = qobject_cast<VolControl*>(strip->layout()->itemAt(i)->widget()))
                    names << row->sourceName();
            }
            return names;
        };
        // Retried because rows may be added after construction returns.
        QTRY_COMPARE(rowNames(), QStringList({"standard_audio_input_device", "standard_audio_output_device"}));
    }

    void miniClientShowsThePanelWhole_data()
    {
        QTest::addColumn<int>("type");
        // Type 1 is left out because its mini-client button is hidden, as construction checks.
        for (int type : {2, 3, 4, 5, 6})
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }

    // The mini client is the right-hand panel alone: its page column and its
    // tab column lie whole inside the 320-pixel window.
    void miniClientShowsThePanelWhole()
    {
        QFETCH(int, type);
        MainWindow* window = open(type);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        part<QToolButton>("miniClientBtn")->click();
        QCOMPARE(window->width(), 320);
        QWidget* tabs = part("tabBtn");
        // The page stack is looked up inside the right-hand panel, not across the whole window.
        QWidget* pages = part("rightWidget")->findChild<QWidget*>(QStringLiteral("stackedWidget"));
        // Maps a widget's top-left corner into window coordinates and keeps its size, giving its
        // rectangle inside the window.
        const auto inWindow = [window](QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
        // The layouts settle after the window took its new width.
        QTRY_VERIFY2(window->rect().contains(inWindow(tabs)),
                     qPrintable(QStringLiteral("tab column at %1..%2 of %3")
                                    .arg(inWindow(tabs).left()).arg(inWindow(tabs).right()).arg(window->width())));
        // Besides fitting inside the window, the tab column keeps its 50-pixel width. The pages
        // must start within one pixel of the left edge and end before the tabs begin.
        QCOMPARE(tabs->width(), 50);
        QVERIFY2(inWindow(pages).left() <= 1 && inWindow(pages).right() < inWindow(tabs).left(),
                 qPrintable(QStringLiteral("pages at %1..%2").arg(inWindow(pages).left()).arg(inWindow(pages).right())));
        part<QToolButton>("miniClientBtn")->click();
        QVERIFY(!window->isShowMini());
    }

    void statusTextsShowWhole_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<bool>("mini");
        // An empty value leaves the reason empty; "kick_out" is passed on as it stands.
        QTest::addColumn<QString>("roomLost");   // why the room is away
        QTest::newRow("Chinese, smallest window") << "velalive_ch.qm" << false << "";
        QTest::newRow("English, smallest window") << "velalive_en.qm" << false << "";
        QTest::newRow("Chinese, mini client") << "velalive_ch.qm" << true << "";
        QTest::newRow("English, mini client") << "velalive_en.qm" << true << "";
        QTest::newRow("Chinese, mini client, signed in elsewhere") << "velalive_ch.qm" << true << "kick_out";
        QTest::newRow("English, mini client, signed in elsewhere") << "velalive_en.qm" << true << "kick_out";
    }

    // Live, with large figures, both of the bar's notes and the chat's note
    // up at once: every text lies whole in its label and no two overlap.
    void statusTextsShowWhole()
    {
        QFETCH(QString, catalogue);
        QFETCH(bool, mini);
        QFETCH(QString, roomLost);
        QTranslator translator;
        // The catalogue is loaded from the executable's directory, and a missing file fails the
        // row before anything is installed.
        QVERIFY(translator.load(QCoreApplication::applicationDirPath() + QLatin1Char('/') + catalogue));
        QCoreApplication::installTranslator(&translator);
        QFile sheet(QStringLiteral(":/res/Resources/velalive.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        // The guard runs on every exit, including a failed check that returns early. It destroys
        // the window while the translator and style sheet are still installed, then removes both,
        // so later tests start untranslated and unstyled.
        const auto restore = qScopeGuard([&] {
            m_window.reset();
            CRoomInfo::instance()->setMainWindow(nullptr);
            qApp->setStyleSheet(QString());
            QCoreApplication::removeTranslator(&translator);
        });
        MainWindow* window = open(2);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (mini)
            part<QToolButton>("miniClientBtn")->click();
        else
            window->resize(window->minimumSize());
        // Normal size is checked at its 1200-pixel minimum, the mini client at 320.
        QCOMPARE(window->width(), mini ? 320 : 1200);

        auto* bar = part<CStatusBar>("statusBar");
        // These two signals bring up the bar's two notes.
        emit CBroadcastEngine::instance()->signalStartPublish(0, QString());
        emit CBroadcastEngine::instance()->signalBackendFallback(QStringLiteral("no display"));
        // The figures below stay: the engine is not asked meanwhile (the
        // start, received queued, turns the poll on).
        QCoreApplication::processEvents();
        // findChild returns the first QTimer under the bar, and stopping it keeps the injected
        // figures from being replaced.
        bar->findChild<QTimer*>()->stop();
        // 12345 viewers and a lost room connection with the row's reason make the longest texts
        // the bar can show.
        GEosNotify("userCount", QVariantList{12345, true});
        GEosNotify("roomConnected", QVariantList{false, roomLost});
        // The value is zero-initialised first. snprintf cuts each text to its field and always
        // ends it with a NUL, and %% prints a single percent sign, giving "123456 (100.0%)".
        Vela::StatusBarValue value{};
        std::snprintf(value.speedText, sizeof value.speedText, "12345 kb/s");
        std::snprintf(value.droppedText, sizeof value.droppedText, "123456 (100.0%%)");
        value.cpuPercent = 100.0;
        // Queued like an engine update, so it takes effect on a later pass of the event loop; the
        // retrying check below waits for it.
        QMetaObject::invokeMethod(bar, "updateValue", Qt::QueuedConnection, Q_ARG(Vela::StatusBarValue, value));
        // Sent while the room is away: the chat keeps the text and says why.
        auto* chat = window->findChild<QWidget*>(QStringLiteral("chatWidget"));
        QVERIFY(chat);
        chat->findChild<QTextEdit*>(QStringLiteral("textEdit"))->setPlainText(QStringLiteral("hello"));
        // Sending while the room is away makes the chat show its note in the maxwords label, which
        // is checked with the bar's labels.
        chat->findChild<QToolButton*>(QStringLiteral("toolButton_send"))->click();
        auto* dropped = bar->findChild<QLabel*>(QStringLiteral("label_DROP"));
        // Waits until the queued update has reached the dropped-frames label.
        QTRY_VERIFY(dropped->text().contains(QLatin1String("123456")));

        QList<QLabel*> labels = bar->findChildren<QLabel*>();
        labels << chat->findChild<QLabel*>(QStringLiteral("maxwords"));
        const auto inWindow = [window](QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
        QStringList shown;
        // Layouts settle over the next passes of the event loop.
        QTest::qWait(50);
        QCoreApplication::processEvents();
        for (QLabel* label : qAsConst(labels)) {
            // Labels hidden within the window or empty are neither measured nor counted as shown.
            if (!label->isVisibleTo(window) || label->text().isEmpty())
                continue;
            shown << label->objectName();
            const QRect room = label->contentsRect();
            const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
            // The text is measured with the label's own alignment and word wrap, inside its
            // contents rectangle, so clipping in either direction fails the row.
            const QRect needed = label->fontMetrics().boundingRect(room, flags, label->text());
            QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                     qPrintable(QStringLiteral("%1 \"%2\" needs %3x%4 in %5x%6")
                                    .arg(label->objectName(), label->text())
                                    .arg(needed.width()).arg(needed.height()).arg(room.width()).arg(room.height())));
            QVERIFY2(window->rect().contains(inWindow(label)), qPrintable(label->objectName()));
            // Every pair of shown labels is checked, each pair in both orders, for overlapping
            // rectangles.
            for (QLabel* other : qAsConst(labels)) {
                if (other == label || !other->isVisibleTo(window) || other->text().isEmpty())
                    continue;
                QVERIFY2(!inWindow(label).intersects(inWindow(other)),
                         qPrintable(label->objectName() + QStringLiteral(" overlaps ") + other->objectName()));
            }
        }
        // Both lists are sorted before comparing, so the order of children does not matter. The
        // three extra labels are expected only at normal size, since the mini client hides them.
        QStringList expected{"label_INFO", "label_ROOM", "onlinePeopleCount", "label_7", "label_TIME",
                             "label_DROP", "label_SPEED", "maxwords"};
        if (!mini)
            expected << "label_6" << "labelUserName" << "label_CPU";
        expected.sort();
        shown.sort();
        // The figure is checked again to confirm that the layout passes did not replace it.
        QVERIFY(dropped->text().contains(QLatin1String("123456")));
        QCOMPARE(shown, expected);
    }

    void layoutMenuFitsItsEntries_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("Chinese") << "velalive_ch.qm";
        QTest::newRow("English") << "velalive_en.qm";
    }

    // Each entry of the layout menu shows its whole text on one line.
    void layoutMenuFitsItsEntries()
    {
        QFETCH(QString, catalogue);
        QTranslator translator;
        QVERIFY(translator.load(QCoreApplication::applicationDirPath() + QLatin1Char('/') + catalogue));
        QCoreApplication::installTranslator(&translator);
        // The translator is installed only while the window is built, so the menu keeps the texts
        // translated at construction.
        open(4);
        QCoreApplication::removeTranslator(&translator);

        QList<QRadioButton*> entries;
        for (QWidget* widget : QApplication::allWidgets()) {
            // Only widgets named webLayoutMenu whose top-level window is not the main window are
            // taken, that is, those in the menu. Each is treated as a QRadioButton.
            if (widget->objectName() == QLatin1String("webLayoutMenu") && widget->window() != m_window.get())
                entries << static_cast<QRadioButton*>(widget);
        }
        QCOMPARE(entries.size(), 2);
        for (QRadioButton* entry : qAsConst(entries)) {
            QWidget* row = entry->parentWidget();
            const QMargins margins = row->layout()->contentsMargins();
            // The entry's preferred width must fit inside its row minus the row's layout margins;
            // the row is at least 92 wide and its parent at least 4 wider.
            QVERIFY2(entry->sizeHint().width() <= row->width() - margins.left() - margins.right(),
                     qPrintable(entry->text()));
            QVERIFY(row->width() >= 92);
            QVERIFY(row->parentWidget()->width() >= row->width() + 4);
        }
    }

    // Choosing a layout closes the menu at once.
    void layoutMenuClosesOnAChoice()
    {
        MainWindow* window = open(4);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        bool chosen = false;
        bool leftOpen = false;
        QTimer poll;
        poll.setInterval(10);
        // The checks right after the click read chosen at once, so the click only returns after
        // the menu's own event loop, in which this timer runs.
        connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            if (chosen) {
                // Still open after the choice: closed here so the test ends.
                leftOpen = true;
                menu->close();
                return;
            }
            for (QRadioButton* entry : menu->findChildren<QRadioButton*>()) {
                // The entry is matched by its untranslated text "vedioLayout", since no translator
                // is installed here.
                if (entry->text() == QLatin1String("vedioLayout")) {
                    QTest::mouseClick(entry, Qt::LeftButton);
                    chosen = true;
                }
            }
            // After the menu is first seen the poll slows to 500 ms, so a menu still open after
            // the choice is caught on a later tick and leftOpen is set.
            poll.setInterval(500);
        });
        poll.start();
        part<QToolButton>("toolButtonChangeLayout")->click();
        QVERIFY(chosen);
        QVERIFY(!leftOpen);
        // Choosing that entry makes layoutVideoMain 1.
        QCOMPARE(CRoomInfo::instance()->layoutVideoMain(), 1);
    }

    void everyWindowClosesByItsTitleBar_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("settings") << "settings";
        QTest::newRow("reconnect prompt") << "reconnect prompt";
        QTest::newRow("question before closing while live") << "question";
    }

    // Every window the main window opens can be closed by its title bar,
    // and closing it leaves the main window working.
    void everyWindowClosesByItsTitleBar()
    {
        QFETCH(QString, window);
        MainWindow* main = open(2);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));

        QPointer<QWidget> closed;
        QString closedName;
        // The helper is armed before the action, so it is already polling when the action opens
        // its window, possibly inside a modal loop.
        closeNextWindowByTitleBar(main, &closed, &closedName);
        if (window == QLatin1String("settings")) {
            part<QToolButton>("toolButtonLiveSetting")->click();
        } else if (window == QLatin1String("reconnect prompt")) {
            // The reconnect prompt may show only after later event-loop passes, so the name is
            // waited for here.
            emit CBroadcastEngine::instance()->signalReconnectStream();
            QTRY_VERIFY(!closedName.isEmpty());
        } else {
            // While publishing, closing the main window asks first. Publishing is switched off
            // again right after, so later tests do not start live.
            CRoomInfo::instance()->setPublishing(true);
            main->close();
            CRoomInfo::instance()->setPublishing(false);
        }
        QVERIFY2(!closedName.isEmpty(), "no window with a title bar's close showed");
        // A closed window counts whether it was deleted, which nulls the QPointer, or only hidden.
        QTRY_VERIFY(!closed || !closed->isVisible());
        QVERIFY(main->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Under a real X server the switch into the mini client and back leaves
    // the native windows in place and makes the server report no error.
    void miniSwitchIsSilentOnX11()
    {
        // Without Xvfb the test is skipped, not failed.
        const QString xvfbPath = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfbPath.isEmpty())
            QSKIP("Xvfb is not installed");
        // The server picks a free display number itself and writes it to its
        // output: display numbers guessed beside other tests' servers collide.
        QProcess xvfb;
        // Xvfb's error output goes straight to the test's stderr, while its standard output stays
        // readable for the display number.
        xvfb.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -displayfd 1 makes Xvfb write its display number to standard output. TCP listening is
        // off, and screen 0 is 1920x1080 with 24-bit depth.
        xvfb.start(xvfbPath, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1920x1080x24")});
        QByteArray display;
        // Reads until a full line arrives, waiting up to 60 s for each chunk.
        while (!display.contains('\n') && xvfb.waitForReadyRead(60000))
            display += xvfb.readAllStandardOutput();
        QVERIFY2(display.contains('\n'), "Xvfb did not report its display");
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("XAUTHORITY"));
        // The child loses any inherited platform override and XAUTHORITY, and DISPLAY points to
        // the new server. A reported "42\n" becomes ":42".
        environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));
        child.setProcessEnvironment(environment);
        // Standard output and error are merged, so X error messages printed by the child land in
        // the same text as its "switched" line.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Relaunches this same executable with the marker argument, which main sends to
        // miniSwitchChild.
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kMiniSwitchChild)});
        // The child has up to 120 s to finish its four switches.
        QVERIFY(child.waitForFinished(120000));
        xvfb.terminate();
        xvfb.waitForFinished();
        const QString output = QString::fromLocal8Bit(child.readAll());
        QStringList errors;
        // Any line naming an XCB or X error counts. The failure message gives the count and the
        // first such line.
        for (const QString& line : output.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("XCB error")) || line.contains(QLatin1String("X Error")))
                errors << line;
        }
        QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("%1 X errors, first: %2").arg(errors.size()).arg(errors.value(0))));
        // The child must exit with 0 and print its count of four; otherwise the last 3000
        // characters of its output are shown.
        QVERIFY2(child.exitCode() == 0 && output.contains(QLatin1String("switched 4 times")),
                 qPrintable(QStringLiteral("exit code %1: %2").arg(child.exitCode()).arg(output.right(3000))));
    }

    void canvasProportion_data()
    {
        QTest::addColumn<QString>("proportion");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("canvas");
        // "43" and "169" choose fixed canvases. "custom" uses the custom text split at "x", with
        // an empty text falling back to 1280,720 and a text without "x" giving a height of 0.
        QTest::newRow("4:3") << "43" << "" << "960,720";
        QTest::newRow("16:9") << "169" << "" << "1280,720";
        QTest::newRow("custom, empty") << "custom" << "" << "1280,720";
        QTest::newRow("custom") << "custom" << "800x600" << "800,600";
        QTest::newRow("custom without x") << "custom" << "800" << "800,0";
    }

    void canvasProportion()
    {
        QFETCH(QString, proportion);
        QFETCH(QString, custom);
        QFETCH(QString, canvas);
        // Rows reuse whatever window is already open and open a type 2 window only when none
        // exists.
        if (!m_window)
            open(2);
        CSettings::instance()->setValue(QStringLiteral("EncodeParam/Proportion"), proportion);
        CSettings::instance()->setValue(QStringLiteral("EncodeParam/CustomResolution"), custom);
        // Clearing the log just before the call means exactly one setBaseResolution with the
        // expected canvas must follow.
        VelaEngine2Control::clearCalls(CBroadcastEngine::engine());
        m_window->applyBaseResolution();
        QCOMPARE(callArgs("setBaseResolution"), QStringList{canvas});
        // Proportion goes back to "43" so later rows and tests start from 4:3. The custom text is
        // not reset, because every row sets it.
        CSettings::instance()->setValue(QStringLiteral("EncodeParam/Proportion"), QStringLiteral("43"));
    }

    void coalescedResizeReachesThePreview()
    {
        MainWindow* window = open(2);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The first layout pass resizes the window and so attaches the preview once.
        QTRY_VERIFY(!callArgs("setRenderWindow").isEmpty());
        VelaEngine2Control::clearCalls(CBroadcastEngine::engine());
        // Ten resize notifications in a row must lead to one setRenderWindow, one updatePreview
        // and one setBaseResolution.
        for (int i = 0; i < 10; ++i)
            GEosNotify("resizeRenderSize", QVariantList());
        QTRY_COMPARE(callArgs("setRenderWindow").size(), 1);
        QCOMPARE(callArgs("updatePreview").size(), 1);
        QWidget* preview = window->findChild<ITemplateBase*>()->renderWidget();
        // The preview's size in device pixels: 800x450 at ratio 2 gives 1600x900, so the call's
        // arguments must end with ",1600,900".
        const QSize pixels = preview->size() * qreal(preview->devicePixelRatio());
        QVERIFY(callArgs("setRenderWindow").at(0).endsWith(QStringLiteral(",%1,%2").arg(pixels.width()).arg(pixels.height())));
        QCOMPARE(callArgs("setBaseResolution").size(), 1);
    }

    void escapeIsDropped()
    {
        MainWindow* window = open(4);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Escape must not close or hide the window.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window->isVisible());
        QRadioButton* video = nullptr;
        // Scans every widget for the layout entry named webLayoutMenu with text "vedioLayout"; the
        // last match wins.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() == QLatin1String("webLayoutMenu")
                && static_cast<QRadioButton*>(widget)->text() == QLatin1String("vedioLayout"))
                video = static_cast<QRadioButton*>(widget);
        }
        QVERIFY(video);
        // Clicking the entry directly, without opening the menu, still sets layoutVideoMain to 1.
        video->click();
        QCOMPARE(CRoomInfo::instance()->layoutVideoMain(), 1);
    }
};

// The X11 child: a shown main window goes into the mini client and back,
// from normal and from maximised size; its native window must survive.
static int miniSwitchChild(int argc, char* argv[])
{
    // The child builds its own application, data directory and engine, and logs into a module 2
    // room before any window exists.
    QApplication app(argc, argv);
    TestDataDir data;
    CBroadcastEngine::instance();
    CRoomInfo::instance()->parseLoginResult(
        QStringLiteral(R"({"module":2,"name":"Demo Room","user":{"id":"v1","name":"Teacher"}})"));
    MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    // The native handle is kept so the end can check that the switches did not recreate the native
    // window.
    const WId handle = window.winId();
    auto* mini = window.findChild<QToolButton*>(QStringLiteral("miniClientBtn"));
    auto* maximise = window.findChild<QToolButton*>(QStringLiteral("toolButtonMaxSize"));
    int switches = 0;
    // Two switches from normal size, then maximise and two more, each followed by 300 ms so the X
    // server handles them: four switches in all.
    for (bool maximised : {false, true}) {
        if (maximised)
            maximise->click();
        for (int i = 0; i < 2; ++i) {
            mini->click();
            QTest::qWait(300);
            ++switches;
        }
    }
    // The last switch leaves the mini client from maximised, so sizeState must be 2. Exit code 3
    // marks a changed handle or a wrong state, and 2 marks a window never exposed.
    if (window.winId() != handle || window.sizeState() != 2)
        return 3;
    // Printed and flushed before returning, so the parent finds the line in its pipe.
    std::printf("switched %d times\n", switches);
    std::fflush(stdout);
    return 0;
}

int main(int argc, char* argv[])
{
    // The child mode is chosen before any QApplication is built, because miniSwitchChild builds
    // its own.
    if (argc == 2 && qstrcmp(argv[1], kMiniSwitchChild) == 0)
        return miniSwitchChild(argc, argv);
    QApplication app(argc, argv);
    // Fixing the assumed resolution at 96 DPI keeps font sizes in pixels the same whatever the
    // screen reports, which the text-fitting checks depend on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_MainWindow test;
    // QTest runs the private slots in the order they are declared, and canvasProportion reuses any
    // window still open.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_MainWindow.moc"
