/*
 * Concrete manager behind QS::QuestionnaireDataManager, made by createQuestionnaireDataManager. It
 * holds shared pointers, so a caller keeping a questionnaire sees later changes to it and keeps it
 * alive after removal.
 */
#pragma once

#include "QSQuestionnaireDataManager.h"

class QuestionnaireDataManagerImpl final : public QS::QuestionnaireDataManager
{
public:
    bool addQuestionnaire(const QString &localId, QSharedPointer<QS::Questionnaire> questionnaire) override;
    bool removeQuestionnaire(const QString &localId) override;
    bool fromJson(const QString &text, bool append) override;
    QString toJson() const override;
    QSharedPointer<QS::Questionnaire> questionnaire(const QString &localId) const override;
    QList<QSharedPointer<QS::Questionnaire>> questionnaires() const override;
    QSharedPointer<QS::Question> question(const QString &localId, int key) const override;
    QSharedPointer<QS::Option> option(const QString &localId, int questionKey, int optionKey) const override;
    bool contains(const QString &localId) const override;
    bool hasPublished() const override;

private:
    // The first stored questionnaire with that local id, or null.
    QSharedPointer<QS::Questionnaire> find(const QString &localId) const;

    // The insertion order is the order of questionnaires() and of the saved file.
    QList<QSharedPointer<QS::Questionnaire>> m_questionnaires;
};
