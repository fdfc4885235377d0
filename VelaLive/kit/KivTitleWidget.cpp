/*
 * Provides a title bar with an icon, a title and minimize, maximize and close buttons, and drags
 * its parent window by it. The buttons sit at indices 0, 1 and 2 of m_buttons, which button()
 * hands to other classes. It emits showMaximize on a double-click and closeWidget from the close
 * button. The hosting window does the maximizing and closing, and reports its state back through
 * updateMaximizeButton().
 */
#include "KivTitleWidget.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

KivTitleWidget::KivTitleWidget(QWidget *parent)
    : QFrame(parent)
    , m_window(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(25);
    init();
    // Called after init(), which creates the buttons this indexes.
    setMaximizeButtonVisible(true);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_workAreaHeight = screen->availableGeometry().height();

    // The button hides while its click is handled so that a window closed by
    // it does not keep a pressed-looking button when it is shown again.
    QPushButton *closeButton = m_buttons.at(2);
    // Slots of one signal run in connection order, so hide, closeWidget and show happen in that
    // sequence.
    connect(closeButton, &QPushButton::clicked, closeButton, &QWidget::hide, Qt::DirectConnection);
    connect(closeButton, &QPushButton::clicked, this, &KivTitleWidget::closeWidget);
    connect(closeButton, &QPushButton::clicked, closeButton, &QWidget::show, Qt::DirectConnection);
}

void KivTitleWidget::init()
{
    // Its enter and leave handlers only forward, so it behaves as a plain button.
    class CustomPushButton : public QPushButton
    {
    public:
        using QPushButton::QPushButton;
    };

    m_iconLabel = new QLabel(this);
    m_titleLabel = new QLabel(this);
    m_iconLabel->hide();
    m_titleLabel->hide();
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_titleLabel->setFixedHeight(20);
    m_iconLabel->setAlignment(Qt::AlignCenter);

    auto *leftLayout = new QHBoxLayout;
    leftLayout->addWidget(m_iconLabel);
    leftLayout->addWidget(m_titleLabel);
    leftLayout->setContentsMargins(0, 6, 0, 0);
    leftLayout->setSpacing(10);

    auto *buttonLayout = new QHBoxLayout;
    buttonLayout->setSpacing(0);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    for (const QString &name : {QStringLiteral("minimizeButton"), QStringLiteral("maximizeButton"),
                                QStringLiteral("closeButton")}) {
        auto *button = new CustomPushButton(this);
        button->setFixedSize(38, 30);
        button->setObjectName(name);
        m_buttons.append(button);
        buttonLayout->addWidget(button);
    }

    auto *rightLayout = new QVBoxLayout;
    rightLayout->addLayout(buttonLayout);
    rightLayout->addStretch();
    rightLayout->setSpacing(0);
    rightLayout->setContentsMargins(0, 0, 0, 0);

    m_mainLayout = new QHBoxLayout;
    m_mainLayout->addLayout(leftLayout);
    m_mainLayout->addStretch();
    m_mainLayout->addLayout(rightLayout);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(5, 0, 0, 10);
    setLayout(m_mainLayout);
}

void KivTitleWidget::setTitle(const QString &title)
{
    // The label stays hidden until a title is set.
    m_titleLabel->show();
    m_titleLabel->setText(title);
    m_titleLabel->setStyleSheet(QStringLiteral("color: white; font: 14px;"));
}

void KivTitleWidget::setIcon(const QPixmap &icon, bool visible)
{
    m_iconLabel->setVisible(visible);
    m_iconLabel->setFixedSize(12, 12);
    m_iconLabel->setPixmap(icon.scaled(m_iconLabel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void KivTitleWidget::setMinimizeButtonVisible(bool visible)
{
    m_buttons.at(0)->setVisible(visible);
}

void KivTitleWidget::setMaximizeButtonVisible(bool visible)
{
    m_maximizeEnabled = visible;
    m_buttons.at(1)->setVisible(visible);
}

QPushButton *KivTitleWidget::button(int index) const
{
    // Out-of-range indices give nullptr; callers of button(2) rely on init()'s three buttons.
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void KivTitleWidget::updateMaximizeButton(bool canMaximize)
{
    // KivDialog passes its state before toggling it. On the way to maximized it passes false, so
    // this marks the window maximized and shows the restore images and tooltip.
    m_maximized = !canMaximize;
    QPushButton *maximizeButton = m_buttons.at(1);
    maximizeButton->setToolTip(canMaximize ? QStringLiteral("最大化") : QStringLiteral("还原"));
    const QString state = canMaximize ? QStringLiteral("maximize") : QStringLiteral("restore");
    // The one state word fills all three image paths, for the normal, hover and pressed looks.
    maximizeButton->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(://projClose/%1Normal);}"
                       "QPushButton:hover{border-image:url(://projClose_hover/%2Hover);}"
                       "QPushButton:pressed{border-image:url(://projClose/%3Pressed);}")
            .arg(state, state, state));
}

void KivTitleWidget::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // The press point within the title bar, kept so the window follows the cursor at the same
        // offset.
        m_dragOffset = event->pos();
    }
}

void KivTitleWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    m_pressed = false;
}

void KivTitleWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a double-click with the left button alone, and only while the maximize button is
    // enabled.
    if (event->buttons() == Qt::LeftButton && m_maximizeEnabled) {
        emit showMaximize();
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

void KivTitleWidget::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    // No dragging while maximized, without a left press, or with no parent window.
    if (m_maximized || !m_pressed || !m_window)
        return;

    // Keep the cursor and the window's top edge on the work area so the title
    // bar can always be grabbed again.
    const QPoint global = event->globalPos();
    // With a 1040-pixel work area, a cursor at y 1050 is put back at 1039. The target still uses
    // 1050, and the window's top is capped at 1030.
    if (global.y() >= m_workAreaHeight)
        QCursor::setPos(QCursor::pos().x(), m_workAreaHeight - 1);
    const QPoint target = global - m_dragOffset;
    m_window->move(target.x(), qMin(target.y(), m_workAreaHeight - 10));
}
