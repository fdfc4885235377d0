#pragma once

#include "QSQuestionnaire.h"

#include <QList>
#include <QSharedPointer>
#include <QString>

namespace QS {

// Every questionnaire of the running program, in the order they were added.
class QuestionnaireDataManager
{
public:
    // False, and nothing stored, when a stored questionnaire has that local id.
    virtual bool addQuestionnaire(const QString &localId, QSharedPointer<Questionnaire> questionnaire) = 0;
    virtual bool removeQuestionnaire(const QString &localId) = 0;
    // Reads the text of a ".qs" file; each questionnaire gets a new local id.
    // Text that is not a JSON object returns false and changes nothing.
    virtual bool fromJson(const QString &text, bool append) = 0;
    // The ".qs" file text: {"questionnaires": [...]}, indented.
    virtual QString toJson() const = 0;
    // An unknown id gives a new, empty questionnaire with that id, not stored.
    virtual QSharedPointer<Questionnaire> questionnaire(const QString &localId) const = 0;
    virtual QList<QSharedPointer<Questionnaire>> questionnaires() const = 0;
    // An unknown id gives a new placeholder question.
    virtual QSharedPointer<Question> question(const QString &localId, int key) const = 0;
    // A null question gives a new, empty option.
    virtual QSharedPointer<Option> option(const QString &localId, int questionKey, int optionKey) const = 0;
    virtual bool contains(const QString &localId) const = 0;
    // Whether any stored questionnaire is published now.
    virtual bool hasPublished() const = 0;
    virtual ~QuestionnaireDataManager() = default;
};

QSharedPointer<QuestionnaireDataManager> createQuestionnaireDataManager();

} // namespace QS
