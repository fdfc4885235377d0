/*
 * Drives the room's document library (VelaRunoDocObjectList) against two local document services
 * that are started once and reset before each test, and a third, plain HTTP server used only for
 * deletion failures. init also points the room at the first service, resets the shared upload
 * index and the PPT2Flash setting, and answers every message box with Ok while recording its text.
 * Tests call the list's slots, wait with QTRY for the network replies, and check both the list's
 * objects and the request paths each service recorded. Removal is observed through the
 * "clearDocWidget" bus posts that m_cleared captures.
 */
#include "BusRecorder.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "GEosObserverScheduler.h"
#include "HttpTestServer.h"
#include "KivMessageBox.h"
#include "LocalService.h"
#include "TestDataDir.h"
#include "TestPictures.h"
#include "VelaRunoDOCObjectView.h"
#include "VelaRunoDocObject.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectList.h"
#include "VelaRunoDocObjectPage.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Serializes a control request for the services' /_test endpoints as compact JSON.
QByteArray body(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The first value of a clearDocWidget post carries the document pointer as an integer, and this
// turns it back into a pointer. Here the result is only compared with pointers the test already
// holds and is never dereferenced.
VelaRunoDocObject *postedDoc(const QVariantList &post)
{
    return reinterpret_cast<VelaRunoDocObject *>(quintptr(post.value(0).toLongLong()));
}

} // namespace

// The room's document library against the local service: files added from
// disk go through upload, conversion and page download to ready; the
// servers' lists are merged; refusals and deletions, with their retry.
class tst_VelaRunoDocObjectList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addedFilesBecomeReady();
    void uploadsTakeTheServersInTurn();
    void refreshMergesTheServersLists();
    void refreshOnceOnItsOwn();
    void refusedUploadLeavesTheList();
    void pageCountsBeyondADocumentRefused_data();
    void pageCountsBeyondADocumentRefused();
    void deletion_data();
    void deletion();
    void overlappingDeletionsRemoveTheirOwnDocuments();
    void pagesRefusedBeforeTheirConversionAreFetchedAgain();
    void secondCloseWaitsForTheFirstDeletion_data();
    void secondCloseWaitsForTheFirstDeletion();

private:
    QString file(const QString &name, const QByteArray &bytes);
    QStringList requestPaths(const LocalService &service, const QString &path) const;
    static VelaRunoDocObject *byId(const VelaRunoDocObjectList &list, const QString &id);

    // Directory that file() writes the uploaded files into, under "files/".
    TestDataDir m_data;
    LocalService m_first;
    LocalService m_second;
    // Texts of the message boxes shown during one test, in order, filled by the answer function
    // that init installs.
    QStringList m_messages;
    // Records every "clearDocWidget" post. The subscription is made once in initTestCase, and init
    // empties the record.
    BusRecorder m_cleared;
};

void tst_VelaRunoDocObjectList::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(m_first.start());
    QVERIFY(m_second.start());
    m_first.exportAddresses();
    // Sets the address of the second deletion server. deletion() overwrites both deletion
    // variables for each row and sets them back afterwards.
    qputenv("VELALIVE_DOC_DELETE_SERVER2", m_second.url().toString().toUtf8());
    GEosSubscribe("clearDocWidget", &m_cleared, SLOT(onPost(const QVariantList &)));
    // Registers the status enum so that values of it can be carried through QVariant, which signal
    // spies and queued signals rely on.
    qRegisterMetaType<ENUM_VELARUNODOCOBJECTSTATUS>();
}

void tst_VelaRunoDocObjectList::init()
{
    // Clears both the stored documents and the request log, so that the counts from requestPaths
    // cover only the current test.
    for (LocalService *service : {&m_first, &m_second}) {
        service->post(QStringLiteral("/_test/documents/reset"), QByteArray());
        service->post(QStringLiteral("/_test/requests/reset"), QByteArray());
    }
    CRoomInfo *room = CRoomInfo::instance();
    room->setRoomId(QStringLiteral("test-room"));
    room->setDocHosts({m_first.url(QStringLiteral("/")).toString()});
    // The upload index is static and shared by all lists. Resetting it makes each test's first
    // upload go to the first host, which uploadsTakeTheServersInTurn relies on.
    VelaRunoDocObject::uploadServerIndex = 0;
    // Uploads go without the SDK flag by default. addedFilesBecomeReady turns the flag on for
    // itself only.
    CSettings::instance()->setValue(QStringLiteral("Document/PPT2Flash"), 0);
    m_messages.clear();
    m_cleared.posts.clear();
    // No message box waits for a user: each one records its label text and answers Ok.
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) {
        m_messages << box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
        return KivMessageBox::Ok;
    });
}

void tst_VelaRunoDocObjectList::cleanup()
{
    // Drops the answer function, including the one in secondCloseWaitsForTheFirstDeletion that
    // captures a local counter by reference, so that no later box calls into a finished test.
    KivMessageBox::setAnswerFunction(nullptr);
}

// Writing the same name again replaces the earlier content. The absolute path is returned for the
// upload slots.
QString tst_VelaRunoDocObjectList::file(const QString &name, const QByteArray &bytes)
{
    m_data.writeFile(QStringLiteral("files/") + name, bytes);
    return m_data.filePath(QStringLiteral("files/") + name);
}

// Matches the prefix against the recorded path only, then appends that request's query string. For
// example, the path "/servlet/doc/upload" with the query "?roomid=test-room&usesdk=1" yields the
// combined string.
QStringList tst_VelaRunoDocObjectList::requestPaths(const LocalService &service, const QString &path) const
{
    QStringList found;
    const QJsonArray requests = service.get(QStringLiteral("/_test/requests")).array();
    for (const QJsonValue &request : requests) {
        const QString p = request[QStringLiteral("path")].toString();
        if (p.startsWith(path))
            found << p + request[QStringLiteral("query")].toString();
    }
    return found;
}

// Returns the first document whose id matches, or nullptr when the list has none with that id.
VelaRunoDocObject *tst_VelaRunoDocObjectList::byId(const VelaRunoDocObjectList &list, const QString &id)
{
    for (VelaRunoDocObject *doc : list.docObjects()) {
        if (doc->docId() == id)
            return doc;
    }
    return nullptr;
}

void tst_VelaRunoDocObjectList::addedFilesBecomeReady()
{
    // With PPT2Flash set to 1, both uploads below carry usesdk=1, as the request checks at the end
    // assert.
    CSettings::instance()->setValue(QStringLiteral("Document/PPT2Flash"), 1);
    VelaRunoDocObjectList list;
    QSignalSpy added(&list, &VelaRunoDocObjectList::sigAddDocObjectEnd);
    list.slotAddDocObjectFromLocalFile(file(QStringLiteral("photo.jpg"), encodedPicture(QSize(300, 200), QColor(30, 120, 200))), true);
    list.slotAddDocObjectFromLocalFile(file(QStringLiteral("lesson.pptx"), "slides"), false);
    // Each add emits sigAddDocObjectEnd before its slot returns, because the spy is counted right
    // after the two calls and nothing waits in between.
    QCOMPARE(added.count(), 2);
    QCOMPARE(list.docObjects().size(), 2);
    VelaRunoDocObject *photo = list.docObjects().at(0);
    VelaRunoDocObject *lesson = list.docObjects().at(1);
    QVERIFY(photo->isPicture());
    QCOMPARE(photo->md5(), VelaRunoDocObjectList::fileMd5(photo->localFile()));
    // The spy is made before the wait for READY, so it catches the thumbnail signal that is sent
    // while the document finishes.
    QSignalSpy photoThumbnail(photo, &VelaRunoDocObject::sigViewSetThumbnail);
    QTRY_COMPARE_WITH_TIMEOUT(photo->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_READY, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(lesson->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_READY, 20000);

    QCOMPARE(photo->content()->pages().size(), 1);
    VelaRunoDocObjectPage *first = photo->content()->pages().first();
    QCOMPARE(first->state(), 5);
    QCOMPARE(photo->statusImage(), first->thumbnailFile());
    QCOMPARE(photoThumbnail.last().first().toString(), first->thumbnailFile());
    // The status thumbnail is 200x150, while the drawing-board file keeps the full 300x200
    // picture.
    QCOMPARE(QImage(photo->statusImage()).size(), QSize(200, 150));
    QCOMPARE(QImage(first->drawingBoardFile()).size(), QSize(300, 200));

    // The slides were converted to page movies with their still pictures.
    QVERIFY(lesson->useSDK());
    QCOMPARE(lesson->content()->pages().size(), 3);
    for (VelaRunoDocObjectPage *page : lesson->content()->pages()) {
        QCOMPARE(page->state(), 5);
        QVERIFY(page->isUseSDK());
        QVERIFY(QFileInfo(page->flashMovieFile()).size() > 0);
    }
    QCOMPARE(lesson->statusImage(), lesson->content()->pages().first()->thumbnailFile());
    // Each upload goes to the single configured host, and each URL carries the room id and the SDK
    // flag.
    QCOMPARE(requestPaths(m_first, QStringLiteral("/servlet/image/upload")),
             QStringList{QStringLiteral("/servlet/image/upload?roomid=test-room&usesdk=1")});
    QCOMPARE(requestPaths(m_first, QStringLiteral("/servlet/doc/upload")),
             QStringList{QStringLiteral("/servlet/doc/upload?roomid=test-room&usesdk=1")});
    // Every page file was fetched once.
    QCOMPARE(requestPaths(m_first, QStringLiteral("/image/test-room/upload-")).size(), 1 + 3 * 2);
}

void tst_VelaRunoDocObjectList::uploadsTakeTheServersInTurn()
{
    const QString first = m_first.url(QStringLiteral("/")).toString();
    const QString second = m_second.url(QStringLiteral("/")).toString();
    CRoomInfo::instance()->setDocHosts({first, second});
    VelaRunoDocObjectList list;
    for (const QString &name : {QStringLiteral("a.docx"), QStringLiteral("b.docx"), QStringLiteral("c.docx")})
        list.slotAddDocObjectFromLocalFile(file(name, name.toUtf8()));
    for (VelaRunoDocObject *doc : list.docObjects())
        QTRY_VERIFY(!doc->docId().isEmpty());
    QCOMPARE(list.docObjects().at(0)->serverUrl(), first);
    QCOMPARE(list.docObjects().at(1)->serverUrl(), second);
    QCOMPARE(list.docObjects().at(2)->serverUrl(), first);
    QCOMPARE(requestPaths(m_first, QStringLiteral("/servlet/doc/upload")).size(), 2);
    QCOMPARE(requestPaths(m_second, QStringLiteral("/servlet/doc/upload")).size(), 1);
}

void tst_VelaRunoDocObjectList::refreshMergesTheServersLists()
{
    // One server named twice reports every document twice.
    const QString first = m_first.url(QStringLiteral("/")).toString();
    // Each document comes back once for each host entry, so six entries must merge into three
    // documents and three add signals.
    CRoomInfo::instance()->setDocHosts({first, first});
    VelaRunoDocObjectList list;
    QSignalSpy added(&list, &VelaRunoDocObjectList::sigAddDocObjectEnd);
    list.refreshDocObjectList();
    QCOMPARE(added.count(), 3);
    QCOMPARE(list.docObjects().size(), 3);
    VelaRunoDocObject *converting = byId(list, QStringLiteral("doc-converting-1"));
    VelaRunoDocObject *slides = byId(list, QStringLiteral("doc-slides-1"));
    QVERIFY(converting && slides && byId(list, QStringLiteral("doc-picture-1")));
    // Right after the refresh, a document the service still reports as converting is in
    // DOWNLOADING.
    QCOMPARE(converting->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_DOWNLOADING);
    QCOMPARE(converting->serverUrl(), first);
    QVERIFY(slides->useSDK());
    QVERIFY(slides->content()->pages().first()->url().endsWith(QStringLiteral("/image/test-room/doc-slides-1/0.swf")));
    for (VelaRunoDocObject *doc : list.docObjects())
        QTRY_COMPARE_WITH_TIMEOUT(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_READY, 20000);
    QCOMPARE(converting->content()->pages().size(), 3);
    // Page titles number from 1, so the page at index 2 gets the title ending in " 3".
    QCOMPARE(slides->content()->pages().at(2)->pageTitle(), QStringLiteral("第一课 3"));

    // A second refresh adds nothing; a document the server no longer lists
    // leaves the list.
    m_first.get(QStringLiteral("/servlet/delete?docid=doc-picture-1"));
    VelaRunoDocObject *picture = byId(list, QStringLiteral("doc-picture-1"));
    list.refreshDocObjectList();
    // A second refresh adds nothing for documents that are already known, and it drops the one
    // that is missing from the listing.
    QCOMPARE(added.count(), 3);
    QCOMPARE(list.docObjects().size(), 2);
    QCOMPARE(m_cleared.posts.size(), 1);
    QCOMPARE(postedDoc(m_cleared.posts.first()), picture);
}

void tst_VelaRunoDocObjectList::refreshOnceOnItsOwn()
{
    VelaRunoDocObjectList list;
    // Constructing the list is enough to start one listing request without any explicit refresh
    // call.
    QTRY_COMPARE_WITH_TIMEOUT(requestPaths(m_first, QStringLiteral("/servlet/docs")).size(), 1, 10000);
    QCOMPARE(list.docObjects().size(), 3);
    // No further listing request arrives within 3.5 seconds of the first.
    QTest::qWait(3500);
    QCOMPARE(requestPaths(m_first, QStringLiteral("/servlet/docs")).size(), 1);
}

void tst_VelaRunoDocObjectList::refusedUploadLeavesTheList()
{
    // The service's refusal text is shown unchanged as the message box label, as the check on
    // m_messages below expects.
    m_first.post(QStringLiteral("/_test/documents/refuse"), body({{"upload", "<i>不支持的文件</i>"}}));
    VelaRunoDocObjectList list;
    list.slotAddDocObjectFromLocalFile(file(QStringLiteral("bad.doc"), "doc"));
    VelaRunoDocObject *doc = list.docObjects().value(0);
    QVERIFY(doc);
    QTRY_COMPARE(m_cleared.posts.size(), 1);
    QCOMPARE(postedDoc(m_cleared.posts.first()), doc);
    QCOMPARE(m_messages, QStringList{QStringLiteral("<i>不支持的文件</i>")});
    QVERIFY(list.docObjects().isEmpty());
    // No document-list request follows a refused upload.
    QCOMPARE(requestPaths(m_first, QStringLiteral("/servlet/doc?")).size(), 0);
}

void tst_VelaRunoDocObjectList::pageCountsBeyondADocumentRefused_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<bool>("listed");
    QTest::newRow("three pages") << 3 << true;
    // The two refused rows use one past the limit and the largest int, which covers an exact
    // boundary and a value near overflow.
    QTest::newRow("one page too many") << VelaRunoDocObject::kMaxPages + 1 << false;
    QTest::newRow("largest count") << std::numeric_limits<int>::max() << false;
}

// A listed document counting more pages than a document can have is left
// out, and the log says so; the other documents of the reply are listed.
void tst_VelaRunoDocObjectList::pageCountsBeyondADocumentRefused()
{
    QFETCH(int, pageSize);
    QFETCH(bool, listed);
    const QJsonObject big{{"id", "big"}, {"name", "big.pdf"}, {"md5", "abc"}, {"roomId", "test-room"},
                          {"useSDK", 0}, {"pageSize", pageSize}};
    const QJsonObject small{{"id", "small"}, {"name", "small.pdf"}, {"md5", "def"}, {"roomId", "test-room"},
                            {"useSDK", 0}, {"pageSize", 1}};
    const QJsonObject reply{{"result", "OK"}, {"picDomain", m_first.url().toString()}, {"docs", QJsonArray{big, small}}};
    // QTest::ignoreMessage fails the row if this warning is not logged. The expected text writes
    // the limit as 2000 literally, while the second row is built from kMaxPages, so the two must
    // agree.
    if (!listed)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("document server reply refused: pageSize of %1 pages, more "
                                                       "than 2000 a document can have")
                                            .arg(pageSize)));
    VelaRunoDocObjectList list;
    // Feeds a reply built here straight into the merge, without any listing request, together with
    // the host the documents belong to.
    list.freshDocList(reply, m_first.url(QStringLiteral("/")).toString());
    QCOMPARE(byId(list, QStringLiteral("small")) != nullptr, true);
    VelaRunoDocObject *doc = byId(list, QStringLiteral("big"));
    QCOMPARE(doc != nullptr, listed);
    if (doc)
        QCOMPARE(doc->content()->pages().size(), pageSize);
}

void tst_VelaRunoDocObjectList::deletion_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QStringList>("messages");
    // service: the local service; refusing: it refuses its next deletion;
    // html: a server that answers a web page; closed: nothing listens.
    QTest::newRow("confirmed") << "service" << "service" << true << QStringList();
    // Deletion is tried on VELALIVE_DOC_DELETE_SERVER first, then on VELALIVE_DOC_DELETE_SERVER2.
    // A refusal, a reply that is not JSON or no answer from both gives the message in the last
    // column, and the document is kept.
    QTest::newRow("refused, then confirmed on the second") << "refusing" << "service" << true << QStringList();
    QTest::newRow("refused twice") << "refusing" << "refusing" << false << QStringList{"remove doc is not ok1"};
    QTest::newRow("not JSON twice") << "html" << "html" << false << QStringList{"remove doc is not ok2"};
    QTest::newRow("no answer twice") << "closed" << "closed" << false << QStringList{"remove doc is time out, agin"};
}

void tst_VelaRunoDocObjectList::deletion()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, removed);
    QFETCH(QStringList, messages);
    // Answers the delete path with status 200 and an HTML page instead of JSON.
    HttpTestServer html;
    QVERIFY(html.start());
    html.setReply("/servlet/delete", 200, "<html>maintenance</html>");
    // Started only to obtain a free address and then closed, so connections to that address find
    // nothing listening.
    HttpTestServer closed;
    QVERIFY(closed.start());
    const QString closedUrl = closed.url().toString();
    closed.close();
    // For "refusing", the service is told to refuse its next deletion before its own address is
    // returned.
    auto address = [&](const QString &kind, LocalService &service) {
        if (kind == QLatin1String("html"))
            return html.url().toString();
        if (kind == QLatin1String("closed"))
            return closedUrl;
        if (kind == QLatin1String("refusing"))
            service.post(QStringLiteral("/_test/documents/fail-delete"), body({{"count", 1}}));
        return service.url().toString();
    };
    // Both variables are set before deleteDocObject, which reads the addresses.
    qputenv("VELALIVE_DOC_DELETE_SERVER", address(first, m_first).toUtf8());
    qputenv("VELALIVE_DOC_DELETE_SERVER2", address(second, m_second).toUtf8());

    VelaRunoDocObjectList list;
    list.refreshDocObjectList();
    VelaRunoDocObject *doc = byId(list, QStringLiteral("doc-slides-1"));
    QVERIFY(doc);
    list.deleteDocObject(doc);
    // The document stays until a server confirmed.
    QVERIFY(list.docObjects().contains(doc));
    if (removed) {
        QTRY_COMPARE(m_cleared.posts.size(), 1);
        QCOMPARE(postedDoc(m_cleared.posts.first()), doc);
        QVERIFY(!list.docObjects().contains(doc));
    } else {
        // Waits up to 15 seconds for the single failure message, then lingers 200 ms so that a
        // late removal would still show up.
        QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, 15000);
        QTest::qWait(200);
        QVERIFY(list.docObjects().contains(doc));
        QVERIFY(m_cleared.posts.isEmpty());
    }
    QCOMPARE(m_messages, messages);
    // Checks that the retry after the first server's refusal went to the second server with the
    // document's id.
    if (first == QLatin1String("refusing") && second == QLatin1String("service"))
        QCOMPARE(requestPaths(m_second, QStringLiteral("/servlet/delete")),
                 QStringList{QStringLiteral("/servlet/delete?docid=doc-slides-1")});
    // Sets the deletion servers back to the two local services for the tests that follow.
    qputenv("VELALIVE_DOC_DELETE_SERVER", m_first.url().toString().toUtf8());
    qputenv("VELALIVE_DOC_DELETE_SERVER2", m_second.url().toString().toUtf8());
}

void tst_VelaRunoDocObjectList::overlappingDeletionsRemoveTheirOwnDocuments()
{
    VelaRunoDocObjectList list;
    list.refreshDocObjectList();
    VelaRunoDocObject *slides = byId(list, QStringLiteral("doc-slides-1"));
    VelaRunoDocObject *picture = byId(list, QStringLiteral("doc-picture-1"));
    // The first deletion is refused and retried on the second server while
    // the other one is confirmed.
    m_first.post(QStringLiteral("/_test/documents/fail-delete"), body({{"count", 1}}));
    list.deleteDocObject(slides);
    list.deleteDocObject(picture);
    // Each deletion posts its own clear. After two removals, one of the three listed documents
    // remains.
    QTRY_COMPARE(m_cleared.posts.size(), 2);
    QVERIFY(!list.docObjects().contains(slides));
    QVERIFY(!list.docObjects().contains(picture));
    QCOMPARE(list.docObjects().size(), 1);
    QCOMPARE(m_messages, QStringList());
}

void tst_VelaRunoDocObjectList::pagesRefusedBeforeTheirConversionAreFetchedAgain()
{
    // The server answers 404 for a page that is not converted yet; every
    // poll that reports conversion going on asks for all pages.
    m_first.post(QStringLiteral("/_test/documents/refuse"), body({{"unconverted", true}}));
    VelaRunoDocObjectList list;
    list.slotAddDocObjectFromLocalFile(file(QStringLiteral("notes.docx"), "words"), false);
    VelaRunoDocObject *doc = list.docObjects().value(0);
    QVERIFY(doc);
    // Pages refused with 404 before their conversion is done are fetched again, so all three still
    // reach state 5.
    QTRY_COMPARE_WITH_TIMEOUT(doc->getDocViewStatus(), VELARUNODOCOBJECTSTATUS_READY, 20000);
    QList<int> states;
    for (VelaRunoDocObjectPage *page : doc->content()->pages())
        states << page->state();
    QCOMPARE(states, (QList<int>{5, 5, 5}));
    // More than three page requests shows that at least one page was fetched more than once.
    QVERIFY(requestPaths(m_first, QStringLiteral("/image/test-room/upload-")).size() > 3);
}

void tst_VelaRunoDocObjectList::secondCloseWaitsForTheFirstDeletion_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("confirmed") << false;
    QTest::newRow("refused by both servers") << true;
}

void tst_VelaRunoDocObjectList::secondCloseWaitsForTheFirstDeletion()
{
    QFETCH(bool, refused);
    // Makes the first deletion fail on both servers, so the document stays and the close button
    // works again afterwards.
    if (refused) {
        m_first.post(QStringLiteral("/_test/documents/fail-delete"), body({{"count", 1}}));
        m_second.post(QStringLiteral("/_test/documents/fail-delete"), body({{"count", 1}}));
    }
    VelaRunoDocObjectList list;
    list.refreshDocObjectList();
    VelaRunoDocObject *doc = byId(list, QStringLiteral("doc-slides-1"));
    QVERIFY(doc);
    // The status is forced to READY without waiting for downloads before the card is built.
    doc->setStatus(VELARUNODOCOBJECTSTATUS_READY);
    // QPointer goes null if the card is destroyed along with its document, and the final delete is
    // then a no-op.
    QPointer<VelaRunoDOCObjectView> card = new VelaRunoDOCObjectView(doc);
    connect(card, &VelaRunoDOCObjectView::sigRemoveDocObject, &list, &VelaRunoDocObjectList::deleteDocObject);
    auto *close = card->findChild<QPushButton *>(QStringLiteral("closeButton"));
    int questions = 0;
    // Counts confirmation questions, recognised by their leading text, apart from the other
    // messages. Every box is still answered Ok.
    KivMessageBox::setAnswerFunction([&](KivMessageBox &box) {
        if (box.findChild<QLabel *>(QStringLiteral("textLabel"))->text().startsWith(QLatin1String("are you sure")))
            ++questions;
        else
            m_messages << box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
        return int(KivMessageBox::Ok);
    });

    close->click();
    QCOMPARE(questions, 1);
    QVERIFY(doc->isDeletePending());
    // While the deletion is on its way no second close is offered.
    close->click();
    QCOMPARE(questions, 1);
    if (!refused) {
        QTRY_VERIFY(!list.docObjects().contains(doc));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(m_messages, QStringList{"remove doc is not ok1"}, 15000);
        // After both servers refuse, the pending flag is cleared and a new click asks again.
        QVERIFY(!doc->isDeletePending());
        close->click();
        QCOMPARE(questions, 2);
    }
    delete card.data();
}

QTEST_MAIN(tst_VelaRunoDocObjectList)
#include "tst_VelaRunoDocObjectList.moc"
