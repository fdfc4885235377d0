#pragma once

#include "QSQuestion.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

#include <functional>

namespace QS {

enum QuestionnaireState {
    Created = 0, // never published since the last save
    Published = 1,
    Stopped = 2,
};

// Outcome of a request to the questionnaire service, on the GUI thread.
using ServiceCallback = std::function<void(bool ok, const QString &message)>;

// One questionnaire: title, questions under keys of their own, the local id
// that never leaves the program, the service's id and the answer counts.
class Questionnaire
{
public:
    // Replaces a question already stored under the key.
    virtual void insertQuestion(int key, QSharedPointer<Question> question) = 0;
    virtual bool removeQuestion(int key) = 0;
    virtual void clearQuestions() = 0;
    // Below questionCount: the question under the key, or null. At or past
    // it: a new placeholder question that nothing stores.
    virtual QSharedPointer<Question> question(int key) const = 0;
    // In ascending key order.
    virtual QList<QSharedPointer<Question>> questions() const = 0;
    virtual const QString &localId() const = 0;
    virtual void setLocalId(const QString &id) = 0;
    virtual const QString &questionnaireId() const = 0;
    virtual void setState(int state) = 0;
    virtual int state() const = 0;
    virtual void setTitle(const QString &title) = 0;
    virtual const QString &title() const = 0;
    // Reads a questionnaire object, appending its questions; false only for
    // text that is not JSON.
    virtual bool fromJson(const QString &text) = 0;
    // Indented JSON with "title" and "subjects".
    virtual QString toJson() const = 0;
    virtual int questionCount() const = 0;
    virtual int submitCount() const = 0;
    // Requests to the questionnaire service; each returns at once and calls
    // its own callback once with the outcome, unless the questionnaire is
    // destroyed first.
    virtual void publish(ServiceCallback callback) = 0;
    virtual void stop(ServiceCallback callback) = 0;
    virtual void requestStatistics(ServiceCallback callback) = 0;
    virtual ~Questionnaire() = default;
};

QSharedPointer<Questionnaire> createQuestionnaire(const QString &localId);

} // namespace QS
