#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CRedFrame;
class QLabel;
class QWidget;

// The length limit of a text input as the presenter sees it: while the text
// is over the limit, the orange frame lies over the input and the hint label
// tells the limit; within it, both are clear. Typing is never blocked. Lives
// as a child of the input; the frame is made on the first check.
class LengthLimitHint : public QObject
{
    Q_OBJECT

public:
    // rightInset: pixels of the input's right edge the frame leaves clear
    // (9 for an input with a vertical scroll bar).
    LengthLimitHint(QWidget *input, QLabel *label, int maxLength, int rightInset);

    // Shows or clears the hint for a text of length characters; message is
    // what the label tells while the text is over the limit. True when the
    // text is within the limit.
    bool check(int length, const QString &message);

    // A text from outside as it may be shown: itself when it has at most
    // maxLength characters, else its first maxLength followed by a mark. A cut
    // is logged with what, the kind of text.
    static QString cut(const QString &text, int maxLength, const char *what);

private:
    QWidget *m_input;
    QPointer<QLabel> m_label;
    int m_maxLength;
    int m_rightInset;
    CRedFrame *m_frame = nullptr;
};
