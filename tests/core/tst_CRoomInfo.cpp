/*
 * Checks the CRoomInfo singleton against canned server replies, setter calls and helper functions.
 * Every test uses the same instance, so each one first drives the room into a known state (often
 * by parsing kFullReply) and then applies the input under test. Field checks go through snapshot
 * and compareFields, which compare only the keys a row lists. Qt Test runs the slots in
 * declaration order, and startValues and engineCalls depend on that: the first needs an untouched
 * room, the second needs an engine that has not been created yet.
 */
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"

#include <VelaEngine2Control.h>

#include <QJsonDocument>
#include <QThread>
#include <QtTest>

#include <atomic>

// Collects the argument lists of bus events delivered to onEvent, in arrival order, so a test can
// compare the whole sequence at once.
class BusReceiver : public QObject
{
    Q_OBJECT
public:
    QList<QVariantList> received;
public slots:
    void onEvent(const QVariantList &args) { received.append(args); }
};

class tst_CRoomInfo : public QObject
{
    Q_OBJECT
private slots:
    void startValues();
    void docHostsDefaultAndKeptOnce();
    void parseLoginResult_data();
    void parseLoginResult();
    void publishNodes();
    void parseLiveInfo_data();
    void parseLiveInfo();
    void liveInfoPostsBaseNumberButtonInOpenHostRooms();
    void isDocumentMode_data();
    void isDocumentMode();
    void hostIdSetters_data();
    void hostIdSetters();
    void setFolder_data();
    void setFolder();
    void shuffleList();
    void engineCalls();
    void coHostVideoSizeIsConsistentAcrossThreads();
    void htmlEscape_data();
    void htmlEscape();
    void htmlUnescape_data();
    void htmlUnescape();
    void escapeRoundTrip_data();
    void escapeRoundTrip();
    void formatMinutesSeconds_data();
    void formatMinutesSeconds();
};

namespace {

// Reference login reply with every field filled; its expected getter values are listed in
// kFullFields.
const char *const kFullReply = R"({
  "bitrate": 900, "announcement": "Welcome", "chatHost": "chat.example:9000",
  "backupChatHost": "chat2.example:9000", "module": 2, "openHostMode": 1, "openLowDelayMode": 1,
  "name": "Physics 101", "hostMode": 3, "pitId": 5, "errorMsg": "",
  "user": {"id": "v-77", "name": "Teacher Li", "sessionId": "sess-1"},
  "docNodes": [{"host": "http://doc1"}],
  "live": {"id": "live-9", "status": 1, "isMainSpeaker": 1,
           "publishUrls": [{"host": "n1", "app": "live", "stream": "s1", "desc": "Node 1",
                            "publishUrl": "rtmp://n1/live", "nodeId": 11, "token": "t1"}],
           "sparePublishUrls": [{"host": "b1", "app": "live", "stream": "s1", "desc": "Backup",
                                 "publishUrl": "rtmp://b1/live", "nodeId": 21, "token": "t2"}]}
})";

// Reads the singleton's getters into a map keyed by the same names used in the expected-value
// tables, so rows can be compared generically.
QVariantMap snapshot()
{
    CRoomInfo *room = CRoomInfo::instance();
    return {
        {"bitrate", room->bitrate()},
        {"announcement", room->announcement()},
        {"liveId", room->liveId()},
        {"liveStatus", room->liveStatus()},
        {"mainSpeaker", room->mainSpeaker()},
        {"streamHost", room->streamHost()},
        {"chatHost", room->chatHost()},
        {"backupChatHost", room->backupChatHost()},
        {"templateType", room->templateType()},
        {"isDocumentMode", room->isDocumentMode()},
        {"openHostMode", room->openHostMode()},
        {"openLowDelayMode", room->openLowDelayMode()},
        {"roomName", room->roomName()},
        {"viewerId", room->viewerId()},
        {"userName", room->userName()},
        {"sessionId", room->sessionId()},
        {"streamLoginId", room->streamLoginId()},
        {"loginId", room->loginId()},
    };
}

// Checks only the keys present in expected, so a row can list a few fields and ignore the rest. A
// mismatch reports "bitrate: 0 instead of 900".
void compareFields(const QVariantMap &expected)
{
    const QVariantMap actual = snapshot();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1: %2 instead of %3")
                                .arg(it.key(), actual.value(it.key()).toString(), it.value().toString())));
}

// Getter values after parsing kFullReply. Here "module" 2 gives templateType 2 and not document
// mode, and "isMainSpeaker" 1 sets both mainSpeaker and streamHost.
const QVariantMap kFullFields{
    {"bitrate", 900}, {"announcement", "Welcome"}, {"liveId", "live-9"}, {"liveStatus", true},
    {"mainSpeaker", true}, {"streamHost", true}, {"chatHost", "chat.example:9000"},
    {"backupChatHost", "chat2.example:9000"}, {"templateType", 2}, {"isDocumentMode", false},
    {"openHostMode", true}, {"openLowDelayMode", true}, {"roomName", "Physics 101"},
    {"viewerId", "v-77"}, {"userName", "Teacher Li"}, {"sessionId", "sess-1"},
};

// Values for a room that holds no data. templateType 0 counts as document mode, so isDocumentMode
// is true here.
const QVariantMap kEmptyFields{
    {"bitrate", 0}, {"announcement", ""}, {"liveId", ""}, {"liveStatus", false},
    {"mainSpeaker", false}, {"streamHost", false}, {"chatHost", ""}, {"backupChatHost", ""},
    {"templateType", 0}, {"isDocumentMode", true}, {"openHostMode", false},
    {"openLowDelayMode", false}, {"roomName", ""}, {"viewerId", ""}, {"userName", ""}, {"sessionId", ""},
};

} // namespace

// Must run before any parse or setter call, since it checks the defaults of the shared singleton.
void tst_CRoomInfo::startValues()
{
    CRoomInfo *room = CRoomInfo::instance();
    QCOMPARE(room, CRoomInfo::instance());
    compareFields(kEmptyFields);
    QCOMPARE(room->role(), 0);
    QCOMPARE(room->mainSourceType(), Vela::SourceNone);
    QCOMPARE(room->coHostVideoSize(), QSize(640, 480));
    QCOMPARE(room->previewSize(), QSize(0, 0));
    QCOMPARE(room->layoutVideoMain(), 0);
    QCOMPARE(room->selectedNodeId(), 0);
    QCOMPARE(room->nodeTestValue(), 0);
    QCOMPARE(room->streamHostId(), 0);
    QCOMPARE(room->docHostId(), 0);
    QCOMPARE(room->roomBaseUserCount(), 0);
    QCOMPARE(room->pts(), 0);
    QVERIFY(!room->docHost());
    QVERIFY(!room->publishing());
    QVERIFY(!room->recording());
    QVERIFY(!room->previewSwapped());
    QVERIFY(!room->coHostVideoShown());
    QVERIFY(!room->mainWindow());
    QVERIFY(!room->previewSwapHandler);
    QVERIFY(room->docHosts().isEmpty());
}

// A docNodes list whose entries have no "host" still gives the single default doc host.
void tst_CRoomInfo::docHostsDefaultAndKeptOnce()
{
    CRoomInfo *room = CRoomInfo::instance();
    room->parseLoginResult(QStringLiteral(R"({"docNodes": [{"name": "no host"}]})"));
    QCOMPARE(room->docHosts(), QStringList{CRoomInfo::defaultDocHost()});

    // Once the list has been filled, later hosts are ignored; the default from the first parse
    // stays.
    room->parseLoginResult(QStringLiteral(R"({"docNodes": [{"host": "http://d1"}, {"host": "http://d2"}]})"));
    QCOMPARE(room->docHosts(), QStringList{CRoomInfo::defaultDocHost()});
}

void tst_CRoomInfo::parseLoginResult_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QVariantMap>("expected");

    // The first three rows share one expectation because a reply that is not a JSON object leaves
    // the state set by the preceding kFullReply parse unchanged.
    QTest::newRow("full") << QString::fromUtf8(kFullReply) << kFullFields;
    QTest::newRow("not JSON") << "<html>502</html>" << kFullFields;
    QTest::newRow("JSON but no object") << "[1, 2]" << kFullFields;
    // An empty object resets every listed field to its empty value rather than keeping the
    // previous one.
    QTest::newRow("empty object") << "{}" << kEmptyFields;

    QJsonObject full = QJsonDocument::fromJson(kFullReply).object();
    QJsonObject noModule = full;
    noModule.remove("module");
    // Without "module", templateType falls back to 0 and the room is a document room, while other
    // fields such as bitrate are still read.
    QTest::newRow("module missing") << QString::fromUtf8(QJsonDocument(noModule).toJson())
                                    << QVariantMap{{"templateType", 0}, {"isDocumentMode", true}, {"bitrate", 900}};

    // Each value is replaced by a different JSON type. The expectation shows no coercion: the
    // string "900" gives bitrate 0, the string "1" gives templateType 0, a null sessionId gives
    // "", and a bool isMainSpeaker gives false.
    QJsonObject wrongTypes = full;
    wrongTypes["bitrate"] = "900";
    wrongTypes["module"] = "1";
    wrongTypes["openHostMode"] = true;
    wrongTypes["name"] = 7;
    wrongTypes["user"] = QJsonObject{{"id", 77}, {"name", "n"}, {"sessionId", QJsonValue::Null}};
    QJsonObject live = full["live"].toObject();
    live["status"] = "1";
    live["isMainSpeaker"] = true;
    wrongTypes["live"] = live;
    QTest::newRow("wrongly typed")
        << QString::fromUtf8(QJsonDocument(wrongTypes).toJson())
        << QVariantMap{{"bitrate", 0}, {"templateType", 0}, {"openHostMode", false}, {"roomName", ""},
                       {"viewerId", ""}, {"userName", "n"}, {"sessionId", ""}, {"liveStatus", false},
                       {"mainSpeaker", false}, {"streamHost", false}, {"liveId", "live-9"}};

    live = full["live"].toObject();
    live["status"] = 5;
    live["isMainSpeaker"] = 2;
    QJsonObject odd = full;
    odd["live"] = live;
    // Any nonzero status counts as live, but the main-speaker flag is set only by the number 1, so
    // 2 clears both mainSpeaker and streamHost.
    QTest::newRow("status 5, main speaker 2")
        << QString::fromUtf8(QJsonDocument(odd).toJson())
        << QVariantMap{{"liveStatus", true}, {"mainSpeaker", false}, {"streamHost", false}};

    // A non-object "live" clears the live fields but leaves top-level fields like bitrate intact.
    QJsonObject noLive = full;
    noLive["live"] = "gone";
    QTest::newRow("live not an object")
        << QString::fromUtf8(QJsonDocument(noLive).toJson())
        << QVariantMap{{"liveId", ""}, {"liveStatus", false}, {"mainSpeaker", false}, {"bitrate", 900}};
}

void tst_CRoomInfo::parseLoginResult()
{
    QFETCH(QString, reply);
    QFETCH(QVariantMap, expected);

    // Parsing the full reply first makes rows that leave fields untouched show kFullFields, and
    // makes rows that reset fields visibly change them.
    CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(kFullReply));
    CRoomInfo::instance()->parseLoginResult(reply);
    compareFields(expected);
}

void tst_CRoomInfo::publishNodes()
{
    CRoomInfo *room = CRoomInfo::instance();
    // n1 appears twice in publishUrls and b1 to b3 in sparePublishUrls, to show how duplicates and
    // order are handled.
    room->parseLoginResult(QStringLiteral(R"({"live": {
        "publishUrls": [{"host": "n1", "desc": "first", "nodeId": 1, "token": "a"},
                        {"host": "n2", "desc": "other", "nodeId": 2},
                        {"host": "n1", "desc": "second", "nodeId": 3, "app": "live", "stream": "s",
                         "publishUrl": "rtmp://n1/live", "token": "b"}],
        "sparePublishUrls": [{"host": "b1", "nodeId": 31}, {"host": "b2", "nodeId": 32},
                             {"host": "b3", "nodeId": 33, "desc": "third"}]}})"));

    const QMap<QString, PublishNodeInfo> nodes = room->publishNodes();
    QVERIFY(nodes.contains("n1") && nodes.contains("n2"));
    // The later n1 entry replaces the earlier one whole, so desc "second", nodeId 3 and token "b"
    // all come from the third entry.
    const PublishNodeInfo n1 = nodes.value("n1");
    QCOMPARE(n1.desc, QStringLiteral("second"));
    QCOMPARE(n1.nodeId, 3);
    QCOMPARE(n1.app, QStringLiteral("live"));
    QCOMPARE(n1.stream, QStringLiteral("s"));
    QCOMPARE(n1.publishUrl, QStringLiteral("rtmp://n1/live"));
    QCOMPARE(n1.token, QStringLiteral("b"));
    // The key holds the host, and the test expects the host field itself to be left empty.
    QCOMPARE(n1.host, QString());

    const QMap<QString, PublishNodeEntry> spare = room->sparePublishNodes();
    QVERIFY(spare.contains("b1") && spare.contains("b2") && spare.contains("b3"));
    QCOMPARE(spare.value("b3").host, QStringLiteral("b3"));
    QCOMPARE(spare.value("b3").desc, QStringLiteral("third"));
    // The spare host and the node test value come from the last spare entry (b3, nodeId 33).
    QCOMPARE(room->sparePublishHost(), QStringLiteral("b3"));
    QCOMPARE(room->nodeTestValue(), 33);
}

void tst_CRoomInfo::parseLiveInfo_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QVariantMap>("expected");

    // State left by the setup call in parseLiveInfo, expected again when the reply cannot be
    // parsed.
    const QVariantMap before{{"liveId", "live-9"}, {"liveStatus", true}, {"mainSpeaker", true},
                             {"streamHost", true}, {"streamLoginId", "41"}, {"loginId", "41"}};
    // In live info, mainSpeaker needs a JSON bool true, and streamHost follows it. pitId 12345
    // becomes both login ids as text.
    QTest::newRow("main speaker true")
        << R"({"live": {"id": "L2", "status": 0, "isMainSpeaker": true, "pitId": 12345}})"
        << QVariantMap{{"liveId", "L2"}, {"liveStatus", false}, {"mainSpeaker", true}, {"streamHost", true},
                       {"streamLoginId", "12345"}, {"loginId", "12345"}};
    // The number 1 does not count as true here, unlike "isMainSpeaker" in the login reply; status
    // 2 still counts as live.
    QTest::newRow("main speaker as number 1")
        << R"({"live": {"id": "L3", "status": 2, "isMainSpeaker": 1, "pitId": 7}})"
        << QVariantMap{{"liveId", "L3"}, {"liveStatus", true}, {"mainSpeaker", false}, {"streamHost", false},
                       {"streamLoginId", "7"}, {"loginId", "7"}};
    QTest::newRow("missing fields")
        << R"({"live": {}})"
        << QVariantMap{{"liveId", ""}, {"liveStatus", false}, {"mainSpeaker", false}, {"streamHost", false},
                       {"streamLoginId", "0"}, {"loginId", "0"}};
    // Strings are not converted: "41" gives pitId "0", and id 5 gives an empty liveId.
    QTest::newRow("wrongly typed")
        << R"({"live": {"id": 5, "status": "1", "isMainSpeaker": "true", "pitId": "41"}})"
        << QVariantMap{{"liveId", ""}, {"liveStatus", false}, {"mainSpeaker", false}, {"streamLoginId", "0"}};
    // A pitId too large for an integer falls back to "0" instead of wrapping.
    QTest::newRow("pit id out of range")
        << R"({"live": {"id": "L4", "status": 1, "isMainSpeaker": true, "pitId": 1e300}})"
        << QVariantMap{{"liveId", "L4"}, {"streamLoginId", "0"}, {"loginId", "0"}};
    QTest::newRow("not JSON") << "live: yes" << before;
}

void tst_CRoomInfo::parseLiveInfo()
{
    QFETCH(QString, reply);
    QFETCH(QVariantMap, expected);

    CRoomInfo *room = CRoomInfo::instance();
    // Setting module 1 before the live info puts the room in a known template, separate from the
    // row under test.
    room->parseLoginResult(QStringLiteral(R"({"module": 1})"));
    room->parseLiveInfo(QStringLiteral(R"({"live": {"id": "live-9", "status": 1, "isMainSpeaker": true, "pitId": 41}})"));
    room->parseLiveInfo(reply);
    compareFields(expected);
}

void tst_CRoomInfo::liveInfoPostsBaseNumberButtonInOpenHostRooms()
{
    BusReceiver receiver;
    // Subscribes before any parse so every showBaseNumBtn post is recorded.
    GEosSubscribe("showBaseNumBtn", &receiver, SLOT(onEvent(const QVariantList &)));
    CRoomInfo *room = CRoomInfo::instance();

    room->parseLoginResult(QStringLiteral(R"({"openHostMode": 0})"));
    room->parseLiveInfo(QStringLiteral(R"({"live": {"isMainSpeaker": true}})"));
    // With openHostMode off, parseLiveInfo posts nothing.
    QVERIFY(receiver.received.isEmpty());

    room->parseLoginResult(QStringLiteral(R"({"openHostMode": 1})"));
    room->parseLiveInfo(QStringLiteral(R"({"live": {"isMainSpeaker": true}})"));
    room->parseLiveInfo(QStringLiteral(R"({"live": {"isMainSpeaker": false}})"));
    // The list is read right after the calls without running an event loop, so delivery is
    // expected inside parseLiveInfo. Each post carries the new main-speaker flag.
    QCOMPARE(receiver.received, (QList<QVariantList>{QVariantList{true}, QVariantList{false}}));
}

void tst_CRoomInfo::isDocumentMode_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("documentMode");
    // Only templates 1, 2, 3 and 6 are non-document; any other value, including 0 and 100, is
    // document mode.
    for (int module : {0, 1, 2, 3, 4, 5, 6, 7, 100})
        QTest::addRow("module %d", module) << module << !(module == 1 || module == 2 || module == 3 || module == 6);
}

void tst_CRoomInfo::isDocumentMode()
{
    QFETCH(int, module);
    QFETCH(bool, documentMode);
    CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"module": %1})").arg(module));
    QCOMPARE(CRoomInfo::instance()->templateType(), module);
    QCOMPARE(CRoomInfo::instance()->isDocumentMode(), documentMode);
}

void tst_CRoomInfo::hostIdSetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << "4021" << 4021;
    QTest::newRow("no number") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    // The whole string must be a number: "12x" gives 0, not 12.
    QTest::newRow("trailing text") << "12x" << 0;
}

void tst_CRoomInfo::hostIdSetters()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    CRoomInfo *room = CRoomInfo::instance();
    // Setting 99 first shows that an unparsable text writes 0 instead of keeping the old id.
    room->setStreamHostId(QStringLiteral("99"));
    room->setDocHostId(QStringLiteral("99"));
    room->setStreamHostId(text);
    room->setDocHostId(text);
    QCOMPARE(room->streamHostId(), value);
    QCOMPARE(room->docHostId(), value);
}

void tst_CRoomInfo::setFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("stored");
    // Exactly one trailing slash is removed: "C:/a/b//" keeps one.
    QTest::newRow("one slash") << "C:/a/b/" << "C:/a/b";
    QTest::newRow("two slashes") << "C:/a/b//" << "C:/a/b/";
    QTest::newRow("none") << "http://doc/x" << "http://doc/x";
    QTest::newRow("empty") << "" << "";
}

void tst_CRoomInfo::setFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, stored);
    CRoomInfo *room = CRoomInfo::instance();
    // Storing "old" first shows that an empty path overwrites the entry instead of being skipped.
    room->setFolder(QStringLiteral("docs"), QStringLiteral("old"));
    room->setFolder(QStringLiteral("docs"), path);
    QCOMPARE(room->folders().value(QStringLiteral("docs")), stored);
}

void tst_CRoomInfo::shuffleList()
{
    QCOMPARE(CRoomInfo::shuffleList({}), QStringList());
    // Sorting both lists checks that the result is a permutation; the duplicate "b" must survive
    // twice.
    const QStringList input{"a", "b", "c", "d", "e", "b"};
    QStringList shuffled = CRoomInfo::shuffleList(input);
    QStringList sortedInput = input;
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(sortedInput.begin(), sortedInput.end());
    QCOMPARE(shuffled, sortedInput);
}

void tst_CRoomInfo::engineCalls()
{
    CRoomInfo *room = CRoomInfo::instance();
    // Without an engine the setters still store their values.
    QVERIFY(!CBroadcastEngine::engine());
    room->setSelectedNode(QStringLiteral("n0"), 4);
    QCOMPARE(room->selectedNodeId(), 4);

    // Creating the broadcast engine here makes the setters below forward their values to it.
    CBroadcastEngine::instance();
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    QVERIFY(engine);
    // Clearing the recorded calls means only the calls made after this line are counted.
    VelaEngine2Control::clearCalls(engine);

    room->setSelectedNode(QStringLiteral("rtmp.node.example"), 17);
    QCOMPARE(room->selectedNodeName(), QStringLiteral("rtmp.node.example"));
    QCOMPARE(room->selectedNodeId(), 17);
    room->setRecordEnabled(true);
    QVERIFY(room->recordEnabled());

    const auto nodeCalls = VelaEngine2Control::callsNamed(engine, "setPublishNode");
    QCOMPARE(int(nodeCalls.size()), 1);
    // The engine receives the node id, not the node name, and gets it once per setSelectedNode.
    QCOMPARE(nodeCalls.front().args, std::vector<std::string>{"17"});
    const auto recordCalls = VelaEngine2Control::callsNamed(engine, "setRecordLive");
    QCOMPARE(int(recordCalls.size()), 1);
    QCOMPARE(recordCalls.front().args, std::vector<std::string>{"true"});

    // Not recording: the clock restarts and reads 0.
    room->setRecording(false);
    // Turning recording off restarts the clock, so the elapsed time reads 0 right away.
    QCOMPARE(room->recordElapsed(), qint64(0));

    room->setRecording(true);
    QVERIFY(room->recordElapsed() >= 0);
    room->setRecording(false);
}

void tst_CRoomInfo::coHostVideoSizeIsConsistentAcrossThreads()
{
    CRoomInfo *room = CRoomInfo::instance();
    std::atomic<bool> stop{false};
    QScopedPointer<QThread> writer(QThread::create([room, &stop] {
        // i runs 1 to 4000 and wraps: 4000 % 4000 + 1 = 1. Each write pairs width i with height
        // 2i.
        for (int i = 1; !stop.load(); i = i % 4000 + 1) {
            room->setCoHostVideoSize(i, i * 2);
            room->setPreviewSwapped(i % 2 == 0);
        }
    }));
    writer->start();
    for (int i = 0; i < 200000; ++i) {
        const QSize size = room->coHostVideoSize();
        // 640x480 is the default, read before the writer's first set. Any other size must keep
        // height = 2 × width, so a width from one write paired with a height from another fails.
        if (size != QSize(640, 480))
            QCOMPARE(size.height(), size.width() * 2);
    }
    stop.store(true);
    QVERIFY(writer->wait(30000));
    // After the writer stops, a plain set and get must still agree.
    room->setCoHostVideoSize(1280, 720);
    QCOMPARE(room->coHostVideoSize(), QSize(1280, 720));
}

void tst_CRoomInfo::htmlEscape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("markup") << "a<b&c" << "a&lt;b&amp;c";
    QTest::newRow("all") << "&<>\"'\\/" << "&amp;&lt;&gt;&quot;&#39;&#92;&#x2F;";
    // An existing entity is escaped again: "&lt;" becomes "&amp;lt;".
    QTest::newRow("typed entity") << "&lt;" << "&amp;lt;";
    QTest::newRow("plain") << "你好 world" << "你好 world";
}

void tst_CRoomInfo::htmlEscape()
{
    QFETCH(QString, text);
    ::htmlEscape(text);
    QTEST(text, "escaped");
}

void tst_CRoomInfo::htmlUnescape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unescaped");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("markup") << "a&lt;b&amp;c" << "a<b&c";
    QTest::newRow("all") << "&amp;&lt;&gt;&quot;&#39;&#92;&nbsp;&#x2F;" << "&<>\"'\\ /";
    // Unescaping decodes one level only, so "&amp;lt;" gives "&lt;" and not "<".
    QTest::newRow("escaped entity stays an entity") << "&amp;lt;" << "&lt;";
    QTest::newRow("double escaped script") << "&amp;lt;script&amp;gt;" << "&lt;script&gt;";
    // Unknown entities, a bare "&", an unterminated "&amp" and the lowercase hex form "&#x2f;" are
    // all left as they are.
    QTest::newRow("unknown and broken") << "&copy; & &amp &#x2f;" << "&copy; & &amp &#x2f;";
    QTest::newRow("non-breaking space") << "x&nbsp;y" << "x y";
}

void tst_CRoomInfo::htmlUnescape()
{
    QFETCH(QString, text);
    ::htmlUnescape(text);
    QTEST(text, "unescaped");
}

void tst_CRoomInfo::escapeRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("typed entity") << "&lt;";
    QTest::newRow("typed double entity") << "&amp;lt;b&gt;";
    QTest::newRow("markup and quotes") << "<a href='x/y'>\"q\"\\</a>";
    // "&nbsp;" escapes to "&amp;nbsp;", and the single-level unescape turns it back into "&nbsp;",
    // not a space.
    QTest::newRow("nbsp typed") << "&nbsp;";
}

void tst_CRoomInfo::escapeRoundTrip()
{
    QFETCH(QString, text);
    QString copy = text;
    ::htmlEscape(copy);
    ::htmlUnescape(copy);
    // Escaping and then unescaping must give back the input, even when the input already looks
    // like entities.
    QCOMPARE(copy, text);
}

void tst_CRoomInfo::formatMinutesSeconds_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "00:00";
    QTest::newRow("5") << 5 << "00:05";
    QTest::newRow("59") << 59 << "00:59";
    QTest::newRow("65") << 65 << "01:05";
    QTest::newRow("605") << 605 << "10:05";
    QTest::newRow("3600") << 3600 << "60:00";
    QTest::newRow("5999") << 5999 << "99:59";
    // Minutes are not split into hours or capped: 6000 s is 100 minutes, and 3600 s is "60:00".
    // Seconds are padded to two digits.
    QTest::newRow("6000") << 6000 << "100:00";
    QTest::newRow("60059") << 60059 << "1000:59";
}

void tst_CRoomInfo::formatMinutesSeconds()
{
    QFETCH(int, seconds);
    QTEST(::formatMinutesSeconds(seconds), "text");
}

QTEST_GUILESS_MAIN(tst_CRoomInfo)
#include "tst_CRoomInfo.moc"
