/*
 * Tests the card that stands for one VelaRunoDocObject. Each case builds a document on the stack,
 * sets its name or status, wraps it in a VelaRunoDOCObjectView, then drives the card with bare
 * Enter/Leave events, button clicks and off-screen grabs. It checks child widgets found by object
 * name: close button, busy indicator, name and thumbnail labels, type icon and title bar. Message
 * boxes are answered by a function given to KivMessageBox::setAnswerFunction, which cleanup clears
 * after every case. Statuses appear as raw ints in the data tables, with each row's name saying
 * which state it is.
 */
#include "KivCustomWaitingBox.h"
#include "KivMessageBox.h"
#include "TestDataDir.h"
#include "VelaRunoDOCObjectView.h"
#include "VelaRunoDocObject.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoWhiteBoardDocObject.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

namespace {

// Sends a plain event with no position synchronously; hover Enter and Leave need nothing more.
void sendEvent(QWidget *widget, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// The card of one document: close button on hover once ready, the busy
// indicator while the document is on its way, its thumbnail, name and the
// confirmed removal.
class tst_VelaRunoDOCObjectView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void closeButtonOnlyWhenReady_data();
    void closeButtonOnlyWhenReady();
    void busyIndicatorByStatus_data();
    void busyIndicatorByStatus();
    void whiteBoardCard();
    void slideThumbnailDrawnFromItsStill();
    void closingAsksFirst_data();
    void closingAsksFirst();
    void cardGoneWhileAsking();
    void longNameElidedWithFullToolTip();
    void typeIconAndSelection();
    void retryOnlyFailedUploads();

private:
    // A scratch directory for files the cases write or point documents at; initTestCase checks
    // that it is usable.
    TestDataDir m_data;
};

void tst_VelaRunoDOCObjectView::initTestCase()
{
    QVERIFY(m_data.isValid());
}

void tst_VelaRunoDOCObjectView::cleanup()
{
    // Answer functions capture a case's locals by reference. Clearing the function here keeps a
    // later box from calling into a finished case.
    KivMessageBox::setAnswerFunction(nullptr);
}

void tst_VelaRunoDOCObjectView::closeButtonOnlyWhenReady_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    // Of these statuses, only "ready" lets hover show the close button.
    QTest::newRow("ready") << 1 << true;
    QTest::newRow("uploading") << 4 << false;
    QTest::newRow("failed") << 7 << false;
}

void tst_VelaRunoDOCObjectView::closeButtonOnlyWhenReady()
{
    QFETCH(int, status);
    QFETCH(bool, shown);
    VelaRunoDocObject doc;
    doc.setName(QStringLiteral("a.pdf"));
    // The row's int is cast straight to the status enum.
    doc.setStatus(ENUM_VELARUNODOCOBJECTSTATUS(status));
    VelaRunoDOCObjectView card(&doc);
    auto *close = card.findChild<QPushButton *>(QStringLiteral("closeButton"));
    // The card is never shown, so visibility is checked relative to the card with isVisibleTo.
    sendEvent(&card, QEvent::Enter);
    QCOMPARE(close->isVisibleTo(&card), shown);
    QCOMPARE(close->size(), QSize(20, 20));
    // The card is 194 wide, so a 20-wide button at x 174 ends exactly on its right edge (174 + 20
    // = 194); y -1 sits one pixel above the top.
    QCOMPARE(close->pos(), QPoint(174, -1));
    // Leaving hides the button whatever the status.
    sendEvent(&card, QEvent::Leave);
    QVERIFY(!close->isVisibleTo(&card));
}

void tst_VelaRunoDOCObjectView::busyIndicatorByStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("running");
    // Reached through setLocalFile rather than setStatus, as the comment below explains.
    QTest::newRow("local, upload about to start") << 0 << true;
    QTest::newRow("ready") << 1 << false;
    QTest::newRow("uploading") << 4 << true;
    QTest::newRow("converting") << 5 << true;
    QTest::newRow("downloading") << 6 << true;
    QTest::newRow("failed") << 7 << false;
}

void tst_VelaRunoDOCObjectView::busyIndicatorByStatus()
{
    QFETCH(int, status);
    QFETCH(bool, running);
    VelaRunoDocObject doc;
    VelaRunoDOCObjectView card(&doc);
    auto *busy = card.findChild<KivCustomWaitingBox *>();
    QVERIFY(busy);
    // Status 0 would start an upload; the card only reads the status.
    if (status == 0)
        QMetaObject::invokeMethod(&doc, "setLocalFile", Q_ARG(QString, m_data.filePath(QStringLiteral("none.pdf"))));
    else
        doc.setStatus(ENUM_VELARUNODOCOBJECTSTATUS(status));
    // The card is rendered once off screen before the indicator's state is read.
    card.grab();
    QCOMPARE(busy->isRunning(), running);
    // A progress update mid-transfer must leave a running indicator running; rows whose indicator
    // is stopped check nothing further.
    emit doc.sigViewSetUploadProcess(0.42f);
    if (running)
        QCOMPARE(busy->isRunning(), true);
}

void tst_VelaRunoDOCObjectView::whiteBoardCard()
{
    VelaRunoWhiteBoardDocObject board;
    VelaRunoDOCObjectView card(&board);
    // A whiteboard card has no busy indicator at all, and below, even hover does not show its
    // close button.
    QCOMPARE(card.findChild<KivCustomWaitingBox *>(), nullptr);
    sendEvent(&card, QEvent::Enter);
    QVERIFY(!card.findChild<QPushButton *>(QStringLiteral("closeButton"))->isVisibleTo(&card));
    // Download progress on a card with no indicator must pass without effect before the name is
    // read.
    emit board.sigViewSetDownloadProcess(0.5f);
    QCOMPARE(card.findChild<QLabel *>(QStringLiteral("nameLabel"))->text(), QStringLiteral("白板"));
    const QImage shot = card.grab().toImage();
    // Scaled to the card's 194×112 and converted to the grab's format, so the pixel colours
    // compare directly; x 97 is the card's horizontal middle.
    const QImage picture = QImage(QStringLiteral(":/newMac/Resources/newMac/docWhiteBoard.png"))
                               .scaled(194, 112)
                               .convertToFormat(shot.format());
    QCOMPARE(shot.pixelColor(97, 40), picture.pixelColor(97, 40));
}

void tst_VelaRunoDOCObjectView::slideThumbnailDrawnFromItsStill()
{
    // The ready picture of a slide document is named after its movie.
    QImage still(200, 150, QImage::Format_RGB32);
    still.fill(Qt::red);
    // The red still lives next to the movie path given below, with the same base name.
    QVERIFY(still.save(m_data.filePath(QStringLiteral("0.jpg"))));
    VelaRunoDocObject doc;
    doc.setUseSDK(true);
    auto *page = new VelaRunoDocObjectPage(&doc);
    // Only the .swf path is registered, for page state 5.
    page->setThumbnailPathByState(5, m_data.filePath(QStringLiteral("0.swf")));
    page->setState(5);
    doc.content()->appendPage(page);
    doc.setStatus(VELARUNODOCOBJECTSTATUS_READY);
    // The document reports the movie path, yet the grab below must come out red, so the card draws
    // the still that shares its base name.
    QCOMPARE(doc.statusImage(), m_data.filePath(QStringLiteral("0.swf")));
    VelaRunoDOCObjectView card(&doc);
    const QColor middle = card.grab().toImage().pixelColor(97, 40);
    // Loose bounds allow for scaling and JPEG loss; on failure the colour's name is printed.
    QVERIFY2(middle.red() > 200 && middle.green() < 60, qPrintable(middle.name()));
}

void tst_VelaRunoDOCObjectView::closingAsksFirst_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    // The question's wording follows the name's extension, picture versus document, and each row
    // answers the box differently.
    QTest::newRow("picture, cancelled") << "photo.jpg" << int(KivMessageBox::Cancel)
                                        << "are you sure to delete this picture?";
    QTest::newRow("document, confirmed") << "notes.pdf" << int(KivMessageBox::Ok)
                                         << "are you sure to delete this docment?";
}

void tst_VelaRunoDOCObjectView::closingAsksFirst()
{
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(QString, question);
    VelaRunoDocObject doc;
    doc.setName(name);
    doc.setStatus(VELARUNODOCOBJECTSTATUS_READY);
    VelaRunoDOCObjectView card(&doc);
    QStringList asked;
    // Records the text of every box raised and answers with the row's button.
    KivMessageBox::setAnswerFunction([&](KivMessageBox &box) {
        asked << box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
        return answer;
    });
    QSignalSpy removal(&card, &VelaRunoDOCObjectView::sigRemoveDocObject);
    QSignalSpy reselect(&card, &VelaRunoDOCObjectView::sigUpdateSelectedItem);
    // Hover first, as a user would, on a card whose status is ready.
    sendEvent(&card, QEvent::Enter);
    card.findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    // Exactly one question per click.
    QCOMPARE(asked, QStringList{question});
    // Removal is asked for only on Ok, and it carries this very document.
    QCOMPARE(removal.count(), answer == KivMessageBox::Ok ? 1 : 0);
    if (!removal.isEmpty())
        QCOMPARE(removal.first().first().value<VelaRunoDocObject *>(), &doc);
    // The reselect signal comes once whatever the answer, and may come from the event loop, hence
    // the QTRY wait.
    QTRY_COMPARE(reselect.count(), 1);
}

void tst_VelaRunoDOCObjectView::cardGoneWhileAsking()
{
    // The list removes the card (an earlier close was confirmed) while the
    // question of a second close runs.
    VelaRunoDocObject doc;
    doc.setName(QStringLiteral("notes.pdf"));
    doc.setStatus(VELARUNODOCOBJECTSTATUS_READY);
    // Built on the heap with no parent so the answer function can delete it; QPointer turns null
    // when that happens.
    QPointer<VelaRunoDOCObjectView> card = new VelaRunoDOCObjectView(&doc);
    int removals = 0;
    connect(card, &VelaRunoDOCObjectView::sigRemoveDocObject, this, [&removals] { ++removals; });
    // The card is destroyed while its own question is open, and the question is then confirmed.
    KivMessageBox::setAnswerFunction([&card](KivMessageBox &) {
        delete card.data();
        return int(KivMessageBox::Ok);
    });
    card->findChild<QPushButton *>(QStringLiteral("closeButton"))->click();
    // After the box returns, the card must be gone and no removal signal may have been emitted for
    // it.
    QVERIFY(card.isNull());
    QCOMPARE(removals, 0);
}

void tst_VelaRunoDOCObjectView::longNameElidedWithFullToolTip()
{
    VelaRunoDocObject doc;
    // Leading and trailing spaces, markup-like "<b>", an ampersand, CJK text and an extension, all
    // in one name.
    doc.setName(QStringLiteral("  <b>第三单元 & 一个很长很长的课件名字，用来看看省略号.pptx "));
    VelaRunoDOCObjectView card(&doc);
    auto *name = card.findChild<QLabel *>(QStringLiteral("nameLabel"));
    // Plain text, so "<b>" shows as characters rather than bold.
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(name->size(), QSize(144, 28));
    // The shown text ends in "…" (U+2026) and fits in 134 pixels, 10 fewer than the label's 144.
    QVERIFY(name->text().endsWith(QChar(0x2026)));
    QVERIFY(card.fontMetrics().horizontalAdvance(name->text()) <= 134);
    // Spaces trimmed, ".pptx" dropped, markup kept as literal characters.
    const QString full = QStringLiteral("<b>第三单元 & 一个很长很长的课件名字，用来看看省略号");
    // The tooltip shows the full name as text, not as markup.
    QTextDocument shown;
    // A tooltip is read as rich text, so parsing it as HTML must give back the full name; the card
    // therefore escapes it.
    shown.setHtml(name->toolTip());
    QCOMPARE(shown.toPlainText(), full);
    // The thumbnail carries the same tooltip as the name.
    QCOMPARE(card.findChild<QLabel *>(QStringLiteral("thumbnailLabel"))->toolTip(), name->toolTip());

    VelaRunoDocObject shortDoc;
    shortDoc.setName(QStringLiteral("课件.pdf"));
    VelaRunoDOCObjectView shortCard(&shortDoc);
    // A short name loses only its extension, with no ellipsis.
    QCOMPARE(shortCard.findChild<QLabel *>(QStringLiteral("nameLabel"))->text(), QStringLiteral("课件"));
    shown.setHtml(shortCard.findChild<QLabel *>(QStringLiteral("nameLabel"))->toolTip());
    QCOMPARE(shown.toPlainText(), QStringLiteral("课件"));
}

void tst_VelaRunoDOCObjectView::typeIconAndSelection()
{
    VelaRunoDocObject doc;
    doc.setName(QStringLiteral("lesson.pptx"));
    VelaRunoDOCObjectView card(&doc);
    auto *icon = card.findChild<QLabel *>(QStringLiteral("typeIcon"));
    // The icon is picked from the ".pptx" extension, in its unselected form.
    QCOMPARE(icon->styleSheet(), QStringLiteral("QLabel{background: transparent; border-image:url(:/newMac/ppt_unSelected)}"));
    card.setSelected(true);
    QVERIFY(card.isSelected());
    QCOMPARE(icon->styleSheet(), QStringLiteral("QLabel{background: transparent; border-image:url(:/newMac/ppt)}"));
    QVERIFY(!QImage(QStringLiteral(":/newMac/ppt")).isNull());
    QVERIFY(!QImage(QStringLiteral(":/newMac/ppt_unSelected")).isNull());
    // The title bar fills the bottom 28 pixels: 84 + 28 = 112, the card's height.
    QCOMPARE(card.size(), QSize(194, 112));
    QCOMPARE(card.findChild<QWidget *>(QStringLiteral("titleBar"))->geometry(), QRect(0, 84, 194, 28));
}

void tst_VelaRunoDOCObjectView::retryOnlyFailedUploads()
{
    VelaRunoDocObject doc;
    VelaRunoDOCObjectView card(&doc);
    doc.setStatus(VELARUNODOCOBJECTSTATUS_CONVERTING);
    // Retry is refused while the document is converting, and the status is left alone.
    QVERIFY(!card.retryFailedUpload());
    QCOMPARE(doc.getDocViewStatus(), VELARUNODOCOBJECTSTATUS_CONVERTING);
    doc.setStatus(VELARUNODOCOBJECTSTATUS_FAILED);
    // A failed document is accepted for retry and put back to the state of a local file not yet on
    // the server.
    QVERIFY(card.retryFailedUpload());
    QCOMPARE(doc.getDocViewStatus(), VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT);
    QCOMPARE(card.docObject(), &doc);
}

QTEST_MAIN(tst_VelaRunoDOCObjectView)
#include "tst_VelaRunoDOCObjectView.moc"
