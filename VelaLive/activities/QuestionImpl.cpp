/*
 * Stores a question's type, index, content, text list and options, the options in a key-ordered
 * map. A lookup at or past the option count hands out a new option that nothing keeps.
 */
#include "QuestionImpl.h"

QuestionImpl::QuestionImpl(int type)
    : m_type(type)
{
}

int QuestionImpl::type() const
{
    return m_type;
}

void QuestionImpl::insertOption(int key, QSharedPointer<QS::Option> option)
{
    m_options.insert(key, option);
}

bool QuestionImpl::removeOption(int key)
{
    return m_options.remove(key) > 0;
}

QSharedPointer<QS::Option> QuestionImpl::option(int key) const
{
    // Keys may be sparse after removeOption. With keys 0 and 2 the count is 2, so key 1 gives null
    // and key 2 gives a new option, not the stored one.
    if (key >= optionCount())
        return QS::createOption();
    return m_options.value(key);
}

QList<QSharedPointer<QS::Option>> QuestionImpl::options() const
{
    return m_options.values();
}

void QuestionImpl::setTextList(const QStringList &texts)
{
    m_textList = texts;
}

QStringList QuestionImpl::textList() const
{
    return m_textList;
}

void QuestionImpl::setIndex(int index)
{
    m_index = index;
}

int QuestionImpl::index() const
{
    return m_index;
}

void QuestionImpl::setContent(const QString &content)
{
    m_content = content;
}

const QString &QuestionImpl::content() const
{
    return m_content;
}

int QuestionImpl::optionCount() const
{
    return m_options.size();
}

namespace QS {

QSharedPointer<Question> createQuestion(int type)
{
    return QSharedPointer<QuestionImpl>::create(type);
}

} // namespace QS
