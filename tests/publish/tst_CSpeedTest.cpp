// Label: widget
#include "CSpeedTest.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "KivTitleWidget.h"
#include "LocalService.h"
#include "RoomSession.h"
#include "SpeedTestBackupWidget.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"
#include "WebTestCase.h"
#include "speedTestResultWidget.h"
#include "speedTestWidget.h"

#include <QApplication>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTcpServer>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Expected foreground colour of the figure cells in the checked row; kNormal is the colour of a
// row that is not checked.
const QColor kChosen(255, 102, 51);
const QColor kNormal(51, 51, 51);
// The room's only spare node. signInWithNodes hands it in as the one sparePublishUrls entry, and
// the backup table shows it as its single row. Nothing listens on it, so its figures come only
// from setNodeFigures in answers.
const QString kSpare = QStringLiteral("spare.test:1935");

// Joins the text of every file under the data folder's log/RtmpURLDEBUG directory and skips any
// file that does not open. With no such folder the result is empty, so the contains checks on it
// fail instead of erroring.
QString rtmpLog()
{
    QString text;
    QDirIterator it(CSettings::dataPath() + QStringLiteral("/log/RtmpURLDEBUG"), QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// fake(3) gives "node-3.test:1935". These keys are what setNodeFigures registers and what rowOf
// looks up, so both sides must use the same n.
QString fake(int n)
{
    return QStringLiteral("node-%1.test:1935").arg(n);
}

// Counts the engine's recorded calls of that name made since the last clearCalls, which newButton
// and some tests issue.
int calls(const char* name)
{
    return int(VelaEngine2Control::callsNamed(CBroadcastEngine::engine(), name).size());
}

// Returns the first argument of the latest call of that name, or an empty string when there is
// none. Tests compare it with the argument's text form, such as "true" or "1".
std::string lastArg(const char* name)
{
    const auto named = VelaEngine2Control::callsNamed(CBroadcastEngine::engine(), name);
    return named.empty() ? std::string() : named.back().args.front();
}

} // namespace

// The node chooser over the room's nodes: two real addresses (the service's
// ingest port and a closed port) and seven whose figures the engine is told.
class tst_CSpeedTest : public QObject
{
    Q_OBJECT

private:
    // initTestCase refuses to run unless this is valid; the RtmpURLDEBUG log is read from the data
    // path.
    TestDataDir m_data;
    // Started in initTestCase. Its first ingest port is the node that really answers;
    // oneRecommendedNode also uses its second.
    LocalService m_service;
    QString m_ingest;
    // A local port that was bound for a moment and then released, so the engine's real test finds
    // nothing there and reports 10000ms and 0kb/s for it.
    QString m_closed;
    QStringList m_masterKeys;
    // Rebuilt for each test by newButton and destroyed in cleanup. The dialog, the tables and the
    // line chooser are all found among its children.
    std::unique_ptr<CSpeedTest> m_button;

    IBroadcastEngine* engine() const { return CBroadcastEngine::engine(); }

    KivDialog* dialog() const { return m_button->findChild<KivDialog*>(); }

    // The table of the line: 7 rows for the master line, 1 for the backup.
    speedTestWidget* table(bool master) const
    {
        // The two tables are told apart only by the row count of their first grid. The result is
        // the first table that matches, or nullptr when none has that count.
        for (speedTestWidget* t : m_button->findChildren<speedTestWidget*>()) {
            if (t->findChild<QTableWidget*>()->rowCount() == (master ? 7 : 1))
                return t;
        }
        return nullptr;
    }

    static QTableWidget* grid(speedTestWidget* t) { return t->findChild<QTableWidget*>(QStringLiteral("tableWidget")); }

    // Column 0 holds a speedTestResultWidget carrying the node key and the radio button. The cast
    // yields null when the cell holds another widget or none.
    static speedTestResultWidget* rowWidget(speedTestWidget* t, int row)
    {
        return qobject_cast<speedTestResultWidget*>(grid(t)->cellWidget(row, 0));
    }

    // The row of a node key, -1 when it has none.
    static int rowOf(speedTestWidget* t, const QString& key)
    {
        // A linear scan over every row; rows whose cell is not a result widget are skipped.
        for (int row = 0; row < grid(t)->rowCount(); ++row) {
            if (speedTestResultWidget* w = rowWidget(t, row); w && w->key() == key)
                return row;
        }
        return -1;
    }

    // Texts of columns 1 to 5: connect time, bandwidth, two counts and the verdict, for example
    // {"900ms", "87kb/s", "2", "91", "recommend"}. The row must exist in the grid, because item()
    // gives null for any other row.
    static QStringList figures(speedTestWidget* t, int row)
    {
        QStringList out;
        for (int column = 1; column < 6; ++column)
            out << grid(t)->item(row, column)->text();
        return out;
    }

    // In answers this is visible only for the 10000 ms row whose bandwidth is exactly 0.
    static QLabel* warning(speedTestWidget* t) { return t->findChild<QLabel*>(QStringLiteral("label")); }

    static QPushButton* startButton(speedTestWidget* t)
    {
        return t->findChild<QPushButton*>(QStringLiteral("pushButton_startSpeedTest"));
    }

    // Runs the line's node test from its table until the last report came.
    bool runTest(speedTestWidget* t)
    {
        // The report count is taken before the click, so only reports from this run count. The
        // button becoming enabled again marks the end of the run. The result is false if waitUntil
        // gives up first.
        const int before = VelaEngine2Control::reportCount(engine(), "OnRtmpAllNodeTestFinish");
        startButton(t)->click();
        return WebTestCase::waitUntil([&] {
            return VelaEngine2Control::reportCount(engine(), "OnRtmpAllNodeTestFinish") > before
                && startButton(t)->isEnabled();
        });
    }

    // Every test closes the chooser through button 2 of its title bar, which is what ends a run or
    // applies the checked row.
    void closeDialog() { dialog()->titleWidget()->button(2)->click(); }

    // The chooser of a line, shown without its modal loop.
    speedTestWidget* openChooser(bool master)
    {
        // The line is chosen before the dialog appears. Showing the dialog directly, instead of
        // clicking the button, keeps the test from blocking in a modal loop. The result is nullptr
        // if the window is never exposed.
        m_button->showMaster(master);
        dialog()->show();
        if (!QTest::qWaitForWindowExposed(dialog()))
            return nullptr;
        return table(master);
    }

    void newButton()
    {
        // The new button is built before the old one is released. Clearing the calls afterwards
        // means lastArg and calls see only what happens from here on, for example the
        // setUseMasterLine call made on opening.
        m_button = std::make_unique<CSpeedTest>();
        m_button->show();
        VelaEngine2Control::clearCalls(engine());
    }

    static QJsonObject node(const QString &host, int id, const QString &desc)
    {
        return QJsonObject{{QStringLiteral("host"), host}, {QStringLiteral("nodeId"), id},
                           {QStringLiteral("desc"), desc}, {QStringLiteral("app"), QStringLiteral("live")},
                           {QStringLiteral("stream"), QStringLiteral("demo-room")},
                           {QStringLiteral("publishUrl"), QStringLiteral("rtmp://") + host + QStringLiteral("/live")},
                           {QStringLiteral("token"), QStringLiteral("t")}};
    }

    // The room's master line: the ingest port, the closed port and the seven told nodes.
    QJsonArray usualNodes() const
    {
        // Nine entries whose ids match n for the told nodes, so fake(7) has id 7 and
        // setPublishNode("7") identifies it.
        QJsonArray master{node(m_ingest, 1, QStringLiteral("ingest")), node(m_closed, 2, QStringLiteral("closed"))};
        for (int n = 3; n <= 9; ++n)
            master.append(node(fake(n), n, QStringLiteral("node %1").arg(n)));
        return master;
    }

    // Gives the room these master nodes and the one spare node, and signs in
    // through the engine so that both know them.
    bool signInWithNodes(const QJsonArray &master)
    {
        // The room is set on the local service first, and anything but "ok": true in the reply
        // fails the sign-in.
        const QJsonObject fields{{QStringLiteral("publishUrls"), master},
                                 {QStringLiteral("sparePublishUrls"), QJsonArray{node(kSpare, 31, QStringLiteral("spare"))}}};
        if (!m_service.post(QStringLiteral("/_test/rooms/demo-room/set"), QJsonDocument(fields).toJson())
                 .object().value(QStringLiteral("ok")).toBool())
            return false;
        // A non-zero code fails before the room record is touched.
        const EngineLogin login = signInThroughEngine("demo-room", "teacher01", "Demo Teacher", "demo");
        if (login.code != 0)
            return false;
        // The room record keeps the nodes of earlier sign-ins; the engine tests these.
        CRoomInfo::instance()->parseLoginResult(login.result);
        // Only containment is checked, so nodes left from earlier sign-ins do not fail this, while
        // a missing master host does.
        for (const QJsonValue& entry : master) {
            if (!CRoomInfo::instance()->publishNodes().contains(entry[QStringLiteral("host")].toString()))
                return false;
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        QVERIFY(m_service.start());
        m_service.exportAddresses();
        // The first of the service's ingest ports; a real node that the engine's test reaches.
        m_ingest = QStringLiteral("127.0.0.1:%1").arg(m_service.ingestPorts().first());
        {
            // The probe closes when this block ends, leaving m_closed naming a port nothing
            // listens on.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            m_closed = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        }
        // Built from the same list signInWithNodes sends, then sorted to match the order of the
        // master table's rows.
        for (const QJsonValue& entry : usualNodes())
            m_masterKeys << entry[QStringLiteral("host")].toString();
        m_masterKeys.sort();
        QVERIFY(signInWithNodes(usualNodes()));
        // Nine master nodes and one spare must be known before any table is opened.
        QCOMPARE(CRoomInfo::instance()->publishNodes().size(), 9);
        QCOMPARE(CRoomInfo::instance()->sparePublishHost(), kSpare);

        // The seven told figures; node 3 is slower than the real ingest port.
        const struct { int n; VelaEngine2Control::NodeFigures figures; } told[] = {
            {3, {900, 87.9f, 2, 91, 0}}, {4, {10000, 0.0f, 0, 0, 1}}, {5, {950, 12.0f, 1, 60, 2}},
            {6, {960, 5.0f, 0, 50, 1}},  {7, {970, 4.0f, 0, 40, 0}},  {8, {777, 7.0f, 7, 77, 0}},
            {9, {990, 3.0f, 0, 30, 0}},
        };
        // Only the seven told hosts get figures; the two real addresses are measured. Tracing node
        // 3: {900, 87.9f, 2, 91, 0} shows as "900ms", "87kb/s", "2", "91", "recommend". The last
        // value 0 gives "recommend", 1 gives "not recommend", and 2 leaves the verdict empty. Node
        // 8's 777 is there to be spotted in a table that has no row for it.
        for (const auto& t : told)
            VelaEngine2Control::setNodeFigures(engine(), fake(t.n).toStdString(), t.figures);
    }

    void init()
    {
        // Clears the choice a previous test applied, since CRoomInfo outlives each button.
        CRoomInfo::instance()->setSelectedNode(QString(), 0);
        CRoomInfo::instance()->setSelectedNodeDesc(QString());
        newButton();
    }

    void cleanup()
    {
        // Reports still on their way reach no table of a later test.
        WebTestCase::spin(100);
        // Destroying the button takes its dialog and tables with it.
        m_button.reset();
    }

    // The master table shows the first 7 keys in order; the backup line its one node.
    void tablesAndLines()
    {
        speedTestWidget* master = openChooser(true);
        QVERIFY(master && master->isVisible());
        QStringList shown;
        for (int row = 0; row < 7; ++row)
            shown << rowWidget(master, row)->key();
        QCOMPARE(shown, m_masterKeys.mid(0, 7));
        // The radio button's text is the node's desc from the room record, not its key.
        QCOMPARE(rowWidget(master, 0)->findChild<QRadioButton*>()->text(),
                 CRoomInfo::instance()->publishNodes().value(m_masterKeys.first()).desc);
        QCOMPARE(grid(master)->item(1, 0)->background().color(), QColor(251, 251, 251));
        // label_2 is hidden on the master table and shown on the backup table further down.
        QVERIFY(!master->findChild<QLabel*>(QStringLiteral("label_2"))->isVisibleTo(master));
        // Opening on the master line tells the engine "true"; choosing the other line sends
        // "false".
        QCOMPARE(lastArg("setUseMasterLine"), std::string("true"));

        // "slave" switches the engine's line at once.
        auto* chooser = m_button->findChild<SpeedTestBackupWidget*>();
        QVERIFY(chooser->isVisibleTo(dialog()));
        // The second radio button of the line chooser selects the backup line.
        chooser->findChild<QRadioButton*>(QStringLiteral("radioButton_2"))->click();
        QCOMPARE(lastArg("setUseMasterLine"), std::string("false"));
        speedTestWidget* backup = table(false);
        QVERIFY(backup->isVisible());
        QVERIFY(!master->isVisible());
        QCOMPARE(rowWidget(backup, 0)->key(), kSpare);
        // The backup table's single row is already checked before any test runs.
        QVERIFY(rowWidget(backup, 0)->isChecked());
        QVERIFY(backup->findChild<QLabel*>(QStringLiteral("label_2"))->isVisibleTo(backup));
    }

    // A run on the master line with the engine's real test: the figures as
    // reported, nodes past the table's rows ignored, the best node marked.
    void realRunOnMasterLine()
    {
        speedTestWidget* master = openChooser(true);
        QVERIFY(runTest(master));

        // The real ingest port answers, so its connect time is measured rather than told.
        const int ingestRow = rowOf(master, m_ingest);
        const QStringList ingest = figures(master, ingestRow);
        QVERIFY(ingest.at(0).endsWith(QLatin1String("ms")));
        // It must beat node 3's told 900 ms, which makes the ingest port the engine's best node
        // and not node 3.
        QVERIFY(ingest.at(0).chopped(2).toInt() < 900);
        QVERIFY(ingest.at(1).endsWith(QLatin1String("kb/s")));
        // The closed port produces the failure figures and the "not recommend" verdict.
        QCOMPARE(figures(master, rowOf(master, m_closed)),
                 (QStringList{"10000ms", "0kb/s", "0", "0", "not recommend"}));
        // The bandwidth 87.9 is shown cut down to "87kb/s", not rounded.
        QCOMPARE(figures(master, rowOf(master, fake(3))), (QStringList{"900ms", "87kb/s", "2", "91", "recommend"}));
        // Node 5's recommendation of 2 leaves its verdict cell empty.
        QCOMPARE(figures(master, rowOf(master, fake(5))), (QStringList{"950ms", "12kb/s", "1", "60", ""}));
        // The eighth key has no row and its report changed none.
        QCOMPARE(rowOf(master, fake(8)), -1);
        // 777 ms is node 8's told connect time, so no row may show it.
        for (int row = 0; row < 7; ++row)
            QVERIFY(!figures(master, row).contains(QStringLiteral("777ms")));
        QVERIFY(!warning(master)->isVisibleTo(master));

        // The engine's fastest node is marked and handed on.
        QVERIFY(rowWidget(master, ingestRow)->isChecked());
        // Only the chosen row's figure cells take kChosen; node 3's row stays at kNormal.
        QCOMPARE(grid(master)->item(ingestRow, 1)->foreground().color(), kChosen);
        QCOMPARE(grid(master)->item(rowOf(master, fake(3)), 1)->foreground().color(), kNormal);
        for (int row = 0; row < 7; ++row)
            QCOMPARE(rowWidget(master, row)->isChecked(), row == ingestRow);
        // The best node is handed on to the room record and to the engine without closing the
        // dialog; id 1 is the ingest node's.
        QCOMPARE(CRoomInfo::instance()->selectedNodeName(), m_ingest);
        QCOMPARE(CRoomInfo::instance()->selectedNodeId(), 1);
        QCOMPARE(lastArg("setPublishNode"), std::string("1"));
        // The start button's caption is back to its resting text once the run is over.
        QCOMPARE(startButton(master)->text(), QStringLiteral("auto test"));

        const QString log = rtmpLog();
        // The log keeps the bandwidth unrounded (87.9), unlike the table's "87kb/s".
        QVERIFY(log.contains(QStringLiteral("TestAllNode, NodeIP: %1 NodeID: 3 test result: rtmpConnectTime: 900 ms "
                                            "BandWidth: 87.9 Lost: 2").arg(fake(3))));
        QVERIFY(log.contains(QStringLiteral("best ip: ") + m_ingest));
    }

    // What counts as an answer, on the backup line's one node.
    void answers_data()
    {
        // Each row gives the backup node's told connect time and bandwidth, together with the
        // expected cells and warning.
        QTest::addColumn<int>("connectMs");
        QTest::addColumn<double>("bandwidth");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("warned");

        QTest::newRow("10000 ms, 0") << 10000 << 0.0 << QStringList{"10000ms", "0kb/s", "0", "0", "not recommend"} << true;
        // A bandwidth of 0.5 is displayed as "0kb/s" but still counts as an answer, so the warning
        // depends on the raw value and not on the text shown.
        QTest::newRow("10000 ms, 0.5") << 10000 << 0.5 << QStringList{"10000ms", "0kb/s", "0", "0", "not recommend"} << false;
        // A connect time under 10000 ms with no bandwidth also counts as an answer.
        QTest::newRow("42 ms, 0") << 42 << 0.0 << QStringList{"42ms", "0kb/s", "0", "0", "not recommend"} << false;
    }

    void answers()
    {
        QFETCH(int, connectMs);
        QFETCH(double, bandwidth);
        QFETCH(QStringList, shown);
        QFETCH(bool, warned);

        // The fifth figure, 1, makes the verdict "not recommend" in every row.
        VelaEngine2Control::setNodeFigures(engine(), kSpare.toStdString(), {connectMs, float(bandwidth), 0, 0, 1});
        speedTestWidget* backup = openChooser(false);
        QVERIFY(runTest(backup));
        QCOMPARE(figures(backup, 0), shown);
        QCOMPARE(warning(backup)->isVisibleTo(backup), warned);
        // The backup line ends on the room's spare host.
        QVERIFY(rowWidget(backup, 0)->isChecked());
        // The spare host's id 31 comes from the entry signInWithNodes built for it.
        QCOMPARE(CRoomInfo::instance()->selectedNodeName(), kSpare);
        QCOMPARE(CRoomInfo::instance()->selectedNodeId(), 31);
    }

    // A report while no run goes on: a recommendation of 2 leaves column 5 as it was.
    void reportOutsideRun()
    {
        speedTestWidget* master = openChooser(true);
        // A finished run is needed first, so that node 3's verdict is "recommend" before the stray
        // report arrives.
        QVERIFY(runTest(master));
        const int row = rowOf(master, fake(3));
        QCOMPARE(figures(master, row).last(), QStringLiteral("recommend"));
        // The final true addresses the report to the master table. The recommendation of 2 leaves
        // column 5 alone while the other figures update.
        emit CBroadcastEngine::instance()->signalRtmpAllNodeTestFinish(fake(3), 33, 1.5f, 4, 80, 3, 2, true);
        // 1.5 is shown as "1kb/s", and the verdict stays "recommend".
        QTRY_COMPARE(figures(master, row), (QStringList{"33ms", "1kb/s", "4", "80", "recommend"}));
        // Reports of the other line are for the other table.
        emit CBroadcastEngine::instance()->signalRtmpAllNodeTestFinish(fake(3), 44, 1.5f, 4, 80, 3, 0, false);
        // Gives a queued delivery time to land before the check that nothing changed.
        WebTestCase::spin(100);
        QCOMPARE(figures(master, row).first(), QStringLiteral("33ms"));
    }

    // Closing applies the checked row; a row chosen by hand wins.
    void closingApplies()
    {
        speedTestWidget* master = openChooser(true);
        QVERIFY(runTest(master));
        const int row = rowOf(master, fake(7));
        // Clicking a figure cell, here column 2, checks the whole row, just as its radio button
        // would.
        QTest::mouseClick(grid(master)->viewport(), Qt::LeftButton, {},
                          grid(master)->visualItemRect(grid(master)->item(row, 2)).center());
        QVERIFY(rowWidget(master, row)->isChecked());
        // The colour moves to the clicked row, and only one row stays checked.
        QCOMPARE(grid(master)->item(row, 2)->foreground().color(), kChosen);
        for (int other = 0; other < 7; ++other)
            QCOMPARE(rowWidget(master, other)->isChecked(), other == row);

        // Cleared so that the setPublishNode checked next is the one made by the close.
        VelaEngine2Control::clearCalls(engine());
        closeDialog();
        CRoomInfo* room = CRoomInfo::instance();
        QCOMPARE(room->selectedNodeName(), fake(7));
        QCOMPARE(room->selectedNodeId(), 7);
        // The desc stored on close is the host text itself, not the node's "node 7" description.
        QCOMPARE(room->selectedNodeDesc(), fake(7));
        QCOMPARE(lastArg("setPublishNode"), std::string("7"));
        // The close writes the hand-chosen node to the RTMP log.
        QVERIFY(rtmpLog().contains(QStringLiteral("Use choose this node, bestNodeIP: %1 bestNodeID: 7").arg(fake(7))));

        // The next opening marks that node as current.
        newButton();
        // A fresh button reads the choice back from CRoomInfo, which kept it.
        speedTestWidget* again = openChooser(true);
        QVERIFY(rowWidget(again, rowOf(again, fake(7)))->isChecked());
    }

    // Closing during a run cancels it and keeps the node chosen before.
    void closingDuringRun()
    {
        CRoomInfo* room = CRoomInfo::instance();
        // init cleared the name and id, so only the desc holds fake(4); the close is expected to
        // rebuild the name and id 4 from it.
        room->setSelectedNodeDesc(fake(4));
        speedTestWidget* master = openChooser(true);
        // No wait here: the dialog is closed while the run is still going.
        startButton(master)->click();
        QVERIFY(!startButton(master)->isEnabled());
        // During a run, both the start button and the line chooser are disabled.
        QVERIFY(!m_button->findChild<SpeedTestBackupWidget*>()->isEnabled());
        closeDialog();
        // Exactly one cancel is sent to the engine for the interrupted run.
        QCOMPARE(calls("cancelNodeSpeedTest"), 1);
        QCOMPARE(room->selectedNodeName(), fake(4));
        QCOMPARE(room->selectedNodeId(), 4);
        QCOMPARE(lastArg("setPublishNode"), std::string("4"));
        // The table can test again the next time.
        QVERIFY(startButton(master)->isEnabled());
    }

    // The button opens the modal chooser; the live switches it off and on.
    void buttonAndDialog()
    {
        // The single-shot timer fires inside the modal loop that click() starts. It records what
        // it sees and then closes the dialog, which is what lets click() return.
        bool shown = false;
        bool tableShown = false;
        QSize size;
        QTimer::singleShot(0, this, [&] {
            shown = dialog()->isVisible();
            tableShown = table(true)->isVisible();
            size = dialog()->size();
            closeDialog();
        });
        m_button->click();
        QVERIFY(shown);
        QVERIFY(tableShown);
        // The chooser opens at a fixed 588x400 size as a Qt::Tool window.
        QCOMPARE(size, QSize(588, 400));
        QVERIFY(dialog()->windowFlags().testFlag(Qt::Tool));
        QVERIFY(!dialog()->isVisible());

        // The live state arrives as a bus notification, so QTRY waits for it to take effect on the
        // button.
        GEosNotifyValue("setSpeedtestBtnStatus", false);
        QTRY_VERIFY(!m_button->isEnabled());
        QCOMPARE(m_button->toolTip(), QStringLiteral("on live, can't choose node"));
        GEosNotifyValue("setSpeedtestBtnStatus", true);
        QTRY_VERIFY(m_button->isEnabled());
        QCOMPARE(m_button->toolTip(), QStringLiteral("choose node"));
    }

    void lookAmongStyledParents_data()
    {
        QTest::addColumn<QString>("parentStyle");
        QTest::newRow("plain parent") << QString();
        // The main window's title bar, where the button sits.
        QTest::newRow("title bar") << QStringLiteral("QWidget{background:#4ca5f1;\nheight:40px;}");
    }

    // Whatever the style of the widgets around the button, the chooser it
    // opens shows its white body and its start button at the button's own size.
    void lookAmongStyledParents()
    {
        // An empty style covers a plain parent; the other row copies the title bar's stylesheet.
        QFETCH(QString, parentStyle);
        QWidget window;
        auto* title = new QWidget(&window);
        title->setStyleSheet(parentStyle);
        // The button sits two levels below the styled widget, so the style reaches it only through
        // its parents.
        auto* button = new CSpeedTest(new QWidget(title));
        window.show();
        QImage image;
        QColor lineRow;
        QColor tableRim;
        int startHeight = 0;
        // Runs inside the button's modal loop and finds the chooser as the active modal widget.
        QTimer::singleShot(0, this, [&] {
            auto* chooser = qobject_cast<KivDialog*>(QApplication::activeModalWidget());
            if (!chooser || !QTest::qWaitForWindowExposed(chooser))
                return;
            auto* lines = chooser->findChild<SpeedTestBackupWidget*>();
            speedTestWidget* master = nullptr;
            // The last visible table found is taken as the master one.
            for (speedTestWidget* t : chooser->findChildren<speedTestWidget*>()) {
                if (t->isVisible())
                    master = t;
            }
            if (lines && master) {
                image = chooser->grab().toImage();
                // Samples a pixel 3 px inside the line chooser's top-right corner; the next line
                // samples 3 px inside the table's bottom-right corner.
                lineRow = image.pixelColor(lines->mapTo(chooser, QPoint(lines->width() - 3, 3)));
                tableRim = image.pixelColor(master->mapTo(chooser, QPoint(master->width() - 3, master->height() - 3)));
                startHeight = startButton(master)->height();
            }
            // The dialog is closed even when nothing was sampled, so click() always returns; the
            // null image then fails the test.
            chooser->titleWidget()->button(2)->click();
        });
        button->click();
        QVERIFY(!image.isNull());
        QCOMPARE(lineRow, QColor(Qt::white));
        QCOMPARE(tableRim, QColor(Qt::white));
        // On failure, the message carries the measured height.
        QVERIFY2(startHeight <= 28, qPrintable(QString::number(startHeight)));
    }

    void oneRecommendedNode_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("English") << QStringLiteral("velalive_en.qm");
        QTest::newRow("Chinese") << QStringLiteral("velalive_ch.qm");
    }

    // Two nodes that both answer: only the engine's best one is recommended,
    // the other is not, in either language.
    void oneRecommendedNode()
    {
        QFETCH(QString, catalogue);
        QTranslator translator;
        // The catalogue is loaded from the application's own folder.
        QVERIFY(translator.load(QCoreApplication::applicationDirPath() + QLatin1Char('/') + catalogue));
        QCoreApplication::installTranslator(&translator);
        // A second port of the same service, so both nodes really answer.
        const QString second = QStringLiteral("127.0.0.1:%1").arg(m_service.ingestPorts().at(1));
        QVERIFY(signInWithNodes(QJsonArray{node(m_ingest, 1, QStringLiteral("ingest")),
                                           node(second, 2, QStringLiteral("second ingest"))}));
        // A new button is needed so its table is built from this two-node room.
        newButton();
        speedTestWidget* master = openChooser(true);
        QVERIFY(runTest(master));

        // The texts are translated in speedTestWidget's context, so the same comparison works in
        // either language.
        const QString yes = speedTestWidget::tr("recommend");
        const QString no = speedTestWidget::tr("not recommend");
        // Guards against a catalogue that maps both verdicts to the same text, which would make
        // the counts below meaningless.
        QVERIFY(yes != no);
        QStringList verdicts;
        int recommendedRow = -1;
        for (const QString& key : {m_ingest, second}) {
            const int row = rowOf(master, key);
            // Both nodes answered, since neither shows the 10000 ms failure time.
            QVERIFY(figures(master, row).first().chopped(2).toInt() < 10000);
            verdicts << figures(master, row).last();
            if (verdicts.last() == yes)
                recommendedRow = row;
        }
        // Exactly one "recommend" and one "not recommend" between the two rows.
        QCOMPARE(verdicts.count(yes), 1);
        QCOMPARE(verdicts.count(no), 1);
        // The recommended node is the one marked and handed on.
        QVERIFY(rowWidget(master, recommendedRow)->isChecked());
        QCOMPARE(CRoomInfo::instance()->selectedNodeName(), rowWidget(master, recommendedRow)->key());

        // The translator must be removed before it goes out of scope. The room is then signed in
        // again with the usual nine nodes for the tests that run after this one.
        QCoreApplication::removeTranslator(&translator);
        m_button.reset();
        QVERIFY(signInWithNodes(usualNodes()));
    }

    // Open-host rooms offer the master line only.
    void openHostHidesLineChoice()
    {
        CRoomInfo* room = CRoomInfo::instance();
        // Open-host mode is on while the button is built and off again before the chooser opens.
        // Hiding the line chooser therefore follows the mode at construction time.
        room->parseLoginResult(QStringLiteral(R"({"module":1,"openHostMode":1})"));
        newButton();
        room->parseLoginResult(QStringLiteral(R"({"module":1,"openHostMode":0})"));
        QVERIFY(openChooser(true));
        QVERIFY(!m_button->findChild<SpeedTestBackupWidget*>()->isVisibleTo(dialog()));
        QVERIFY(table(true)->isVisibleTo(dialog()));
    }
};

// QTEST_MAIN supplies the application object that the widgets and translators need.
QTEST_MAIN(tst_CSpeedTest)
#include "tst_CSpeedTest.moc"
