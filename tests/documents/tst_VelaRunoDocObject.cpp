/*
 * Checks VelaRunoDocObject, a single library document, against a local HttpTestServer that answers
 * its uploads and its conversion polls. init gives each case a fresh request log and the room
 * "room-a" with the fixture as its only document host. It also resets the static upload-server
 * index and the shared poll-failure count, and it answers every message box with Ok while saving
 * the box's text in m_messages. Documents made by uploading() are listed in m_documents and
 * deleted in cleanup, so their timers and pending replies cannot reach a later case. Cases then
 * watch the status, the signals, the paths and queries of the requests, and the pages made in
 * content().
 */
#include "CRoomInfo.h"
#include "CSettings.h"
#include "HttpTestServer.h"
#include "KivMessageBox.h"
#include "RoomSession.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "TestPictures.h"
#include "VelaRunoDocObject.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectPage.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

namespace {

// Serializes a reply body for the fixture in compact form.
QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// One document of the library: its kind and page names, the upload to the
// document servers in turn, the conversion polls with their give-up, the
// statuses the card is told and the clear message behind the room's gate.
class tst_VelaRunoDocObject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void kindAndPageExtension_data();
    void kindAndPageExtension();
    void statusChangesOnce();
    void localFileOnlyWhenNew();
    void uploadAddress_data();
    void uploadAddress();
    void uploadThatCannotStartFails();
    void failedUploadFailsSilentlyAndRetries();
    void refusedUploadShowsTheServersText_data();
    void refusedUploadShowsTheServersText();
    void convertingWithoutPagesPollsAgain();
    void convertingPagesDownloadWhileConverting();
    void finishedWithoutPagesUploadsAgain();
    void pageCountsBeyondADocumentRefused_data();
    void pageCountsBeyondADocumentRefused();
    void failedPollsGiveUpAfterTen();
    void clearDocumentBehindTheGate_data();
    void clearDocumentBehindTheGate();

private:
    // Writes the bytes under "files/" in the test data directory and returns the absolute path.
    // The default body "content" is what finishedWithoutPagesUploadsAgain looks for in the second
    // upload.
    QString writeFile(const QString &name, const QByteArray &bytes = "content");
    // A document that uploads the file and is polled by the server fixture;
    // it goes at the end of the case, so that its polls and uploads never
    // reach a later case.
    VelaRunoDocObject *uploading(const QString &file);
    // Compares only the part of the path before '?', so polls such as "/servlet/doc?docid=d1"
    // count as requests to "/servlet/doc".
    QList<HttpTestServer::Request> requestsTo(const QByteArray &path) const;

    TestDataDir m_data;
    HttpTestServer m_server;
    // Text of each message box shown during the case, in order, filled by the answer function set
    // in init.
    QStringList m_messages;
    // QPointer entries turn null when a case deletes its own document, and deleting a null pointer
    // does nothing, so cleanup never deletes an object twice.
    QList<QPointer<VelaRunoDocObject>> m_documents;
};

void tst_VelaRunoDocObject::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_server.start());
    // The enum is registered so that QSignalSpy can record sigViewStatusChanged arguments and
    // value<ENUM_VELARUNODOCOBJECTSTATUS>() can read them back.
    qRegisterMetaType<ENUM_VELARUNODOCOBJECTSTATUS>();
}

void tst_VelaRunoDocObject::init()
{
    m_server.clearRequests();
    m_messages.clear();
    CRoomInfo *room = CRoomInfo::instance();
    room->setDocHosts({m_server.url(QStringLiteral("/")).toString()});
    room->setRoomId(QStringLiteral("room-a"));
    // Both counters are static and shared by all documents. Without this reset, failures left by
    // one case would carry over, and failedPollsGiveUpAfterTen shows that a high count makes a
    // document give up after a single failure.
    VelaRunoDocObject::uploadServerIndex = 0;
    VelaRunoDocObject::pollFailureCount = 0;
    // The value of this setting becomes the "usesdk" query value of the upload, as uploadAddress
    // checks.
    CSettings::instance()->setValue(QStringLiteral("Document/PPT2Flash"), 0);
    // Answering at once with Ok keeps message boxes from blocking the event loop, and recording
    // the "textLabel" text lets cases compare exactly what the user would read.
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) {
        m_messages << box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
        return KivMessageBox::Ok;
    });
}

void tst_VelaRunoDocObject::cleanup()
{
    // A document a case already deleted shows up here as null.
    for (const QPointer<VelaRunoDocObject> &doc : qAsConst(m_documents))
        delete doc.data();
    m_documents.clear();
    // Clears the answer function so that no later case records into this fixture's message list.
    KivMessageBox::setAnswerFunction(nullptr);
}

QString tst_VelaRunoDocObject::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_data.filePath(QStringLiteral("files/") + name);
    m_data.writeFile(QStringLiteral("files/") + name, bytes);
    return path;
}

QList<HttpTestServer::Request> tst_VelaRunoDocObject::requestsTo(const QByteArray &path) const
{
    QList<HttpTestServer::Request> found;
    for (const HttpTestServer::Request &request : m_server.requests()) {
        // The part before '?' is index 0; value(0) returns the whole path when it has no query.
        if (request.path.split('?').value(0) == path)
            found << request;
    }
    return found;
}

VelaRunoDocObject *tst_VelaRunoDocObject::uploading(const QString &file)
{
    // The document is also parented to the test object, but cleanup deletes it first, while the
    // server and the room settings of the case are still in place.
    auto *doc = new VelaRunoDocObject(this);
    m_documents << doc;
    // Called through the meta-object system. With the default connection on the same thread, the
    // slot runs before invokeMethod returns, so the status is already LOCALHAS_SERVERNOT when
    // uploading() returns, as uploadAddress checks.
    QMetaObject::invokeMethod(doc, "setLocalFile", Q_ARG(QString, file));
    return doc;
}

// The rows show that suffixes are matched in lower case only. "a.jpg" gives kind 4 and keeps
// ".jpg", while "a.JPG" gives kind 5 and falls back to the ".swf" default. The same holds for png
// and PNG. In "a.b.jpeg" only the text after the last dot counts.
void tst_VelaRunoDocObject::kindAndPageExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("extension");
    QTest::newRow("pdf") << "a.pdf" << 0 << ".swf";
    QTest::newRow("docx") << "a.docx" << 1 << ".swf";
    QTest::newRow("ppt") << "a.ppt" << 2 << ".swf";
    QTest::newRow("pptx") << "a.pptx" << 2 << ".swf";
    QTest::newRow("jpg") << "a.jpg" << 4 << ".jpg";
    QTest::newRow("JPG") << "a.JPG" << 5 << ".swf";
    QTest::newRow("png") << "a.png" << 5 << ".png";
    QTest::newRow("PNG") << "a.PNG" << 5 << ".swf";
    QTest::newRow("jpeg") << "a.b.jpeg" << 5 << ".jpeg";
    QTest::newRow("bmp") << "a.bmp" << 5 << ".bmp";
    // A name with no dot gives kind 3 and the default extension.
    QTest::newRow("no suffix") << "WhiteBorad" << 3 << ".swf";
}

void tst_VelaRunoDocObject::kindAndPageExtension()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, extension);
    QCOMPARE(VelaRunoDocObject::docTypeFromSuffix(name), kind);
    // The second argument is the extension returned when the suffix is not one the page keeps.
    QCOMPARE(VelaRunoDocObject::pageExtension(name, QStringLiteral(".swf")), extension);
}

// A repeated status emits sigViewStatusChanged only once. CONVERTING shows the docPost resource,
// and READY with no pages sends no thumbnail and leaves the status image empty.
void tst_VelaRunoDocObject::statusChangesOnce()
{
    VelaRunoDocObject doc;
    QSignalSpy changed(&doc, &VelaRunoDocObject::sigViewStatusChanged);
    doc.setStatus(VELARUNODOCOBJECTSTATUS_CONVERTING);
    doc.setStatus(VELARUNODOCOBJECTSTATUS_CONVERTING);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(doc.statusImage(), QStringLiteral(":/newMac/Resources/newMac/docPost.png"));
    // Ready without pages: no thumbnail.
    QSignalSpy thumbnail(&doc, &VelaRunoDocObject::sigViewSetThumbnail);
    doc.setStatus(VELARUNODOCOBJECTSTATUS_READY);
    QCOMPARE(thumbnail.count(), 0);
    QCOMPARE(doc.statusImage(), QString());
}

// Once the status has left the new state, setLocalFile is ignored: the file and name stay empty
// and the status is unchanged.
void tst_VelaRunoDocObject::localFileOnlyWhenNew()
{
    VelaRunoDocObject doc;
    doc.setStatus(VELARUNODOCOBJECTSTATUS_CONVERTING);
    QMetaObject::invokeMethod(&doc, "setLocalFile", Q_ARG(QString, writeFile(QStringLiteral("late.pdf"))));
    QCOMPARE(doc.localFile(), QString());
    QCOMPARE(doc.name(), QString());
    QCOMPARE(doc.getDocViewStatus(), VELARUNODOCOBJECTSTATUS_CONVERTING);
}

// Only a lowercase ".jpg" goes to the image upload path; "photo.JPG" goes to the document path
// like any other file. The slides column sets PPT2Flash and is also the "usesdk" value expected in
// the query.
void tst_VelaRunoDocObject::uploadAddress_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("slides");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("jpg picture") << "photo.jpg" << 0 << QByteArray("/servlet/image/upload");
    QTest::newRow("JPG picture") << "photo.JPG" << 0 << QByteArray("/servlet/doc/upload");
    QTest::newRow("slides") << "lesson.pptx" << 1 << QByteArray("/servlet/doc/upload");
}

void tst_VelaRunoDocObject::uploadAddress()
{
    QFETCH(QString, file);
    QFETCH(int, slides);
    QFETCH(QByteArray, path);
    // A room id with a blank, '&' and '=' checks the encoding: "room 1&x=2" must come out as
    // "room%201%26x%3D2", so it cannot add a query item of its own.
    CRoomInfo::instance()->setRoomId(QStringLiteral("room 1&x=2"));
    CSettings::instance()->setValue(QStringLiteral("Document/PPT2Flash"), slides);
    // The doc id "d 1&2" needs encoding as well and must come back from docIdFromPollUrl decoded.
    m_server.setReply(path, 200, json({{"result", "OK"}, {"docId", "d 1&2"}}));
    // CONVERT with zero pages keeps the document converting and polling, so the case can inspect
    // it after the first poll.
    m_server.setReply("/servlet/doc", 200, json({{"result", "CONVERT"}, {"totalPageNum", 0}}));

    VelaRunoDocObject *doc = uploading(writeFile(file, "file bytes"));
    QSignalSpy progress(doc, &VelaRunoDocObject::sigViewSetUploadProcess);
    QCOMPARE(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT);
    QCOMPARE(doc->name(), file);
    // The first poll is only sent after the upload reply has been handled, so from here on both
    // requests are recorded.
    QTRY_COMPARE(requestsTo("/servlet/doc").size(), 1);

    const HttpTestServer::Request upload = requestsTo(path).value(0);
    QCOMPARE(upload.method, QByteArray("POST"));
    QCOMPARE(upload.path.split('?').value(1), QByteArray("roomid=room%201%26x%3D2&usesdk=") + QByteArray::number(slides));
    QVERIFY(upload.body.contains("file bytes"));
    // The file travels as a multipart part named "file".
    QVERIFY(upload.body.contains("name=\"file\""));
    // The first progress report is 0 and is sent when the upload starts.
    QCOMPARE(progress.first().first().toFloat(), 0.0f);
    // The poll asks for the returned id, encoded.
    QCOMPARE(requestsTo("/servlet/doc").first().path, QByteArray("/servlet/doc?docid=d%201%262"));
    QCOMPARE(doc->docIdFromPollUrl(), QStringLiteral("d 1&2"));
    QCOMPARE(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_CONVERTING);
    CRoomInfo::instance()->setRoomId(QStringLiteral("room-a"));
}

// The file is never written, so the upload cannot open it. The status becomes FAILED without any
// sigViewStatusChanged, the retry image is shown, and no request is made.
void tst_VelaRunoDocObject::uploadThatCannotStartFails()
{
    VelaRunoDocObject *doc = uploading(m_data.filePath(QStringLiteral("files/none.pdf")));
    QSignalSpy changed(doc, &VelaRunoDocObject::sigViewStatusChanged);
    QTRY_COMPARE(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_FAILED);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(doc->statusImage(), QStringLiteral(":/newMac/Resources/newMac/uploadFailedRetry.png"));
    QCOMPARE(m_server.requestCount(), 0);
}

// A reply closed before its end fails the upload without a status signal or a message box.
void tst_VelaRunoDocObject::failedUploadFailsSilentlyAndRetries()
{
    HttpTestServer::Reply closed;
    closed.body = "{\"result\":\"OK\",\"docId\":\"x\"}";
    closed.closeMidReply = true;
    m_server.setReply("/servlet/doc/upload", closed);
    VelaRunoDocObject *doc = uploading(writeFile(QStringLiteral("notes.pdf")));
    QSignalSpy changed(doc, &VelaRunoDocObject::sigViewStatusChanged);
    QTRY_COMPARE(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_FAILED);
    QCOMPARE(changed.count(), 0);

    // Not JSON fails the same way; the row's retry uploads again.
    m_server.setReply("/servlet/doc/upload", 200, "<html>busy</html>");
    // Setting the status back to LOCALHAS_SERVERNOT is how a retry is started. It makes a second
    // upload, which fails again on the HTML body.
    doc->setStatus(VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT);
    QTRY_COMPARE(requestsTo("/servlet/doc/upload").size(), 2);
    QTRY_COMPARE(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_FAILED);
    // Neither failure showed a message box.
    QCOMPARE(m_messages, QStringList());
}

void tst_VelaRunoDocObject::refusedUploadShowsTheServersText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // U+2026 marks where the server's text was cut.
    const QString ellipsis(QChar(0x2026));
    // Markup is passed to the box as it is: the shown text equals the server's.
    QTest::newRow("markup") << QStringLiteral("<b>文件过大</b>") << QStringLiteral("<b>文件过大</b>");
    QStringList lines;
    for (int k = 1; k <= 20; ++k)
        lines << QStringLiteral("line %1").arg(k);
    // Twenty lines are cut to the first five, joined by newlines, plus the ellipsis.
    QTest::newRow("twenty lines") << lines.join('\n') << lines.mid(0, 5).join('\n') + ellipsis;
    // One line of 1 << 20 = 1048576 characters is cut to its first 500 plus the ellipsis.
    QTest::newRow("one line of a megabyte") << QString(1 << 20, QLatin1Char('x')) << QString(500, QLatin1Char('x')) + ellipsis;
}

// A "FAIL" result shows errorMsg once, emits sigUploadFailedMustRemove with the document itself,
// and sends no poll.
void tst_VelaRunoDocObject::refusedUploadShowsTheServersText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    m_server.setReply("/servlet/doc/upload", 200, json({{"result", "FAIL"}, {"errorMsg", text}}));
    VelaRunoDocObject *doc = uploading(writeFile(QStringLiteral("big.pdf")));
    QSignalSpy removed(doc, &VelaRunoDocObject::sigUploadFailedMustRemove);
    QTRY_COMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().value<VelaRunoDocObject *>(), doc);
    QCOMPARE(m_messages, QStringList{shown});
    QCOMPARE(requestsTo("/servlet/doc").size(), 0);
}

// While the reply is CONVERT with no finished pages, the document polls again, reports a download
// progress of 0 and stays CONVERTING. It makes no pages and emits no status signal, even once a
// total of 3 pages is announced.
void tst_VelaRunoDocObject::convertingWithoutPagesPollsAgain()
{
    m_server.setReply("/servlet/doc/upload", 200, json({{"result", "OK"}, {"docId", "d1"}}));
    m_server.setReply("/servlet/doc", 200, json({{"result", "CONVERT"}, {"totalPageNum", 0}, {"finishPageNum", 0}}));
    VelaRunoDocObject *doc = uploading(writeFile(QStringLiteral("slow.pdf")));
    QSignalSpy download(doc, &VelaRunoDocObject::sigViewSetDownloadProcess);
    QSignalSpy changed(doc, &VelaRunoDocObject::sigViewStatusChanged);
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo("/servlet/doc").size(), 2, 5000);
    QCOMPARE(download.first().first().toFloat(), 0.0f);
    QCOMPARE(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_CONVERTING);

    // Pages to come but none finished: it stays converting, silently.
    m_server.setReply("/servlet/doc", 200,
                      json({{"result", "CONVERT"}, {"totalPageNum", 3}, {"finishPageNum", 0},
                            {"doc", QJsonObject{{"id", "d1"}, {"roomId", "room-a"}, {"name", "slow.pdf"}}}}));
    QTRY_COMPARE_WITH_TIMEOUT(requestsTo("/servlet/doc").size(), 4, 5000);
    QCOMPARE(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_CONVERTING);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(doc->content()->pages().size(), 0);
    // Deleting the document here stops its polling; the QPointer in m_documents becomes null and
    // cleanup skips it.
    delete doc;
}

// The page URLs come from picDomain, the doc's roomId and id, and the page index; with useSDK 0
// they end in ".jpg", which is why the fixture serves "/image/room-a/conv/0.jpg" and "1.jpg". With
// 1 of 2 pages finished, the pages are made from the "doc" description while conversion goes on.
void tst_VelaRunoDocObject::convertingPagesDownloadWhileConverting()
{
    m_server.setReply("/servlet/doc/upload", 200, json({{"result", "OK"}, {"docId", "conv"}}));
    const QJsonObject described{{"id", "conv"}, {"roomId", "room-a"}, {"name", "conv.pdf"}, {"md5", "abc"},
                                {"useSDK", 0}, {"pageSize", 2}, {"pageTitles", QJsonArray{"one", "two"}}};
    const QString domain = m_server.url().toString();
    m_server.setReply("/servlet/doc", 200,
                      json({{"result", "CONVERT"}, {"totalPageNum", 2}, {"finishPageNum", 1}, {"picDomain", domain},
                            {"doc", described}}));
    m_server.setReply("/image/room-a/conv/0.jpg", 200, encodedPicture(QSize(64, 48), Qt::darkCyan));
    m_server.setReply("/image/room-a/conv/1.jpg", 200, encodedPicture(QSize(64, 48), Qt::darkCyan));
    VelaRunoDocObject *doc = uploading(writeFile(QStringLiteral("conv.pdf")));
    QSignalSpy changed(doc, &VelaRunoDocObject::sigViewStatusChanged);
    QTRY_COMPARE(changed.count(), 1);
    // The card is told 2 while the document reads 6.
    QCOMPARE(changed.first().first().value<ENUM_VELARUNODOCOBJECTSTATUS>(), VELARUNODOCOBJECTSTATUS_LOCALPART_SERVERHAS);
    QCOMPARE(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_DOWNLOADING);
    // Both pages exist already, from totalPageNum 2 and pageSize 2.
    QCOMPARE(doc->content()->pages().size(), 2);
    // Page 1 is fetched too, before the server reports it converted; it
    // still counts once it is due.
    QTRY_COMPARE(doc->content()->pages().at(1)->state(), 5);
    QCOMPARE(doc->content()->finishedCount(), 1);

    // An "OK" reply with every page finished takes the document to READY. The first page's
    // thumbnail becomes the status image, and the last sigViewSetThumbnail carries that same path.
    m_server.setReply("/servlet/doc", 200,
                      json({{"result", "OK"}, {"totalPageNum", 2}, {"finishPageNum", 2}, {"picDomain", domain},
                            {"doc", described}}));
    QSignalSpy thumbnail(doc, &VelaRunoDocObject::sigViewSetThumbnail);
    QTRY_COMPARE_WITH_TIMEOUT(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_READY, 10000);
    // Page titles are taken from pageTitles in order.
    QCOMPARE(doc->content()->pages().at(1)->pageTitle(), QStringLiteral("two"));
    QCOMPARE(doc->statusImage(), doc->content()->pages().first()->thumbnailFile());
    QCOMPARE(thumbnail.last().first().toString(), doc->statusImage());
    // Polling ended with "OK".
    const int polls = requestsTo("/servlet/doc").size();
    QTest::qWait(1500);
    QCOMPARE(requestsTo("/servlet/doc").size(), polls);
}

// "OK" with totalPageNum 0 and pageSize 0 makes the document upload the file again, and its first
// status signal is LOCALHAS_SERVERNOT.
void tst_VelaRunoDocObject::finishedWithoutPagesUploadsAgain()
{
    m_server.setReply("/servlet/doc/upload", 200, json({{"result", "OK"}, {"docId", "empty"}}));
    m_server.setReply("/servlet/doc", 200,
                      json({{"result", "OK"}, {"totalPageNum", 0},
                            {"doc", QJsonObject{{"id", "empty"}, {"pageSize", 0}, {"name", "e.pdf"}}}}));
    // The document would upload and poll in a loop; once the poll has come,
    // uploads go unanswered, so it stops at its second upload.
    HttpTestServer::Reply unanswered;
    unanswered.noReply = true;
    // Runs on each request the fixture receives. After the first poll has been recorded, every
    // later upload gets no reply, which stops the upload-and-poll loop at the second upload.
    const QMetaObject::Connection stall = connect(&m_server, &HttpTestServer::requestReceived, this, [this, unanswered] {
        if (!requestsTo("/servlet/doc").isEmpty())
            m_server.setReply("/servlet/doc/upload", unanswered);
    });
    VelaRunoDocObject *doc = uploading(writeFile(QStringLiteral("e.pdf")));
    QSignalSpy changed(doc, &VelaRunoDocObject::sigViewStatusChanged);
    QTRY_COMPARE(requestsTo("/servlet/doc/upload").size(), 2);
    // Disconnected before the checks, so later requests cannot change the replies.
    disconnect(stall);
    QCOMPARE(requestsTo("/servlet/doc").size(), 1);
    // The second upload sends the same file again; "content" is writeFile's default body.
    QVERIFY(requestsTo("/servlet/doc/upload").at(1).body.contains("content"));
    QCOMPARE(changed.first().first().value<ENUM_VELARUNODOCOBJECTSTATUS>(),
             VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT);
    delete doc;
}

void tst_VelaRunoDocObject::pageCountsBeyondADocumentRefused_data()
{
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("finished");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("removed");

    // The expected log texts give 2001 for kMaxPages + 1.
    const int beyond = VelaRunoDocObject::kMaxPages + 1;
    const int most = std::numeric_limits<int>::max();
    // CONVERT rows expect only the warning and a further poll. OK rows expect the document to ask
    // for its own removal as well.
    QTest::newRow("converting, total beyond") << "CONVERT" << most << 1 << 0 << "totalPageNum of 2147483647" << false;
    QTest::newRow("converting, finished beyond") << "CONVERT" << 3 << beyond << 0 << "finishPageNum of 2001" << false;
    QTest::newRow("converted, pages beyond") << "OK" << 1 << 1 << most << "pageSize of 2147483647" << true;
    QTest::newRow("converted, one page too many") << "OK" << 1 << 1 << beyond << "pageSize of 2001" << true;
}

// A server reply counting more pages than a document can have is refused
// and logged: no page is made for it, and a converted one leaves the list.
void tst_VelaRunoDocObject::pageCountsBeyondADocumentRefused()
{
    QFETCH(QString, result);
    QFETCH(int, total);
    QFETCH(int, finished);
    QFETCH(int, pageSize);
    QFETCH(QString, logged);
    QFETCH(bool, removed);

    m_server.setReply("/servlet/doc/upload", 200, json({{"result", "OK"}, {"docId", "big"}}));
    const QJsonObject described{{"id", "big"}, {"roomId", "room-a"}, {"name", "big.pdf"}, {"pageSize", pageSize}};
    m_server.setReply("/servlet/doc", 200,
                      json({{"result", result}, {"totalPageNum", total}, {"finishPageNum", finished},
                            {"picDomain", m_server.url().toString()}, {"doc", described}}));
    // ignoreMessage also fails the case if no warning matching "refused: <field> of <n> pages" is
    // logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused: ") + logged + " pages"));
    VelaRunoDocObject *doc = uploading(writeFile(QStringLiteral("big.pdf")));
    QSignalSpy changed(doc, &VelaRunoDocObject::sigViewStatusChanged);
    QSignalSpy leaves(doc, &VelaRunoDocObject::sigUploadFailedMustRemove);
    // Waits for the first poll before checking what followed it.
    QTRY_VERIFY(!requestsTo("/servlet/doc").isEmpty());
    if (removed)
        QTRY_COMPARE(leaves.count(), 1);
    else
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo("/servlet/doc").size(), 2, 5000);
    QCOMPARE(doc->content()->pages().size(), 0);
    QCOMPARE(changed.count(), 0);
    // The refused reply never moves the document past CONVERTING and shows no message box.
    QCOMPARE(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_CONVERTING);
    QVERIFY(m_messages.isEmpty());
}

// The server is started only to get a free port and closed again, so each poll fails to connect.
void tst_VelaRunoDocObject::failedPollsGiveUpAfterTen()
{
    // A server that refuses connections: no poll gets an answer.
    HttpTestServer gone;
    QVERIFY(gone.start());
    const QString goneUrl = gone.url(QStringLiteral("/")).toString();
    gone.close();
    VelaRunoDocObject first;
    first.setDocId(QStringLiteral("p1"));
    first.setServerUrl(goneUrl);
    first.setStatus(VELARUNODOCOBJECTSTATUS_CONVERTING);
    QSignalSpy changed(&first, &VelaRunoDocObject::sigViewStatusChanged);
    // slotDownloadDoc starts polling with no upload before it, using the doc id and server URL set
    // above.
    first.slotDownloadDoc();
    QTRY_COMPARE(first.getDocViewStatus(), VELARUNODOCOBJECTSTATUS_READY);
    // The count reads 11 at the give-up, and the document then reports READY through
    // sigViewStatusChanged.
    QCOMPARE(VelaRunoDocObject::pollFailureCount, 11);
    QCOMPARE(changed.last().first().value<ENUM_VELARUNODOCOBJECTSTATUS>(), VELARUNODOCOBJECTSTATUS_READY);

    // The count is shared and not reset by the give-up: one more failure of
    // another document gives up at once.
    VelaRunoDocObject second;
    second.setDocId(QStringLiteral("p2"));
    second.setServerUrl(goneUrl);
    second.setStatus(VELARUNODOCOBJECTSTATUS_CONVERTING);
    second.slotDownloadDoc();
    QTRY_COMPARE(second.getDocViewStatus(), VELARUNODOCOBJECTSTATUS_READY);
    // The count goes from 11 to 12: one failure is enough once it is past the limit.
    QCOMPARE(VelaRunoDocObject::pollFailureCount, 12);

    // An answered poll starts the count again.
    m_server.setReply("/servlet/doc", 200, json({{"result", "CONVERT"}, {"totalPageNum", 0}}));
    VelaRunoDocObject third;
    third.setDocId(QStringLiteral("p3"));
    third.setServerUrl(m_server.url(QStringLiteral("/")).toString());
    third.slotDownloadDoc();
    // The first answered poll sets the shared count back to 0.
    QTRY_COMPARE(VelaRunoDocObject::pollFailureCount, 0);
}

// The rows show the rule. Publishing alone sends the message. An open host that is live and holds
// the document sends it without publishing. An open host that does not hold the document sends
// nothing even while publishing, and nothing is sent when none of these holds.
void tst_VelaRunoDocObject::clearDocumentBehindTheGate_data()
{
    QTest::addColumn<bool>("openHost");
    QTest::addColumn<bool>("live");
    QTest::addColumn<bool>("docHost");
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<bool>("sent");
    QTest::newRow("publishing") << false << false << false << true << true;
    QTest::newRow("not publishing") << false << true << true << false << false;
    QTest::newRow("open host, live, holding the document") << true << true << true << false << true;
    QTest::newRow("open host, not holding it") << true << true << false << true << false;
}

void tst_VelaRunoDocObject::clearDocumentBehindTheGate()
{
    QFETCH(bool, openHost);
    QFETCH(bool, live);
    QFETCH(bool, docHost);
    QFETCH(bool, publishing);
    QFETCH(bool, sent);
    // The columns go to setRoomGates in this order, with false in the fourth place for every row.
    setRoomGates(openHost, live, docHost, false, publishing);

    VelaRunoDocObject doc;
    // The name uses non-Latin letters, to check that it comes back unchanged from the UTF-8
    // payload.
    doc.setName(QStringLiteral("讲义.pdf"));
    doc.setDocId(QStringLiteral("doc-7"));
    // Records the messages sent while it exists; the case checks those named "draw".
    SendRecorder sends;
    doc.sendClearDocument();
    QCOMPARE(sends.named(QStringLiteral("draw")).size(), sent ? 1 : 0);
    if (!sent)
        return;
    // The payload is JSON whose "value" object carries fileName, page and a "data" object.
    const QJsonObject value = QJsonDocument::fromJson(sends.named(QStringLiteral("draw")).first().payload.toUtf8())
                                  .object()
                                  .value(QStringLiteral("value"))
                                  .toObject();
    QCOMPARE(value.value(QStringLiteral("fileName")).toString(), QStringLiteral("讲义.pdf"));
    QCOMPARE(value.value(QStringLiteral("page")).toInt(), 0);
    // The data names the document only by docid; its page is 0 and its "draw" object is empty.
    const QJsonObject expected{{"alpha", 1}, {"color", 0}, {"thickness", 1}, {"page", 0},
                               {"draw", QJsonObject()}, {"type", 7}, {"docid", "doc-7"}};
    QCOMPARE(value.value(QStringLiteral("data")).toObject(), expected);
}

QTEST_MAIN(tst_VelaRunoDocObject)
#include "tst_VelaRunoDocObject.moc"
