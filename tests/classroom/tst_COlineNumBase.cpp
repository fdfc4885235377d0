// Label: widget
#include "COlineNumBase.h"

#include "CRoomInfo.h"
#include "KivDialog.h"
#include "KivTitleWidget.h"
#include "SendRecorder.h"
#include "VelaRunoOnlineList.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// The exact payload text expected for a count, compared as a whole string, field order included.
QString baseCountMessage(int count)
{
    return QStringLiteral("{\"action\":\"room_base_user_count\",\"value\":{\"baseCount\":%1}}").arg(count);
}
}

// The base user count dialog as the online list opens it from its header.
class tst_COlineNumBase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void dialog_data();
    void dialog();
    void typedInput_data();
    void typedInput();

private:
    // Clicks the header button and runs the step inside the modal dialog;
    // false when the dialog is still open after the step.
    bool openDialog(VelaRunoOnlineList& list, const std::function<void(KivDialog*, COlineNumBase*)>& step);
};

// The base count lives on the shared CRoomInfo instance, so each test starts from zero.
void tst_COlineNumBase::init()
{
    CRoomInfo::instance()->setRoomBaseUserCount(0);
}

// The header button opens a modal dialog, so click() only returns once that dialog closes. The
// zero-delay timer is queued first and fires inside the dialog's loop. There it takes the newest
// KivDialog child and runs the step. If the step leaves the dialog open, cancel is clicked to end
// the loop. closed stays true when no open dialog is found.
bool tst_COlineNumBase::openDialog(VelaRunoOnlineList& list,
                                   const std::function<void(KivDialog*, COlineNumBase*)>& step)
{
    bool closed = true;
    QTimer::singleShot(0, &list, [&] {
        const QList<KivDialog*> dialogs = list.findChildren<KivDialog*>();
        KivDialog* dialog = dialogs.isEmpty() ? nullptr : dialogs.last();
        if (!dialog || !dialog->isVisible())
            return;
        step(dialog, dialog->findChild<COlineNumBase*>());
        closed = !dialog->isVisible();
        // Leave the modal loop either way.
        if (!closed)
            dialog->findChild<QPushButton*>(QStringLiteral("pushButton_cancel"))->click();
    });
    list.findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    return closed;
}

void tst_COlineNumBase::dialog_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("typed"); // "-": leave the field as opened
    // "close" uses the dialog's title bar button instead of the content's buttons.
    QTest::addColumn<QString>("action"); // "ok", "cancel" or "close"
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("storedAfter");

    QTest::newRow("stored count sent as it is") << 25 << "-" << "ok" << true << QStringList{baseCountMessage(25)}
                                                 << 25;
    QTest::newRow("zero") << 25 << "0" << "ok" << true << QStringList{baseCountMessage(0)} << 0;
    QTest::newRow("highest") << 3 << "100000" << "ok" << true << QStringList{baseCountMessage(100000)} << 100000;
    // A stored 250000 lies above the typing limit, yet it is sent back unchanged because the field
    // is never edited.
    QTest::newRow("stored above the limit goes back unchanged")
        << 250000 << "-" << "ok" << true << QStringList{baseCountMessage(250000)} << 250000;
    QTest::newRow("cancel") << 25 << "40" << "cancel" << true << QStringList() << 25;
    QTest::newRow("closed from the title bar") << 25 << "40" << "close" << true << QStringList() << 25;
    // An empty field makes OK do nothing, so the helper's cancel ends the dialog and nothing is
    // sent.
    QTest::newRow("empty field keeps the dialog open") << 25 << "" << "ok" << false << QStringList() << 25;
}

void tst_COlineNumBase::dialog()
{
    QFETCH(int, stored);
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(bool, closes);
    QFETCH(QStringList, sent);
    QFETCH(int, storedAfter);

    CRoomInfo::instance()->setRoomBaseUserCount(stored);
    SendRecorder sends;
    VelaRunoOnlineList list;
    QString shownAtOpen;
    QString title;
    QSize size;
    const bool closed = openDialog(list, [&](KivDialog* dialog, COlineNumBase* content) {
        QVERIFY(content);
        size = dialog->size();
        title = dialog->titleWidget()->findChild<QLabel*>(QStringLiteral("titleLabel"))->text();
        auto* field = content->findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        shownAtOpen = field->text();
        if (typed != QLatin1String("-")) {
            field->clear();
            QTest::keyClicks(field, typed);
        }
        if (action == QLatin1String("ok"))
            content->findChild<QPushButton*>(QStringLiteral("pushButton_sure"))->click();
        else if (action == QLatin1String("cancel"))
            content->findChild<QPushButton*>(QStringLiteral("pushButton_cancel"))->click();
        else
            dialog->titleWidget()->button(2)->click();
    });

    // The field must open showing the stored count.
    QCOMPARE(shownAtOpen, QString::number(stored));
    QCOMPARE(size, QSize(300, 170));
    QCOMPARE(title, QStringLiteral("  onlineNum"));
    QCOMPARE(closed, closes);
    QStringList payloads;
    // Every send must carry the room_base_user_count action. Payloads are compared in order, so an
    // extra or missing send fails.
    for (const SendRecorder::Send& send : sends.sends()) {
        QCOMPARE(send.action, QStringLiteral("room_base_user_count"));
        payloads << send.payload;
    }
    QCOMPARE(payloads, sent);
    QCOMPARE(CRoomInfo::instance()->roomBaseUserCount(), storedAfter);

    // Each click makes a dialog of its own.
    openDialog(list, [](KivDialog*, COlineNumBase* content) {
        content->findChild<QPushButton*>(QStringLiteral("pushButton_cancel"))->click();
    });
    QCOMPARE(list.findChildren<KivDialog*>().size(), 2);
}

// The field takes only digits, up to six of them, with a value of at most 100000. Typing "100001"
// keeps "10000", because the last key would exceed the limit. "-5" drops the sign. Leading zeros
// stay.
void tst_COlineNumBase::typedInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("digits") << "1234" << "1234";
    QTest::newRow("letters refused") << "12ab3" << "123";
    QTest::newRow("no sign") << "-5" << "5";
    QTest::newRow("highest") << "100000" << "100000";
    QTest::newRow("not above 100000") << "100001" << "10000";
    QTest::newRow("no six digits above 100000") << "999999" << "99999";
    QTest::newRow("leading zeros") << "00025" << "00025";
}

void tst_COlineNumBase::typedInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    // The content widget alone, without a dialog, opens with "0" and a six-character limit.
    COlineNumBase content;
    auto* field = content.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    QCOMPARE(field->text(), QStringLiteral("0"));
    QCOMPARE(field->maxLength(), 6);
    field->clear();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), kept);
}

QTEST_MAIN(tst_COlineNumBase)
#include "tst_COlineNumBase.moc"
