// Label: widget
#include "VelaRunoOnlineThreadUserList.h"

#include "GEosObserverScheduler.h"

#include <QListWidgetItem>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// Applies the differ's reports to its row maps the way the online list
// does: a row leaves its map while the deletion is being emitted.
class Rows : public QObject
{
public:
    // Hands the two maps to the differ first, so each pass compares the differ's lists with
    // exactly the rows this object keeps. The four connections then play the list's part: each
    // logs the report in a fixed text form and adds or removes the row, so the next pass sees the
    // change.
    explicit Rows(VelaRunoOnlineThreadUserList* differ)
    {
        differ->setRowMaps(&presenters, &students);
        connect(differ, &VelaRunoOnlineThreadUserList::addTeacher, this, [this](QString name, QString id, int role) {
            log << QStringLiteral("addTeacher %1 %2 %3").arg(id, name).arg(role);
            // Inserting the row is what lets a second pass report nothing, because the new id now
            // counts as shown.
            presenters.insert(id, new QListWidgetItem);
        });
        connect(differ, &VelaRunoOnlineThreadUserList::addStudent, this, [this](QString name, QString id) {
            log << QStringLiteral("addStudent %1 %2").arg(id, name);
            students.insert(id, new QListWidgetItem);
        });
        connect(differ, &VelaRunoOnlineThreadUserList::delTeacher, this, [this](QString id) {
            log << QStringLiteral("delTeacher ") + id;
            // take() removes the id from the map while the differ is still emitting, and then
            // deletes the item. The adjacent-deletion rows of pass_data rely on this to show that
            // no stale row is skipped.
            delete presenters.take(id);
        });
        connect(differ, &VelaRunoOnlineThreadUserList::delStudent, this, [this](QString id) {
            log << QStringLiteral("delStudent ") + id;
            delete students.take(id);
        });
    }
    // Rows still in the maps at the end are freed here. Removed ones were already deleted by the
    // deletion handlers.
    ~Rows() override
    {
        qDeleteAll(presenters);
        qDeleteAll(students);
    }

    // Marks ids as already shown without going through the differ, so nothing is logged. Each kind
    // goes into its own map.
    void show(const QStringList& presenterIds, const QStringList& studentIds)
    {
        for (const QString& id : presenterIds)
            presenters.insert(id, new QListWidgetItem);
        for (const QString& id : studentIds)
            students.insert(id, new QListWidgetItem);
    }

    // Shared with the differ through setRowMaps. Keys are user ids; values are row items that this
    // object owns.
    VelaRunoOnlineThreadUserList::RowMap presenters;
    VelaRunoOnlineThreadUserList::RowMap students;
    // One line per report, in emission order, such as "addTeacher p1 Paul 0". The tests compare it
    // whole.
    QStringList log;
};

// "id:name:role" entries.
QMap<QString, COnlineTeacherDataS> presenterMap(const QStringList& entries)
{
    // Splits each entry on ':' into id, name and role, so a name must not contain ':'. For
    // example, "h3:Hana:2" becomes key h3 with name Hana and role 2. Being a QMap, the result is
    // ordered by id as a string, whatever order the entries came in.
    QMap<QString, COnlineTeacherDataS> map;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        map.insert(parts.at(0), COnlineTeacherDataS{parts.at(1), parts.at(2).toInt()});
    }
    return map;
}

// "id:name" entries.
QMap<QString, QString> studentMap(const QStringList& entries)
{
    // Same split for students: "s9:Sam" gives key s9 and name Sam.
    QMap<QString, QString> map;
    for (const QString& entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        map.insert(parts.at(0), parts.at(1));
    }
    return map;
}

void runPass(VelaRunoOnlineThreadUserList* differ)
{
    // Calls the differ's doFlash by name, the same pass its timer drives. invokeMethod returns
    // false if no such invokable method exists, which fails the check.
    QVERIFY(QMetaObject::invokeMethod(differ, "doFlash"));
}
}

class tst_VelaRunoOnlineThreadUserList : public QObject
{
    Q_OBJECT

private slots:
    void pass_data();
    void pass();
    void busDeletionRunsPassAtOnce_data();
    void busDeletionRunsPassAtOnce();
    void updatesRestartTheTimer();
};

void tst_VelaRunoOnlineThreadUserList::pass_data()
{
    QTest::addColumn<QStringList>("shownPresenters");
    QTest::addColumn<QStringList>("shownStudents");
    QTest::addColumn<QStringList>("newestPresenters");
    QTest::addColumn<QStringList>("newestStudents");
    // The shown columns are bare ids placed straight into the row maps. The newest columns are the
    // lists handed to setUsers, and expected is the whole log of one pass.
    QTest::addColumn<QStringList>("expected");

    // QMap orders ids as strings: h3 < p1 < t2, and "s10" sorts before "s9" because '1' precedes
    // '9'. Every presenter report comes before any student report.
    QTest::newRow("everything new, in id order within each kind")
        << QStringList() << QStringList() << QStringList{"t2:Tina:1", "p1:Paul:0", "h3:Hana:2"}
        << QStringList{"s9:Sam", "s10:Sue"}
        << QStringList{"addTeacher h3 Hana 2", "addTeacher p1 Paul 0", "addTeacher t2 Tina 1",
                       "addStudent s10 Sue", "addStudent s9 Sam"};
    // a, b and d are stale keys around c, and removing each row during its own deletion must not
    // make the pass miss the next one. c stays, e is added, and the deletions come before the
    // addition.
    QTest::newRow("stale presenters next to each other, none skipped")
        << QStringList{"a", "b", "c", "d"} << QStringList() << QStringList{"c:Cleo:1", "e:Eve:1"} << QStringList()
        << QStringList{"delTeacher a", "delTeacher b", "delTeacher d", "addTeacher e Eve 1"};
    QTest::newRow("stale students next to each other, none skipped")
        << QStringList() << QStringList{"s1", "s2", "s3", "s4"} << QStringList() << QStringList{"s3:Stan"}
        << QStringList{"delStudent s1", "delStudent s2", "delStudent s4"};
    // An empty presenter list leaves both presenter rows alone, while the student side is still
    // compared.
    QTest::newRow("no presenters listed: presenter rows stay, students still change")
        << QStringList{"p1", "11111000"} << QStringList{"s1"} << QStringList() << QStringList{"s2:Sid"}
        << QStringList{"delStudent s1", "addStudent s2 Sid"};
    // An empty student list is applied like any other, so both shown students are deleted, the
    // opposite of the presenter case above.
    QTest::newRow("no students listed: every student row goes")
        << QStringList{"p1"} << QStringList{"s1", "s2"} << QStringList{"p1:Paul:0"} << QStringList()
        << QStringList{"delStudent s1", "delStudent s2"};
    // With a real presenter list, the shown 11111000 row is stale like any other id and is deleted
    // before teacher01 is added.
    QTest::newRow("placeholder goes with the first presenter list")
        << QStringList{"11111000"} << QStringList() << QStringList{"teacher01:Demo Teacher:0"} << QStringList()
        << QStringList{"delTeacher 11111000", "addTeacher teacher01 Demo Teacher 0"};
    // The two kinds are compared against separate maps, so one id can be added as both.
    QTest::newRow("same id as presenter and student")
        << QStringList() << QStringList() << QStringList{"x:Xu:1"} << QStringList{"x:Xu"}
        << QStringList{"addTeacher x Xu 1", "addStudent x Xu"};
    // Shown rows carry no names; matching ids alone give an empty log.
    QTest::newRow("nothing changed") << QStringList{"p1"} << QStringList{"s1"} << QStringList{"p1:Paul:0"}
                                     << QStringList{"s1:Sam"} << QStringList();
}

void tst_VelaRunoOnlineThreadUserList::pass()
{
    QFETCH(QStringList, shownPresenters);
    QFETCH(QStringList, shownStudents);
    QFETCH(QStringList, newestPresenters);
    QFETCH(QStringList, newestStudents);
    QFETCH(QStringList, expected);

    // A fresh differ per row. Its timer is never fired here, so passes run only through runPass.
    VelaRunoOnlineThreadUserList differ;
    Rows rows(&differ);
    rows.show(shownPresenters, shownStudents);
    // setUsers only stores the lists and starts the timer (see updatesRestartTheTimer). Nothing is
    // reported until the pass.
    differ.setUsers(presenterMap(newestPresenters), studentMap(newestStudents));

    runPass(&differ);
    QCOMPARE(rows.log, expected);

    // The pass made the rows match the lists: the next one finds nothing.
    rows.log.clear();
    runPass(&differ);
    QCOMPARE(rows.log, QStringList());
}

void tst_VelaRunoOnlineThreadUserList::busDeletionRunsPassAtOnce_data()
{
    QTest::addColumn<QByteArray>("channel");
    QTest::addColumn<QVariantList>("payload");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("nextPass");

    // A kicked user stays away until a later list names him again.
    QTest::newRow("kicked student") << QByteArray("deleteStudent") << QVariantList{"s1"}
                                    << QStringList{"delStudent s1", "addStudent s2 Sid"} << QStringList();
    // A deleteTeacher post works the same way for a presenter row: t1 goes at once even though the
    // stored list still names it, and the same pass adds s2.
    QTest::newRow("kicked assistant") << QByteArray("deleteTeacher") << QVariantList{"t1"}
                                      << QStringList{"delTeacher t1", "addStudent s2 Sid"} << QStringList();
    // Not listed anywhere: the pass still runs and brings the waiting student in.
    QTest::newRow("unknown id") << QByteArray("deleteStudent") << QVariantList{"ghost"}
                                << QStringList{"addStudent s2 Sid"} << QStringList();
    // With no id in the payload nothing happens at once: no deletion and no pass, so s2 waits for
    // the next regular pass.
    QTest::newRow("empty payload is ignored") << QByteArray("deleteStudent") << QVariantList() << QStringList()
                                              << QStringList{"addStudent s2 Sid"};
}

void tst_VelaRunoOnlineThreadUserList::busDeletionRunsPassAtOnce()
{
    QFETCH(QByteArray, channel);
    QFETCH(QVariantList, payload);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, nextPass);

    VelaRunoOnlineThreadUserList differ;
    Rows rows(&differ);
    // Shown rows are p1, t1 and s1, while the stored lists add s2. So any pass that runs adds s2
    // after whatever the bus removed.
    rows.show({"p1", "t1"}, {"s1"});
    differ.setUsers(presenterMap({"p1:Paul:0", "t1:Tom:1"}), studentMap({"s1:Sam", "s2:Sid"}));

    // The log is compared straight after the post, so the deletion and the pass it triggers must
    // both run before GEosNotify returns.
    GEosNotify(channel.constData(), payload);
    QCOMPARE(rows.log, expected);

    rows.log.clear();
    // A regular pass afterwards: the kicked id stays absent although setUsers still lists it, and
    // s2, once added, is not reported again.
    runPass(&differ);
    QCOMPARE(rows.log, nextPass);
}

void tst_VelaRunoOnlineThreadUserList::updatesRestartTheTimer()
{
    VelaRunoOnlineThreadUserList differ;
    Rows rows(&differ);
    // The differ's timer is found as its child and is idle until the first update.
    auto* timer = differ.findChild<QTimer*>();
    QVERIFY(timer);
    QVERIFY(!timer->isActive());

    // Starting the timer is the only effect: a repeating 1000 ms wait, and no report yet.
    differ.setUsers(presenterMap({"p1:Paul:0"}), {});
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QVERIFY(!timer->isSingleShot());
    QVERIFY(rows.log.isEmpty());

    // Each update starts the wait anew.
    timer->stop();
    // The stopped timer shows that this second setUsers starts it again on its own. The new lists
    // replace the old ones and now include a student.
    differ.setUsers(presenterMap({"p1:Paul:0"}), studentMap({"s1:Sam"}));
    QVERIFY(timer->isActive());

    // The timer drives the same pass.
    QMetaObject::invokeMethod(timer, "timeout");
    // Emitting timeout by name runs one pass over the latest lists: p1 first, then s1.
    QCOMPARE(rows.log, (QStringList{"addTeacher p1 Paul 0", "addStudent s1 Sam"}));
}

QTEST_MAIN(tst_VelaRunoOnlineThreadUserList)
#include "tst_VelaRunoOnlineThreadUserList.moc"
