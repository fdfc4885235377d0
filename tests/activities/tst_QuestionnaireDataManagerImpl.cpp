// Label: unit
#include "QSQuestionnaireDataManager.h"

#include <QRegularExpression>
#include <QtTest>

// The list of questionnaires and the ".qs" file text.
class tst_QuestionnaireDataManagerImpl : public QObject
{
    Q_OBJECT

private slots:
    void fromJsonAppends();
    void fromJsonReplaces();
    // QtTest runs each private slot as one test; a slot ending in _data fills the rows that the
    // slot of the same name without the suffix then reads with QFETCH, once per row.
    void fromJsonKeepsTheListOnBadText_data();
    void fromJsonKeepsTheListOnBadText();
    void entriesThatAreNotObjects();
    void emptyManagerText();
    void roundTrip();
    void addAndRemove();
    void lookupOfUnknownIdAddsNothing();
    void hasPublished_data();
    void hasPublished();
};

namespace {

// Two entries: the first has one type 0 question with two options, of which only the first has
// "correct": 1; the second has one type 2 question with an empty options array.
const char kTwoQuestionnaires[] = R"({"questionnaires": [
    {"title": "first", "subjects": [{"index": 0, "type": 0, "content": "q",
        "options": [{"index": 0, "content": "a", "correct": 1}, {"index": 1, "content": "b", "correct": 0}]}]},
    {"title": "second", "subjects": [{"index": 0, "type": 2, "content": "why", "options": []}]}
]})";

// Collects titles in list order, so one comparison checks the count, the order and the content of
// the manager's list.
QStringList titles(const QSharedPointer<QS::QuestionnaireDataManager> &manager)
{
    QStringList result;
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : manager->questionnaires())
        result.append(questionnaire->title());
    return result;
}

// The id given here becomes the questionnaire's own localId, which is separate from the id later
// passed to addQuestionnaire; addAndRemove relies on the two differing.
QSharedPointer<QS::Questionnaire> titled(const QString &localId, const QString &title)
{
    QSharedPointer<QS::Questionnaire> questionnaire = QS::createQuestionnaire(localId);
    questionnaire->setTitle(title);
    return questionnaire;
}

// Accepts only lowercase hex in 8-4-4-4-12 groups wrapped in braces; the static makes the pattern
// compile once for all calls.
bool isBracedUuid(const QString &id)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
    return pattern.match(id).hasMatch();
}

} // namespace

// With append set to true, existing entries stay in front and each load adds its entries behind
// them, so two loads of the same two-entry text give five titles.
void tst_QuestionnaireDataManagerImpl::fromJsonAppends()
{
    QSharedPointer<QS::QuestionnaireDataManager> manager = QS::createQuestionnaireDataManager();
    QVERIFY(manager->addQuestionnaire(QStringLiteral("{own}"), titled(QStringLiteral("{own}"), QStringLiteral("own"))));

    QVERIFY(manager->fromJson(QString::fromUtf8(kTwoQuestionnaires), true));
    QVERIFY(manager->fromJson(QString::fromUtf8(kTwoQuestionnaires), true));

    QCOMPARE(titles(manager), (QStringList{"own", "first", "second", "first", "second"}));
    QSet<QString> ids;
    // mid(1) skips the hand-added "{own}" entry, whose id is not in the braced UUID shape.
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : manager->questionnaires().mid(1)) {
        QVERIFY2(isBracedUuid(questionnaire->localId()), qPrintable(questionnaire->localId()));
        QVERIFY(manager->contains(questionnaire->localId()));
        // A loaded questionnaire starts in the Created state with no questionnaireId, whatever it
        // was before it was saved.
        QCOMPARE(questionnaire->state(), int(QS::Created));
        QVERIFY(questionnaire->questionnaireId().isEmpty());
        ids.insert(questionnaire->localId());
    }
    // Four distinct ids from two loads of identical text shows each loaded entry gets a fresh id
    // rather than one derived from its content.
    QCOMPARE(ids.size(), 4);
    const QSharedPointer<QS::Questionnaire> first = manager->questionnaires().at(1);
    QCOMPARE(first->questionCount(), 1);
    QCOMPARE(first->question(0)->optionCount(), 2);
    // "correct": 1 in the text reads back as a correct option.
    QVERIFY(first->question(0)->option(0)->isCorrect());
}

// With append false the old list is dropped before the new entries go in, so the hand-added
// "{own}" entry disappears.
void tst_QuestionnaireDataManagerImpl::fromJsonReplaces()
{
    QSharedPointer<QS::QuestionnaireDataManager> manager = QS::createQuestionnaireDataManager();
    QVERIFY(manager->addQuestionnaire(QStringLiteral("{own}"), titled(QStringLiteral("{own}"), QStringLiteral("own"))));

    QVERIFY(manager->fromJson(QString::fromUtf8(kTwoQuestionnaires), false));
    QCOMPARE(titles(manager), (QStringList{"first", "second"}));
    QVERIFY(!manager->contains(QStringLiteral("{own}")));

    // A valid file without the array empties the list all the same.
    QVERIFY(manager->fromJson(QStringLiteral("{\"other\": 1}"), false));
    QVERIFY(manager->questionnaires().isEmpty());
}

// Each row is text that should fail to load, in both append modes; a top-level array counts as a
// failure here.
void tst_QuestionnaireDataManagerImpl::fromJsonKeepsTheListOnBadText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("append");

    QTest::newRow("not JSON") << "{\"questionnaires\": [" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("top-level array") << "[{\"title\": \"x\"}]" << false;
    QTest::newRow("binary") << QString::fromLatin1("\x01\x02qs") << false;
    QTest::newRow("not JSON, append") << "nonsense" << true;
    QTest::newRow("top-level array, append") << "[]" << true;
}

void tst_QuestionnaireDataManagerImpl::fromJsonKeepsTheListOnBadText()
{
    QFETCH(QString, text);
    QFETCH(bool, append);

    QSharedPointer<QS::QuestionnaireDataManager> manager = QS::createQuestionnaireDataManager();
    QVERIFY(manager->fromJson(QString::fromUtf8(kTwoQuestionnaires), true));
    const QList<QSharedPointer<QS::Questionnaire>> before = manager->questionnaires();

    // A failed load returns false and leaves the list exactly as it was; QSharedPointer equality
    // compares pointers, so the same objects must still be there, not copies.
    QVERIFY(!manager->fromJson(text, append));
    QCOMPARE(manager->questionnaires(), before);
}

// Each array element becomes one questionnaire even when it is a number, a string or an empty
// object; such entries get an empty title and no questions.
void tst_QuestionnaireDataManagerImpl::entriesThatAreNotObjects()
{
    QSharedPointer<QS::QuestionnaireDataManager> manager = QS::createQuestionnaireDataManager();
    QVERIFY(manager->fromJson(QStringLiteral(R"({"questionnaires": [5, {}, "text", {"title": "t"}]})"), true));

    QCOMPARE(titles(manager), (QStringList{"", "", "", "t"}));
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : manager->questionnaires())
        QCOMPARE(questionnaire->questionCount(), 0);

    // A missing or empty array reads as a file without questionnaires.
    QVERIFY(manager->fromJson(QStringLiteral("{}"), true));
    // A "questionnaires" value that is not an array still loads and returns true but adds nothing,
    // so the count stays at 4.
    QVERIFY(manager->fromJson(QStringLiteral("{\"questionnaires\": 3}"), true));
    QCOMPARE(manager->questionnaires().size(), 4);
}

void tst_QuestionnaireDataManagerImpl::emptyManagerText()
{
    // The exact text is fixed: four-space indent, the empty array split over two lines and a
    // trailing newline, so any change to the writer's layout breaks this comparison.
    QCOMPARE(QS::createQuestionnaireDataManager()->toJson(), QStringLiteral("{\n    \"questionnaires\": [\n    ]\n}\n"));
}

void tst_QuestionnaireDataManagerImpl::roundTrip()
{
    QSharedPointer<QS::QuestionnaireDataManager> manager = QS::createQuestionnaireDataManager();
    QVERIFY(manager->fromJson(QString::fromUtf8(kTwoQuestionnaires), true));
    QVERIFY(manager->addQuestionnaire(QStringLiteral("{own}"), titled(QStringLiteral("{own}"), QStringLiteral("标题"))));
    // Nothing of the running state belongs in the file.
    const QSharedPointer<QS::Questionnaire> first = manager->questionnaires().first();
    // Setting a state and a selected count before writing lets the next checks prove that neither
    // reaches the text.
    first->setState(QS::Published);
    first->question(0)->option(1)->setSelectedCount(4);
    const QString text = manager->toJson();
    // Neither the id passed to addQuestionnaire nor a questionnaire's own localId is written.
    QVERIFY(!text.contains(QStringLiteral("{own}")));
    QVERIFY(!text.contains(first->localId()));
    QVERIFY(!text.contains(QStringLiteral("selectedCount")));
    QVERIFY(!text.contains(QStringLiteral("state")));

    QSharedPointer<QS::QuestionnaireDataManager> loaded = QS::createQuestionnaireDataManager();
    QVERIFY(loaded->fromJson(text, false));
    // Writing the reloaded list gives identical text, so reading and writing are exact inverses
    // for this content, including the non-ASCII title.
    QCOMPARE(loaded->toJson(), text);
    QCOMPARE(titles(loaded), (QStringList{"first", "second", "标题"}));
    const QList<QSharedPointer<QS::Questionnaire>> original = manager->questionnaires();
    const QList<QSharedPointer<QS::Questionnaire>> read = loaded->questionnaires();
    for (int i = 0; i < read.size(); ++i) {
        // Reading assigns new local ids, yet each questionnaire's own text still matches its
        // source.
        QVERIFY(read.at(i)->localId() != original.at(i)->localId());
        QCOMPARE(read.at(i)->toJson(), original.at(i)->toJson());
        QCOMPARE(read.at(i)->state(), int(QS::Created));
    }
    // The selected count of 4 set above reads back as 0.
    QCOMPARE(read.first()->question(0)->option(1)->selectedCount(), 0);
}

void tst_QuestionnaireDataManagerImpl::addAndRemove()
{
    QSharedPointer<QS::QuestionnaireDataManager> manager = QS::createQuestionnaireDataManager();
    const QString id = QStringLiteral("{a}");
    const QSharedPointer<QS::Questionnaire> first = titled(id, QStringLiteral("first"));

    QVERIFY(manager->addQuestionnaire(id, first));
    // A second add under a stored id is refused even with a different questionnaire, and a null
    // questionnaire is refused under a new id.
    QVERIFY(!manager->addQuestionnaire(id, titled(QStringLiteral("{other}"), QStringLiteral("second"))));
    QVERIFY(!manager->addQuestionnaire(QStringLiteral("{c}"), QSharedPointer<QS::Questionnaire>()));
    QCOMPARE(manager->questionnaires(), QList<QSharedPointer<QS::Questionnaire>>{first});
    // The lookup returns the stored pointer itself, not a copy.
    QCOMPARE(manager->questionnaire(id), first);

    // The id passed along is checked against the stored ones; the new
    // questionnaire's own id is not consulted.
    QVERIFY(manager->addQuestionnaire(QStringLiteral("{b}"), titled(id, QStringLiteral("third"))));
    QVERIFY(manager->addQuestionnaire(QStringLiteral("{d}"), titled(QStringLiteral("{d}"), QStringLiteral("d"))));
    QCOMPARE(titles(manager), (QStringList{"first", "third", "d"}));

    // Removal takes the first questionnaire with that id.
    QVERIFY(!manager->removeQuestionnaire(QStringLiteral("{b}")));
    QVERIFY(manager->removeQuestionnaire(id));
    QCOMPARE(titles(manager), (QStringList{"third", "d"}));
    QVERIFY(manager->removeQuestionnaire(id));
    QVERIFY(!manager->contains(id));
    QVERIFY(!manager->removeQuestionnaire(id));
    QCOMPARE(titles(manager), QStringList{"d"});
}

// A lookup of an unknown id returns a fresh questionnaire carrying that id without putting it in
// the list.
void tst_QuestionnaireDataManagerImpl::lookupOfUnknownIdAddsNothing()
{
    QSharedPointer<QS::QuestionnaireDataManager> manager = QS::createQuestionnaireDataManager();
    const QString id = QStringLiteral("{unknown}");

    QCOMPARE(manager->questionnaire(id)->localId(), id);
    QVERIFY(!manager->contains(id));
    QVERIFY(manager->questionnaires().isEmpty());
    // So the id is still free to add.
    QVERIFY(manager->addQuestionnaire(id, manager->questionnaire(id)));
    QVERIFY(manager->contains(id));
}

void tst_QuestionnaireDataManagerImpl::hasPublished_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<bool>("published");

    QTest::newRow("none") << QList<int>{} << false;
    QTest::newRow("created and stopped") << QList<int>{0, 2, 0} << false;
    QTest::newRow("one published") << QList<int>{0, 2, 1} << true;
    QTest::newRow("only published") << QList<int>{1} << true;
}

void tst_QuestionnaireDataManagerImpl::hasPublished()
{
    QFETCH(QList<int>, states);
    QFETCH(bool, published);

    QSharedPointer<QS::QuestionnaireDataManager> manager = QS::createQuestionnaireDataManager();
    for (int i = 0; i < states.size(); ++i) {
        // The ids are the row positions as decimal strings, so the removal loop below can rebuild
        // them from the position alone.
        const QString id = QString::number(i);
        QVERIFY(manager->addQuestionnaire(id, QS::createQuestionnaire(id)));
        // The lookup returns the stored object because the id was just added, so the state lands
        // on the listed questionnaire.
        manager->questionnaire(id)->setState(states.at(i));
    }
    QCOMPARE(manager->hasPublished(), published);
    // A published questionnaire that leaves the list no longer counts.
    for (int i = 0; i < states.size(); ++i) {
        if (states.at(i) == QS::Published)
            QVERIFY(manager->removeQuestionnaire(QString::number(i)));
    }
    // Holds for every row, including those with no published entry from the start.
    QVERIFY(!manager->hasPublished());
}

QTEST_GUILESS_MAIN(tst_QuestionnaireDataManagerImpl)
#include "tst_QuestionnaireDataManagerImpl.moc"
