#pragma once

#include <QTextEdit>

// The read-only text view of a question: a right-button press is marked
// ignored before the text edit handles it.
class myTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit myTextEdit(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
