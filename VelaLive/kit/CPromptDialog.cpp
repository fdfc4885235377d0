/*
 * Builds a fixed 290 x 120 notice window with a title bar and wrapped plain text, and slides it up
 * into the bottom-right corner of the primary screen's available area. It closes when its close
 * timer fires. The constructor creates that timer without starting it, and startCloseTimer starts
 * it. closeAnimation drops the timer and closes the window, so a later startCloseTimer makes a
 * fresh timer.
 */
#include "CPromptDialog.h"

#include "KivTitleWidget.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const int kCloseDelayMs = 3000;

QRect availableArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the area is an empty rectangle, so the positions below are counted
    // from the origin.
    return screen ? screen->availableGeometry() : QRect();
}
}

CPromptDialog::CPromptDialog(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_titleWidget = new KivTitleWidget(this);
    m_titleWidget->setIcon(QPixmap(QStringLiteral(":/res/Resources/VelaLive.ico")), true);
    m_titleWidget->setFixedHeight(30);
    m_titleWidget->setTitle(QObject::tr("Live"));

    // The text takes the window's height below the title bar and wraps, so
    // a sentence wider than the window is shown whole.
    m_textLabel = new QLabel(this);
    m_textLabel->setFixedSize(290, 120 - 30);
    m_textLabel->setStyleSheet(QStringLiteral("font-size:14px;color:#333333; background:white;"));
    m_textLabel->setAlignment(Qt::AlignCenter);
    // Plain text, so any markup in a message shows as typed.
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setWordWrap(true);
    m_textLabel->setContentsMargins(12, 0, 12, 0);

    layout->addWidget(m_titleWidget);
    layout->addWidget(m_textLabel);
    setLayout(layout);
    setFixedSize(290, 120);

    m_titleWidget->button(2)->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(:/close_hover);border: 0px;border-radius: 0px;}"
                       "                           "
                       "QPushButton:hover{border-image: url(:/close)}"));
    m_titleWidget->setMinimizeButtonVisible(false);
    m_titleWidget->setMaximizeButtonVisible(false);
    m_titleWidget->setStyleSheet(QStringLiteral("background-color:rgb(76,165,241);"));
    connect(m_titleWidget, &KivTitleWidget::closeWidget, this, &QWidget::close);

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QRect area = availableArea();
    // The window starts 20 pixels left of its final column and just below the available area,
    // worked out from the area's width and height only, so slideIn moves it up and right into
    // view.
    move(area.width() - width() - 20, area.height());
    slideIn();

    m_closeTimer = createCloseTimer();
}

QTimer *CPromptDialog::createCloseTimer()
{
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CPromptDialog::closeAnimation);
    return timer;
}

void CPromptDialog::setText(const QString &text)
{
    m_textLabel->setText(text);
}

void CPromptDialog::startCloseTimer()
{
    if (!m_closeTimer)
        m_closeTimer = createCloseTimer();
    m_closeTimer->start(kCloseDelayMs);
}

void CPromptDialog::slideIn()
{
    // The size is fixed again so the end point below matches the window's real size.
    setFixedSize(290, 120);
    if (!m_slideAnimation)
        m_slideAnimation = new QPropertyAnimation(this, "pos", this);
    const QRect area = availableArea();
    m_slideAnimation->setDuration(100);
    m_slideAnimation->setStartValue(pos());
    // With a 1920 x 1040 area the window ends at (1630, 920).
    m_slideAnimation->setEndValue(QPoint(area.width() - width(), area.height() - height()));
    m_slideAnimation->start();
}

void CPromptDialog::closeAnimation()
{
    if (m_closeTimer) {
        m_closeTimer->stop();
        // Disconnected first so the dying timer can no longer reach this slot.
        disconnect(m_closeTimer, nullptr, this, nullptr);
        // Usually called from the timer's own time-out.
        m_closeTimer->deleteLater();
        // Set to null so startCloseTimer creates a new timer next time.
        m_closeTimer = nullptr;
    }
    close();
}
