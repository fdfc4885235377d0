/*
 * Builds the frameless, always-on-top sharing bar and runs its two buttons and its collapse
 * behaviour. The constructor places the bar near the top centre of the first screen and starts a
 * repeating timer, which collapses the bar once it is visible and then stops. setCollapsed is the
 * one place that changes the height and the m_collapsed flag, and paintEvent reads that flag to
 * pick the background picture. The show button toggles m_mainWindowShown, broadcasts it through
 * GEosNotify and redraws its own icon and text from that flag.
 */
#include "desktopShareWidget.h"

#include "GEosObserverScheduler.h"
#include "ui_desktopShareWidget.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

// These are the bar's heights in pixels when open and when shrunk; the collapse delay is in
// milliseconds.
constexpr int kExpandedHeight = 40;
constexpr int kCollapsedHeight = 4;
constexpr int kCollapseDelayMs = 3000;

const char kBackground[] = ":/desktopShare/Resources/desktopShare/new_back.png";
const char kCollapsedBackground[] = ":/desktopShare/Resources/desktopShare/tips_small.png";

// Returns the width of the first screen Qt lists, which Qt keeps as the primary one; the desktop
// widget's width is used only when there are no screens.
int primaryScreenWidth()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.isEmpty())
        return screens.first()->geometry().width();
    return QApplication::desktop()->width();
}

} // namespace

desktopShareWidget::desktopShareWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::desktopShareWidget>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    const int screenWidth = primaryScreenWidth();
    // Closing the bar deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Lets the transparent parts of the background pictures show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setUpButtons();
    // The left edge sits 200 pixels left of centre: on a 1920-wide screen the bar starts at x =
    // 760, at the top edge.
    move(screenWidth / 2 - 200, 0);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // A bar not on screen yet keeps its size until a later tick finds it shown.
        if (!isVisible())
            return;
        setCollapsed(true);
        m_timer->stop();
    });
    // The timer repeats, ticking every three seconds until one tick finds the bar visible.
    m_timer->start(kCollapseDelayMs);
}

desktopShareWidget::~desktopShareWidget()
{
    m_timer->stop();
}

void desktopShareWidget::setUpButtons()
{
    const QString style = QStringLiteral(
        "QToolButton{font-family:HiraginoSansGB-W3;font-size:12px;color:#333333;line-height:12px;"
        "border-radius:4px;border:0px;text-align:center;}"
        "QToolButton:hover{background:#e0f0ff;}"
        "QToolButton:disabled{background:#e0f0ff;}");
    for (QToolButton *button : {static_cast<QToolButton *>(ui->toolButton_stop),
                                static_cast<QToolButton *>(ui->toolButton_show)}) {
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setStyleSheet(style);
    }
    const QString stopIcon = QStringLiteral(":/desktopShare/Resources/desktopShare/close_normal.png");
    ui->toolButton_stop->setIcon(QIcon(stopIcon));
    ui->toolButton_stop->setNormalIcon(stopIcon);
    ui->toolButton_stop->setHoverIcon(QStringLiteral(":/desktopShare/Resources/desktopShare/close_hover.png"));
    ui->toolButton_stop->setText(tr("stop share"));
    // The button starts in the "show" state, which matches the initial false of m_mainWindowShown.
    setShowButtonState(false);
}

void desktopShareWidget::setShowButtonState(bool mainWindowShown)
{
    const QString normal = mainWindowShown ? QStringLiteral(":/desktopShare/Resources/desktopShare/hide_normal.png")
                                           : QStringLiteral(":/desktopShare/Resources/desktopShare/show_normal.png");
    ui->toolButton_show->setIcon(QIcon(normal));
    ui->toolButton_show->setNormalIcon(normal);
    ui->toolButton_show->setHoverIcon(mainWindowShown
                                          ? QStringLiteral(":/desktopShare/Resources/desktopShare/hide_hover.png")
                                          : QStringLiteral(":/desktopShare/Resources/desktopShare/show_hover.png"));
    ui->toolButton_show->setText(mainWindowShown ? tr("hide mainwindow") : tr("show mainwindow"));
}

void desktopShareWidget::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    setFixedHeight(collapsed ? kCollapsedHeight : kExpandedHeight);
}

void desktopShareWidget::on_toolButton_show_clicked()
{
    m_mainWindowShown = !m_mainWindowShown;
    // Sends the new value, so true asks for the main window to be shown.
    GEosNotify("showMainWindow", QVariantList{m_mainWindowShown});
    setShowButtonState(m_mainWindowShown);
}

void desktopShareWidget::on_toolButton_stop_clicked()
{
    GEosNotify("showMainWindow", QVariantList{true});
    // The camera pick that follows replaces the desktop and closes this bar.
    GEosNotify("showVideoDevice", QVariantList());
}

void desktopShareWidget::enterEvent(QEvent *event)
{
    // The height changes only on a real switch between the two states.
    if (m_collapsed)
        setCollapsed(false);
    QWidget::enterEvent(event);
}

void desktopShareWidget::leaveEvent(QEvent *event)
{
    if (!m_collapsed)
        setCollapsed(true);
    QWidget::leaveEvent(event);
}

void desktopShareWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The picture is loaded on each paint and stretched over the whole bar, giving either the thin
    // strip or the full bar according to m_collapsed.
    painter.drawPixmap(rect(), QPixmap(QString::fromLatin1(m_collapsed ? kCollapsedBackground : kBackground)));
}
