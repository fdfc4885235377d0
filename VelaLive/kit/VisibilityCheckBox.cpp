/*
 * Draws a check box as one of four pixmaps, picked by checked state and hover. It filters its own
 * events: a press flips the state through setChecked, so toggled and stateChanged still fire, and
 * double-clicks are swallowed.
 */
#include "VisibilityCheckBox.h"

#include <QEvent>
#include <QImage>
#include <QPainter>

namespace {
QPixmap loadImage(const QString &path)
{
    return QPixmap::fromImage(QImage(path));
}
}

VisibilityCheckBox::VisibilityCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , m_checked(loadImage(QStringLiteral(":/newMac/Resources/newMac/visControlunCheck.png")))
    , m_unchecked(loadImage(QStringLiteral(":/newMac/Resources/newMac/visControl.png")))
    , m_checkedHover(loadImage(QStringLiteral(":/newMac/Resources/newMac/visControlunCheck_hover.png")))
    , m_uncheckedHover(loadImage(QStringLiteral(":/newMac/Resources/newMac/visControl_hover.png")))
{
    setMinimumSize(18, 18);
    setStyleSheet(QStringLiteral("outline: none;"));
    // The widget filters its own events, so presses are seen before QCheckBox's handlers run.
    installEventFilter(this);
}

bool VisibilityCheckBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        setChecked(!isChecked());
        // Returning true keeps the press from QCheckBox, which would otherwise toggle the box
        // again on release.
        return true;
    }
    // The second press of a double-click arrives as this event too, and
    // QCheckBox would treat it as a press of its own and click the box.
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QObject::eventFilter(watched, event);
}

void VisibilityCheckBox::enterEvent(QEvent *)
{
    m_hovered = true;
}

void VisibilityCheckBox::leaveEvent(QEvent *)
{
    m_hovered = false;
}

void VisibilityCheckBox::paintEvent(QPaintEvent *)
{
    const QPixmap &image = isChecked() ? (m_hovered ? m_checkedHover : m_checked)
                                       : (m_hovered ? m_uncheckedHover : m_unchecked);
    QPainter painter(this);
    // The pixmap always fills an 18-pixel square at the top left, whatever the widget's size; the
    // minimum size set in the constructor matches it.
    painter.drawPixmap(QRect(0, 0, 18, 18), image);
}
