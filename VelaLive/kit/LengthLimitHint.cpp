/*
 * Shows an input's length limit: check lays a CRedFrame over the whole input and puts the message
 * in the label while the length is over the limit, and otherwise hides the frame and clears the
 * label; cut shortens outside text for display.
 */
#include "LengthLimitHint.h"

#include "CRedFrame.h"

#include <QDebug>
#include <QLabel>

LengthLimitHint::LengthLimitHint(QWidget *input, QLabel *label, int maxLength, int rightInset)
    : QObject(input)
    , m_input(input)
    , m_label(label)
    , m_maxLength(maxLength)
    , m_rightInset(rightInset)
{
}

bool LengthLimitHint::check(int length, const QString &message)
{
    // A child of the input: it goes with the input.
    if (!m_frame)
        m_frame = new CRedFrame(m_input, m_rightInset);
    const bool within = length <= m_maxLength;
    if (within) {
        if (m_label)
            m_label->clear();
        m_frame->hide();
        return true;
    }
    // Sized again on each over-limit check, so the frame follows the input's current size.
    m_frame->setGeometry(0, 0, m_input->width(), m_input->height());
    if (m_label)
        m_label->setText(message);
    m_frame->show();
    return false;
}

QString LengthLimitHint::cut(const QString &text, int maxLength, const char *what)
{
    if (text.size() <= maxLength)
        return text;
    int kept = qMax(0, maxLength);
    // Never between the two halves of a surrogate pair.
    if (kept > 0 && text.at(kept - 1).isHighSurrogate())
        --kept;
    qInfo().noquote() << what << "of" << text.size() << "characters cut to" << kept << "where shown";
    return text.left(kept) + QChar(0x2026);
}
