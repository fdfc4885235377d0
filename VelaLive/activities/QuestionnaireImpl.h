#pragma once

#include "CHttpBase.h"
#include "QSQuestionnaire.h"

#include <QHash>
#include <QMap>

class QuestionnaireImpl final : public QS::Questionnaire, public CHttpBase
{
public:
    // Request ids of the questionnaire service.
    enum RequestId { PublishRequest = 18, StopRequest = 19, StatisticsRequest = 20 };

    explicit QuestionnaireImpl(const QString &localId);

    void insertQuestion(int key, QSharedPointer<QS::Question> question) override;
    bool removeQuestion(int key) override;
    void clearQuestions() override;
    QSharedPointer<QS::Question> question(int key) const override;
    QList<QSharedPointer<QS::Question>> questions() const override;
    const QString &localId() const override;
    void setLocalId(const QString &id) override;
    const QString &questionnaireId() const override;
    void setState(int state) override;
    int state() const override;
    void setTitle(const QString &title) override;
    const QString &title() const override;
    bool fromJson(const QString &text) override;
    QString toJson() const override;
    int questionCount() const override;
    int submitCount() const override;
    void publish(QS::ServiceCallback callback) override;
    void stop(QS::ServiceCallback callback) override;
    void requestStatistics(QS::ServiceCallback callback) override;

    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override;
    // Applies a statistics object: the submit count and the selected count of
    // every option it names.
    void parseStatistics(const QString &statistics);

private:
    // Base address of the questionnaire service, read at every request.
    static QString serviceAddress();
    // "?userid=...&questionnaireid=..." of the stop and statistics requests.
    QString serviceQuery() const;

    int m_submitCount = 0;
    QString m_title;
    QString m_localId;
    QString m_questionnaireId;
    int m_state = QS::Created;
    QMap<int, QSharedPointer<QS::Question>> m_questions;
    // The callback of each request in flight, under its reply handle.
    QHash<qint64, QS::ServiceCallback> m_callbacks;
};
