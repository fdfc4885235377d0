// Label: unit
#include "QSQuestionnaireDataManager.h"

#include <QtTest>

// One questionnaire in memory: key-based lookups, and its JSON text.
class tst_QuestionnaireImpl : public QObject
{
    Q_OBJECT

private slots:
    void lookups_data();
    void lookups();
    void unknownQuestionnaireIsNotStored();
    void toJsonText();
    void fromJsonReadsWhatToJsonWrites();
    void correctOnlyForTheNumberOne_data();
    void correctOnlyForTheNumberOne();
    void fromJson_data();
    void fromJson();
};

namespace {

// Two braced ids that differ only in the first group; only kStored is ever added to a manager, so
// kUnknown always takes the path for ids that are not stored.
const QString kStored = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString kUnknown = QStringLiteral("{99999999-2222-3333-4444-555555555555}");

QSharedPointer<QS::Option> makeOption(int index, const QString &content, bool correct)
{
    QSharedPointer<QS::Option> option = QS::createOption();
    option->setIndex(index);
    option->setContent(content);
    option->setCorrect(correct);
    return option;
}

QSharedPointer<QS::Question> makeQuestion(int type, int index, const QString &content)
{
    QSharedPointer<QS::Question> question = QS::createQuestion(type);
    question->setIndex(index);
    question->setContent(content);
    return question;
}

// Questions "q0" (options "o0", "o1") and "q1" under keys 0 and 1.
QSharedPointer<QS::Questionnaire> twoQuestions(const QString &localId)
{
    // Here each insert key equals the index field, so lookups by key and the stored index agree;
    // kQuestionnaireText has a question where they differ.
    QSharedPointer<QS::Questionnaire> questionnaire = QS::createQuestionnaire(localId);
    QSharedPointer<QS::Question> first = makeQuestion(QS::SingleChoice, 0, QStringLiteral("q0"));
    first->insertOption(0, makeOption(0, QStringLiteral("o0"), true));
    first->insertOption(1, makeOption(1, QStringLiteral("o1"), false));
    questionnaire->insertQuestion(0, first);
    questionnaire->insertQuestion(1, makeQuestion(QS::QuestionAndAnswer, 1, QStringLiteral("q1")));
    return questionnaire;
}

// Returns the content when set and otherwise the default fields, so a fresh object made by a
// lookup can be told apart from a stored one, and a null pointer from both.
QString describe(const QSharedPointer<QS::Question> &question)
{
    if (!question)
        return QStringLiteral("null");
    if (!question->content().isEmpty())
        return question->content();
    return QStringLiteral("new type %1 options %2 index %3")
        .arg(question->type())
        .arg(question->optionCount())
        .arg(question->index());
}

QString describe(const QSharedPointer<QS::Option> &option)
{
    if (!option)
        return QStringLiteral("null");
    if (!option->content().isEmpty())
        return option->content();
    return QStringLiteral("new index %1 correct %2 count %3")
        .arg(option->index())
        .arg(option->isCorrect())
        .arg(option->selectedCount());
}

// What describe gives for a question or option that a lookup made new: type 3 with no options and
// index 0, or index 0, not correct and a count of 0.
const QString kNewQuestion = QStringLiteral("new type 3 options 0 index 0");
const QString kNewOption = QStringLiteral("new index 0 correct 0 count 0");

// Indented text as the file and the service get it: a choice question whose
// index (5) differs from its key (0), a question-and-answer question with an
// empty options array, and text outside ASCII.
const char kQuestionnaireText[] = R"({
    "subjects": [
        {
            "content": "你最喜欢哪一种？ \"quoted\"",
            "index": 5,
            "options": [
                {
                    "content": "红色",
                    "correct": 1,
                    "index": 0
                },
                {
                    "content": "blue\nsky",
                    "correct": 0,
                    "index": 7
                }
            ],
            "type": 1
        },
        {
            "content": "为什么？",
            "index": 1,
            "options": [
            ],
            "type": 2
        }
    ],
    "title": "问卷 one"
}
)";

} // namespace

// Columns: which lookup to run, an optional removal done first, the questionnaire id passed to the
// manager, the question key, the option key and the describe text expected.
void tst_QuestionnaireImpl::lookups_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("removeFirst");
    QTest::addColumn<QString>("localId");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("optionKey");
    QTest::addColumn<QString>("expected");

    const QString none;
    const QString question = QStringLiteral("question");
    const QString option = QStringLiteral("option");
    const QString managerQuestion = QStringLiteral("manager question");
    const QString managerOption = QStringLiteral("manager option");
    const QString removeQuestion = QStringLiteral("removeQuestion(0)");
    const QString removeOption = QStringLiteral("removeOption(0)");

    QTest::newRow("question 0") << question << none << kStored << 0 << 0 << "q0";
    QTest::newRow("question 1") << question << none << kStored << 1 << 0 << "q1";
    // A key at or past the count gives a fresh, unstored question, while a negative key gives
    // null.
    QTest::newRow("question at the count") << question << none << kStored << 2 << 0 << kNewQuestion;
    QTest::newRow("question far past the end") << question << none << kStored << 100 << 0 << kNewQuestion;
    QTest::newRow("question -1") << question << none << kStored << -1 << 0 << "null";
    // After removal key 0 is below the new count of 1 but no longer stored, so the lookup gives
    // null rather than a fresh question.
    QTest::newRow("removed: question 0") << question << removeQuestion << kStored << 0 << 0 << "null";
    // Key 1 is still stored, but the count has dropped to 1.
    QTest::newRow("removed: question 1") << question << removeQuestion << kStored << 1 << 0 << kNewQuestion;

    QTest::newRow("option 0") << option << none << kStored << 0 << 0 << "o0";
    QTest::newRow("option 1") << option << none << kStored << 0 << 1 << "o1";
    QTest::newRow("option at the count") << option << none << kStored << 0 << 2 << kNewOption;
    QTest::newRow("option -1") << option << none << kStored << 0 << -1 << "null";
    QTest::newRow("removed: option 0") << option << removeOption << kStored << 0 << 0 << "null";
    QTest::newRow("removed: option 1") << option << removeOption << kStored << 0 << 1 << kNewOption;

    // The manager's lookups pass through to the stored questionnaire and follow the same key
    // rules.
    QTest::newRow("manager question") << managerQuestion << none << kStored << 1 << 0 << "q1";
    QTest::newRow("manager question -1") << managerQuestion << none << kStored << -1 << 0 << "null";
    QTest::newRow("manager question past the end") << managerQuestion << none << kStored << 2 << 0 << kNewQuestion;
    // With an id that is not stored, the manager works on a fresh questionnaire, so every key,
    // even -1, gives a fresh question instead of null.
    QTest::newRow("manager question, unknown id") << managerQuestion << none << kUnknown << 0 << 0 << kNewQuestion;
    QTest::newRow("manager question -1, unknown id") << managerQuestion << none << kUnknown << -1 << 0
                                                     << kNewQuestion;
    QTest::newRow("manager question, removed") << managerQuestion << removeQuestion << kStored << 1 << 0
                                               << kNewQuestion;
    QTest::newRow("manager option") << managerOption << none << kStored << 0 << 1 << "o1";
    QTest::newRow("manager option -1") << managerOption << none << kStored << 0 << -1 << "null";
    // Key -1 gives a null question, yet the manager's option lookup still returns a fresh option
    // rather than null.
    QTest::newRow("manager option of a null question") << managerOption << none << kStored << -1 << 0 << kNewOption;
    // Key 5 is past the end, so the question is a fresh placeholder with no options, and option 0
    // of it is fresh as well.
    QTest::newRow("manager option of a placeholder") << managerOption << none << kStored << 5 << 0 << kNewOption;
    QTest::newRow("manager option, unknown id") << managerOption << none << kUnknown << 0 << 0 << kNewOption;
    QTest::newRow("manager option, removed") << managerOption << removeOption << kStored << 0 << 0 << "null";
}

void tst_QuestionnaireImpl::lookups()
{
    QFETCH(QString, lookup);
    QFETCH(QString, removeFirst);
    QFETCH(QString, localId);
    QFETCH(int, key);
    QFETCH(int, optionKey);
    QFETCH(QString, expected);

    QSharedPointer<QS::QuestionnaireDataManager> manager = QS::createQuestionnaireDataManager();
    QSharedPointer<QS::Questionnaire> questionnaire = twoQuestions(kStored);
    QVERIFY(manager->addQuestionnaire(kStored, questionnaire));
    // Taken before any removal, so the option rows still reach the first question through this
    // pointer.
    const QSharedPointer<QS::Question> first = questionnaire->question(0);
    if (removeFirst == QLatin1String("removeQuestion(0)")) {
        QVERIFY(questionnaire->removeQuestion(0));
        // The second removal of the same key fails, since the key is already gone.
        QVERIFY(!questionnaire->removeQuestion(0));
        QCOMPARE(questionnaire->questionCount(), 1);
        QCOMPARE(questionnaire->questions().size(), 1);
        QCOMPARE(questionnaire->questions().first()->content(), QStringLiteral("q1"));
    } else if (removeFirst == QLatin1String("removeOption(0)")) {
        QVERIFY(first->removeOption(0));
        QVERIFY(!first->removeOption(0));
        QCOMPARE(first->optionCount(), 1);
        QCOMPARE(first->options().first()->content(), QStringLiteral("o1"));
    }

    // Runs the lookup named by the row; anything that is not one of the first three kinds is
    // treated as "manager option".
    const auto run = [&]() -> QString {
        if (lookup == QLatin1String("question"))
            return describe(questionnaire->question(key));
        if (lookup == QLatin1String("option"))
            return describe(first->option(optionKey));
        if (lookup == QLatin1String("manager question"))
            return describe(manager->question(localId, key));
        return describe(manager->option(localId, key, optionKey));
    };
    QCOMPARE(run(), expected);

    // What is written into an object a lookup made new is lost.
    if (lookup.endsWith(QLatin1String("question"))) {
        const QSharedPointer<QS::Question> found =
            lookup == QLatin1String("question") ? questionnaire->question(key) : manager->question(localId, key);
        // Only fresh objects have empty content, so stored ones are never altered, and null
        // results are skipped.
        if (found && found->content().isEmpty()) {
            found->setContent(QStringLiteral("written"));
            found->insertOption(0, QS::createOption());
        }
    } else {
        const QSharedPointer<QS::Option> found = lookup == QLatin1String("option")
                                                     ? first->option(optionKey)
                                                     : manager->option(localId, key, optionKey);
        if (found && found->content().isEmpty()) {
            found->setContent(QStringLiteral("written"));
            found->setSelectedCount(9);
        }
    }
    // The second run gives the same text and the counts are unchanged, so writes to a fresh object
    // never reach the stored questionnaire and each lookup makes a new one.
    QCOMPARE(run(), expected);
    QCOMPARE(questionnaire->questionCount(), removeFirst == QLatin1String("removeQuestion(0)") ? 1 : 2);
    QCOMPARE(first->optionCount(), removeFirst == QLatin1String("removeOption(0)") ? 1 : 2);
}

void tst_QuestionnaireImpl::unknownQuestionnaireIsNotStored()
{
    QSharedPointer<QS::QuestionnaireDataManager> manager = QS::createQuestionnaireDataManager();
    QVERIFY(manager->addQuestionnaire(kStored, twoQuestions(kStored)));

    const QSharedPointer<QS::Questionnaire> made = manager->questionnaire(kUnknown);
    // A lookup of an unknown id never gives null: it makes a questionnaire in the Created state
    // with that id, no title and no questions.
    QVERIFY(made);
    QCOMPARE(made->localId(), kUnknown);
    QCOMPARE(made->state(), int(QS::Created));
    QCOMPARE(made->questionCount(), 0);
    QVERIFY(made->title().isEmpty());
    made->setTitle(QStringLiteral("lost"));

    QVERIFY(!manager->contains(kUnknown));
    QCOMPARE(manager->questionnaires().size(), 1);
    // Each lookup of an unknown id makes a new object, so the title set above is not seen here.
    QVERIFY(manager->questionnaire(kUnknown)->title().isEmpty());
    // A stored id gives back the very pointer held in the list.
    QCOMPARE(manager->questionnaire(kStored), manager->questionnaires().first());
}

void tst_QuestionnaireImpl::toJsonText()
{
    QSharedPointer<QS::Questionnaire> questionnaire = QS::createQuestionnaire(kStored);
    questionnaire->setTitle(QStringLiteral("问卷 one"));
    // Inserted out of key order: the text follows the keys.
    QSharedPointer<QS::Question> answer = makeQuestion(QS::QuestionAndAnswer, 1, QStringLiteral("为什么？"));
    questionnaire->insertQuestion(1, answer);
    QSharedPointer<QS::Question> choice =
        makeQuestion(QS::MultipleChoice, 5, QStringLiteral("你最喜欢哪一种？ \"quoted\""));
    // Options are also inserted out of key order; the text still lists option 0 first.
    choice->insertOption(1, makeOption(7, QStringLiteral("blue\nsky"), false));
    choice->insertOption(0, makeOption(0, QStringLiteral("红色"), true));
    questionnaire->insertQuestion(0, choice);
    // None of these reach the text.
    questionnaire->setState(QS::Published);
    choice->option(0)->setSelectedCount(12);
    // The text list, like the state and the selected count, is left out of the written text.
    choice->setTextList({QStringLiteral("inert")});

    // Compared as UTF-8 bytes, so key order, indentation, the escaped quote, the "\n" escape and
    // the non-ASCII text must all match the constant exactly.
    QCOMPARE(questionnaire->toJson().toUtf8(), QByteArray(kQuestionnaireText));
}

void tst_QuestionnaireImpl::fromJsonReadsWhatToJsonWrites()
{
    QSharedPointer<QS::Questionnaire> questionnaire = QS::createQuestionnaire(kStored);
    QVERIFY(questionnaire->fromJson(QString::fromUtf8(kQuestionnaireText)));

    QCOMPARE(questionnaire->title(), QStringLiteral("问卷 one"));
    QCOMPARE(questionnaire->questionCount(), 2);
    // The first subject is stored under key 0 although its index is 5.
    const QSharedPointer<QS::Question> choice = questionnaire->question(0);
    QCOMPARE(choice->index(), 5);
    QCOMPARE(choice->type(), int(QS::MultipleChoice));
    QCOMPARE(choice->optionCount(), 2);
    // Option key 1 keeps its own index of 7, like question key 0 keeps index 5.
    QCOMPARE(choice->option(1)->index(), 7);
    QCOMPARE(choice->option(1)->content(), QStringLiteral("blue\nsky"));
    QVERIFY(choice->option(0)->isCorrect());
    QVERIFY(!choice->option(1)->isCorrect());
    const QSharedPointer<QS::Question> answer = questionnaire->question(1);
    QCOMPARE(answer->type(), int(QS::QuestionAndAnswer));
    QCOMPARE(answer->optionCount(), 0);
    QCOMPARE(questionnaire->localId(), kStored);

    // Reading then writing gives back the same bytes.
    QCOMPARE(questionnaire->toJson().toUtf8(), QByteArray(kQuestionnaireText));
}

void tst_QuestionnaireImpl::correctOnlyForTheNumberOne_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("correct");

    // Only a JSON number equal to 1 counts as correct; "1.0" parses to that same number, while a
    // string, true and null do not.
    QTest::newRow("1") << "1" << true;
    QTest::newRow("1.0") << "1.0" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("2") << "2" << false;
    QTest::newRow("string \"1\"") << "\"1\"" << false;
    QTest::newRow("true") << "true" << false;
    QTest::newRow("null") << "null" << false;
}

void tst_QuestionnaireImpl::correctOnlyForTheNumberOne()
{
    QFETCH(QString, value);
    QFETCH(bool, correct);

    QSharedPointer<QS::Questionnaire> questionnaire = QS::createQuestionnaire(kStored);
    // The value goes into the text unquoted, so each row's value becomes a raw JSON literal; the
    // "\"1\"" row yields a JSON string.
    const QString text = QStringLiteral(R"({"subjects": [{"type": 0, "options": [{"content": "a", "correct": %1}]}]})")
                             .arg(value);
    QVERIFY(questionnaire->fromJson(text));
    QCOMPARE(questionnaire->question(0)->option(0)->isCorrect(), correct);
    // The option is written back with "correct": 1 only when it was read as correct.
    QCOMPARE(questionnaire->toJson().contains(QStringLiteral("\"correct\": 1")), correct);
}

void tst_QuestionnaireImpl::fromJson_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("title");
    // Content, type and index of each question in key order, then option contents.
    QTest::addColumn<QStringList>("questions");

    // The questionnaire starts with one question "old" of type 0 at index 0, which every row
    // expects to survive.
    const QStringList before{QStringLiteral("old 0 0")};
    // Text that does not parse returns false and leaves the title and questions as they were.
    QTest::newRow("not JSON") << "{\"title\": \"x\"" << false << "old title" << before;
    QTest::newRow("empty text") << "" << false << "old title" << before;
    // Parsed text that is an array or an object without fields returns true and clears the title
    // while keeping the existing question.
    QTest::newRow("empty array") << "[]" << true << "" << before;
    QTest::newRow("array of objects") << "[{\"title\": \"x\"}]" << true << "" << before;
    QTest::newRow("empty object") << "{}" << true << "" << before;
    // Subjects are added after the existing question; a missing index reads as 0, and options read
    // in order whatever their index.
    QTest::newRow("appends after the existing question")
        << R"({"title": "t", "subjects": [{"content": "a", "type": 0, "index": 3,
              "options": [{"content": "x"}, {"content": "y", "index": 4}]}, {"content": "b", "type": 2}]})"
        << true << "t"
        << QStringList{QStringLiteral("old 0 0"), QStringLiteral("a 0 3 x y"), QStringLiteral("b 2 0")};
    // Values of the wrong type read as an empty string or zero, an options object yields no
    // options, and the non-object subject 4 still becomes an empty question.
    QTest::newRow("wrongly typed values read as empty and zero")
        << R"({"title": 5, "subjects": [{"content": 7, "type": "1", "index": "2", "options": {"content": "x"}}, 4]})"
        << true << ""
        << QStringList{QStringLiteral("old 0 0"), QStringLiteral(" 0 0"), QStringLiteral(" 0 0")};
    QTest::newRow("any whitespace and key order")
        << "{\"subjects\":[{\"type\":1,\"content\":\"c\",\"index\":1}],\"title\":\"\\u4f60\"}" << true
        << QStringLiteral("你") << QStringList{QStringLiteral("old 0 0"), QStringLiteral("c 1 1")};
}

void tst_QuestionnaireImpl::fromJson()
{
    QFETCH(QString, text);
    QFETCH(bool, result);
    QFETCH(QString, title);
    QFETCH(QStringList, questions);

    QSharedPointer<QS::Questionnaire> questionnaire = QS::createQuestionnaire(kStored);
    questionnaire->setTitle(QStringLiteral("old title"));
    questionnaire->insertQuestion(0, makeQuestion(QS::SingleChoice, 0, QStringLiteral("old")));

    QCOMPARE(questionnaire->fromJson(text), result);
    QCOMPARE(questionnaire->title(), title);
    QStringList read;
    for (const QSharedPointer<QS::Question> &question : questionnaire->questions()) {
        // Each question becomes its content, type and index, followed by its option contents,
        // joined by spaces; empty content leaves a leading space, as in " 0 0".
        QStringList parts{question->content(), QString::number(question->type()), QString::number(question->index())};
        for (const QSharedPointer<QS::Option> &option : question->options())
            parts.append(option->content());
        read.append(parts.join(QLatin1Char(' ')));
    }
    QCOMPARE(read, questions);
    // Loading, whether it succeeds or fails, never changes the local id or the Created state.
    QCOMPARE(questionnaire->localId(), kStored);
    QCOMPARE(questionnaire->state(), int(QS::Created));
}

QTEST_GUILESS_MAIN(tst_QuestionnaireImpl)
#include "tst_QuestionnaireImpl.moc"
