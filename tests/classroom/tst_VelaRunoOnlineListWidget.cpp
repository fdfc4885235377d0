// Label: widget
#include "VelaRunoOnlineListWidget.h"

#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "KivTitleWidget.h"
#include "SendRecorder.h"
#include "VelaRunoOnlineList.h"
#include "VelaRunoOnlineNameList.h"
#include "VelaRunoOnlineThreadUserList.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

namespace {
QToolButton* button(QWidget* row, const char* name)
{
    // Searches the whole subtree below the row for a tool button with this object name and returns
    // null when there is none, so callers pass only names the row is expected to have.
    return row->findChild<QToolButton*>(QLatin1String(name));
}

QLabel* label(QWidget* row, const char* name)
{
    // Does the same subtree search for labels; tests use it for the name and role labels.
    return row->findChild<QLabel*>(QLatin1String(name));
}

// The overlay's gag status text.
QLabel* statusText(QWidget* row)
{
    // Takes the first VelaRunoOnlineNameList below the row and then that overlay's child label
    // named "label"; a row without the overlay would make the first lookup null.
    return row->findChild<VelaRunoOnlineNameList*>()->findChild<QLabel*>(QStringLiteral("label"));
}

void hover(QWidget* row)
{
    QEvent enter(QEvent::Enter);
    // sendEvent delivers the event synchronously, so the row's enter handling has finished when
    // the next line checks it, with no real pointer and no event loop needed.
    QCoreApplication::sendEvent(row, &enter);
}

void leave(QWidget* row)
{
    QEvent leaveEvent(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leaveEvent);
}

// The buttons a user can see on the row, by name.
QStringList visibleButtons(QWidget* row)
{
    // Reads hidden flags rather than isVisible, so the result is meaningful even though the rows
    // under test are never shown on screen.
    QStringList shown;
    auto* overlay = row->findChild<VelaRunoOnlineNameList*>();
    // A hidden overlay hides all three buttons with it, so the empty list is returned without
    // checking them.
    if (overlay->isHidden())
        return shown;
    // The buttons are checked in this fixed order, so every expected list in the data tables must
    // list names in the same order.
    for (const char* name : {"toolButton", "toolButton_kill", "toolButton_priMsg"}) {
        if (!button(row, name)->isHidden())
            shown << QLatin1String(name);
    }
    return shown;
}

// The disabled head button shows the role picture in full colour.
bool sameImage(const QIcon& icon, const QString& path)
{
    // A missing resource gives a null image, and the function then returns false instead of
    // matching an empty icon.
    const QImage expected = QPixmap(path).toImage();
    // Renders the icon in Disabled mode at the picture's own size and compares pixel by pixel, so
    // it matches only if the disabled mode keeps the original colours.
    return !expected.isNull() && icon.pixmap(expected.size(), QIcon::Disabled).toImage() == expected;
}

QString compact(const QJsonObject& o)
{
    // Compact output has no spaces, so {{"userid","s1"}} becomes {"userid":"s1"}, and expected
    // payloads can be compared as plain strings.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Records, in order, what the kick posts on the bus and how many kicks had
// been sent by then.
class KickProbe : public QObject
{
    Q_OBJECT
public:
    // Holds only a reference to the recorder, so the recorder must outlive the probe; every test
    // declares the recorder first.
    explicit KickProbe(const SendRecorder& sends)
        : m_sends(sends)
    {
        GEosSubscribe("killOutUser", this, SLOT(onKillOutUser(const QVariantList&)));
        GEosSubscribe("deleteStudent", this, SLOT(onDeleteStudent(const QVariantList&)));
        GEosSubscribe("deleteTeacher", this, SLOT(onDeleteTeacher(const QVariantList&)));
    }

    // Holds one entry per post, in arrival order. Tests compare the whole list, so both the order
    // and the number of posts are checked.
    QStringList log;

public slots:
    void onKillOutUser(const QVariantList& args) { note("killOutUser", args); }
    void onDeleteStudent(const QVariantList& args) { note("deleteStudent", args); }
    void onDeleteTeacher(const QVariantList& args) { note("deleteTeacher", args); }

private:
    // Turns one post into text: the channel name, its arguments joined by commas, and how many
    // kick_out sends were recorded at that moment. For example, ["u1"] on killOutUser after one
    // send gives "killOutUser [u1] after 1 kick_out", which shows the posts came after the
    // request.
    void note(const char* channel, const QVariantList& args)
    {
        QStringList values;
        for (const QVariant& v : args)
            values << v.toString();
        // The two strings go in together through the multi-argument arg, filling %1 and %2; the
        // following arg then puts the count into %3, the lowest marker left.
        log << QStringLiteral("%1 [%2] after %3 kick_out")
                   .arg(QLatin1String(channel), values.join(QLatin1Char(',')))
                   .arg(m_sends.named(QStringLiteral("kick_out")).size());
    }

    const SendRecorder& m_sends;
};
}

class tst_VelaRunoOnlineListWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void rowKinds_data();
    void rowKinds();
    void gagPresses_data();
    void gagPresses();
    void names_data();
    void names();
    void kick_data();
    void kick();
    void kickWhileDifferRemovesRow();
    void kickWithoutOverlaySendsNothing();
    void privateChatLeavesThroughList();
    void joinerRowActsForJoiner_data();
    void joinerRowActsForJoiner();

private:
    VelaRunoOnlineListWidget* rowOf(VelaRunoOnlineList& list, const QString& name);
};

void tst_VelaRunoOnlineListWidget::cleanup()
{
    // Runs after every test function and data row, so a lambda capturing a finished test's locals
    // is never called by a later message box.
    KivMessageBox::setAnswerFunction(nullptr);
}

// Matches rows by the text their name label shows, so it finds only names short enough not to be
// elided. It returns the first match, or null when no row shows that name.
VelaRunoOnlineListWidget* tst_VelaRunoOnlineListWidget::rowOf(VelaRunoOnlineList& list, const QString& name)
{
    for (auto* row : list.findChildren<VelaRunoOnlineListWidget*>()) {
        if (label(row, "label_name")->text() == name)
            return row;
    }
    return nullptr;
}

void tst_VelaRunoOnlineListWidget::rowKinds_data()
{
    // A role of -1 makes the test call setStudent; any other value goes to setTeacher as the role
    // number.
    QTest::addColumn<int>("role"); // -1: a student
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("roleText");
    QTest::addColumn<QStringList>("onHover");
    QTest::addColumn<QString>("gagText");
    QTest::addColumn<int>("gagWidth");
    QTest::addColumn<QString>("awayText");

    // The three overlay buttons, in the order visibleButtons reports them.
    const QStringList all{"toolButton", "toolButton_kill", "toolButton_priMsg"};
    // Publisher (0) and host (2) rows expect no buttons at all on hover. Assistant (1) and unknown
    // (7) roles get kick and private chat but no gag.
    QTest::newRow("publisher") << 0 << int(STATUS_DEFAULT) << ":/res/Resources/ico/chatTeacher.png" << "[Teacher]"
                               << QStringList() << "Gag" << 44 << "";
    QTest::newRow("host") << 2 << int(STATUS_DEFAULT) << ":/res/Resources/ico/chatAdmin.png" << "[host]"
                          << QStringList() << "Gag" << 44 << "";
    // A presenter row ignores list statuses.
    QTest::newRow("teacher, as assistant")
        << 1 << int(STATUS_BLACK) << ":/res/Resources/ico/chatAss.png" << "[Assistant]"
        << QStringList{"toolButton_kill", "toolButton_priMsg"} << "Gag" << 44 << "";
    QTest::newRow("unknown role, as assistant")
        << 7 << int(STATUS_DEFAULT) << ":/res/Resources/ico/chatAss.png" << "[Assistant]"
        << QStringList{"toolButton_kill", "toolButton_priMsg"} << "Gag" << 44 << "";
    QTest::newRow("student on no list") << -1 << int(STATUS_DEFAULT) << ":/res/Resources/ico/chatStudent.png" << ""
                                        << all << "Gag" << 44 << "";
    // Only the blacklisted student expects "No Gag", a 64-px gag button and "Gaging" once the
    // pointer leaves. Every other row expects "Gag", 44 px and empty away text.
    QTest::newRow("blacklisted student") << -1 << int(STATUS_BLACK) << ":/res/Resources/ico/chatStudent.png" << ""
                                         << all << "No Gag" << 64 << "Gaging";
    QTest::newRow("whitelisted student") << -1 << int(STATUS_WHITE) << ":/res/Resources/ico/chatStudent.png" << ""
                                         << all << "Gag" << 44 << "";
}

void tst_VelaRunoOnlineListWidget::rowKinds()
{
    QFETCH(int, role);
    QFETCH(int, status);
    QFETCH(QString, icon);
    QFETCH(QString, roleText);
    QFETCH(QStringList, onHover);
    QFETCH(QString, gagText);
    QFETCH(int, gagWidth);
    QFETCH(QString, awayText);

    VelaRunoOnlineListWidget row;
    if (role < 0)
        row.setStudent(QStringLiteral("u1"), QStringLiteral("Una"));
    else
        row.setTeacher(QStringLiteral("u1"), QStringLiteral("Una"), role);
    // The status is applied after the identity. The presenter rows, including one given
    // STATUS_BLACK, show that it has no effect on them.
    row.setStatus(stuStatus(status));

    QCOMPARE(row.height(), 30);
    QVERIFY(!button(&row, "btn_head")->isEnabled());
    QVERIFY(sameImage(button(&row, "btn_head")->icon(), icon));
    QLabel* roleLabel = label(&row, "label_role");
    if (role < 0) {
        QVERIFY(roleLabel->isHidden());
        // A student row's role label is both hidden and squeezed to zero width, so it takes no
        // room in the row's layout.
        QCOMPARE(roleLabel->maximumWidth(), 0);
    } else {
        QVERIFY(!roleLabel->isHidden());
        QCOMPARE(roleLabel->text(), roleText);
    }
    // Nothing is offered before the mouse comes.
    QCOMPARE(visibleButtons(&row), QStringList());
    QVERIFY(statusText(&row)->isHidden());

    hover(&row);
    QCOMPARE(visibleButtons(&row), onHover);
    // Hover and leave set two different background colours; a row that was never hovered has an
    // empty style sheet, as the joiner test checks.
    QCOMPARE(row.styleSheet(), QStringLiteral("QWidget{background:#f0f4ff;}"));
    QCOMPARE(button(&row, "toolButton")->text(), gagText);
    QCOMPARE(button(&row, "toolButton")->width(), gagWidth);
    // The status text stays hidden during hover; only leaving fills it with the away text.
    QVERIFY(statusText(&row)->isHidden());

    leave(&row);
    QCOMPARE(visibleButtons(&row), QStringList());
    QCOMPARE(row.styleSheet(), QStringLiteral("QWidget{background:#f5f8ff;}"));
    QCOMPARE(statusText(&row)->text(), awayText);

    // A row without actions stays so on every later hover.
    hover(&row);
    // A second hover offers the same buttons, so leaving never changes which actions a kind of row
    // has.
    QCOMPARE(visibleButtons(&row), onHover);
}

void tst_VelaRunoOnlineListWidget::gagPresses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("expected");

    // Only a blacklisted row sends remove_list; every other status sends blacklist_user. A second
    // press repeats the same send because the status shown does not change until the next
    // setStatus.
    QTest::newRow("blacklisted: un-gag") << int(STATUS_BLACK) << 1 << "remove_list";
    QTest::newRow("on no list: gag") << int(STATUS_DEFAULT) << 1 << "blacklist_user";
    QTest::newRow("on no list, pressed twice before the next lists") << int(STATUS_DEFAULT) << 2
                                                                      << "blacklist_user,blacklist_user";
    QTest::newRow("whitelisted: gag") << int(STATUS_WHITE) << 1 << "blacklist_user";
}

void tst_VelaRunoOnlineListWidget::gagPresses()
{
    QFETCH(int, status);
    QFETCH(int, presses);
    QFETCH(QString, expected);

    // Created before the row and before any press, so every send the presses make is recorded.
    SendRecorder sends;
    VelaRunoOnlineListWidget row;
    row.setStudent(QStringLiteral("s1"), QStringLiteral("Sam"));
    row.setStatus(stuStatus(status));
    hover(&row);
    const QString textBefore = button(&row, "toolButton")->text();

    // The press alone acts, without a release.
    for (int i = 0; i < presses; ++i)
        QTest::mousePress(button(&row, "toolButton"), Qt::LeftButton);

    // Sends are joined with commas, so two presses must give two entries, not one merged request.
    QCOMPARE(sends.actions().join(QLatin1Char(',')), expected);
    // Every gag send, in either direction, carries only the user id under "userid".
    for (const SendRecorder::Send& send : sends.sends())
        QCOMPARE(send.payload, compact({{"userid", "s1"}}));
    // The status waits for the room's next lists.
    QCOMPARE(button(&row, "toolButton")->text(), textBefore);
}

void tst_VelaRunoOnlineListWidget::names_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("short") << "Sam";
    QTest::newRow("wider than 120 px") << QStringLiteral("A student whose name is far too long for the row");
    // The markup row must show literally; the empty row checks that elision and the tooltip cope
    // with nothing.
    QTest::newRow("markup") << "<b>Bob</b> &amp; <img src=x>";
    QTest::newRow("empty") << "";
}

void tst_VelaRunoOnlineListWidget::names()
{
    QFETCH(QString, name);

    VelaRunoOnlineListWidget row;
    row.setStudent(QStringLiteral("s1"), name);
    QLabel* shown = label(&row, "label_name");

    // Plain text format is what stops the markup row from rendering as bold text with an image.
    QCOMPARE(shown->textFormat(), Qt::PlainText);
    const QFontMetrics metrics(shown->font());
    // Compares against Qt's own right elision at 120 px in the label's font, so the check holds
    // whatever font the platform picks.
    QCOMPARE(shown->text(), metrics.elidedText(name, Qt::ElideRight, 120));
    if (metrics.horizontalAdvance(name) > 120) {
        // U+2026 is the ellipsis Qt appends when it elides.
        QVERIFY(shown->text().endsWith(QChar(0x2026)));
        QVERIFY(metrics.horizontalAdvance(shown->text()) <= 120);
    } else {
        QCOMPARE(shown->text(), name);
    }
    // The tooltip shows the whole name, as text.
    QCOMPARE(shown->toolTip(), Qt::convertFromPlainText(name));
    // Rendering the tooltip as rich text and reading it back must return the original name, so
    // markup in a name comes back as typed. trimmed drops the surrounding whitespace the paragraph
    // conversion adds.
    QTextDocument tip;
    tip.setHtml(shown->toolTip());
    QCOMPARE(tip.toPlainText().trimmed(), name);
}

void tst_VelaRunoOnlineListWidget::kick_data()
{
    QTest::addColumn<bool>("student");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("posts");

    // Confirmed kicks expect killOutUser and then deleteStudent or deleteTeacher, each after
    // exactly one kick_out. Cancel, or 0 for a box closed without a button, expects no posts.
    QTest::newRow("student, confirmed") << true << int(KivMessageBox::Ok)
                                        << QStringList{"killOutUser [u1] after 1 kick_out",
                                                       "deleteStudent [u1] after 1 kick_out"};
    QTest::newRow("assistant, confirmed") << false << int(KivMessageBox::Ok)
                                          << QStringList{"killOutUser [u1] after 1 kick_out",
                                                         "deleteTeacher [u1] after 1 kick_out"};
    QTest::newRow("student, cancelled") << true << int(KivMessageBox::Cancel) << QStringList();
    QTest::newRow("assistant, box closed") << false << 0 << QStringList();
}

void tst_VelaRunoOnlineListWidget::kick()
{
    QFETCH(bool, student);
    QFETCH(int, answer);
    QFETCH(QStringList, posts);
    // The name carries markup so the question text can show whether it is displayed literally.
    const QString name = QStringLiteral("<b>Bo</b>");

    SendRecorder sends;
    KickProbe probe(sends);
    VelaRunoOnlineList list;
    QMap<QString, COnlineTeacherDataS> presenters;
    // The second student stays in the list so the test can check that only the kicked row goes.
    QMap<QString, QString> students{{QStringLiteral("u2"), QStringLiteral("Other")}};
    if (student)
        students.insert(QStringLiteral("u1"), name);
    else
        presenters.insert(QStringLiteral("u1"), COnlineTeacherDataS{name, 1});
    list.updateUsers(presenters, students, {}, {});
    // The differ's doFlash is invoked by name to turn the stored lists into rows; invokeMethod
    // returns false if no such invokable exists, and the QVERIFY catches that.
    QVERIFY(QMetaObject::invokeMethod(list.findChild<VelaRunoOnlineThreadUserList*>(), "doFlash"));
    auto* view = list.findChild<QListWidget*>();
    QCOMPARE(view->count(), 2);

    // A QPointer becomes null when the widget is destroyed, which lets the test see when the row
    // actually dies.
    QPointer<VelaRunoOnlineListWidget> row = rowOf(list, name);
    QVERIFY(row);
    QStringList questions;
    bool plain = true;
    // Stands in for the modal box. It collects every non-empty label outside the title widget,
    // notes whether each is plain text, and returns the scripted answer as the box's result.
    KivMessageBox::setAnswerFunction([&](KivMessageBox& box) {
        QStringList texts;
        for (QLabel* l : box.findChildren<QLabel*>()) {
            if (box.titleWidget()->isAncestorOf(l) || l->text().isEmpty())
                continue;
            plain = plain && l->textFormat() == Qt::PlainText;
            texts << l->text();
        }
        // The labels are joined without a separator, giving the single sentence the test expects.
        questions << texts.join(QString());
        return answer;
    });

    hover(row);
    QTest::mousePress(button(row, "toolButton_kill"), Qt::LeftButton);

    // The name shows literally in the question.
    QCOMPARE(questions, QStringList{QStringLiteral("If you sure[<b>Bo</b>]take out this room?")});
    QVERIFY(plain);
    QCOMPARE(probe.log, posts);
    // When nothing is posted, nothing may be sent either, both rows stay, and the kick button
    // remains enabled for another try.
    if (posts.isEmpty()) {
        QCOMPARE(sends.sends().size(), 0);
        QCOMPARE(view->count(), 2);
        QVERIFY(button(row, "toolButton_kill")->isEnabled());
        return;
    }
    QCOMPARE(sends.actions(), QStringList{"kick_out"});
    // The kick request names the user under "viewerid", unlike the gag's "userid".
    QCOMPARE(sends.sends().at(0).payload, compact({{"viewerid", "u1"}}));

    // The row left the list at once; its widget, still on the stack of the
    // press, goes with the deferred deletions.
    QCOMPARE(view->count(), 1);
    // The counter follows the list at once, dropping from two rows to one.
    QCOMPARE(list.findChild<QLabel*>(QStringLiteral("label_qaNumber_show"))->text(), QStringLiteral("1"));
    QVERIFY(row);
    // The row waiting for deletion has its kick button disabled, so a second press cannot kick
    // again.
    QVERIFY(!button(row, "toolButton_kill")->isEnabled());
    // Flushing the DeferredDelete events destroys the row, which the QPointer then reports as
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!row);
    QVERIFY(rowOf(list, QStringLiteral("Other")));
}

void tst_VelaRunoOnlineListWidget::kickWhileDifferRemovesRow()
{
    SendRecorder sends;
    KickProbe probe(sends);
    VelaRunoOnlineList list;
    auto* differ = list.findChild<VelaRunoOnlineThreadUserList*>();
    list.updateUsers({}, {{QStringLiteral("s1"), QStringLiteral("Sam")}, {QStringLiteral("s2"), QStringLiteral("Sue")}},
                     {}, {});
    QVERIFY(QMetaObject::invokeMethod(differ, "doFlash"));
    QPointer<VelaRunoOnlineListWidget> row = rowOf(list, QStringLiteral("Sam"));
    QVERIFY(row);

    // Sam leaves the room while the question is open: the pass removes his
    // row and the question's event loop runs the deferred deletions.
    list.updateUsers({}, {{QStringLiteral("s2"), QStringLiteral("Sue")}}, {}, {});
    bool rowGoneDuringQuestion = false;
    // Acts out the room update while the question is open: it runs the pass, flushes deletions,
    // then confirms.
    KivMessageBox::setAnswerFunction([&](KivMessageBox&) {
        QMetaObject::invokeMethod(differ, "doFlash");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Records whether the row died before the box returned. The kick must still go out for s1
        // even though its widget is gone.
        rowGoneDuringQuestion = row.isNull();
        return int(KivMessageBox::Ok);
    });

    // The row is still alive here, because the pass that drops it runs only inside the answer
    // function.
    hover(row);
    QTest::mousePress(button(row, "toolButton_kill"), Qt::LeftButton);

    QVERIFY(rowGoneDuringQuestion);
    QCOMPARE(sends.actions(), QStringList{"kick_out"});
    QCOMPARE(sends.sends().at(0).payload, compact({{"viewerid", "s1"}}));
    QCOMPARE(probe.log, (QStringList{"killOutUser [s1] after 1 kick_out", "deleteStudent [s1] after 1 kick_out"}));
    // Only Sue's row remains, so the kick's own removal did not also remove her.
    QCOMPARE(list.findChild<QListWidget*>()->count(), 1);
    QVERIFY(rowOf(list, QStringLiteral("Sue")));
}

void tst_VelaRunoOnlineListWidget::kickWithoutOverlaySendsNothing()
{
    SendRecorder sends;
    KickProbe probe(sends);
    // Counts how many times a question box opened.
    int asked = 0;
    KivMessageBox::setAnswerFunction([&](KivMessageBox&) {
        ++asked;
        return int(KivMessageBox::Ok);
    });

    // Only the overlay's kick button kicks; a publisher row has none.
    VelaRunoOnlineListWidget student;
    student.setStudent(QStringLiteral("s1"), QStringLiteral("Sam"));
    student.toKillPeoPle();
    VelaRunoOnlineListWidget publisher;
    publisher.setTeacher(QStringLiteral("p1"), QStringLiteral("Paul"), 0);
    QTest::mousePress(button(&publisher, "toolButton_kill"), Qt::LeftButton);
    // A row without an id has nobody to kick.
    VelaRunoOnlineListWidget nobody;
    nobody.setStudent(QString(), QStringLiteral("Nobody"));
    QTest::mousePress(button(&nobody, "toolButton_kill"), Qt::LeftButton);

    // Questions were answered Ok twice here, yet nothing was sent or posted, so a confirmed answer
    // alone does not kick anyone.
    QCOMPARE(asked, 2);
    QCOMPARE(sends.sends().size(), 0);
    QCOMPARE(probe.log, QStringList());
    // The row without an id keeps its kick button enabled, unlike a row that did kick.
    QVERIFY(button(&nobody, "toolButton_kill")->isEnabled());
}

void tst_VelaRunoOnlineListWidget::privateChatLeavesThroughList()
{
    SendRecorder sends;
    VelaRunoOnlineList list;
    // addTeacher takes the name before the id, the reverse of setTeacher; role 1 gives an
    // assistant row and 2 a host row.
    list.addTeacher(QStringLiteral("Tom"), QStringLiteral("t1"), 1);
    list.addStudent(QStringLiteral("Sam"), QStringLiteral("s1"));
    list.addTeacher(QStringLiteral("Hana"), QStringLiteral("h1"), 2);
    // The rows' requests must reach this signal on the list, not be sent.
    QSignalSpy chats(&list, &VelaRunoOnlineList::priMsgPeople);

    // Presses in the order Sam, Tom, Hana, so the spy's entries follow that order minus the host.
    for (const QString& name : {QStringLiteral("Sam"), QStringLiteral("Tom"), QStringLiteral("Hana")}) {
        VelaRunoOnlineListWidget* row = rowOf(list, name);
        hover(row);
        QTest::mousePress(button(row, "toolButton_priMsg"), Qt::LeftButton);
    }

    // The host row offers no private chat.
    QCOMPARE(chats.size(), 2);
    // Each signal carries the user id first, then the name.
    QCOMPARE(chats.at(0), (QVariantList{"s1", "Sam"}));
    QCOMPARE(chats.at(1), (QVariantList{"t1", "Tom"}));
    QCOMPARE(sends.sends().size(), 0);
}

void tst_VelaRunoOnlineListWidget::joinerRowActsForJoiner_data()
{
    QTest::addColumn<QStringList>("before");

    // What the user did on the row of Sam, who is gagged, before he left.
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("pointer still over it") << QStringList{"hover"};
    QTest::newRow("pointer came and went") << QStringList{"hover", "leave"};
    QTest::newRow("kick cancelled") << QStringList{"hover", "kick", "leave"};
    QTest::newRow("gag pressed") << QStringList{"hover", "gag", "leave"};
}

void tst_VelaRunoOnlineListWidget::joinerRowActsForJoiner()
{
    QFETCH(QStringList, before);

    VelaRunoOnlineList list;
    auto* differ = list.findChild<VelaRunoOnlineThreadUserList*>();
    // The last list holds s1, which is how Sam enters as the gagged student the data rows
    // describe.
    list.updateUsers({}, {{QStringLiteral("s1"), QStringLiteral("Sam")}, {QStringLiteral("s2"), QStringLiteral("Sue")}},
                     {}, {QStringLiteral("s1")});
    QVERIFY(QMetaObject::invokeMethod(differ, "doFlash"));
    VelaRunoOnlineListWidget* sam = rowOf(list, QStringLiteral("Sam"));
    QVERIFY(sam);
    // Answers Cancel, so a "kick" step opens the question without kicking Sam.
    KivMessageBox::setAnswerFunction([](KivMessageBox&) { return int(KivMessageBox::Cancel); });
    for (const QString& step : before) {
        if (step == QLatin1String("hover"))
            hover(sam);
        else if (step == QLatin1String("leave"))
            leave(sam);
        else
            QTest::mousePress(button(sam, step == QLatin1String("kick") ? "toolButton_kill" : "toolButton"),
                              Qt::LeftButton);
    }

    // Sam leaves as Al joins in one pass.
    list.updateUsers({}, {{QStringLiteral("s2"), QStringLiteral("Sue")}, {QStringLiteral("a1"), QStringLiteral("Al")}},
                     {}, {});
    // The pass followed by the flush ensures Sam's widget is gone before Al's row is inspected.
    // Al's row must carry none of the style, status, text or disabled state left on Sam's.
    QVERIFY(QMetaObject::invokeMethod(differ, "doFlash"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rowOf(list, QStringLiteral("Sam")));
    VelaRunoOnlineListWidget* al = rowOf(list, QStringLiteral("Al"));
    QVERIFY(al);

    // Al's row looks as a new row does.
    QCOMPARE(al->styleSheet(), QString());
    QCOMPARE(visibleButtons(al), QStringList());
    QVERIFY(statusText(al)->isHidden());
    QCOMPARE(statusText(al)->text(), QString());
    QCOMPARE(button(al, "toolButton")->text(), QStringLiteral("Gag"));
    QCOMPARE(button(al, "toolButton")->width(), 44);
    QVERIFY(button(al, "toolButton_kill")->isEnabled());
    QCOMPARE(label(al, "label_name")->toolTip(), Qt::convertFromPlainText(QStringLiteral("Al")));

    // Every action on it is Al's, once.
    SendRecorder sends;
    // The recorder and probe are created only now, so the sends from the steps on Sam's row are
    // not counted.
    KickProbe probe(sends);
    QSignalSpy chats(&list, &VelaRunoOnlineList::priMsgPeople);
    QStringList questions;
    // Answers Ok and keeps only the label that holds the question sentence.
    KivMessageBox::setAnswerFunction([&](KivMessageBox& box) {
        for (QLabel* l : box.findChildren<QLabel*>()) {
            if (l->text().contains(QLatin1String("take out")))
                questions << l->text();
        }
        return int(KivMessageBox::Ok);
    });
    hover(al);
    QCOMPARE(visibleButtons(al), (QStringList{"toolButton", "toolButton_kill", "toolButton_priMsg"}));
    // The gag press comes before the kick, so its blacklist_user send is first in the recorder.
    QTest::mousePress(button(al, "toolButton_priMsg"), Qt::LeftButton);
    QTest::mousePress(button(al, "toolButton"), Qt::LeftButton);
    QTest::mousePress(button(al, "toolButton_kill"), Qt::LeftButton);

    QCOMPARE(chats.size(), 1);
    QCOMPARE(chats.at(0), (QVariantList{"a1", "Al"}));
    QCOMPARE(questions, QStringList{QStringLiteral("If you sure[Al]take out this room?")});
    QCOMPARE(sends.actions(), (QStringList{"blacklist_user", "kick_out"}));
    QCOMPARE(sends.sends().at(0).payload, compact({{"userid", "a1"}}));
    QCOMPARE(sends.sends().at(1).payload, compact({{"viewerid", "a1"}}));
    QCOMPARE(probe.log, (QStringList{"killOutUser [a1] after 1 kick_out", "deleteStudent [a1] after 1 kick_out"}));
    // After the kick only Sue is left of the three users.
    QCOMPARE(list.findChild<QListWidget*>()->count(), 1);
}

QTEST_MAIN(tst_VelaRunoOnlineListWidget)
#include "tst_VelaRunoOnlineListWidget.moc"
