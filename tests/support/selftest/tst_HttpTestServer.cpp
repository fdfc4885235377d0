/*
 * Checks the loopback HTTP fixture from the client side. Each slot starts its own server and
 * scripts replies per path with setReply. It then sends real requests through the one shared
 * QNetworkAccessManager and compares what arrives (status, body, headers) with what the server
 * recorded. waitFor holds each request for up to five seconds, so a reply still unfinished after
 * that fails the comparisons that follow, not the wait.
 */
#include "HttpTestServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

// The loopback server fixture, exercised with Qt's own network client.
class tst_HttpTestServer : public QObject
{
    Q_OBJECT
private slots:
    void scriptedReplies_data();
    void scriptedReplies();
    void recordsRequests();
    void closesMidReply();
    void lengthHeaderAndSilentHead();

private:
    // Returns the reply it was given so a get or post can be wrapped inline. isFinished is checked
    // first because a reply that already finished emits nothing more, and the spy would otherwise
    // sit out the full five seconds.
    QNetworkReply *waitFor(QNetworkReply *reply)
    {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            finished.wait(5000);
        return reply;
    }
    QNetworkAccessManager m_nam;
};

void tst_HttpTestServer::scriptedReplies_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("ok") << QByteArray("/a") << 200 << QByteArray("{\"success\":true}");
    QTest::newRow("server error") << QByteArray("/b") << 500 << QByteArray("boom");
    // The server itself gives an unscripted path 404 with "not found"; the test never sets that
    // reply.
    QTest::newRow("unscripted path") << QByteArray("/none") << 404 << QByteArray("not found");
}

void tst_HttpTestServer::scriptedReplies()
{
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    HttpTestServer server;
    QVERIFY(server.start());
    server.setReply("/a", 200, "{\"success\":true}");
    server.setReply("/b", 500, "boom");

    // Every row adds "?x=1", so /a and /b get their scripted replies only if the path is matched
    // without its query.
    QScopedPointer<QNetworkReply> reply(waitFor(m_nam.get(QNetworkRequest(server.url(QString::fromLatin1(path) + "?x=1")))));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QCOMPARE(reply->readAll(), body);
}

void tst_HttpTestServer::recordsRequests()
{
    HttpTestServer server;
    QVERIFY(server.start());
    server.setReply("/post", 200, "ok");
    QNetworkRequest request(server.url("/post?id=7"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setRawHeader("Connection", "Close");
    QScopedPointer<QNetworkReply> reply(waitFor(m_nam.post(request, "a=1&b=%E4%BD%A0")));
    QCOMPARE(reply->error(), QNetworkReply::NoError);

    const QList<HttpTestServer::Request> requests = server.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QCOMPARE(requests[0].path, QByteArray("/post?id=7"));
    // Recorded header names are looked up in lower case, while the value keeps the case it was
    // sent with.
    QCOMPARE(requests[0].headers.value("connection"), QByteArray("Close"));
    // The body is recorded as sent; the percent escapes stay undecoded.
    QCOMPARE(requests[0].body, QByteArray("a=1&b=%E4%BD%A0"));
}

void tst_HttpTestServer::closesMidReply()
{
    HttpTestServer server;
    QVERIFY(server.start());
    HttpTestServer::Reply cut;
    cut.body = QByteArray(1000, 'x');
    cut.closeMidReply = true;
    server.setReply("/cut", cut);
    QScopedPointer<QNetworkReply> reply(waitFor(m_nam.get(QNetworkRequest(server.url("/cut")))));
    // Any error passes: the 1000-byte body is cut off, so the client cannot get a complete reply.
    QVERIFY(reply->error() != QNetworkReply::NoError);
}

QTEST_GUILESS_MAIN(tst_HttpTestServer)
#include "tst_HttpTestServer.moc"

void tst_HttpTestServer::lengthHeaderAndSilentHead()
{
    HttpTestServer server;
    QVERIFY(server.start());
    HttpTestServer::Reply reply;
    reply.body = "12345";
    // The test below looks for this exact lower-case spelling among the raw header pairs.
    reply.lengthHeader = "content-length";
    reply.noReplyToHead = true;
    server.setReply("/page", reply);

    QNetworkReply *head = m_nam.head(QNetworkRequest(server.url(QStringLiteral("/page"))));
    QNetworkReply *get = waitFor(m_nam.get(QNetworkRequest(server.url(QStringLiteral("/page")))));
    QCOMPARE(get->readAll(), QByteArray("12345"));
    bool lowerCase = false;
    for (const QNetworkReply::RawHeaderPair &header : get->rawHeaderPairs())
        lowerCase = lowerCase || header.first == "content-length";
    QVERIFY(lowerCase);
    // Both requests reached the server, and only the GET was answered.
    QTRY_COMPARE(server.requestCount(), 2);
    QVERIFY(!head->isFinished());
    // The HEAD would never finish on its own, and neither reply is held in a scoped pointer, so
    // both are released by hand.
    head->abort();
    head->deleteLater();
    get->deleteLater();
}
