#pragma once

#include "QSOption.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

namespace QS {

enum QuestionType {
    SingleChoice = 0,
    MultipleChoice = 1,
    QuestionAndAnswer = 2,
    // What a lookup past the end hands out; never stored.
    Placeholder = 3,
};

// One question. Options are stored under keys of their own, apart from their
// index field: lookups go by key, the JSON carries the index.
class Question
{
public:
    virtual int type() const = 0;
    // Replaces an option already stored under the key.
    virtual void insertOption(int key, QSharedPointer<Option> option) = 0;
    virtual bool removeOption(int key) = 0;
    // Below optionCount: the option under the key, or null. At or past it: a
    // new option that nothing stores.
    virtual QSharedPointer<Option> option(int key) const = 0;
    // In ascending key order.
    virtual QList<QSharedPointer<Option>> options() const = 0;
    virtual void setTextList(const QStringList &texts) = 0;
    virtual QStringList textList() const = 0;
    virtual void setIndex(int index) = 0;
    virtual int index() const = 0;
    virtual void setContent(const QString &content) = 0;
    virtual const QString &content() const = 0;
    virtual int optionCount() const = 0;
    virtual ~Question() = default;
};

QSharedPointer<Question> createQuestion(int type);

} // namespace QS
