/*
 * A QTextEdit whose press handler sets the ignore flag on right presses and then still runs the
 * base handler for every button.
 */
#include "myTextEdit.h"

#include <QMouseEvent>

myTextEdit::myTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
}

void myTextEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        event->ignore();
    QTextEdit::mousePressEvent(event);
}
