#pragma once

#include <QSharedPointer>
#include <QString>

namespace QS {

// One answer of a choice question. Made only by createOption and always held
// in a QSharedPointer whose deleter knows the implementation; the destructor
// is neither virtual nor public, so nobody can delete through this interface.
class Option
{
public:
    virtual void setIndex(int index) = 0;
    virtual int index() const = 0;
    virtual void setContent(const QString &content) = 0;
    virtual const QString &content() const = 0;
    virtual void setCorrect(bool correct) = 0;
    virtual bool isCorrect() const = 0;
    // How many viewers chose the option, from the service's statistics.
    virtual void setSelectedCount(int count) = 0;
    virtual int selectedCount() const = 0;

protected:
    ~Option() = default;
};

QSharedPointer<Option> createOption();

} // namespace QS
