#pragma once

#include <QPushButton>

// A line-width button of a drawing tool's pop-up: the picture of line 1, 2 or 3.
class VelaRunoDocLineBtn : public QPushButton
{
    Q_OBJECT

public:
    explicit VelaRunoDocLineBtn(int index, QWidget *parent = nullptr);

    int index() const { return m_index; }

private:
    int m_index;
};
