// Label: unit
#include "CRoomInfo.h"
#include "LocalService.h"
#include "QSQuestionnaire.h"
#include "RequestScan.h"
#include "RoomSession.h"
#include "TestDataDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>

// A questionnaire's own requests to the questionnaire service, against the
// local service on loopback.
class tst_QuestionnaireImpl_Service : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void publishSendsTheQuestionnaireText();
    void valuesArriveAsOneFieldEach_data();
    void valuesArriveAsOneFieldEach();
    void replies_data();
    void replies();
    void statistics_data();
    void statistics();
    void unpublishedSendsAnEmptyId_data();
    void unpublishedSendsAnEmptyId();
    void requestsInFlightKeepTheirCallbacks();
    void callbackMayHoldTheLastReference();
    void destroyedQuestionnaireGetsNoCallback();

private:
    // Records what a ServiceCallback reported. calls counts every invocation, so a second call
    // shows up as 2. ok and message keep only the values of the latest call.
    struct Outcome
    {
        int calls = 0;
        bool ok = false;
        QString message;
    };
    using Operation = std::function<void(QS::Questionnaire &, QS::ServiceCallback)>;

    // Maps "publish" and "stop" to their requests. Any other name, including "statistics", falls
    // through to requestStatistics.
    static Operation operation(const QString &name);
    // Starts the operation and waits for its callback.
    static bool run(QS::Questionnaire &questionnaire, const Operation &op, Outcome &outcome);
    // The returned callback holds outcome by reference, so the Outcome must outlive the request,
    // or at least its reply.
    static QS::ServiceCallback recorder(Outcome &outcome);

    // The service's log of the requests it received since the last reset in init(), in arrival
    // order.
    QJsonArray requests() const;
    QJsonObject lastRequest() const;
    // Sets the reply the service gives to the next questionnaire request. Rows that script nothing
    // get the service's default handling.
    void script(const QJsonObject &reply) const;
    QString publishedId(QS::Questionnaire &questionnaire);

    // Created in initTestCase and checked with isValid before the service starts.
    QScopedPointer<TestDataDir> m_data;
    LocalService m_service;
    // The session id that sign-in left in CRoomInfo. Every request must send it as sessionid.
    QString m_sessionId;
};

namespace {

// The message each callback receives on success. A service reply that fails, is not JSON or comes
// with HTTP 500 gives kServiceFailure. A closed connection or no answer gives kNetworkFailure.
const QString kSuccess = QStringLiteral("success");
const QString kServiceFailure = QStringLiteral("系统异常");
const QString kNetworkFailure = QStringLiteral("网络异常");

// Question 0 (choice, options 0 and 1) and question 1 (free text).
QSharedPointer<QS::Questionnaire> sample(const QString &title = QStringLiteral("Sample"))
{
    QSharedPointer<QS::Questionnaire> questionnaire = QS::createQuestionnaire(QStringLiteral("{local}"));
    questionnaire->setTitle(title);
    QSharedPointer<QS::Question> choice = QS::createQuestion(QS::SingleChoice);
    choice->setContent(QStringLiteral("颜色？"));
    // Two options: index 0 is marked correct and index 1 is not. selectedCounts reads them in this
    // order.
    for (int i = 0; i < 2; ++i) {
        QSharedPointer<QS::Option> option = QS::createOption();
        option->setIndex(i);
        option->setContent(QStringLiteral("option %1").arg(i));
        option->setCorrect(i == 0);
        choice->insertOption(i, option);
    }
    questionnaire->insertQuestion(0, choice);
    QSharedPointer<QS::Question> answer = QS::createQuestion(QS::QuestionAndAnswer);
    answer->setIndex(1);
    answer->setContent(QStringLiteral("Why?"));
    questionnaire->insertQuestion(1, answer);
    return questionnaire;
}

// Selected counts of question 0's options in option order. For the sample with option 0 set to 5,
// this gives {5, 0}.
QList<int> selectedCounts(QS::Questionnaire &questionnaire)
{
    QList<int> counts;
    for (const QSharedPointer<QS::Option> &option : questionnaire.question(0)->options())
        counts.append(option->selectedCount());
    return counts;
}

// Builds a reply instruction for script(). "raw" carries extra as the reply body and "status"
// carries it as the HTTP status. Any other mode ("failure", "close", "silent") carries only the
// mode.
QJsonObject scripted(const QString &mode, const QJsonValue &extra = QJsonValue())
{
    QJsonObject reply{{QStringLiteral("mode"), mode}};
    if (mode == QLatin1String("raw"))
        reply.insert(QStringLiteral("body"), extra);
    else if (mode == QLatin1String("status"))
        reply.insert(QStringLiteral("status"), extra);
    return reply;
}

} // namespace

tst_QuestionnaireImpl_Service::Operation tst_QuestionnaireImpl_Service::operation(const QString &name)
{
    if (name == QLatin1String("publish"))
        return [](QS::Questionnaire &q, QS::ServiceCallback callback) { q.publish(std::move(callback)); };
    if (name == QLatin1String("stop"))
        return [](QS::Questionnaire &q, QS::ServiceCallback callback) { q.stop(std::move(callback)); };
    return [](QS::Questionnaire &q, QS::ServiceCallback callback) { q.requestStatistics(std::move(callback)); };
}

QS::ServiceCallback tst_QuestionnaireImpl_Service::recorder(Outcome &outcome)
{
    // Captures by reference and overwrites ok and message on each call, so after two calls only
    // the second call's values remain.
    return [&outcome](bool ok, const QString &message) {
        ++outcome.calls;
        outcome.ok = ok;
        outcome.message = message;
    };
}

bool tst_QuestionnaireImpl_Service::run(QS::Questionnaire &questionnaire, const Operation &op, Outcome &outcome)
{
    // Resets the outcome so that a reused Outcome starts at zero calls.
    // publishSendsTheQuestionnaireText reuses one for publish and stop.
    outcome = Outcome();
    op(questionnaire, recorder(outcome));
    // Runs the event loop until the callback fires or 10000 ms pass, and returns false on timeout.
    // outcome.calls can exceed 1 by then if the callback runs twice.
    return QTest::qWaitFor([&] { return outcome.calls > 0; }, 10000);
}

QJsonArray tst_QuestionnaireImpl_Service::requests() const
{
    return m_service.get(QStringLiteral("/_test/requests")).array();
}

QJsonObject tst_QuestionnaireImpl_Service::lastRequest() const
{
    // Requires at least one logged request, because last() on an empty array is not valid.
    return requests().last().toObject();
}

void tst_QuestionnaireImpl_Service::script(const QJsonObject &reply) const
{
    m_service.post(QStringLiteral("/_test/questionnaires/next-reply"), QJsonDocument(reply).toJson());
}

QString tst_QuestionnaireImpl_Service::publishedId(QS::Questionnaire &questionnaire)
{
    Outcome outcome;
    // Returns an empty id on timeout or on a failed reply. Callers verify that the id is non-empty
    // before they depend on it.
    if (!run(questionnaire, operation(QStringLiteral("publish")), outcome) || !outcome.ok)
        return QString();
    return questionnaire.questionnaireId();
}

void tst_QuestionnaireImpl_Service::initTestCase()
{
    m_data.reset(new TestDataDir);
    QVERIFY(m_data->isValid());
    // The service must be running before sign-in, because signInAtService talks to it.
    QVERIFY(m_service.start());
    signInAtService(m_service, QStringLiteral("demo-room"), QStringLiteral("teacher01"), QStringLiteral("demo"));
    // Read after sign-in, because the session id comes from that sign-in.
    m_sessionId = CRoomInfo::instance()->sessionId();
    QVERIFY(!m_sessionId.isEmpty());
    m_service.exportAddresses();
}

void tst_QuestionnaireImpl_Service::init()
{
    // Also ends requests that a test left without an answer.
    m_service.post(QStringLiteral("/_test/questionnaires/reset"), QByteArray());
    // Clears the request log so that requests() and lastRequest() see only the current test or
    // data row.
    m_service.post(QStringLiteral("/_test/requests/reset"), QByteArray());
    // Restores the ids, because valuesArriveAsOneFieldEach sets unusual user and room ids for its
    // rows.
    CRoomInfo::instance()->setUserId(QStringLiteral("teacher01"));
    CRoomInfo::instance()->setRoomId(QStringLiteral("demo-room"));
}

void tst_QuestionnaireImpl_Service::cleanupTestCase()
{
    // Ends any request the last test left held and clears the questionnaires the service kept.
    m_service.post(QStringLiteral("/_test/questionnaires/reset"), QByteArray());
}

void tst_QuestionnaireImpl_Service::publishSendsTheQuestionnaireText()
{
    // The title mixes a blank, a plus, a percent and non-ASCII text to exercise form encoding of
    // the questionnaire field.
    QSharedPointer<QS::Questionnaire> questionnaire = sample(QStringLiteral("Class quiz + 100% 问卷"));
    Outcome outcome;
    QVERIFY(run(*questionnaire, operation(QStringLiteral("publish")), outcome));
    QCOMPARE(outcome.calls, 1);
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.message, kSuccess);

    const QJsonObject published = lastRequest();
    QCOMPARE(published.value(QStringLiteral("method")).toString(), QStringLiteral("POST"));
    QCOMPARE(published.value(QStringLiteral("path")).toString(), QStringLiteral("/api/questionnaire/publish"));
    QCOMPARE(published.value(QStringLiteral("fields")).toObject().value(QStringLiteral("questionnaire")).toString(),
             questionnaire->toJson());
    const QString body = published.value(QStringLiteral("body")).toString();
    // The body lists userid, roomid, sessionid and questionnaire in this order. The questionnaire
    // JSON starts with "{" and a newline, which arrive as %7B%0A.
    const QString start = QStringLiteral("userid=teacher01&roomid=demo-room&sessionid=") + m_sessionId
                          + QStringLiteral("&questionnaire=%7B%0A");
    QVERIFY2(body.startsWith(start), qPrintable(body));
    // Encoding of the title: blank becomes %20, + becomes %2B, % becomes %25, and each UTF-8 byte
    // is percent-encoded.
    QVERIFY2(body.contains(QStringLiteral("Class%20quiz%20%2B%20100%25%20%E9%97%AE%E5%8D%B7")), qPrintable(body));
    // No raw blank, plus or brace may appear anywhere in the body, so no character is sent
    // unencoded or with + for a blank.
    QVERIFY(!body.contains(QLatin1Char(' ')) && !body.contains(QLatin1Char('+')) && !body.contains(QLatin1Char('{')));

    // The id the service gave is what a stop sends.
    const QJsonObject kept = m_service.get(QStringLiteral("/_test/questionnaires")).object();
    // The service keeps exactly one questionnaire, under the id the client stored from the publish
    // reply.
    QCOMPARE(kept.keys(), QStringList{questionnaire->questionnaireId()});
    // The same outcome is reused here; run() resets it first.
    QVERIFY(run(*questionnaire, operation(QStringLiteral("stop")), outcome));
    QVERIFY(outcome.ok);
    const QJsonObject stopped = lastRequest();
    QCOMPARE(stopped.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    QCOMPARE(stopped.value(QStringLiteral("path")).toString(), QStringLiteral("/api/questionnaire/publish/stop"));
    // The stop is a GET whose query carries the four fields in fixed order, with questionnaireid
    // last.
    QCOMPARE(stopped.value(QStringLiteral("query")).toString(),
             QStringLiteral("userid=teacher01&roomid=demo-room&sessionid=%1&questionnaireid=%2")
                 .arg(m_sessionId, questionnaire->questionnaireId()));
}

void tst_QuestionnaireImpl_Service::valuesArriveAsOneFieldEach_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<QString>("questionnaireId");

    QTest::newRow("plain") << "teacher01" << "demo-room" << "q-1.a_b~c";
    // Values containing &, =, +, %, blanks, #, ? or non-ASCII text. Each must arrive as a single
    // field and never split into extra fields or override others.
    QTest::newRow("ampersand and equals") << "a&roomid=evil" << "r=1&x" << "q&questionnaireid=other";
    QTest::newRow("plus, percent and blank") << "a+b" << "100% sure" << "%41 +";
    QTest::newRow("outside ASCII") << "老师" << "教室 1" << "问卷#1?x=2";
}

void tst_QuestionnaireImpl_Service::valuesArriveAsOneFieldEach()
{
    QFETCH(QString, userId);
    QFETCH(QString, roomId);
    QFETCH(QString, questionnaireId);

    // Set before any request, because every request sends these ids.
    CRoomInfo::instance()->setUserId(userId);
    CRoomInfo::instance()->setRoomId(roomId);
    QSharedPointer<QS::Questionnaire> questionnaire = sample();
    // The scripted publish reply hands back the row's id, so that the stop and statistics send
    // that exact value.
    const QString reply = QString::fromUtf8(QJsonDocument(QJsonObject{
        {QStringLiteral("success"), true},
        {QStringLiteral("datas"), QJsonObject{{QStringLiteral("questionnaireId"), questionnaireId}}},
    }).toJson());
    script(scripted(QStringLiteral("raw"), reply));
    Outcome outcome;
    QVERIFY(run(*questionnaire, operation(QStringLiteral("publish")), outcome));
    QVERIFY(outcome.ok);
    QCOMPARE(questionnaire->questionnaireId(), questionnaireId);
    QVERIFY(run(*questionnaire, operation(QStringLiteral("stop")), outcome));
    QVERIFY(run(*questionnaire, operation(QStringLiteral("statistics")), outcome));

    const QJsonArray sent = requests();
    // Three requests: publish, stop, statistics. init() emptied the log before this row.
    QCOMPARE(sent.size(), 3);
    const QJsonObject expected{
        {QStringLiteral("userid"), userId},
        {QStringLiteral("roomid"), roomId},
        {QStringLiteral("sessionid"), m_sessionId},
    };
    // Publish sends the three common fields plus the questionnaire JSON. Stop and statistics send
    // the common fields plus questionnaireid.
    QJsonObject publishFields = expected;
    publishFields.insert(QStringLiteral("questionnaire"), questionnaire->toJson());
    QCOMPARE(sent.at(0).toObject().value(QStringLiteral("fields")).toObject(), publishFields);
    QJsonObject queryFields = expected;
    queryFields.insert(QStringLiteral("questionnaireid"), questionnaireId);
    QCOMPARE(sent.at(1).toObject().value(QStringLiteral("fields")).toObject(), queryFields);
    QCOMPARE(sent.at(2).toObject().value(QStringLiteral("fields")).toObject(), queryFields);
}

void tst_QuestionnaireImpl_Service::replies_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("scanTicks");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    // "kept" when the id of the earlier publish stays.
    QTest::addColumn<QString>("questionnaireId");

    // A sentinel value: the row expects the id from the earlier publish in replies() to remain.
    const QString kept = QStringLiteral("kept");
    const auto raw = [](const char *body) { return scripted(QStringLiteral("raw"), QString::fromUtf8(body)); };

    // Only a JSON boolean true counts as success. The string "true" and the number 1 fail, yet
    // their datas id is still stored. A reply without datas, not JSON, or with HTTP 500 leaves the
    // id empty. A closed connection or no answer keeps the earlier id.
    QTest::newRow("publish: success with an id")
        << "publish" << raw(R"({"success": true, "datas": {"questionnaireId": "Q-7"}})") << 0 << true << kSuccess
        << "Q-7";
    QTest::newRow("publish: success without datas")
        << "publish" << raw(R"({"success": true})") << 0 << true << kSuccess << "";
    QTest::newRow("publish: failure without datas")
        << "publish" << scripted(QStringLiteral("failure")) << 0 << false << kServiceFailure << "";
    QTest::newRow("publish: failure still sets the id")
        << "publish" << raw(R"({"success": false, "datas": {"questionnaireId": "Q-8"}})") << 0 << false
        << kServiceFailure << "Q-8";
    QTest::newRow("publish: success as the string \"true\"")
        << "publish" << raw(R"({"success": "true", "datas": {"questionnaireId": "Q-9"}})") << 0 << false
        << kServiceFailure << "Q-9";
    QTest::newRow("publish: success as the number 1")
        << "publish" << raw(R"({"success": 1, "datas": {"questionnaireId": "Q-10"}})") << 0 << false
        << kServiceFailure << "Q-10";
    QTest::newRow("publish: not JSON") << "publish" << raw("<html>busy</html>") << 0 << false << kServiceFailure << "";
    QTest::newRow("publish: HTTP 500")
        << "publish" << scripted(QStringLiteral("status"), 500) << 0 << false << kServiceFailure << "";
    QTest::newRow("publish: connection closed")
        << "publish" << scripted(QStringLiteral("close")) << 0 << false << kNetworkFailure << kept;
    // 61 scan ticks: after 60 the request still waits, and the 61st ends it with the network
    // failure.
    QTest::newRow("publish: no answer")
        << "publish" << scripted(QStringLiteral("silent")) << 61 << false << kNetworkFailure << kept;

    // An empty reply means nothing is scripted, so the service answers in its default way.
    QTest::newRow("stop: success") << "stop" << QJsonObject() << 0 << true << kSuccess << kept;
    QTest::newRow("stop: failure") << "stop" << scripted(QStringLiteral("failure")) << 0 << false << kServiceFailure
                                   << kept;
    QTest::newRow("stop: success as the number 1")
        << "stop" << raw(R"({"success": 1, "datas": {"submitAnswerViewerCount": 9}})") << 0 << false
        << kServiceFailure << kept;
    QTest::newRow("stop: HTTP 500") << "stop" << scripted(QStringLiteral("status"), 500) << 0 << false
                                    << kServiceFailure << kept;
    QTest::newRow("stop: connection closed")
        << "stop" << scripted(QStringLiteral("close")) << 0 << false << kNetworkFailure << kept;
    QTest::newRow("stop: no answer")
        << "stop" << scripted(QStringLiteral("silent")) << 61 << false << kNetworkFailure << kept;

    QTest::newRow("statistics: success") << "statistics" << QJsonObject() << 0 << true << kSuccess << kept;
    QTest::newRow("statistics: success as the string \"true\"")
        << "statistics" << raw(R"({"success": "true", "datas": {"submitAnswerViewerCount": 9}})") << 0 << false
        << kServiceFailure << kept;
    QTest::newRow("statistics: HTTP 500")
        << "statistics" << scripted(QStringLiteral("status"), 500) << 0 << false << kServiceFailure << kept;
    QTest::newRow("statistics: connection closed")
        << "statistics" << scripted(QStringLiteral("close")) << 0 << false << kNetworkFailure << kept;
    QTest::newRow("statistics: no answer")
        << "statistics" << scripted(QStringLiteral("silent")) << 61 << false << kNetworkFailure << kept;
}

void tst_QuestionnaireImpl_Service::replies()
{
    QFETCH(QString, op);
    QFETCH(QJsonObject, reply);
    QFETCH(int, scanTicks);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QString, questionnaireId);

    QSharedPointer<QS::Questionnaire> questionnaire = sample();
    // Publishing first gives every row a known id, so rows can tell "kept" apart from a replaced
    // or cleared id.
    const QString first = publishedId(*questionnaire);
    QVERIFY(!first.isEmpty());
    // Count 5 marks option 0, so the test can see whether the reply's counts were applied.
    questionnaire->question(0)->option(0)->setSelectedCount(5);
    if (!reply.isEmpty())
        script(reply);

    Outcome outcome;
    if (scanTicks > 0) {
        // No event loop runs between sending and the scans, so only these
        // count: after 60 the request still waits, the 61st ends it.
        operation(op)(*questionnaire, recorder(outcome));
        ::scanTicks(scanTicks - 1);
        QCOMPARE(outcome.calls, 0);
        ::scanTicks(1);
        QCOMPARE(outcome.calls, 1);
        // The request still reaches the service, which holds it.
        QTRY_COMPARE(requests().size(), 2);
    } else {
        QVERIFY(run(*questionnaire, operation(op), outcome));
    }
    QCOMPARE(outcome.ok, ok);
    QCOMPARE(outcome.message, message);
    QCOMPARE(questionnaire->questionnaireId(), questionnaireId == QLatin1String("kept") ? first : questionnaireId);
    // Only a successful stop or statistics reply applies counts; the
    // service's zero counts replace the 5 then.
    const bool applied = ok && op != QLatin1String("publish");
    // For a successful stop or statistics the result is {0, 0}. For every other row, option 0
    // keeps 5 and the result is {5, 0}.
    QCOMPARE(selectedCounts(*questionnaire), (QList<int>{applied ? 0 : 5, 0}));
    // No reply in these rows moves the questionnaire out of QS::Created.
    QCOMPARE(questionnaire->state(), int(QS::Created));

    // The service answers whatever it held; the next request's reply reaches
    // only its own callback.
    m_service.post(QStringLiteral("/_test/questionnaires/reset"), QByteArray());
    Outcome next;
    // outcome.calls must stay 1 after this. The held request, answered by the reset, must not call
    // the earlier callback again, and this reply must not reach it either.
    QVERIFY(run(*questionnaire, operation(QStringLiteral("statistics")), next));
    QCOMPARE(next.calls, 1);
    QCOMPARE(outcome.calls, 1);
}

void tst_QuestionnaireImpl_Service::statistics_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QJsonObject>("answers");
    QTest::addColumn<int>("submitCount");
    QTest::addColumn<QList<int>>("counts");

    // Builds the answers the service will report: a submit count plus per-question "subjects",
    // each with an index and option entries.
    const auto answers = [](int submitted, const char *subjects) {
        return QJsonObject{{QStringLiteral("submitAnswerViewerCount"), submitted},
                           {QStringLiteral("subjects"), QJsonDocument::fromJson(subjects).array()}};
    };
    // Option 0 of question 0 starts at 7, option 1 at 0.
    QTest::newRow("stop applies the counts")
        << "stop" << answers(3, R"([{"index": 0, "options": [{"index": 1, "selectedCount": 2}]}])") << 3
        << QList<int>{7, 2};
    QTest::newRow("statistics apply the counts")
        << "statistics"
        << answers(4, R"([{"index": 0, "options": [{"index": 0, "selectedCount": 1}, {"index": 1, "selectedCount": 3}]}])")
        << 4 << QList<int>{1, 3};
    // A subject index of 2 equals the question count, so the entry is ignored and the counts stay
    // {7, 0}.
    QTest::newRow("subject at the question count")
        << "statistics" << answers(2, R"([{"index": 2, "options": [{"index": 0, "selectedCount": 9}]}])") << 2
        << QList<int>{7, 0};
    QTest::newRow("option past the end")
        << "statistics" << answers(2, R"([{"index": 0, "options": [{"index": 2, "selectedCount": 9}]}])") << 2
        << QList<int>{7, 0};
    // Negative question or option indexes are ignored.
    QTest::newRow("negative indexes")
        << "statistics" << answers(2, R"([{"index": -1, "options": [{"index": 0, "selectedCount": 9}]},
                                          {"index": 0, "options": [{"index": -1, "selectedCount": 9}]}])")
        << 2 << QList<int>{7, 0};
    // Missing indexes read as 0, so the first entry sets question 0, option 0 to 4. The second
    // entry has no selectedCount, so option 1 gets 0. The missing submit count also reads as 0.
    QTest::newRow("missing values read as 0")
        << "statistics" << QJsonObject{{QStringLiteral("subjects"), QJsonDocument::fromJson(
                                            R"([{"options": [{"selectedCount": 4}, {"index": 1}]}])").array()}}
        << 0 << QList<int>{4, 0};
}

void tst_QuestionnaireImpl_Service::statistics()
{
    QFETCH(QString, op);
    QFETCH(QJsonObject, answers);
    QFETCH(int, submitCount);
    QFETCH(QList<int>, counts);

    QSharedPointer<QS::Questionnaire> questionnaire = sample();
    const QString id = publishedId(*questionnaire);
    QVERIFY(!id.isEmpty());
    // Option 0 starts at 7, so unlisted or ignored entries show up as an unchanged 7.
    questionnaire->question(0)->option(0)->setSelectedCount(7);
    // The answers are filed under the id this publish received.
    answers.insert(QStringLiteral("questionnaireId"), id);
    QCOMPARE(m_service.post(QStringLiteral("/_test/questionnaires/answers"), QJsonDocument(answers).toJson())
                 .object()
                 .value(QStringLiteral("ok")),
             QJsonValue(true));

    Outcome outcome;
    QVERIFY(run(*questionnaire, operation(op), outcome));
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.message, kSuccess);
    QCOMPARE(questionnaire->submitCount(), submitCount);
    QCOMPARE(selectedCounts(*questionnaire), counts);
    // Applying counts never adds or drops questions or options, even for out-of-range indexes.
    QCOMPARE(questionnaire->questionCount(), 2);
    QCOMPARE(questionnaire->question(0)->optionCount(), 2);
}

void tst_QuestionnaireImpl_Service::unpublishedSendsAnEmptyId_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");

    QTest::newRow("stop") << "stop" << "/api/questionnaire/publish/stop";
    QTest::newRow("statistics") << "statistics" << "/api/questionnaire/submit/statis";
}

void tst_QuestionnaireImpl_Service::unpublishedSendsAnEmptyId()
{
    QFETCH(QString, op);
    QFETCH(QString, path);

    QSharedPointer<QS::Questionnaire> questionnaire = sample();
    Outcome outcome;
    // The questionnaire was never published, so its id is empty. The request is still sent, and
    // the service answers with a failure.
    QVERIFY(run(*questionnaire, operation(op), outcome));
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.message, kServiceFailure);

    const QJsonObject sent = lastRequest();
    QCOMPARE(sent.value(QStringLiteral("path")).toString(), path);
    // The empty id still goes out as a parameter: at the end of the query and as an empty-string
    // field.
    QVERIFY(sent.value(QStringLiteral("query")).toString().endsWith(QStringLiteral("&questionnaireid=")));
    QCOMPARE(sent.value(QStringLiteral("fields")).toObject().value(QStringLiteral("questionnaireid")),
             QJsonValue(QString()));
}

void tst_QuestionnaireImpl_Service::requestsInFlightKeepTheirCallbacks()
{
    QSharedPointer<QS::Questionnaire> questionnaire = sample();
    QVERIFY(!publishedId(*questionnaire).isEmpty());

    // A manual stop and the broadcast-end stop at once; the first callback
    // starts a statistics request of its own.
    Outcome manual;
    Outcome broadcastEnd;
    Outcome followUp;
    // This callback re-enters the questionnaire and starts a statistics request while its own
    // reply is still being handled.
    questionnaire->stop([&](bool ok, const QString &message) {
        recorder(manual)(ok, message);
        questionnaire->requestStatistics(recorder(followUp));
    });
    // A second stop goes out before the first has been answered, so two stops are in flight at
    // once.
    questionnaire->stop(recorder(broadcastEnd));

    QTRY_COMPARE(followUp.calls, 1);
    QTRY_COMPARE(broadcastEnd.calls, 1);
    QCOMPARE(manual.calls, 1);
    QVERIFY(manual.ok && broadcastEnd.ok && followUp.ok);
    // Four requests: the publish, two stops and the follow-up statistics.
    QCOMPARE(requests().size(), 4);
    // Nothing is left to reach any of them a second time.
    Outcome last;
    // This extra round trip lets any duplicate replies arrive before the totals are checked.
    QVERIFY(run(*questionnaire, operation(QStringLiteral("statistics")), last));
    QCOMPARE(manual.calls + broadcastEnd.calls + followUp.calls, 3);
}

void tst_QuestionnaireImpl_Service::callbackMayHoldTheLastReference()
{
    QSharedPointer<QS::Questionnaire> questionnaire = sample();
    QWeakPointer<QS::Questionnaire> weak = questionnaire;
    int calls = 0;
    bool aliveInCallback = false;
    // The lambda's copy held is then the only strong reference, so it keeps the questionnaire
    // alive after the reset below.
    questionnaire->publish([&calls, &aliveInCallback, held = questionnaire](bool ok, const QString &) {
        ++calls;
        aliveInCallback = ok && !held->questionnaireId().isEmpty();
    });
    questionnaire.reset();
    // Still alive, because the pending callback holds the questionnaire.
    QVERIFY(!weak.isNull());

    QTRY_COMPARE(calls, 1);
    QVERIFY(aliveInCallback);
    // Released once the reply handler has returned, and the questionnaire with it.
    QTRY_VERIFY(weak.isNull());
}

void tst_QuestionnaireImpl_Service::destroyedQuestionnaireGetsNoCallback()
{
    QSharedPointer<QS::Questionnaire> questionnaire = sample();
    QWeakPointer<QS::Questionnaire> weak = questionnaire;
    // A "silent" reply means the service holds the publish unanswered.
    script(scripted(QStringLiteral("silent")));
    int calls = 0;
    questionnaire->publish([&calls](bool, const QString &) { ++calls; });
    // Waits until the service has the request, so it is truly in flight before the reset.
    QTRY_COMPARE(requests().size(), 1);

    questionnaire.reset();
    // The questionnaire is destroyed at once, so the in-flight request holds no strong reference
    // to it.
    QVERIFY(weak.isNull());
    // 61 ticks would end a waiting request with a network failure, but the destroyed
    // questionnaire's callback must not run.
    scanTicks(61);
    QCOMPARE(calls, 0);
}

// Runs the tests with a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(tst_QuestionnaireImpl_Service)
#include "tst_QuestionnaireImpl_Service.moc"
