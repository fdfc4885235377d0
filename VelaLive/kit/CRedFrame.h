#pragma once

#include <QWidget>

// The orange limit frame laid over a text input whose text passed its
// limit. It takes no mouse input, so clicks reach the input below.
class CRedFrame : public QWidget
{
public:
    // rightInset: pixels kept clear at the right edge (9 leaves room for a
    // vertical scroll bar).
    CRedFrame(QWidget *parent, int rightInset);
    ~CRedFrame() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_rightInset;
};
