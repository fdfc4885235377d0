/*
 * Talks to the questionnaire service for one questionnaire. publish posts the questionnaire's
 * JSON, while stop and requestStatistics send GETs with the room and questionnaire ids. Each
 * request keeps its callback under the handle that the request call returns. onHttpReply later
 * finds the callback by that handle, reads the reply's success flag and datas, updates the service
 * id or the counts, and then runs the callback once.
 */
#include "QuestionnaireImpl.h"

#include "CRoomInfo.h"
#include "HttpRequest.h"
#include "ServiceAddress.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTimer>

namespace {

const int kTimeoutSeconds = 60;

QJsonObject replyObject(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

bool isSuccess(const QJsonObject &reply)
{
    // Only the JSON value true counts; 1 or "true" do not.
    return reply.value(QStringLiteral("success")) == QJsonValue(true);
}

QString successMessage()
{
    return QStringLiteral("success");
}

QString serviceFailureMessage()
{
    return QObject::tr("系统异常");
}

QString networkFailureMessage()
{
    return QObject::tr("网络异常");
}

} // namespace

QString QuestionnaireImpl::serviceAddress()
{
    return readServiceAddress("VELALIVE_QUESTIONNAIRE_URL", QStringLiteral("Service/QuestionnaireServer"),
                              QStringLiteral("http://127.0.0.1:18640"));
}

QString QuestionnaireImpl::serviceQuery() const
{
    const CRoomInfo *room = CRoomInfo::instance();
    return QStringLiteral("?userid=%1&roomid=%2&sessionid=%3&questionnaireid=%4")
        .arg(percentEncoded(room->userId()), percentEncoded(room->roomId()), percentEncoded(room->sessionId()),
             percentEncoded(m_questionnaireId));
}

void QuestionnaireImpl::publish(QS::ServiceCallback callback)
{
    const CRoomInfo *room = CRoomInfo::instance();
    // The questionnaire goes as its whole toJson text in the form field questionnaire, next to the
    // room's user, room and session ids.
    const QByteArray body = QStringLiteral("userid=%1&roomid=%2&sessionid=%3&questionnaire=%4")
                                .arg(percentEncoded(room->userId()), percentEncoded(room->roomId()),
                                     percentEncoded(room->sessionId()), percentEncoded(toJson()))
                                .toLatin1();
    const int handle = request(serviceAddress() + QStringLiteral("/api/questionnaire/publish"), PublishRequest,
                               HttpRequest::Post, kTimeoutSeconds, body);
    // The handle is the only link from the reply back to this callback.
    m_callbacks.insert(handle, std::move(callback));
}

void QuestionnaireImpl::stop(QS::ServiceCallback callback)
{
    const int handle = httpGet(serviceAddress() + QStringLiteral("/api/questionnaire/publish/stop") + serviceQuery(),
                               StopRequest, kTimeoutSeconds);
    m_callbacks.insert(handle, std::move(callback));
}

void QuestionnaireImpl::requestStatistics(QS::ServiceCallback callback)
{
    const int handle = httpGet(serviceAddress() + QStringLiteral("/api/questionnaire/submit/statis") + serviceQuery(),
                               StatisticsRequest, kTimeoutSeconds);
    m_callbacks.insert(handle, std::move(callback));
}

void QuestionnaireImpl::onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle)
{
    // Replies with other request ids are ignored, and the callbacks under their handles stay in
    // the table.
    if (requestId != PublishRequest && requestId != StopRequest && requestId != StatisticsRequest)
        return;
    // Out of the table before it runs: it may start the next request.
    QS::ServiceCallback callback = m_callbacks.take(handle);

    bool success = false;
    // Starts as the network failure; a reply that arrived replaces it with the success or the
    // service failure message.
    QString message = networkFailureMessage();
    if (ok) {
        const QJsonObject reply = replyObject(body);
        const QJsonObject datas = reply.value(QStringLiteral("datas")).toObject();
        success = isSuccess(reply);
        // A publish reply sets the service id even when success is false, and sets it empty if
        // datas lacks it. On success, a stop or statistics reply passes its datas to
        // parseStatistics.
        if (requestId == PublishRequest)
            m_questionnaireId = datas.value(QStringLiteral("questionnaireId")).toString();
        else if (success)
            parseStatistics(QString::fromUtf8(QJsonDocument(datas).toJson()));
        message = success ? successMessage() : serviceFailureMessage();
    }

    // Nothing of this questionnaire is touched from here on: the callback may
    // drop the last reference to it.
    if (callback)
        callback(success, message);
    // The callback itself may hold that last reference; it goes once this
    // call has returned.
    QTimer::singleShot(0, [held = std::move(callback)]() mutable { held = nullptr; });
}

void QuestionnaireImpl::parseStatistics(const QString &statistics)
{
    // Text that is not a JSON object sets the submit count to 0 and changes no option.
    const QJsonObject object = QJsonDocument::fromJson(statistics.toUtf8()).object();
    m_submitCount = object.value(QStringLiteral("submitAnswerViewerCount")).toInt();
    const QJsonArray subjects = object.value(QStringLiteral("subjects")).toArray();
    qDebug() << subjects.size();
    for (const QJsonValue &entry : subjects) {
        const QJsonObject subject = entry.toObject();
        qDebug() << subject.size();
        const int index = subject.value(QStringLiteral("index")).toInt();
        qDebug().nospace() << "index = " << index;
        // Subjects are matched to question keys by their index field. An index at or past
        // questionCount gets a placeholder, so its counts go to options that nothing keeps.
        const QSharedPointer<QS::Question> found = question(index);
        if (!found)
            continue;
        const QJsonArray options = subject.value(QStringLiteral("options")).toArray();
        for (const QJsonValue &optionEntry : options) {
            const QJsonObject optionObject = optionEntry.toObject();
            // Option indexes are also used as option keys, which fromJson numbers 0, 1, 2 in file
            // order.
            const QSharedPointer<QS::Option> option =
                found->option(optionObject.value(QStringLiteral("index")).toInt());
            // Null when the key is below the option count but missing from the question's map.
            if (option)
                option->setSelectedCount(optionObject.value(QStringLiteral("selectedCount")).toInt());
        }
    }
}
