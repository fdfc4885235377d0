// Label: widget
#include "VelaRunoOnlineList.h"

#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "VelaRunoOnlineListView.h"
#include "VelaRunoOnlineListWidget.h"
#include "VelaRunoOnlineThreadUserList.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// A login reply holding only a name. init clears it before each test, so no placeholder row
// appears unless the placeholder test sets one.
void setSignedInName(const QString& name)
{
    const QJsonObject reply{{QStringLiteral("user"), QJsonObject{{QStringLiteral("name"), name}}}};
    CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
}

// Parses comma-separated "id:name:role" entries. "p:Paul:0,t:Tom:1" gives p to Paul with role 0
// and t to Tom with role 1. QMap orders its keys by id, not by their place in the string. A role
// that is not a number reads as 0 through toInt.
QMap<QString, COnlineTeacherDataS> presenterMap(const QString& entries)
{
    QMap<QString, COnlineTeacherDataS> map;
    for (const QString& entry : entries.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        map.insert(parts.at(0), COnlineTeacherDataS{parts.at(1), parts.at(2).toInt()});
    }
    return map;
}

// Parses comma-separated "id:name" entries into a map keyed and ordered by id.
QMap<QString, QString> studentMap(const QString& entries)
{
    QMap<QString, QString> map;
    for (const QString& entry : entries.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        map.insert(parts.at(0), parts.at(1));
    }
    return map;
}

// The list as a user reads it: one line per row, "<sort key> <name>", and
// for students the gag button's text.
QStringList shownRows(VelaRunoOnlineList& list)
{
    // Each row's sort key is stored as the item's DisplayRole. The scripts below show presenters
    // with role 0 at key 0, other presenters at key 1 and students at key 2. Only key-2 rows get
    // the gag button's text appended.
    auto* view = list.findChild<VelaRunoOnlineListView*>(QStringLiteral("listWidget"));
    QStringList rows;
    for (int i = 0; i < view->count(); ++i) {
        QListWidgetItem* item = view->item(i);
        QWidget* row = view->rowWidget(item);
        const int key = item->data(Qt::DisplayRole).toInt();
        QString line = QStringLiteral("%1 %2").arg(key).arg(
            row->findChild<QLabel*>(QStringLiteral("label_name"))->text());
        if (key == 2)
            line += QLatin1Char(' ') + row->findChild<QToolButton*>(QStringLiteral("toolButton"))->text();
        rows << line;
    }
    return rows;
}

QString shownCount(VelaRunoOnlineList& list)
{
    return list.findChild<QLabel*>(QStringLiteral("label_qaNumber_show"))->text();
}

bool noticeShown(VelaRunoOnlineList& list)
{
    return !list.findChild<QWidget*>(QStringLiteral("PhotoWidget"))->isHidden();
}

// One step of a script:
//   "T id name role"  addTeacher          "S id name"  addStudent
//   "-T id" / "-S id" deleteTeacher / deleteStudent
//   "N n"             setUserCount        "A"          onlyShowAdmin
//   "U presenters|students|white|black"   updateUsers (id:name[:role], comma-separated)
//   "F"               one pass of the differ
void run(VelaRunoOnlineList& list, const QString& step)
{
    // op is the text before the first blank. args is the rest, split on single blanks. So "T t  1"
    // gives args "t", "" and "1", which is an empty name.
    const QString op = step.section(QLatin1Char(' '), 0, 0);
    const QStringList args = step.section(QLatin1Char(' '), 1).split(QLatin1Char(' '));
    // addTeacher and addStudent take the name before the id, while the scripts write the id first,
    // so the arguments are swapped here.
    if (op == QLatin1String("T"))
        list.addTeacher(args.at(1), args.at(0), args.at(2).toInt());
    else if (op == QLatin1String("S"))
        list.addStudent(args.at(1), args.at(0));
    else if (op == QLatin1String("-T"))
        list.deleteTeacher(args.at(0));
    else if (op == QLatin1String("-S"))
        list.deleteStudent(args.at(0));
    else if (op == QLatin1String("N"))
        list.setUserCount(args.at(0).toInt());
    else if (op == QLatin1String("A"))
        list.onlyShowAdmin();
    else if (op == QLatin1String("F"))
        QVERIFY(QMetaObject::invokeMethod(list.findChild<VelaRunoOnlineThreadUserList*>(), "doFlash"));
    else if (op == QLatin1String("U")) {
        // mid(2) drops the "U ". The four '|' parts are presenters, students, whitelist and
        // blacklist. "U |||s1" gives no presenters, no students, an empty whitelist and blacklist
        // {s1}.
        const QStringList parts = step.mid(2).split(QLatin1Char('|'));
        list.updateUsers(presenterMap(parts.at(0)), studentMap(parts.at(1)),
                         parts.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts),
                         parts.at(3).split(QLatin1Char(','), Qt::SkipEmptyParts));
    } else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}
}

class tst_VelaRunoOnlineList : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each starts with no signed-in name.
    void init();
    void rows_data();
    void rows();
    void placeholder_data();
    void placeholder();
    void busDeletions();
    void rowsPlacedOnScreen_data();
    void rowsPlacedOnScreen();
    void headerStyledByApplicationSheet();
    void fitsPanel_data();
    void fitsPanel();
    void baseCountDialogLooksTheSameInThePanel();
};

void tst_VelaRunoOnlineList::init()
{
    setSignedInName(QString());
}

void tst_VelaRunoOnlineList::rows_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("notice");

    // Expected rows read "key name", with the button text added for students. count is the header
    // number's text. notice is whether PhotoWidget is visible.
    QTest::newRow("presenters by role among students")
        << QStringList{"S s1 Sam", "S s2 Sue", "T p Paul 0", "T h Hana 2", "T t Tom 1"}
        << QStringList{"0 Paul", "1 Hana", "1 Tom", "2 Sam Gag", "2 Sue Gag"} << "2" << false;
    QTest::newRow("second publisher after the first, before the others")
        << QStringList{"T t Tom 1", "T p Paul 0", "S s1 Sam", "T q Quin 0"}
        << QStringList{"0 Paul", "0 Quin", "1 Tom", "2 Sam Gag"} << "3" << false;
    // The second "S s1" is ignored entirely, so the count set by "N 57" survives.
    QTest::newRow("repeated student changes nothing, not even the count")
        << QStringList{"S s1 Sam", "N 57", "S s1 Other"} << QStringList{"2 Sam Gag"} << "57" << false;
    QTest::newRow("repeated presenter keeps name and role")
        << QStringList{"T t Tom 1", "T t Other 0"} << QStringList{"1 Tom"} << "0" << false;
    QTest::newRow("one id as presenter and as student")
        << QStringList{"T x Xu 1", "S x Xu"} << QStringList{"1 Xu", "2 Xu Gag"} << "2" << false;
    // s1 is on both lists and shows "Gag" like the unlisted s3. s2 is only on the blacklist and
    // shows "No Gag".
    QTest::newRow("lists: whitelist wins, blacklist gags, new rows take their status")
        << QStringList{"U |s1:Sam,s2:Sue,s3:Sid|s1|s1,s2", "F"}
        << QStringList{"2 Sam Gag", "2 Sue No Gag", "2 Sid Gag"} << "3" << false;
    QTest::newRow("lists change shown rows before any pass")
        << QStringList{"S s1 Sam", "S s2 Sue", "U |||s1", "U ||s1|s2"}
        << QStringList{"2 Sam Gag", "2 Sue No Gag"} << "2" << false;
    // A given count lasts only until the rows change. Adding Sam replaces 57 with the row count,
    // 1.
    QTest::newRow("given count, then a row shows the number of rows")
        << QStringList{"N 57", "S s1 Sam"} << QStringList{"2 Sam Gag"} << "1" << false;
    QTest::newRow("empty user name") << QStringList{"S s1 ", "T t  1"} << QStringList{"1 ", "2  Gag"} << "1"
                                     << false;
    QTest::newRow("deleting an unknown id shows the number of rows")
        << QStringList{"S s1 Sam", "N 57", "-S ghost"} << QStringList{"2 Sam Gag"} << "1" << false;
    QTest::newRow("deleting an unknown presenter shows the number of rows")
        << QStringList{"T t Tom 1", "N 57", "-T ghost"} << QStringList{"1 Tom"} << "1" << false;
    QTest::newRow("deletions leave the list at once")
        << QStringList{"T t Tom 1", "S s1 Sam", "S s2 Sue", "-S s1", "-T t"} << QStringList{"2 Sue Gag"} << "1"
        << false;
    // Three presenters and two students give a count of 5. After "A" only Paul, the role-0
    // presenter, is listed, yet the count stays 5.
    QTest::newRow("only publishers stay, the notice shows, the count stays")
        << QStringList{"U p:Paul:0,h:Hana:2,t:Tom:1|s1:Sam,s2:Sue||", "F", "A"} << QStringList{"0 Paul"} << "5"
        << true;
    QTest::newRow("the next pass brings the others back, the notice stays")
        << QStringList{"U p:Paul:0,h:Hana:2,t:Tom:1|s1:Sam,s2:Sue||", "F", "A", "F"}
        << QStringList{"0 Paul", "1 Hana", "1 Tom", "2 Sam Gag", "2 Sue Gag"} << "5" << true;
    QTest::newRow("the next lists with a student hide the notice")
        << QStringList{"U p:Paul:0,t:Tom:1|s1:Sam||", "F", "A", "F", "U p:Paul:0,t:Tom:1|s1:Sam||"}
        << QStringList{"0 Paul", "1 Tom", "2 Sam Gag"} << "3" << false;
    QTest::newRow("lists without students leave the notice")
        << QStringList{"U p:Paul:0|||", "F", "A", "U p:Paul:0|||"} << QStringList{"0 Paul"} << "0" << true;
    // Before the pass: s1 to s4. The new list is s2, s4, s5, s6, s7, so s1 and s3 leave. s5, s6
    // and s7 are appended in list order. s5 is blacklisted and shows "No Gag"; s6 is whitelisted
    // and shows "Gag".
    QTest::newRow("a pass: leavers go from anywhere, joiners follow at the end in order, with their statuses")
        << QStringList{"U |s1:Sam,s2:Sue,s3:Sid,s4:Sol||", "F", "U |s2:Sue,s4:Sol,s5:Al,s6:Bo,s7:Cy|s6|s5", "F"}
        << QStringList{"2 Sue Gag", "2 Sol Gag", "2 Al No Gag", "2 Bo Gag", "2 Cy Gag"} << "5" << false;
    QTest::newRow("a pass: more leave than join")
        << QStringList{"U |s1:Sam,s2:Sue,s3:Sid,s4:Sol||", "F", "U |s3:Sid,s5:Al||", "F"}
        << QStringList{"2 Sid Gag", "2 Al Gag"} << "2" << false;
    QTest::newRow("a pass: presenters and students come and go together")
        << QStringList{"U p:Paul:0,t:Tom:1|s1:Sam,s2:Sue||", "F", "U q:Quin:0,t:Tom:1,h:Hana:2|s2:Sue,s3:Sid||", "F"}
        << QStringList{"0 Quin", "1 Tom", "1 Hana", "2 Sue Gag", "2 Sid Gag"} << "5" << false;
    // Sam leaves in the second pass and rejoins in the third, so he lands after Sid, not back at
    // the top.
    QTest::newRow("passes in a row keep the order of arrival")
        << QStringList{"U |s1:Sam,s2:Sue||", "F", "U |s2:Sue,s3:Sid||", "F", "U |s3:Sid,s1:Sam,s4:Sol||", "F"}
        << QStringList{"2 Sid Gag", "2 Sam Gag", "2 Sol Gag"} << "3" << false;
}

void tst_VelaRunoOnlineList::rows()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, expected);
    QFETCH(QString, count);
    QFETCH(bool, notice);

    // Each data row scripts a fresh list, so no rows carry over between cases.
    VelaRunoOnlineList list;
    for (const QString& step : script)
        run(list, step);

    QCOMPARE(shownRows(list), expected);
    QCOMPARE(shownCount(list), count);
    QCOMPARE(noticeShown(list), notice);
}

void tst_VelaRunoOnlineList::placeholder_data()
{
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("expected");

    // With a signed-in name and no presenter listed, a key-0 row shows that name. The header count
    // still reads "0".
    QTest::newRow("signed-in name") << "Dee" << QStringList() << QStringList{"0 Dee"};
    QTest::newRow("no name, no placeholder") << "" << QStringList() << QStringList();
    QTest::newRow("kept while no presenter is listed")
        << "Dee" << QStringList{"U |s1:Sam||", "F"} << QStringList{"0 Dee", "2 Sam Gag"};
    // The first pass with a presenter replaces the placeholder with that presenter.
    QTest::newRow("gone with the first presenter list")
        << "Dee" << QStringList{"U teacher01:Tia:0|s1:Sam||", "F"}
        << QStringList{"0 Tia", "2 Sam Gag"};
}

void tst_VelaRunoOnlineList::placeholder()
{
    QFETCH(QString, userName);
    QFETCH(QStringList, script);
    QFETCH(QStringList, expected);

    setSignedInName(userName);
    VelaRunoOnlineList list;
    QCOMPARE(shownCount(list), QStringLiteral("0"));
    for (const QString& step : script)
        run(list, step);
    QCOMPARE(shownRows(list), expected);
}

void tst_VelaRunoOnlineList::busDeletions()
{
    VelaRunoOnlineList list;
    run(list, QStringLiteral("U t:Tom:1|s1:Sam,s2:Sue||"));
    run(list, QStringLiteral("F"));
    QCOMPARE(shownRows(list), (QStringList{"1 Tom", "2 Sam Gag", "2 Sue Gag"}));

    // Deletions arrive through the bus rather than direct calls. The call with no id leaves Sue's
    // row and the count of 1 as asserted below.
    GEosNotify("deleteStudent", {QStringLiteral("s1")});
    GEosNotify("deleteTeacher", {QStringLiteral("t")});
    GEosNotify("deleteStudent", {});
    QCOMPARE(shownRows(list), (QStringList{"2 Sue Gag"}));
    QCOMPARE(shownCount(list), QStringLiteral("1"));

    // They stay away until the room lists them again.
    run(list, QStringLiteral("F"));
    QCOMPARE(shownRows(list), (QStringList{"2 Sue Gag"}));
    run(list, QStringLiteral("U t:Tom:1|s1:Sam,s2:Sue||"));
    run(list, QStringLiteral("F"));
    // Sam comes back as a joiner, after Sue, and no longer in his old place.
    QCOMPARE(shownRows(list), (QStringList{"1 Tom", "2 Sue Gag", "2 Sam Gag"}));
}

void tst_VelaRunoOnlineList::rowsPlacedOnScreen_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("rows");

    // Two presenters and five students make 7 rows. After each script: 2 + 4 = 6, 2 + 6 = 8, 1 + 1
    // = 2, or only Paul.
    const QString before = QStringLiteral("U p:Paul:0,t:Tom:1|s1:Sam,s2:Sue,s3:Sid,s4:Sol,s5:Al||");
    QTest::newRow("leavers and joiners")
        << QStringList{before, "F", "U p:Paul:0,t:Tom:1|s2:Sue,s4:Sol,s6:Bo,s7:Cy||", "F"} << 6;
    QTest::newRow("joiners only")
        << QStringList{before, "F", "U p:Paul:0,t:Tom:1|s1:Sam,s2:Sue,s3:Sid,s4:Sol,s5:Al,s6:Bo||", "F"} << 8;
    QTest::newRow("leavers only") << QStringList{before, "F", "U p:Paul:0|s5:Al||", "F"} << 2;
    QTest::newRow("only publishers") << QStringList{before, "F", "A"} << 1;
}

void tst_VelaRunoOnlineList::rowsPlacedOnScreen()
{
    QFETCH(QStringList, script);
    QFETCH(int, rows);

    VelaRunoOnlineList list;
    list.resize(254, 596);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto* view = list.findChild<VelaRunoOnlineListView*>(QStringLiteral("listWidget"));
    for (int i = 0; i < script.size(); ++i) {
        // Events are processed between steps but not after the last one. The placement checks
        // therefore see the view exactly as the final change left it.
        if (i > 0)
            QCoreApplication::processEvents();
        run(list, script.at(i));
    }
    QCOMPARE(view->count(), rows);

    // Each row widget sits on its own row, top to bottom, as soon as the
    // change returns, so that no paint shows a row out of place, and the
    // event loop moves none of them afterwards. Asking the view for a row's
    // place lays it out, so the widgets are looked at first.
    QVector<QRect> placed;
    for (int i = 0; i < view->count(); ++i) {
        QWidget* row = view->rowWidget(view->item(i));
        QVERIFY(row->isVisible());
        placed << row->geometry();
    }
    for (int i = 0; i < view->count(); ++i) {
        // visualItemRect is asked only after every geometry has been recorded, because asking lays
        // out the row.
        QVERIFY2(view->visualItemRect(view->item(i)).contains(placed.at(i)), qPrintable(QString::number(i)));
        if (i > 0)
            QVERIFY(placed.at(i).top() > placed.at(i - 1).top());
    }
    // The widgets of removed rows are deleted and the loop runs. The rows left must not have
    // moved.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    for (int i = 0; i < view->count(); ++i)
        QCOMPARE(view->rowWidget(view->item(i))->geometry(), placed.at(i));
}

void tst_VelaRunoOnlineList::headerStyledByApplicationSheet()
{
    // Loads the application style sheet from resources. It is cleared again at the end so later
    // tests are not styled by it.
    QFile sheet(QStringLiteral(":/res/Resources/velalive.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));

    VelaRunoOnlineList list;
    list.setUserCount(7);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    const QList<QLabel*> words = list.findChildren<QLabel*>(QStringLiteral("label_qaNumber"));
    // Two labels share the name label_qaNumber: the words before and after the number.
    QCOMPARE(words.size(), 2);
    QStringList texts;
    for (QLabel* label : words) {
        texts << label->text();
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(QStringLiteral("#333333")));
        QCOMPARE(label->font().pixelSize(), 12);
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("当前在线 "), QStringLiteral("人")}));
    QLabel* number = list.findChild<QLabel*>(QStringLiteral("label_qaNumber_show"));
    QCOMPARE(number->text(), QStringLiteral("7"));
    QCOMPARE(number->palette().color(QPalette::WindowText), QColor(QStringLiteral("#2490eb")));
    QCOMPARE(number->font().pixelSize(), 12);
    qApp->setStyleSheet(QString());
}

void tst_VelaRunoOnlineList::fitsPanel_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("students");
    // Between the last button of a hovered row and the view's right edge.
    QTest::addColumn<int>("rightGap");

    // Every case runs once per catalogue. The row lambda puts the language into the row name and
    // fills the first column.
    for (const char* language : {"ch", "en"}) {
        const auto row = [language](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", language, name) << QString::fromLatin1(language);
        };
        // 40 students bring in the scroll bar. The gap to the right of the buttons shrinks with
        // the width and is 0 at 240 px even without one.
        row("wider than a row of the form") << 320 << 3 << 45;
        row("the panel's width") << 269 << 3 << 14;
        row("the panel's width, scroll bar shown") << 269 << 40 << 0;
        row("narrow panel, scroll bar shown") << 254 << 40 << 0;
        row("narrower panel") << 240 << 3 << 0;
    }
}

void tst_VelaRunoOnlineList::fitsPanel()
{
    QFETCH(QString, language);
    QFETCH(int, width);
    QFETCH(int, students);
    QFETCH(int, rightGap);

    QTranslator catalogue;
    // The catalogue is loaded from beside the executable. QTranslator removes itself from the
    // application when it is destroyed at the end of the test.
    QVERIFY(catalogue.load(QCoreApplication::applicationDirPath() + QStringLiteral("/velalive_%1.qm").arg(language)));
    QCoreApplication::installTranslator(&catalogue);
    QFile sheet(QStringLiteral(":/res/Resources/velalive.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));

    // An assistant, a student with a long name, then short ones.
    const QStringList names{QStringLiteral("助教小李"),
                            QStringLiteral("A student whose name is far too long for the row"),
                            QStringLiteral("Sam1")};
    VelaRunoOnlineList list;
    // The assistant is a role-1 presenter. Students after the long-named one are s1, s2 and so on,
    // named Sam1, Sam2 and so on.
    list.addTeacher(names.at(0), QStringLiteral("t1"), 1);
    list.addStudent(names.at(1), QStringLiteral("s0"));
    for (int i = 1; i < students; ++i)
        list.addStudent(QStringLiteral("Sam%1").arg(i), QStringLiteral("s%1").arg(i));
    list.setUserCount(3303);
    list.resize(width, 596);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // The header shows every word whole, the button beside them.
    auto* header = list.findChild<QWidget*>(QStringLiteral("widget"));
    auto* counter = list.findChild<QWidget*>(QStringLiteral("widget_2"));
    auto* base = list.findChild<QPushButton*>(QStringLiteral("pushButton"));
    QStringList words;
    for (QLabel* label : counter->findChildren<QLabel*>()) {
        words << label->text();
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        QVERIFY(counter->rect().contains(label->geometry()));
    }
    QVERIFY(header->rect().contains(counter->geometry()));
    QVERIFY(header->rect().contains(base->geometry()));
    QVERIFY(counter->geometry().right() < base->geometry().left());
    QVERIFY(counter->width() >= 120);
    if (language == QLatin1String("ch")) {
        QCOMPARE(words, (QStringList{QStringLiteral("当前在线 "), QStringLiteral("3303"), QStringLiteral("人")}));
        // In Chinese the counter is exactly 120 px wide.
        QCOMPARE(counter->width(), 120);
    }

    // A hovered row's buttons lie wholly in the view, at the right; the
    // name ends before them.
    auto* view = list.findChild<VelaRunoOnlineListView*>(QStringLiteral("listWidget"));
    QWidget* viewport = view->viewport();
    // Only the first three rows are checked: the assistant, the long-named student and Sam1.
    for (int i = 0; i < 3; ++i) {
        VelaRunoOnlineListWidget* row = view->rowWidget(view->item(i));
        auto* name = row->findChild<QLabel*>(QStringLiteral("label_name"));
        QVERIFY(viewport->rect().contains(row->geometry()));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(row, &enter);

        int left = viewport->width();
        int right = 0;
        int shown = 0;
        for (const char* buttonName : {"toolButton", "toolButton_kill", "toolButton_priMsg"}) {
            auto* button = row->findChild<QToolButton*>(QLatin1String(buttonName));
            if (button->isHidden())
                continue;
            ++shown;
            const QRect place(button->mapTo(viewport, QPoint()), button->size());
            QVERIFY2(viewport->rect().contains(place), buttonName);
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
            left = qMin(left, place.left());
            right = qMax(right, place.right() + 1);
        }
        // The assistant's row shows two of the three buttons; student rows show all three.
        QCOMPARE(shown, i == 0 ? 2 : 3);
        QCOMPARE(viewport->width() - right, rightGap);
        // The name ends at the label's left edge in the viewport, plus its margin, plus the
        // advance of its current text.
        const int nameEnd = name->mapTo(viewport, QPoint()).x() + name->margin()
            + name->fontMetrics().horizontalAdvance(name->text());
        QVERIFY2(nameEnd <= left, qPrintable(name->text()));
        // The assistant's name shares the room with the role text.
        if (i == 1)
            QVERIFY(name->text().endsWith(QChar(0x2026)));
        else if (i == 2)
            QCOMPARE(name->text(), names.at(i));

        // Away from the row, the name is as before.
        QEvent leave(QEvent::Leave);
        // Once the pointer leaves, the name is again the full name elided to 120 px in the label's
        // own font.
        QCoreApplication::sendEvent(row, &leave);
        // Measured in the label's own font, which is smaller than the row's.
        QCOMPARE(name->text(), name->fontMetrics().elidedText(names.at(i), Qt::ElideRight, 120));
    }
    qApp->setStyleSheet(QString());
}

namespace {

// What the base user count dialog of the list looks like: opened by its
// button, grabbed, and closed.
QImage baseCountDialogOf(VelaRunoOnlineList* list)
{
    // shot is read right after the click. It is filled only if the dialog is shown while the click
    // is still being handled, where this timer fires every 20 ms, grabs the first visible
    // KivDialog and closes it.
    QImage shot;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, list, [&shot, &poll] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<KivDialog*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            poll.stop();
            shot = dialog->grab().toImage();
            dialog->QWidget::close();
            return;
        }
    });
    poll.start(20);
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    return shot;
}

} // namespace

// The panel's pages paint every widget under them in their background; the
// dialog is no such widget, so its title bar and its close button show.
void tst_VelaRunoOnlineList::baseCountDialogLooksTheSameInThePanel()
{
    VelaRunoOnlineList alone;
    alone.show();
    const QImage expected = baseCountDialogOf(&alone);
    QVERIFY(!expected.isNull());

    QWidget window;
    auto* page = new QWidget(&window);
    // The page's style sheet sets a background and no border, as the panel's pages do. The dialog
    // must not pick these up.
    page->setStyleSheet(QStringLiteral("background: #F5F8FF;border:0px;"));
    auto* inPanel = new VelaRunoOnlineList(page);
    (new QVBoxLayout(page))->addWidget(inPanel);
    (new QVBoxLayout(&window))->addWidget(page);
    window.resize(270, 560);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shown = baseCountDialogOf(inPanel);
    QVERIFY(!shown.isNull());
    // The two grabs must match pixel for pixel.
    QCOMPARE(shown, expected);
}

QTEST_MAIN(tst_VelaRunoOnlineList)
#include "tst_VelaRunoOnlineList.moc"
