/*
 * Drives VelaRunoDocTableView through its public slots and signals, then checks the table's rows,
 * the selected card and the signals emitted. initTestCase sets the room's document hosts to the
 * URL of a server that has already been closed, so any upload or list refresh a test starts gets
 * no reply. The two list tests swap in a live HttpTestServer and restore the closed host
 * afterwards. init installs a message-box answer that records each box's text and creates a fresh
 * table, and cleanup deletes the table and removes both dialog hooks. Test files are written under
 * the TestDataDir, and each built document gets two page URLs.
 */
#include "CRoomInfo.h"
#include "CSettings.h"
#include "GEosObserverScheduler.h"
#include "HttpTestServer.h"
#include "KivFileDialog.h"
#include "KivMessageBox.h"
#include "TestDataDir.h"
#include "TestPictures.h"
#include "VelaRunoDOCObjectView.h"
#include "VelaRunoDocObject.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoDocTableView.h"
#include "VelaRunoWhiteBoardDocObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

namespace {

// A list reply of count converted documents of the pages given, their pages
// under picDomain.
QByteArray listReply(int count, int pages, const QString &picDomain)
{
    // Each entry takes its id and name from its index (d0, d1, ...) in reply order;
    // listRepliesBounded checks the last listed id against this.
    QJsonArray docs;
    for (int i = 0; i < count; ++i)
        docs.append(QJsonObject{{"id", QStringLiteral("d%1").arg(i)}, {"name", QStringLiteral("d%1.pdf").arg(i)},
                                {"md5", "abc"}, {"roomId", "room-t"}, {"useSDK", 0}, {"pageSize", pages}});
    // picDomain is the test server's own URL, so page fetches for these documents go back to a
    // server with no reply set for them.
    return QJsonDocument(QJsonObject{{"result", "OK"}, {"picDomain", picDomain}, {"docs", docs}})
        .toJson(QJsonDocument::Compact);
}

// The payload is the document's address as a qlonglong; tests post it for rows in the table, for a
// document already removed, and as zero.
void postCleared(VelaRunoDocObject *doc)
{
    GEosNotifyValue("clearDocWidget", QVariant::fromValue(qlonglong(reinterpret_cast<quintptr>(doc))));
}

} // namespace

// The column of document cards: the whiteboard first and open at start,
// the add flow with its limits and picture copies, what a click reports,
// and rows that leave while one is selected.
class tst_VelaRunoDocTableView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsWithTheWhiteBoardOpen();
    void addedFileSizes_data();
    void addedFileSizes();
    void pictureCopies_data();
    void pictureCopies();
    void unsavableCopyAddsNothing();
    void clickReportsTheStatus_data();
    void clickReportsTheStatus();
    void removingTheSelectedRow_data();
    void removingTheSelectedRow();
    void removingARowAboveKeepsTheSelection();
    void listRepliesBounded_data();
    void listRepliesBounded();
    void oversizedListReplyKeepsTheList();

private:
    // Writes bytes under files/ in the test data dir; a non-negative size then resizes the file,
    // extending it with zero bytes or truncating it, so a small encoded picture can reach an exact
    // byte count.
    QString file(const QString &name, const QByteArray &bytes, qint64 size = -1);
    // A document with two pages; its first page downloaded or not.
    VelaRunoDocObject *document(const QString &name, bool firstPageReady);
    void answerPicker(const QString &path);

    TestDataDir m_data;
    // Texts of every message box shown since init, in order; each box is answered Ok.
    QStringList m_messages;
    VelaRunoDocTableView *m_table = nullptr;
    // URL of the closed server, put back as the only doc host after a test points the room at a
    // live one.
    QString m_closedHost;
};

void tst_VelaRunoDocTableView::initTestCase()
{
    QVERIFY(m_data.isValid());
    // Nothing listens here: uploads and the list's refresh end at once.
    HttpTestServer closed;
    QVERIFY(closed.start());
    // The URL is taken before close, so the host keeps a port that nothing listens on once the
    // server is gone.
    m_closedHost = closed.url(QStringLiteral("/")).toString();
    closed.close();
    CRoomInfo::instance()->setDocHosts({m_closedHost});
    CRoomInfo::instance()->setRoomId(QStringLiteral("room-t"));
    // Registered so QSignalSpy can store the status argument of sigOperateDocTip and value<>() can
    // read it back.
    qRegisterMetaType<ENUM_VELARUNODOCOBJECTSTATUS>();
}

void tst_VelaRunoDocTableView::init()
{
    m_messages.clear();
    // Boxes return Ok at once, so a flow that warns carries on without waiting; the text comes
    // from the box's textLabel child.
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) {
        m_messages << box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
        return KivMessageBox::Ok;
    });
    // A fresh view per test means every test begins with only the whiteboard row, as
    // startsWithTheWhiteBoardOpen checks.
    m_table = new VelaRunoDocTableView;
}

void tst_VelaRunoDocTableView::cleanup()
{
    delete m_table;
    m_table = nullptr;
    // Clearing both hooks keeps one test's dialog answers from reaching the next.
    KivMessageBox::setAnswerFunction(nullptr);
    KivFileDialog::setAnswerFunction(nullptr);
}

QString tst_VelaRunoDocTableView::file(const QString &name, const QByteArray &bytes, qint64 size)
{
    const QString path = m_data.filePath(QStringLiteral("files/") + name);
    m_data.writeFile(QStringLiteral("files/") + name, bytes);
    if (size >= 0) {
        QFile f(path);
        f.resize(size);
    }
    return path;
}

VelaRunoDocObject *tst_VelaRunoDocTableView::document(const QString &name, bool firstPageReady)
{
    auto *doc = new VelaRunoDocObject(m_table);
    doc->setName(name);
    doc->setDocId(name);
    // The two URLs give the content two pages, which removingTheSelectedRow needs to set the
    // second page's state.
    doc->content()->setDocUrl({QStringLiteral("http://127.0.0.1:1/image/room-t/%1/0.jpg").arg(name),
                               QStringLiteral("http://127.0.0.1:1/image/room-t/%1/1.jpg").arg(name)},
                              name, QString());
    // Whether the first page is in state 5 is what removingTheSelectedRow varies: with it, the row
    // above is opened after a removal, without it the whiteboard is.
    if (firstPageReady)
        doc->content()->pages().first()->setState(5);
    doc->setStatus(VELARUNODOCOBJECTSTATUS_READY);
    return doc;
}

void tst_VelaRunoDocTableView::answerPicker(const QString &path)
{
    // Only a single-file open with exactly this caption and filter gets the path; any other
    // request gets an empty list, so a changed caption or filter shows up as no file added.
    KivFileDialog::setAnswerFunction([path](KivFileDialog::Kind kind, const QString &caption, const QString &,
                                            const QString &filter) {
        if (kind != KivFileDialog::OpenFile || caption != QLatin1String("Open File")
            || filter != QLatin1String("Files (*.pdf *.docx *.doc *.ppt *.pptx *.png *.jpg *.jpeg *.bmp)"))
            return QStringList();
        return QStringList{path};
    });
}

void tst_VelaRunoDocTableView::startsWithTheWhiteBoardOpen()
{
    // The spies are made before the event loop runs: the whiteboard is not opened in the
    // constructor, so the count is 0 at first and reaches 1 only under QTRY_COMPARE.
    QSignalSpy opened(m_table, &VelaRunoDocTableView::sigOpenDoc);
    QSignalSpy sdk(m_table, &VelaRunoDocTableView::docIsUseSDK);
    QSignalSpy tips(m_table, &VelaRunoDocTableView::sigOperateDocTip);
    QTableWidget *table = m_table->table();
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(m_table->docAt(0), m_table->whiteBoard());
    QCOMPARE(opened.count(), 0);
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().value<VelaRunoDocObject *>(), m_table->whiteBoard());
    QCOMPARE(sdk.first().first().toBool(), false);
    QCOMPARE(tips.first().first().value<ENUM_VELARUNODOCOBJECTSTATUS>(), VELARUNODOCOBJECTSTATUS_READY);
    QVERIFY(qobject_cast<VelaRunoDOCObjectView *>(table->cellWidget(0, 0))->isSelected());
    QCOMPARE(m_table->currentRow(), 0);
    QCOMPARE(table->rowHeight(0), 126);
    QCOMPARE(table->columnWidth(0), 242);
    QCOMPARE(m_table->width(), 300);
    QCOMPARE(table->width(), 240);
    QCOMPARE(table->objectName(), QStringLiteral("docTable"));
    QCOMPARE(table->verticalScrollBar()->objectName(), QStringLiteral("withBorderScrollBar"));
    // The tip label exists but stays hidden while only the whiteboard is listed.
    QVERIFY(!m_table->findChild<QLabel *>(QStringLiteral("m_tipLabel"))->isVisibleTo(m_table));
}

void tst_VelaRunoDocTableView::addedFileSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QStringList>("messages");
    // Limits are inclusive: 5242880 is 5 x 1024 x 1024 and is accepted, one byte more gives the
    // picture warning; 104857600 is 100 x 1024 x 1024 for documents.
    QTest::newRow("picture of 5 MiB") << "big.png" << qint64(5242880) << QStringList();
    QTest::newRow("picture a byte larger") << "bigger.png" << qint64(5242881)
                                           << QStringList{"file size more then 5MB, please select again"};
    QTest::newRow("document of 100 MiB") << "big.pdf" << qint64(104857600) << QStringList();
    QTest::newRow("document a byte larger") << "bigger.pdf" << qint64(104857601)
                                            << QStringList{"file size more then 100M, please select again"};
    // A one-byte file padded to 100 bytes is no picture, so the add flow shows the same message
    // unsavableCopyAddsNothing expects.
    QTest::newRow("not a picture inside") << "broken.png" << qint64(100) << QStringList{"图片格式错误，请检查!"};
}

void tst_VelaRunoDocTableView::addedFileSizes()
{
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QStringList, messages);
    // Only .png names are treated as pictures here; the pdf rows are held to the document limit.
    const bool picture = name.endsWith(QLatin1String(".png"));
    // A picture's reader ignores what follows its data, so padding sets the size.
    const QString path = file(name, picture && !name.startsWith(QLatin1String("broken")) ? encodedPicture(QSize(64, 48), Qt::darkGreen, "PNG") : QByteArray("x"), size);
    answerPicker(path);
    // Runs the whole add flow; the picker and message-box hooks answer at once, so rows and
    // messages are checked right after it returns.
    m_table->onAddDocBtnClicked();
    QCOMPARE(m_messages, messages);
    // An accepted file adds one row after the whiteboard; a refused one leaves only the
    // whiteboard.
    QCOMPARE(m_table->table()->rowCount(), messages.isEmpty() ? 2 : 1);
    if (!messages.isEmpty())
        return;
    VelaRunoDocObject *doc = m_table->docAt(1);
    QCOMPARE(doc->isPicture(), picture);
    // An added picture is listed through its JPEG copy, so its local file ends in jpg even for a
    // .png; a pdf keeps its own suffix.
    QCOMPARE(QFileInfo(doc->localFile()).suffix(), picture ? QStringLiteral("jpg") : QStringLiteral("pdf"));
}

void tst_VelaRunoDocTableView::pictureCopies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("copied");
    // The choice goes by the suffix alone: every row's bytes are PNG, yet photo.jpg comes back
    // unchanged while photo.JPG, differing only in case, is copied.
    QTest::newRow("jpg as it is") << "photo.jpg" << false;
    QTest::newRow("JPG copied") << "photo.JPG" << true;
    QTest::newRow("png copied") << "photo.png" << true;
}

void tst_VelaRunoDocTableView::pictureCopies()
{
    QFETCH(QString, name);
    QFETCH(bool, copied);
    const QString path = file(name, encodedPicture(QSize(64, 48), Qt::darkGreen, "PNG"));
    const QString result = m_table->convertToJPGFormat(path);
    if (!copied) {
        QCOMPARE(result, path);
        return;
    }
    // Copies go under upload_picture_cache in the data path, keep the base name with a jpg suffix,
    // keep the pixel size and are really JPEG-encoded.
    QVERIFY(result.startsWith(CSettings::dataPath() + QStringLiteral("/upload_picture_cache/")));
    QVERIFY(result.endsWith(QStringLiteral("/photo.jpg")));
    QCOMPARE(QImage(result).size(), QSize(64, 48));
    QCOMPARE(QImageReader(result).format(), QByteArray("jpeg"));
}

void tst_VelaRunoDocTableView::unsavableCopyAddsNothing()
{
    // A file where the copies' folder belongs: no copy can be saved.
    const QString folder = CSettings::dataPath() + QStringLiteral("/upload_picture_cache");
    // Any earlier copies folder is removed first so the plain file can take its name.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = file(QStringLiteral("blocked.png"), encodedPicture(QSize(64, 48), Qt::darkGreen, "PNG"));
    // An empty path is how convertToJPGFormat reports that no copy was made.
    QCOMPARE(m_table->convertToJPGFormat(path), QString());
    answerPicker(path);
    m_table->onAddDocBtnClicked();
    // The add flow turns the failed copy into the picture-format message and adds no row.
    QCOMPARE(m_messages, QStringList{QStringLiteral("图片格式错误，请检查!")});
    QCOMPARE(m_table->table()->rowCount(), 1);
    // Removing the blocking file lets later tests create the copies folder again.
    QVERIFY(QFile::remove(folder));
}

void tst_VelaRunoDocTableView::clickReportsTheStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("tip");
    QTest::addColumn<bool>("opened");
    // Status and expected tip are plain integers: status 7 is reported as tip 0, the others as
    // themselves, and only 6 and 1 open the document.
    QTest::newRow("uploading") << 4 << 4 << false;
    QTest::newRow("converting") << 5 << 5 << false;
    QTest::newRow("failed: uploaded again") << 7 << 0 << false;
    QTest::newRow("downloading") << 6 << 6 << true;
    QTest::newRow("ready") << 1 << 1 << true;
}

void tst_VelaRunoDocTableView::clickReportsTheStatus()
{
    QFETCH(int, status);
    QFETCH(int, tip);
    QFETCH(bool, opened);
    auto *doc = new VelaRunoDocObject(m_table);
    doc->setName(QStringLiteral("slides.pptx"));
    doc->setUseSDK(true);
    doc->setStatus(ENUM_VELARUNODOCOBJECTSTATUS(status));
    // The document becomes row 1; waiting for the whiteboard to open first keeps its signals out
    // of the spies made next.
    m_table->slotdocListAddDocObjectEnd(true, doc);
    QTRY_COMPARE(m_table->currentRow(), 0);
    QSignalSpy tips(m_table, &VelaRunoDocTableView::sigOperateDocTip);
    QSignalSpy sdk(m_table, &VelaRunoDocTableView::docIsUseSDK);
    QSignalSpy open(m_table, &VelaRunoDocTableView::sigOpenDoc);
    // The click selects row 1 whatever the status, even when the document is not opened.
    emit m_table->table()->itemClicked(m_table->table()->item(1, 0));
    QCOMPARE(tips.count(), 1);
    QCOMPARE(int(tips.first().first().value<ENUM_VELARUNODOCOBJECTSTATUS>()), tip);
    QCOMPARE(open.count(), opened ? 1 : 0);
    QCOMPARE(sdk.count(), opened ? 1 : 0);
    if (opened) {
        // docIsUseSDK carries the value set by setUseSDK(true) above.
        QCOMPARE(sdk.first().first().toBool(), true);
        QCOMPARE(open.first().first().value<VelaRunoDocObject *>(), doc);
    }
    QCOMPARE(m_table->currentRow(), 1);
    QVERIFY(qobject_cast<VelaRunoDOCObjectView *>(m_table->table()->cellWidget(1, 0))->isSelected());
    QVERIFY(!qobject_cast<VelaRunoDOCObjectView *>(m_table->table()->cellWidget(0, 0))->isSelected());
}

void tst_VelaRunoDocTableView::removingTheSelectedRow_data()
{
    QTest::addColumn<bool>("aboveReady");
    QTest::addColumn<int>("opensRow");
    QTest::newRow("row above has its first page") << true << 1;
    QTest::newRow("row above has not") << false << 0;
}

void tst_VelaRunoDocTableView::removingTheSelectedRow()
{
    QFETCH(bool, aboveReady);
    QFETCH(int, opensRow);
    VelaRunoDocObject *above = document(QStringLiteral("above"), aboveReady);
    VelaRunoDocObject *selected = document(QStringLiteral("selected"), true);
    m_table->slotdocListAddDocObjectEnd(true, above);
    m_table->slotdocListAddDocObjectEnd(true, selected);
    QTRY_COMPARE(m_table->currentRow(), 0);
    // Rows are now whiteboard, above, selected; clicking row 2 makes the selected document current
    // before it is removed.
    emit m_table->table()->itemClicked(m_table->table()->item(2, 0));
    QSignalSpy open(m_table, &VelaRunoDocTableView::sigOpenDoc);
    // The selected document's pages were downloading.
    selected->content()->pages().at(1)->setState(6);
    // Removing the current row sets its page in state 6 back to 1. The table then opens row 1 if
    // that row's first page is in state 5, otherwise the whiteboard in row 0.
    postCleared(selected);
    QCOMPARE(m_table->table()->rowCount(), 2);
    QCOMPARE(selected->content()->pages().at(1)->state(), 1);
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.first().first().value<VelaRunoDocObject *>(), m_table->docAt(opensRow));
    QCOMPARE(m_table->currentRow(), opensRow);
    QVERIFY(qobject_cast<VelaRunoDOCObjectView *>(m_table->table()->cellWidget(opensRow, 0))->isSelected());
    // Both the card's selected look and the table's selection model move to the opened row.
    QCOMPARE(m_table->table()->selectionModel()->selectedRows().value(0).row(), opensRow);
}

void tst_VelaRunoDocTableView::removingARowAboveKeepsTheSelection()
{
    VelaRunoDocObject *first = document(QStringLiteral("first"), true);
    VelaRunoDocObject *second = document(QStringLiteral("second"), true);
    VelaRunoDocObject *third = document(QStringLiteral("third"), true);
    for (VelaRunoDocObject *doc : {first, second, third})
        m_table->slotdocListAddDocObjectEnd(true, doc);
    QTRY_COMPARE(m_table->currentRow(), 0);
    emit m_table->table()->itemClicked(m_table->table()->item(3, 0));
    QSignalSpy open(m_table, &VelaRunoDocTableView::sigOpenDoc);
    // Rows 0 to 3 are whiteboard, first, second, third, with row 3 current; removing row 1 shifts
    // third up to row 2, and it stays current without being opened again.
    postCleared(first);
    QCOMPARE(open.count(), 0);
    QCOMPARE(m_table->currentRow(), 2);
    QCOMPARE(m_table->docAt(2), third);
    auto card = [this](int row) { return qobject_cast<VelaRunoDOCObjectView *>(m_table->table()->cellWidget(row, 0)); };
    QVERIFY(card(2)->isSelected());

    // The next click takes the selected look from the card that had it.
    emit m_table->table()->itemClicked(m_table->table()->item(1, 0));
    QVERIFY(card(1)->isSelected());
    QVERIFY(!card(2)->isSelected());
    QCOMPARE(m_table->docAt(1), second);

    // A null or unknown payload changes nothing.
    GEosNotifyValue("clearDocWidget", QVariant::fromValue(qlonglong(0)));
    postCleared(first);
    QCOMPARE(m_table->table()->rowCount(), 3);
}

void tst_VelaRunoDocTableView::listRepliesBounded_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("pagesEach");
    QTest::addColumn<int>("listed");

    const int maxDocuments = VelaRunoDocObjectList::kMaxDocumentsPerReply;
    const int maxPages = VelaRunoDocObjectList::kMaxPagesPerReply;
    const int full = VelaRunoDocObject::kMaxPages;
    // Each of maxDocuments documents gets maxPages / maxDocuments pages; integer division keeps
    // the total at or just under the page limit, so all are listed.
    QTest::newRow("at both limits") << maxDocuments << maxPages / maxDocuments << maxDocuments;
    // One document over the count limit, one page each: the last document is dropped.
    QTest::newRow("one document too many") << maxDocuments + 1 << 1 << maxDocuments;
    // Documents of the largest page count: maxPages / full of them fit, and one more pushes the
    // total past the page limit and is dropped.
    QTest::newRow("full documents past the pages") << maxPages / full + 1 << full << maxPages / full;
}

// A document server's list comes over HTTP; whatever it holds, one reply
// lists no more documents and pages than the table can take at once, and
// the log says what was left out.
void tst_VelaRunoDocTableView::listRepliesBounded()
{
    QFETCH(int, documents);
    QFETCH(int, pagesEach);
    QFETCH(int, listed);

    HttpTestServer server;
    QVERIFY(server.start());
    // Its pages are not found; the table goes before their retries end.
    server.setReply("/servlet/docs", 200, listReply(documents, pagesEach, server.url().toString()));
    CRoomInfo::instance()->setDocHosts({server.url(QStringLiteral("/")).toString()});
    // A warning is expected only when documents were left out; it gives the listed count, the
    // reply's count and both limits.
    if (listed < documents)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
            "document server reply: listed %1 of %2 documents, at most %3 documents or %4 pages a reply can list")
            .arg(listed).arg(documents).arg(VelaRunoDocObjectList::kMaxDocumentsPerReply)
            .arg(VelaRunoDocObjectList::kMaxPagesPerReply)));
    // Rows are compared right after refreshDocList returns, so the reply must be read within the
    // call; the closed host is restored before the checks.
    m_table->refreshDocList();
    CRoomInfo::instance()->setDocHosts({m_closedHost});

    // One row per listed document after the whiteboard.
    QCOMPARE(m_table->table()->rowCount(), 1 + listed);
    // The first documents of the reply, in its order.
    QCOMPARE(m_table->docAt(listed)->docId(), QStringLiteral("d%1").arg(listed - 1));
    // The last listed document has as many pages as the reply's pageSize.
    QCOMPARE(m_table->docAt(listed)->content()->pages().size(), pagesEach);
}

// A reply too large to read is left unread, with a log line; what the
// table lists stays.
void tst_VelaRunoDocTableView::oversizedListReplyKeepsTheList()
{
    HttpTestServer server;
    QVERIFY(server.start());
    CRoomInfo::instance()->setDocHosts({server.url(QStringLiteral("/")).toString()});
    server.setReply("/servlet/docs", 200, listReply(2, 1, server.url().toString()));
    m_table->refreshDocList();
    // Two listed documents plus the whiteboard.
    QCOMPARE(m_table->table()->rowCount(), 3);

    QByteArray oversized = listReply(3, 1, server.url().toString());
    // Inserting just after the opening brace keeps the JSON valid, while kMaxReplyBytes padding
    // characters alone push it past the limit.
    oversized.insert(1, "\"padding\":\"" + QByteArray(VelaRunoDocObjectList::kMaxReplyBytes, 'x') + "\",");
    server.setReply("/servlet/docs", 200, oversized);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("document server reply refused: %1 bytes, more than %2 a list can be")
                                        .arg(oversized.size()).arg(VelaRunoDocObjectList::kMaxReplyBytes)));
    m_table->refreshDocList();
    CRoomInfo::instance()->setDocHosts({m_closedHost});
    // Still three rows: the refused reply's third document never appears, and the two already
    // listed stay.
    QCOMPARE(m_table->table()->rowCount(), 3);
}

QTEST_MAIN(tst_VelaRunoDocTableView)
#include "tst_VelaRunoDocTableView.moc"
