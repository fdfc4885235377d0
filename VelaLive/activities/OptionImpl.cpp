#include "OptionImpl.h"

void OptionImpl::setIndex(int index)
{
    m_index = index;
}

int OptionImpl::index() const
{
    return m_index;
}

void OptionImpl::setContent(const QString &content)
{
    m_content = content;
}

const QString &OptionImpl::content() const
{
    return m_content;
}

void OptionImpl::setCorrect(bool correct)
{
    m_correct = correct;
}

bool OptionImpl::isCorrect() const
{
    return m_correct;
}

void OptionImpl::setSelectedCount(int count)
{
    m_selectedCount = count;
}

int OptionImpl::selectedCount() const
{
    return m_selectedCount;
}

namespace QS {

QSharedPointer<Option> createOption()
{
    // Made as the implementation, so the shared deleter destroys an
    // OptionImpl although the interface has no virtual destructor.
    return QSharedPointer<OptionImpl>::create();
}

} // namespace QS
