/*
 * Value holder behind QS::Option: each setter stores its field as given and each getter returns
 * it, with no checks; fields start at zero, empty and not correct.
 */
#pragma once

#include "QSOption.h"

class OptionImpl final : public QS::Option
{
public:
    void setIndex(int index) override;
    int index() const override;
    void setContent(const QString &content) override;
    const QString &content() const override;
    void setCorrect(bool correct) override;
    bool isCorrect() const override;
    void setSelectedCount(int count) override;
    int selectedCount() const override;

private:
    int m_selectedCount = 0;
    int m_index = 0;
    QString m_content;
    bool m_correct = false;
};
