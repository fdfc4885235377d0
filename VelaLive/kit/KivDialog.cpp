#include "KivDialog.h"

#include "KivTitleWidget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// The painted white body and blue header show through the dialog and its
// content area. Each rule names its own widget: a bare rule would reach every
// hosted widget too and leave headers, fields and buttons without a
// background of their own (black, in a translucent window).
const QString kDialogBackground = QStringLiteral("KivDialog{background-color: rgba(255, 255, 255, 0);}");
const QString kContentBackground =
    QStringLiteral("QWidget#kivDialogContent{background-color: rgba(255, 255, 255, 0);}");
}

KivDialog::KivDialog(bool flag, QWidget *parent)
    : KivShadowDialog(flag, parent)
    , m_contentLayout(new QVBoxLayout)
{
    auto *container = new QWidget(this);
    auto *containerLayout = new QVBoxLayout(container);
    containerLayout->setSpacing(0);
    containerLayout->setContentsMargins(0, 0, 0, 0);

    m_titleWidget = new KivTitleWidget(this);
    m_titleWidget->setFixedHeight(30);
    m_titleWidget->setMinimizeButtonVisible(false);
    m_titleWidget->setMaximizeButtonVisible(false);
    m_titleWidget->button(2)->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(:/close_hover);border: 0px;border-radius: 0px;}"
                       "\t\t\t\t\t\t\t\t\t\t\t\t   "
                       "QPushButton:hover{border-image: url(:/close)}"));

    m_contentWidget = new QWidget(this);
    m_contentWidget->setObjectName(QStringLiteral("kivDialogContent"));
    m_contentWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_contentWidget->setStyleSheet(kContentBackground);

    containerLayout->addWidget(m_titleWidget);
    containerLayout->addWidget(m_contentWidget);
    setStyleSheet(kDialogBackground);
    addWidget(container);

    connect(m_titleWidget, &KivTitleWidget::showMinimize, this, &QWidget::showMinimized);
    connect(m_titleWidget, &KivTitleWidget::showMaximize, this, &KivDialog::showMaximize);
    connect(m_titleWidget, &KivTitleWidget::closeWidget, this, [this] { QWidget::close(); },
            Qt::DirectConnection);
}

KivDialog::~KivDialog()
{
    // Owned here until setContentWidget installs it; deleting an installed
    // layout also detaches it from the content widget.
    delete m_contentLayout;
}

void KivDialog::setContentWidget(QWidget *widget)
{
    if (!widget)
        return;
    m_contentLayout->addWidget(widget);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentWidget->setLayout(m_contentLayout);
}

void KivDialog::insertTopWidget(QWidget *widget)
{
    if (!widget)
        return;
    m_contentLayout->insertWidget(0, widget);
}

void KivDialog::setTitle(const QString &title)
{
    m_titleWidget->setTitle(QStringLiteral("  ") + title);
}

KivTitleWidget *KivDialog::titleWidget() const
{
    return m_titleWidget;
}

void KivDialog::setIcon(const QPixmap &)
{
    // The kit shows no dialog icon.
}

void KivDialog::showMaximize()
{
    if (m_maximized) {
        setGeometry(m_normalGeometry);
    } else {
        m_normalGeometry = geometry();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
    }
    m_titleWidget->updateMaximizeButton(m_maximized);
    m_maximized = !m_maximized;
}

void KivDialog::updateDialogHeight(int height, int direction)
{
    setFixedHeight(direction == -1 ? this->height() - height : this->height() + height);
}

void KivDialog::closeEvent(QCloseEvent *event)
{
    emit close();
    // QDialog's handler would reject(); the window only hides, and exec() gives 0.
    QWidget::closeEvent(event);
}
