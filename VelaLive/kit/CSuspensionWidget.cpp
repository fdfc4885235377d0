/*
 * Shows one line of plain text on a tinted strip and hides the strip whenever its timer times out.
 * showText restarts the timer, or deletes it when keep is set. The next showText then creates a
 * fresh timer at the default 3000 ms, so an interval from setHideInterval lasts only as long as
 * the timer it was set on.
 */
#include "CSuspensionWidget.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

namespace {
const int kHideIntervalMs = 3000;
}

CSuspensionWidget::CSuspensionWidget(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAutoFillBackground(true);

    m_label->setObjectName(QStringLiteral("suspensionWidgetLabel"));
    // Notices carry names of other users: never markup.
    m_label->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout;
    layout->addWidget(m_label, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    setLayout(layout);

    // The selector names this widget's own object, so the background and border reach the strip
    // and not its label.
    setStyleSheet(QStringLiteral("QWidget#suspensionWidget{background-color:#F97979;border:1px solid #FA5B5B;}"));
    setObjectName(QStringLiteral("suspensionWidget"));

    m_hideTimer = createHideTimer();
    connect(m_hideTimer, &QTimer::timeout, this, [] { qDebug() << "timer"; });
}

QTimer *CSuspensionWidget::createHideTimer()
{
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &QWidget::hide);
    timer->setInterval(kHideIntervalMs);
    return timer;
}

void CSuspensionWidget::showText(const QString &text, bool keep)
{
    m_label->setText(text);
    if (!m_hideTimer)
        m_hideTimer = createHideTimer();
    if (m_hideTimer->isActive())
        m_hideTimer->stop();
    // Keeping the text deletes the timer, so setHideInterval and stopHideTimer do nothing until
    // the next showText.
    if (keep) {
        delete m_hideTimer;
        m_hideTimer = nullptr;
    } else {
        m_hideTimer->start();
    }
}

QSize CSuspensionWidget::preferredSize() const
{
    if (m_label->text().isEmpty())
        return QSize();
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(14);
    // A 14-pixel font measures the text, with 46 added for padding. A text 100 pixels wide gives
    // 146 x 42.
    return QSize(QFontMetrics(font).horizontalAdvance(m_label->text()) + 46, 42);
}

void CSuspensionWidget::setHideInterval(int milliseconds)
{
    if (m_hideTimer)
        m_hideTimer->setInterval(milliseconds);
}

void CSuspensionWidget::stopHideTimer()
{
    if (m_hideTimer)
        m_hideTimer->stop();
}

void CSuspensionWidget::paintEvent(QPaintEvent *event)
{
    // Lets the style sheet's background and border show on a plain QWidget.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.end();
    QWidget::paintEvent(event);
}
