/*
 * Exercises CQSOneTitleItem, a fixed 600×36 row built from a QS::Questionnaire, a flag that picks
 * a plain or tinted background, and a parent. The questionnaire's state decides which of the six
 * buttons show. The title is cut to the first line that CQSMainWidget::splitTextByWidth gives at
 * 285 pixels, and each button click emits one signal carrying the questionnaire's id. setBusy and
 * setPublishEnabled together decide whether publish is enabled, and the row keeps what it read
 * when built.
 */
#include "CQSMainWidget.h"
#include "CQSOneTitleItem.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

// One row of the questionnaire list: the buttons a state offers, the title
// on one line and the signals its buttons send.
class tst_CQSOneTitleItem : public QObject
{
    Q_OBJECT

private slots:
    void buttonsByState_data();
    void buttonsByState();
    void titleOnOneLine_data();
    void titleOnOneLine();
    void buttonsSendTheLocalId_data();
    void buttonsSendTheLocalId();
    void disabledPublishSendsNothing();
    void busyRowKeepsItsPublishOff();
    void rowIsASnapshot();
};

namespace {

// The six buttons in the left-to-right order the row lays them out; buttonsByState checks that the
// shown ones keep this order.
const QStringList kButtons = {QStringLiteral("publishBtn"), QStringLiteral("editBtn"),  QStringLiteral("deleteBtn"),
                              QStringLiteral("previewBtn"), QStringLiteral("abortedBtn"), QStringLiteral("staticsBtn")};

// Every questionnaire gets the id {row-id}, which the signal tests expect back.
QSharedPointer<QS::Questionnaire> questionnaire(const QString &title, int state = QS::Created)
{
    QSharedPointer<QS::Questionnaire> made = QS::createQuestionnaire(QStringLiteral("{row-id}"));
    made->setTitle(title);
    made->setState(state);
    return made;
}

QPushButton *button(CQSOneTitleItem &row, const QString &name)
{
    return row.findChild<QPushButton *>(name);
}

QLabel *titleLabel(CQSOneTitleItem &row)
{
    return row.findChild<QLabel *>(QStringLiteral("titleLabel"));
}

// Font the tests measure titles with; it must match the row's label for the expected line split to
// agree.
QFont rowFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    return font;
}

// A text that needs that many lines of the row.
QString linesOfText(int lines)
{
    // Appends a fixed phrase until the 285-pixel split gives at least the requested number of
    // lines, possibly more if one phrase adds two.
    QString text;
    while (CQSMainWidget::splitTextByWidth(text, rowFont(), 285).size() < lines)
        text += QStringLiteral("问卷标题 Title ");
    return text;
}

} // namespace

// Created shows publish, edit, delete and preview; published shows stop and statistics; stopped
// shows statistics only.
void tst_CQSOneTitleItem::buttonsByState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("created") << int(QS::Created)
                             << QStringList{"publishBtn", "editBtn", "deleteBtn", "previewBtn"};
    QTest::newRow("published") << int(QS::Published) << QStringList{"abortedBtn", "staticsBtn"};
    QTest::newRow("stopped") << int(QS::Stopped) << QStringList{"staticsBtn"};
}

void tst_CQSOneTitleItem::buttonsByState()
{
    QFETCH(int, state);
    QFETCH(QStringList, shown);

    CQSOneTitleItem row(questionnaire(QStringLiteral("Quiz"), state), true, nullptr);
    row.show();
    // The size is fixed: minimum and maximum are both 600×36.
    QCOMPARE(row.size(), QSize(600, 36));
    QCOMPARE(row.minimumSize(), QSize(600, 36));
    QCOMPARE(row.maximumSize(), QSize(600, 36));
    QStringList visible;
    // Starts at -1 so a first visible button at x 0 passes the ordering check.
    int left = -1;
    for (const QString &name : kButtons) {
        QPushButton *found = button(row, name);
        // Hidden buttons stay enabled; the state changes only visibility.
        QVERIFY2(found->isEnabled(), qPrintable(name));
        if (!found->isVisible())
            continue;
        visible << name;
        // The shown buttons line up from the left, in the table's order.
        QVERIFY(found->x() > left);
        left = found->x();
    }
    QCOMPARE(visible, shown);
    // The first shown button sits at x 0, so hidden buttons leave no gap.
    QCOMPARE(button(row, shown.first())->x(), 0);
}

// Plain rows get an empty style sheet and the others a tinted background. The markup row checks
// that tags and entities are shown as literal text.
void tst_CQSOneTitleItem::titleOnOneLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("plain");

    QTest::newRow("short, plain row") << QStringLiteral("Short title") << true;
    QTest::newRow("empty, tinted row") << QString() << false;
    QTest::newRow("three lines") << linesOfText(3) << true;
    QTest::newRow("markup stays text") << QStringLiteral("<b>bold</b> &amp; <i>x</i>") + linesOfText(2) << false;
}

void tst_CQSOneTitleItem::titleOnOneLine()
{
    QFETCH(QString, title);
    QFETCH(bool, plain);

    CQSOneTitleItem row(questionnaire(title), plain, nullptr);
    // The expected lines come from the same splitter, font and width the row uses.
    const QStringList lines = CQSMainWidget::splitTextByWidth(title, rowFont(), 285);
    QLabel *label = titleLabel(row);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // A title that fits one line is shown whole with no tip. A longer one shows its first line
    // plus three dots and puts every line in the tip, escaped by convertFromPlainText so markup
    // stays literal.
    if (lines.size() == 1) {
        QCOMPARE(label->text(), title);
        QVERIFY(label->toolTip().isEmpty());
    } else {
        QCOMPARE(label->text(), lines.first() + QStringLiteral("..."));
        QCOMPARE(label->toolTip(), Qt::convertFromPlainText(lines.join(QLatin1Char('\n'))));
        // Rendered, the tool tip reads as the title was typed, line by line.
        QTextDocument rendered;
        rendered.setHtml(label->toolTip());
        QCOMPARE(rendered.toPlainText(), lines.join(QLatin1Char('\n')));
    }
    QCOMPARE(row.styleSheet(), plain ? QString() : QStringLiteral("QFrame{background-color: #e6f5fa;}"));
}

// Each row names a button reachable in that state and the signal it must emit. SIGNAL() prefixes
// the signature with a code character, which mid(1) strips before comparing with
// QSignalSpy::signal.
void tst_CQSOneTitleItem::buttonsSendTheLocalId_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QByteArray>("signal");

    QTest::newRow("publish") << int(QS::Created) << "publishBtn"
                             << QByteArray(SIGNAL(sigPublishedCurQuestionnaire(QString)));
    QTest::newRow("edit") << int(QS::Created) << "editBtn" << QByteArray(SIGNAL(sigEditCurQuestionnaire(QString)));
    QTest::newRow("delete") << int(QS::Created) << "deleteBtn"
                            << QByteArray(SIGNAL(sigDeleteCurQuestionnaire(QString)));
    QTest::newRow("preview") << int(QS::Created) << "previewBtn"
                             << QByteArray(SIGNAL(sigPreviewCurQuestionnaire(QString)));
    QTest::newRow("stop") << int(QS::Published) << "abortedBtn"
                          << QByteArray(SIGNAL(sigAbortedCurQuestionnaire(QString)));
    QTest::newRow("statistics of a stopped one")
        << int(QS::Stopped) << "staticsBtn" << QByteArray(SIGNAL(sigStaticsCurQuestionnaire(QString)));
}

void tst_CQSOneTitleItem::buttonsSendTheLocalId()
{
    QFETCH(int, state);
    QFETCH(QString, buttonName);
    QFETCH(QByteArray, signal);

    CQSOneTitleItem row(questionnaire(QStringLiteral("Quiz"), state), true, nullptr);
    row.show();
    QList<QSignalSpy *> spies;
    const QMetaObject *meta = row.metaObject();
    // Spies on every signal the row's own class declares, starting at methodOffset so base class
    // signals are skipped. The 2 prefix is the code SIGNAL() uses, which the string form of
    // QSignalSpy expects. The count of six pins the number of such signals.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            spies << new QSignalSpy(&row, ("2" + meta->method(i).methodSignature()).constData());
    }
    QCOMPARE(spies.size(), 6);
    QTest::mouseClick(button(row, buttonName), Qt::LeftButton);
    for (QSignalSpy *spy : qAsConst(spies)) {
        // Only the clicked button's signal fires, once and with {row-id}; every other signal stays
        // silent.
        const bool expected = spy->signal() == signal.mid(1);
        QCOMPARE(spy->count(), expected ? 1 : 0);
        if (expected)
            QCOMPARE(spy->first().first().toString(), QStringLiteral("{row-id}"));
    }
    // The spies were made with new, so they are deleted here by hand.
    qDeleteAll(spies);
}

void tst_CQSOneTitleItem::disabledPublishSendsNothing()
{
    CQSOneTitleItem row(questionnaire(QStringLiteral("Quiz")), true, nullptr);
    row.show();
    QSignalSpy published(&row, &CQSOneTitleItem::sigPublishedCurQuestionnaire);
    // Disabling publish keeps the button visible, and clicking it emits nothing.
    row.setPublishEnabled(false);
    QPushButton *publish = button(row, QStringLiteral("publishBtn"));
    QVERIFY(publish->isVisible());
    QVERIFY(!publish->isEnabled());
    QTest::mouseClick(publish, Qt::LeftButton);
    QCOMPARE(published.count(), 0);
    // The others stay usable.
    for (const QString &name : {QStringLiteral("editBtn"), QStringLiteral("deleteBtn"), QStringLiteral("previewBtn")})
        QVERIFY(button(row, name)->isEnabled());
}

// While busy, publish, edit, delete and stop are disabled but preview and statistics are not. Busy
// also overrides setPublishEnabled(true). Once busy ends, publish follows its own flag again, so a
// later false still disables it.
void tst_CQSOneTitleItem::busyRowKeepsItsPublishOff()
{
    CQSOneTitleItem row(questionnaire(QStringLiteral("Quiz")), true, nullptr);
    row.setBusy(true);
    row.setPublishEnabled(true);
    QVERIFY(!button(row, QStringLiteral("publishBtn"))->isEnabled());
    QVERIFY(!button(row, QStringLiteral("editBtn"))->isEnabled());
    QVERIFY(!button(row, QStringLiteral("deleteBtn"))->isEnabled());
    QVERIFY(!button(row, QStringLiteral("abortedBtn"))->isEnabled());
    QVERIFY(button(row, QStringLiteral("previewBtn"))->isEnabled());
    QVERIFY(button(row, QStringLiteral("staticsBtn"))->isEnabled());

    row.setBusy(false);
    QVERIFY(button(row, QStringLiteral("publishBtn"))->isEnabled());
    QVERIFY(button(row, QStringLiteral("editBtn"))->isEnabled());
    row.setPublishEnabled(false);
    QVERIFY(!button(row, QStringLiteral("publishBtn"))->isEnabled());
}

// Changing the source after the row is built changes neither the title nor the buttons, because
// the row reads title and state once, when it is constructed.
void tst_CQSOneTitleItem::rowIsASnapshot()
{
    QSharedPointer<QS::Questionnaire> source = questionnaire(QStringLiteral("Before"));
    CQSOneTitleItem row(source, true, nullptr);
    row.show();
    source->setTitle(QStringLiteral("After"));
    source->setState(QS::Stopped);
    QCOMPARE(titleLabel(row)->text(), QStringLiteral("Before"));
    QVERIFY(button(row, QStringLiteral("publishBtn"))->isVisible());
    QVERIFY(!button(row, QStringLiteral("staticsBtn"))->isVisible());
}

QTEST_MAIN(tst_CQSOneTitleItem)
#include "tst_CQSOneTitleItem.moc"
