/*
 * Concrete question behind QS::Question, built by createQuestion with a type that is stored as
 * given and never changed afterwards.
 */
#pragma once

#include "QSQuestion.h"

#include <QMap>

class QuestionImpl final : public QS::Question
{
public:
    explicit QuestionImpl(int type);

    int type() const override;
    void insertOption(int key, QSharedPointer<QS::Option> option) override;
    bool removeOption(int key) override;
    QSharedPointer<QS::Option> option(int key) const override;
    QList<QSharedPointer<QS::Option>> options() const override;
    void setTextList(const QStringList &texts) override;
    QStringList textList() const override;
    void setIndex(int index) override;
    int index() const override;
    void setContent(const QString &content) override;
    const QString &content() const override;
    int optionCount() const override;

private:
    int m_type;
    /* Keys are chosen by callers and need not match an option's own index field. */
    QMap<int, QSharedPointer<QS::Option>> m_options;
    int m_index = 0;
    QString m_content;
    QStringList m_textList;
};
