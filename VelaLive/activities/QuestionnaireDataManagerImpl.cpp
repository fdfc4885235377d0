/*
 * Keeps the program's questionnaires in one list in insertion order and finds them by a linear
 * search on each one's localId(). Loading parses the whole text first, then rebuilds each entry
 * through the questionnaire's own fromJson under a fresh UUID. Saving does the reverse, putting
 * each questionnaire's JSON text back into one object. Lookups that miss hand out new objects that
 * are not stored, rather than null.
 */
#include "QuestionnaireDataManagerImpl.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

bool QuestionnaireDataManagerImpl::addQuestionnaire(const QString &localId,
                                                    QSharedPointer<QS::Questionnaire> questionnaire)
{
    // A null entry would break every later walk over the list.
    if (!questionnaire || find(localId))
        return false;
    // The duplicate check uses the argument, while find and removeQuestionnaire later compare the
    // stored questionnaire's own localId().
    m_questionnaires.append(questionnaire);
    return true;
}

bool QuestionnaireDataManagerImpl::removeQuestionnaire(const QString &localId)
{
    // Only the first match is removed; later entries with the same id stay.
    for (int i = 0; i < m_questionnaires.size(); ++i) {
        if (m_questionnaires.at(i)->localId() == localId) {
            m_questionnaires.removeAt(i);
            return true;
        }
    }
    return false;
}

bool QuestionnaireDataManagerImpl::fromJson(const QString &text, bool append)
{
    // Parsed before anything is replaced: a file that is not a questionnaire
    // file must not cost the presenter the questionnaires in memory.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return false;
    // With append false, a valid object that lacks "questionnaires" still clears the list and
    // returns true.
    if (!append)
        m_questionnaires.clear();

    const QJsonArray entries = document.object().value(QStringLiteral("questionnaires")).toArray();
    for (const QJsonValue &entry : entries) {
        // Ids are not read from the file; each loaded entry gets a new braced UUID, so loading the
        // same file twice gives distinct questionnaires.
        const QString localId = QUuid::createUuid().toString(QUuid::WithBraces);
        QSharedPointer<QS::Questionnaire> questionnaire = QS::createQuestionnaire(localId);
        // An entry that is not an object becomes {}, which parses, so it is added as an empty
        // questionnaire.
        const QString entryText = QString::fromUtf8(QJsonDocument(entry.toObject()).toJson());
        if (questionnaire->fromJson(entryText))
            m_questionnaires.append(questionnaire);
    }
    return true;
}

QString QuestionnaireDataManagerImpl::toJson() const
{
    QJsonArray entries;
    // Only title and subjects are written, so state, service id and counts are not saved.
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : m_questionnaires)
        entries.append(QJsonDocument::fromJson(questionnaire->toJson().toUtf8()).object());
    const QJsonObject object{{QStringLiteral("questionnaires"), entries}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QSharedPointer<QS::Questionnaire> QuestionnaireDataManagerImpl::questionnaire(const QString &localId) const
{
    const QSharedPointer<QS::Questionnaire> stored = find(localId);
    return stored ? stored : QS::createQuestionnaire(localId);
}

QList<QSharedPointer<QS::Questionnaire>> QuestionnaireDataManagerImpl::questionnaires() const
{
    return m_questionnaires;
}

QSharedPointer<QS::Question> QuestionnaireDataManagerImpl::question(const QString &localId, int key) const
{
    const QSharedPointer<QS::Questionnaire> stored = find(localId);
    return stored ? stored->question(key) : QS::createQuestion(QS::Placeholder);
}

QSharedPointer<QS::Option> QuestionnaireDataManagerImpl::option(const QString &localId, int questionKey,
                                                                int optionKey) const
{
    const QSharedPointer<QS::Question> found = question(localId, questionKey);
    // found is null when the key is below the question count but missing from the map.
    return found ? found->option(optionKey) : QS::createOption();
}

bool QuestionnaireDataManagerImpl::contains(const QString &localId) const
{
    return !find(localId).isNull();
}

bool QuestionnaireDataManagerImpl::hasPublished() const
{
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : m_questionnaires) {
        if (questionnaire->state() == QS::Published)
            return true;
    }
    return false;
}

QSharedPointer<QS::Questionnaire> QuestionnaireDataManagerImpl::find(const QString &localId) const
{
    for (const QSharedPointer<QS::Questionnaire> &questionnaire : m_questionnaires) {
        if (questionnaire->localId() == localId)
            return questionnaire;
    }
    return QSharedPointer<QS::Questionnaire>();
}

namespace QS {

QSharedPointer<QuestionnaireDataManager> createQuestionnaireDataManager()
{
    return QSharedPointer<QuestionnaireDataManagerImpl>::create();
}

} // namespace QS
