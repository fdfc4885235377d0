/*
 * Drives the HTTP layer against a local test server. Owner derives from CHttpBase, issues GET,
 * POST, upload, HEAD and blocking requests, and records each onHttpReply delivery and upload
 * progress total, while the server records what it received. liveReplies counts the QNetworkReply
 * children of the shared HttpRequest, and init waits for that count to drop to zero so each test
 * starts clean. Besides results, tests read log files under the data path to check which lines
 * each outcome writes, on which channel, and that secrets are masked.
 */
#include "CHttpBase.h"
#include "CLogger.h"
#include "CSettings.h"
#include "HttpRequest.h"
#include "HttpTestServer.h"
#include "TestDataDir.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

namespace {

// One onHttpReply call as Owner records it; handle is compared with the value the request call
// returned.
struct Delivery
{
    bool ok;
    int requestId;
    QByteArray body;
    qint64 handle;
};

class Owner : public QObject, public CHttpBase
{
    Q_OBJECT
public:
    QList<Delivery> replies;
    QList<qint64> progressTotals;
    // Optional hook run after a reply is recorded, so a test can act from inside the reply
    // handler.
    std::function<void()> onReply;

    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override
    {
        replies.append({ok, requestId, body, handle});
        if (onReply)
            onReply();
    }
    // Only the total is kept, because the upload test checks just that at least one progress
    // report arrived.
    void onUploadProgress(qint64, qint64, qint64 bytesTotal) override { progressTotals.append(bytesTotal); }
};

// Counts calls in a place that outlives the owner.
class CountingOwner : public CHttpBase
{
public:
    explicit CountingOwner(int *calls) : m_calls(calls) {}
    void onHttpReply(bool, int, const QByteArray &, qint64) override { ++*m_calls; }

private:
    int *m_calls;
};

// The tests treat this as the number of replies not yet freed.
int liveReplies()
{
    return HttpRequest::instance()->findChildren<QNetworkReply *>().size();
}

// Port 0 lets the system pick a free local port, which is then closed again. Connecting to it is
// expected to be refused.
QString freePortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/refused").arg(port);
}

} // namespace

class tst_HttpRequest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void requestsArriveAndReplyReachesOwner_data();
    void requestsArriveAndReplyReachesOwner();
    void headRequest();
    void failures_data();
    void failures();
    void timeoutCompletesWithFalseAndFreesReply();
    void uploadOfMissingFileTimesOut();
    void cancelAndDestroyedOwnerDropReplies();
    void handlerDestroyingAnotherOwner();
    void synchronousGet_data();
    void synchronousGet();
    void cancelEndsSynchronousWait();
    void logMasksSecretsAndRoutesRecordLines();

private:
    QByteArray logText(int channel) const;
    QScopedPointer<TestDataDir> m_data;
    HttpTestServer m_server;
};

void tst_HttpRequest::initTestCase()
{
    // The data folder lasts for the whole run, so log files keep lines from earlier tests. Checks
    // therefore search for lines tied to the current request's handle or take the last match.
    m_data.reset(new TestDataDir);
    QVERIFY(m_data->isValid());
    QVERIFY(m_server.start());
    HttpRequest::instance();
}

void tst_HttpRequest::init()
{
    // Waits until the previous test's replies are freed, so liveReplies() checks below count only
    // this test's replies.
    m_server.clearRequests();
    QTRY_COMPARE_WITH_TIMEOUT(liveReplies(), 0, 30000);
}

QByteArray tst_HttpRequest::logText(int channel) const
{
    // Logs live under <data path>/log/<channel name>. Only the first file entryList returns is
    // read, and an empty array comes back if there is none or it cannot be opened.
    const QDir folder(CSettings::dataPath() + QStringLiteral("/log/") + CLogger::channelName(channel));
    QFile file(folder.filePath(folder.entryList(QDir::Files).value(0)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_HttpRequest::requestsArriveAndReplyReachesOwner_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("GET") << int(HttpRequest::Get) << QByteArray("GET") << QByteArray();
    // The form body is already percent-encoded and must reach the server byte for byte.
    QTest::newRow("form POST") << int(HttpRequest::Post) << QByteArray("POST")
                               << QByteArray("roomid=r1&title=%E4%BD%A0&n=2");
    QTest::newRow("upload") << int(HttpRequest::Upload) << QByteArray("POST") << QByteArray();
}

void tst_HttpRequest::requestsArriveAndReplyReachesOwner()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, body);

    // The file starts like a PDF and runs over 70000 bytes. The multipart body must carry it
    // unchanged.
    const QByteArray fileContent = QByteArray("%PDF-1.4\n") + QByteArray(70000, 'x');
    // Folder and file names carry quotes, CR LF and non-ASCII text, which exercise how the upload
    // turns the file name into its part header.
    const QString folder = QStringLiteral("up \"load\"\nfolder");
    const QString filePath = folder + QStringLiteral("/课件 \"v2\"\r\n.pdf");
    QVERIFY(m_data->writeFile(filePath, fileContent));

    m_server.setReply("/api/item", 200, R"({"result":"ok"})");
    Owner owner;
    const QString url = m_server.url(QStringLiteral("/api/item?roomid=r1")).toString();
    // Uploads take the file path as UTF-8 bytes, and other kinds go through request() with the
    // form body. 41 is the requestId echoed back. The last number is the time limit, which the
    // time-out tests set to 0 or 1.
    const int handle = kind == HttpRequest::Upload
        ? owner.httpUpload(url, 41, m_data->filePath(filePath).toUtf8(), 30)
        : owner.request(url, 41, kind, 30, body);
    QVERIFY(handle > 0);

    QTRY_COMPARE_WITH_TIMEOUT(owner.replies.size(), 1, 30000);
    const Delivery reply = owner.replies.first();
    QVERIFY(reply.ok);
    QCOMPARE(reply.requestId, 41);
    QCOMPARE(reply.body, QByteArray(R"({"result":"ok"})"));
    QCOMPARE(reply.handle, qint64(handle));

    QCOMPARE(m_server.requestCount(), 1);
    const HttpTestServer::Request request = m_server.requests().first();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path, QByteArray("/api/item?roomid=r1"));
    // Every kind of request is expected to send Connection: Close.
    QCOMPARE(request.headers.value("connection"), QByteArray("Close"));
    if (kind == HttpRequest::Post) {
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.body, body);
    } else if (kind == HttpRequest::Upload) {
        QVERIFY(request.headers.value("content-type").startsWith("multipart/form-data; boundary="));
        // Quotes and line breaks of the file name never reach the part header.
        const QByteArray disposition = "Content-Disposition: form-data; name=\"file\";filename=\""
                                       + QStringLiteral("课件 %22v2%22%0D%0A.pdf").toUtf8() + "\";\r\n";
        // The expected header has each quote as %22 and CR LF as %0D%0A. On failure the first 400
        // bytes of the body are printed.
        QVERIFY2(request.body.contains(disposition), request.body.left(400).constData());
        QVERIFY(request.body.contains("Content-Type: application/x-www-form-urlencoded\r\n"));
        // The file bytes sit between the part headers' blank line and the next boundary,
        // unchanged.
        QVERIFY(request.body.contains("\r\n\r\n" + fileContent + "\r\n--"));
        QVERIFY(!owner.progressTotals.isEmpty());
    } else {
        QVERIFY(request.body.isEmpty());
    }
    // The reply and, for an upload, its body and file are freed.
    QTRY_COMPARE_WITH_TIMEOUT(liveReplies(), 0, 30000);
}

void tst_HttpRequest::headRequest()
{
    HttpTestServer::Reply answer;
    answer.body = QByteArray(1234, 'z');
    answer.contentType = "application/zip";
    m_server.setReply("/packages/file.zip", answer);

    // httpHead hands back a shared pointer instead of delivering to an owner, so the caller reads
    // the headers straight from the reply.
    QSharedPointer<QNetworkReply> reply = CHttpBase::httpHead(m_server.url(QStringLiteral("/packages/file.zip")).toString());
    QVERIFY(reply);
    QSignalSpy finished(reply.data(), &QNetworkReply::finished);
    QVERIFY(finished.wait(30000));
    QCOMPARE(m_server.requests().first().method, QByteArray("HEAD"));
    QCOMPARE(reply->rawHeader("Content-Length"), QByteArray("1234"));
    QCOMPARE(reply->rawHeader("Content-Type"), QByteArray("application/zip"));

    // The caller's pointer keeps it alive; the last reference frees it.
    QCoreApplication::processEvents();
    // Even after finished and a pass of the event loop, the reply stays a live child of
    // HttpRequest while this pointer holds it.
    QCOMPARE(liveReplies(), 1);
    reply.reset();
    QTRY_COMPARE_WITH_TIMEOUT(liveReplies(), 0, 30000);
}

void tst_HttpRequest::failures_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("body");

    // HTTP error statuses are replies: their callers read them.
    QTest::newRow("GET, status 500") << "/fail" << int(HttpRequest::Get) << true << QByteArray();
    // A 500 is delivered with ok true and its body. Only connection failures give ok false with an
    // empty body.
    QTest::newRow("POST, status 500") << "/fail" << int(HttpRequest::Post) << true << QByteArray("server broke");
    QTest::newRow("GET, refused") << "refused" << int(HttpRequest::Get) << false << QByteArray();
    QTest::newRow("POST, refused") << "refused" << int(HttpRequest::Post) << false << QByteArray();
    // The .invalid top-level domain is reserved and never resolves, so this fails at host lookup.
    QTest::newRow("GET, unknown host") << "http://no-such-host.invalid/x" << int(HttpRequest::Get) << false
                                       << QByteArray();
}

void tst_HttpRequest::failures()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QFETCH(bool, ok);
    QFETCH(QByteArray, body);

    m_server.setReply("/fail", 500, "server broke");
    // Each row holds either the word refused, a server path to resolve, or a full URL used as is.
    if (url == QLatin1String("refused"))
        url = freePortUrl();
    else if (url.startsWith(QLatin1Char('/')))
        url = m_server.url(url).toString();

    Owner owner;
    // The handle is kept as text to find this request's lines in the shared log.
    const QByteArray handle = QByteArray::number(owner.request(url, 9, kind, 30, "a=1"));
    QTRY_COMPARE_WITH_TIMEOUT(owner.replies.size(), 1, 30000);
    QCOMPARE(owner.replies.first().ok, ok);
    QCOMPARE(owner.replies.first().requestId, 9);
    QCOMPARE(owner.replies.first().body, body);
    // Checked once more after the reply is freed, to make sure no second delivery came for the
    // same request.
    QTRY_COMPARE_WITH_TIMEOUT(liveReplies(), 0, 30000);
    QCOMPARE(owner.replies.size(), 1);

    // A GET's network error is logged as an error and its finish as invalid,
    // with no reply line; a POST's failure goes through the reply line.
    const QByteArray log = logText(CLogger::DocDebug);
    if (kind == HttpRequest::Get) {
        QVERIFY(log.contains(" [ERROR] receive-" + handle + "error-content:"));
        QVERIFY(log.contains(" [DEBUG] invalid-" + handle + ":"));
        QVERIFY(!log.contains(" [DEBUG] receive-" + handle + ":"));
    } else {
        // For a POST, every failure, refusal included, logs a receive line with the body, possibly
        // empty, right after the colon.
        QVERIFY(log.contains(" [DEBUG] receive-" + handle + ":" + body + "\n"));
    }
}

void tst_HttpRequest::timeoutCompletesWithFalseAndFreesReply()
{
    HttpTestServer::Reply late;
    late.body = "too late";
    late.delayMs = 2500;
    m_server.setReply("/slow", late);

    Owner owner;
    // Time limit 0 against a 2500 ms delay: the owner must get ok false, an empty body and its own
    // handle before the server answers.
    const int handle = owner.httpGet(m_server.url(QStringLiteral("/slow")).toString(), 5, 0);
    QTRY_COMPARE_WITH_TIMEOUT(owner.replies.size(), 1, 30000);
    QCOMPARE(owner.replies.first().ok, false);
    QCOMPARE(owner.replies.first().requestId, 5);
    QCOMPARE(owner.replies.first().body, QByteArray());
    QCOMPARE(owner.replies.first().handle, qint64(handle));

    // The late reply is logged and freed, never delivered.
    QTRY_COMPARE_WITH_TIMEOUT(liveReplies(), 0, 30000);
    QCOMPARE(owner.replies.size(), 1);
    const QByteArray log = logText(CLogger::DocDebug);
    QVERIFY(log.contains(" [ERROR] timeout-" + QByteArray::number(handle) + ":"));
    // When the late answer does arrive, its body is logged under invalid instead of being
    // delivered.
    QVERIFY(log.contains(" [DEBUG] invalid-" + QByteArray::number(handle) + ":too late\n"));
}

void tst_HttpRequest::uploadOfMissingFileTimesOut()
{
    Owner owner;
    const QString url = m_server.url(QStringLiteral("/upload")).toString();
    // A missing file makes httpUpload return -1 and log a send fail line. The owner still receives
    // one failed reply later, and nothing reaches the server.
    QCOMPARE(owner.httpUpload(url, 77, m_data->filePath(QStringLiteral("missing.ppt")).toUtf8(), 0), -1);
    QVERIFY(logText(CLogger::DocDebug).contains(" [DEBUG] send:" + url.toUtf8() + " fail \n"));

    QTRY_COMPARE_WITH_TIMEOUT(owner.replies.size(), 1, 30000);
    QCOMPARE(owner.replies.first().ok, false);
    QCOMPARE(owner.replies.first().requestId, 77);
    QCOMPARE(m_server.requestCount(), 0);
}

void tst_HttpRequest::cancelAndDestroyedOwnerDropReplies()
{
    HttpTestServer::Reply slow;
    slow.body = "answer";
    slow.delayMs = 500;
    m_server.setReply("/slow", slow);
    HttpTestServer::Reply never;
    never.noReply = true;
    m_server.setReply("/hang", never);
    QVERIFY(m_data->writeFile(QStringLiteral("big.bin"), QByteArray(200000, 'b')));

    Owner owner;
    const QString url = m_server.url(QStringLiteral("/slow")).toString();
    // first and second share requestId 7, so cancelRequest(7) has two candidates and must cancel
    // only one. cancelRequest(99) matches nothing and returns false.
    const int first = owner.httpGet(url, 7, 30);
    const int second = owner.httpGet(url, 7, 30);
    const int other = owner.httpGet(url, 8, 30);
    QVERIFY(!owner.cancelRequest(99));
    QVERIFY(owner.cancelRequest(7)); // the one sent last
    QVERIFY(second != first);

    int goneCalls = 0;
    auto *gone = new CountingOwner(&goneCalls);
    gone->httpGet(url, 1, 30);
    // An upload to a server that never answers: only aborting it frees it.
    gone->httpUpload(m_server.url(QStringLiteral("/hang")).toString(), 2,
                     m_data->filePath(QStringLiteral("big.bin")).toUtf8(), 30);
    // Waits until all five requests, three from owner and two from gone, have reached the server,
    // so gone is deleted with requests in flight.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount(), 5, 30000);
    // Deleting the owner must abort its requests, including the hanging upload. Otherwise
    // liveReplies would not reach 0, and goneCalls must stay 0.
    delete gone;

    QTRY_COMPARE_WITH_TIMEOUT(owner.replies.size(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(liveReplies(), 0, 30000);
    QCOMPARE(owner.replies.size(), 2);
    QCOMPARE(goneCalls, 0);
    QSet<qint64> handles{owner.replies.at(0).handle, owner.replies.at(1).handle};
    // Only first and other are delivered. The cancelled second's answer appears in the log as an
    // invalid line.
    QCOMPARE(handles, (QSet<qint64>{first, other}));
    QVERIFY(logText(CLogger::DocDebug).contains(" [DEBUG] invalid-" + QByteArray::number(second) + ":answer\n"));
}

void tst_HttpRequest::handlerDestroyingAnotherOwner()
{
    HttpTestServer::Reply late;
    late.delayMs = 2500;
    m_server.setReply("/slow", late);
    const QString url = m_server.url(QStringLiteral("/slow")).toString();

    // Both time out on the same scan, the later one first.
    int victimCalls = 0;
    auto *victim = new CountingOwner(&victimCalls);
    Owner killer;
    // Deletes victim from inside killer's reply handler. Victim's time-out, handled in the same
    // scan, must then not call into the deleted object.
    killer.onReply = [&victim] {
        delete victim;
        victim = nullptr;
    };
    // Both use time limit 0 against a 2500 ms reply, so both time out.
    victim->httpGet(url, 1, 0);
    killer.httpGet(url, 2, 0);

    QTRY_COMPARE_WITH_TIMEOUT(killer.replies.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(liveReplies(), 0, 30000);
    QCOMPARE(victimCalls, 0);
    QVERIFY(!victim);
}

void tst_HttpRequest::synchronousGet_data()
{
    QTest::addColumn<bool>("onWorker");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("GUI thread") << false << "/status" << true << QByteArray(R"({"state":2})");
    QTest::newRow("worker thread") << true << "/status" << true << QByteArray(R"({"state":2})");
    QTest::newRow("worker thread, status 404") << true << "/nothing" << true << QByteArray("not found");
    QTest::newRow("worker thread, refused") << true << "refused" << false << QByteArray();
    QTest::newRow("GUI thread, refused") << false << "refused" << false << QByteArray();
    // synchronousGet gives this row a time limit of 1 on a path the server never answers.
    QTest::newRow("worker thread, time-out") << true << "/hang" << false << QByteArray();
}

void tst_HttpRequest::synchronousGet()
{
    QFETCH(bool, onWorker);
    QFETCH(QString, path);
    QFETCH(bool, ok);
    QFETCH(QByteArray, body);

    m_server.setReply("/status", 200, R"({"state":2})");
    HttpTestServer::Reply never;
    never.noReply = true;
    m_server.setReply("/hang", never);
    const QString url = path == QLatin1String("refused") ? freePortUrl() : m_server.url(path).toString();

    // result starts as the opposite of the expected value and received as a marker, so the rows
    // pass only if the call writes both; failures must leave received empty.
    bool result = !ok;
    QByteArray received = "untouched";
    auto call = [&] {
        // The owner is created inside the lambda, so on worker rows it lives on that thread and
        // waits there.
        Owner owner;
        // Blocks until a reply, a failure or the time limit. A 404 still returns true with its
        // body.
        result = owner.httpSyncRequest(url, received, path == QLatin1String("/hang") ? 1 : 30);
    };
    if (onWorker) {
        QScopedPointer<QThread> worker(QThread::create(call));
        QSignalSpy done(worker.data(), &QThread::finished);
        worker->start();
        QVERIFY(done.wait(30000));
    } else {
        call();
    }
    QCOMPARE(result, ok);
    QCOMPARE(received, body);
    // Only a wait that got no reply is logged as an error.
    const QByteArray log = logText(CLogger::DocDebug);
    // Takes the last sync- or timeout-sync- entry and checks the text from its line start up to
    // it. A success carries a DEBUG receive- prefix, and a failure an ERROR tag.
    const QByteArray line = (ok ? "sync-" : "timeout-sync-");
    const int at = log.lastIndexOf(line);
    QVERIFY(at > 0);
    const int lineStart = log.lastIndexOf('\n', at) + 1;
    QVERIFY2(log.mid(lineStart, at - lineStart).contains(ok ? " [DEBUG] receive-" : " [ERROR] "),
             log.mid(lineStart, at - lineStart + 20).constData());
}

void tst_HttpRequest::cancelEndsSynchronousWait()
{
    HttpTestServer::Reply late;
    late.body = "late";
    late.delayMs = 2000;
    m_server.setReply("/late", late);

    Owner owner;
    // cancelRequest(0) is called from the server's signal while httpSyncRequest is still waiting
    // on this thread. The wait must end false with an emptied body and no onHttpReply call, which
    // also needs the wait to keep processing events.
    QObject::connect(&m_server, &HttpTestServer::requestReceived, &owner, [&owner] { owner.cancelRequest(0); });
    QByteArray body = "untouched";
    QVERIFY(!owner.httpSyncRequest(m_server.url(QStringLiteral("/late")).toString(), body, 300));
    QCOMPARE(body, QByteArray());
    QVERIFY(owner.replies.isEmpty());
}

void tst_HttpRequest::logMasksSecretsAndRoutesRecordLines()
{
    m_server.setReply("/api/record/start", 200, R"({"sessionId":"SECRET-B","ok":true})");
    Owner owner;
    // The sessionid in the query, the password in the body and the sessionId in the JSON reply
    // must each appear as *** in the logs. The server still receives the real values.
    const QString url = m_server.url(QStringLiteral("/api/record/start?roomid=r1&sessionid=SECRET-A")).toString();
    const int handle = owner.request(url, 3, HttpRequest::Post, 30, "password=SECRET-C&roomid=r1");
    QTRY_COMPARE_WITH_TIMEOUT(owner.replies.size(), 1, 30000);
    QCOMPARE(m_server.requests().first().body, QByteArray("password=SECRET-C&roomid=r1"));

    // The send line names the url, so it goes to the record channel; the
    // reply line carries only the body, so it goes to the document channel.
    const QByteArray record = logText(CLogger::RecordDebug);
    const QByteArray doc = logText(CLogger::DocDebug);
    // The send line starts with post-<handle>-threadid: and is followed by the masked URL and the
    // masked body on their own lines.
    QVERIFY(record.contains(" [DEBUG] post-" + QByteArray::number(handle) + "-threadid:"));
    QVERIFY(record.contains("/api/record/start?roomid=r1&sessionid=***\npassword=***&roomid=r1\n"));
    QVERIFY(doc.contains(" [DEBUG] receive-" + QByteArray::number(handle) + ":{\"sessionId\":\"***\",\"ok\":true}\n"));
    for (const QByteArray &log : {record, doc}) {
        QVERIFY(!log.contains("SECRET"));
    }
}

QTEST_GUILESS_MAIN(tst_HttpRequest)
#include "tst_HttpRequest.moc"
