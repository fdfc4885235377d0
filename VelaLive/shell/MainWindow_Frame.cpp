/*
 * Runs the main window's frame: its three size states (mini client, normal, maximised), the
 * title-strip buttons, the mini client that slides away at the screen top, the layout menu and
 * resize handling. Every size change first updates m_sizeState and m_lastSizeState, then calls
 * applyWindowState, which turns the state into width limits, the topmost flag and a geometry.
 * Resizes, moves and window-state changes post the render widget's global rectangle on the bus as
 * "refreshMaskData". Resizes also restart the 200 ms m_delayResizeTimer; slotDelayResize stops it
 * and reapplies the base resolution and the render window.
 */
#include "MainWindow.h"

#include "CPreviewBase.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "CStatusBar.h"
#include "CSuspensionWidget.h"
#include "CSystemSettingWindow.h"
#include "CBroadcastEngine.h"
#include "GEosObserverScheduler.h"
#include "ITemplateBase.h"
#include "VelaRunoMessage.h"
#include "WindowPlacement.h"
#include "ui_MainWindow.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QRadioButton>
#include <QScreen>
#include <QWidgetAction>

bool MainWindow::isShowMini() const
{
    return m_bShowMini;
}

int MainWindow::sizeState() const
{
    return m_sizeState;
}

// Turns m_sizeState into a frame: 0 is a 320 px wide topmost strip, 1 a window at least 1200 px
// wide, 2 the whole screen. A value outside 0..2 returns before the caption, flags or geometry
// change. show() runs last, so each state ends with the window visible.
void MainWindow::applyWindowState()
{
    const QRect screen = this->screen()->geometry();
    if (m_sizeState < 0 || m_sizeState > 2)
        return;
    removeWindowCaption(this);
    if (m_sizeState == 0) {
        setMinimumWidth(320);
        setMaximumWidth(320);
        ui->toolButtonMaxSize->hide();
        const int w = qMin(320, screen.width());
        const int h = qMin(700, screen.height());
        setWindowTopMost(this, true);
        // The strip sits 370 px left of the screen's right edge, leaving 50 px beside a 320 px
        // window, and is centred vertically: on a 1920x1080 screen at 0,0 it gets (1550, 190, 320,
        // 700).
        setGeometry(screen.x() + screen.width() - 370, screen.y() + (screen.height() - h) / 2, w, h);
    } else {
        setMaximumWidth(QWIDGETSIZE_MAX);
        setMinimumWidth(1200);
        setWindowTopMost(this, false);
        if (m_sizeState == 1 && m_normalGeometryBeforeMini.isValid()) {
            // Back from the mini client: the window the presenter had.
            setGeometry(m_normalGeometryBeforeMini);
            // The saved rectangle is used once; clearing it makes a later normal state centre the
            // window again.
            m_normalGeometryBeforeMini = QRect();
        } else if (m_sizeState == 1) {
            // Centred and capped to the screen: 1920x1080 gives (360, 190, 1200, 700).
            const int w = qMin(1200, screen.width());
            const int h = qMin(700, screen.height());
            setGeometry(screen.x() + (screen.width() - w) / 2, screen.y() + (screen.height() - h) / 2, w, h);
        } else {
            // geometry() is the full screen, taskbar area included, unlike availableGeometry().
            setGeometry(screen);
        }
    }
    show();
}

void MainWindow::on_toolButtonMaxSize_clicked()
{
    // Only state 1 goes to maximised; 2, and also 0, go back to normal.
    if (m_sizeState == 1) {
        m_lastSizeState = 1;
        m_sizeState = 2;
        setMaxBtnIcon(false);
    } else {
        m_lastSizeState = 2;
        m_sizeState = 1;
        setMaxBtnIcon(true);
    }
    applyWindowState();
    // A fixed 460x50 box whose middle is 40 px left of the window's middle: a 1200 px window puts
    // it at x 330.
    if (m_pSuspensionWidget->isVisible())
        m_pSuspensionWidget->setGeometry(width() / 2 - 270, 43, 460, 50);
    GEosNotifyValue("showMax", QVariant());
}

void MainWindow::setMaxBtnIcon(bool bIsShowMax)
{
    const QString name = bIsShowMax ? QStringLiteral("max") : QStringLiteral("restore");
    // The mini-client button is only ever shown here, and only when going back to normal with a
    // template type above 1; this function never hides it.
    if (bIsShowMax && CRoomInfo::instance()->templateType() > 1)
        ui->miniClientBtn->setVisible(true);
    // %1 fills both the plain and the hover image, so "max" also selects "max_hover".
    ui->toolButtonMaxSize->setStyleSheet(QStringLiteral("QToolButton{border-image: url(:/newMac/%1);}\t\t\t\t\t\t\t   \t"
                                                        "QToolButton:hover{border-image:url(:/newMac/%1_hover)}")
                                             .arg(name));
}

void MainWindow::minimiseWindow()
{
    showMinimized();
    if (m_pSuspensionWidget->isVisible())
        m_pSuspensionWidget->setGeometry(width() / 2 - 270, 43, 460, 50);
    repaint();
}

void MainWindow::on_toolButtonMinSize_clicked()
{
    minimiseWindow();
}

void MainWindow::on_toolButtonClose_clicked()
{
    close();
}

void MainWindow::slotShowMainWindows(QVariantList args)
{
    // args[0] true shows the window normally, false minimises it; an empty list changes nothing.
    if (args.isEmpty())
        return;
    if (!args.at(0).toBool()) {
        minimiseWindow();
        return;
    }
    showNormal();
    repaint();
}

void MainWindow::refreshMainWindow()
{
    repaint();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    repaint();
}

void MainWindow::on_miniClientBtn_clicked()
{
    // Leaving the mini client restores the state it replaced; entering records the current state
    // so leaving can return to it.
    const bool leaving = m_sizeState == 0;
    if (leaving) {
        m_sizeState = m_lastSizeState;
        m_lastSizeState = 0;
    } else {
        m_lastSizeState = m_sizeState;
        m_sizeState = 0;
        // Only a normal window's geometry is kept; coming from maximised clears it, so
        // applyWindowState's one-shot restore cannot reuse an older rectangle.
        m_normalGeometryBeforeMini = m_lastSizeState == 1 ? geometry() : QRect();
    }
    qDebug() << "m_bShowMini = " << m_bShowMini;
    // These three lines read m_bShowMini before it flips below, so they see the old value:
    // entering passes false and hides the title labels, leaving passes true and shows them.
    if (m_pTemplate)
        m_pTemplate->setFullMode(m_bShowMini);
    ui->label_5->setVisible(m_bShowMini);
    ui->labelRoomName->setVisible(m_bShowMini);
    if (leaving) {
        m_bShowMini = false;
        ui->statusBar->setInfoLabelsVisible(true);
        ui->statusBar->setNarrow(false);
        ui->toolButtonMaxSize->setVisible(true);
        GEosNotify("updateGLWidget", QVariantList());
        // The paint widget is shown 50 ms after the GL-widget update is requested, from a
        // single-shot timer owned by this window.
        QTimer::singleShot(50, this, [] { GEosNotify("showPaintWidget", QVariantList{true}); });
    } else {
        m_bShowMini = true;
        ui->statusBar->setInfoLabelsVisible(false);
        ui->statusBar->setNarrow(true);
        GEosNotify("showPaintWidget", QVariantList{false});
    }
    applyWindowState();
}

// A mini client pushed against the top of the screen slides up to a 5 px
// strip when the pointer leaves it, and back when the pointer returns.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Acts only on events for the window itself, in mini mode, with its top at or above the
    // screen's top; after sliding up the top is negative, so the Enter that follows still matches.
    if (watched == this && m_bShowMini && y() <= 0) {
        QPoint target;
        bool slide = false;
        if (event->type() == QEvent::Leave) {
            // 5 - height keeps a 5 px strip on screen: a 700 px window moves to y -695.
            target = QPoint(x(), 5 - height());
            slide = true;
        } else if (event->type() == QEvent::Enter || event->type() == QEvent::WindowActivate) {
            target = QPoint(x(), 0);
            slide = true;
        }
        if (slide) {
            // Parented to the window and deleted when it stops, so overlapping slides leave
            // nothing behind. The event is always passed on below.
            auto* animation = new QPropertyAnimation(this, "pos", this);
            animation->setDuration(100);
            animation->setStartValue(pos());
            animation->setEndValue(target);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::postRefreshMaskData(const char* where)
{
    // Zeros are sent when there is no template, no render widget, or the render widget has no
    // parent.
    int x = 0, y = 0, w = 0, h = 0;
    QWidget* render = m_pTemplate ? m_pTemplate->renderWidget() : nullptr;
    if (render && render->parentWidget()) {
        const QPoint point = mapToGlobal(render->pos());
        x = point.x();
        y = point.y();
        w = render->width();
        h = render->height();
    }
    if (where)
        qDebug() << where << QPoint(x, y) << w << h;
    // The list is a leading false, then x, y, width and height in global coordinates.
    GEosNotify("refreshMaskData", QVariantList{false, x, y, w, h});
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_delayResizeTimer.stop();
    // Restarting on each resize means a drag of many resizes ends in one timeout, 200 ms after the
    // last.
    m_delayResizeTimer.start(200);
    postRefreshMaskData("MainWindow::resizeEvent");
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    // Passing no label keeps the frequent move events out of the debug log.
    postRefreshMaskData(nullptr);
    QMainWindow::moveEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    qDebug() << event->type();
    const Qt::WindowStates state = windowState();
    // Posts only when the state is exactly normal or includes minimised; a change to maximised
    // alone does not post here.
    if (state == Qt::WindowNoState || state.testFlag(Qt::WindowMinimized))
        postRefreshMaskData("MainWindow::changeEvent");
}

void MainWindow::slotResizeRenderSize(QVariantList)
{
    m_delayResizeTimer.stop();
    m_delayResizeTimer.start(200);
}

void MainWindow::slotDelayResize()
{
    // Stopping first keeps the timer from firing again if it repeats; the base resolution is set
    // before the render window is reattached.
    m_delayResizeTimer.stop();
    applyBaseResolution();
    if (!m_pTemplate)
        return;
    if (auto* preview = qobject_cast<CPreviewBase*>(m_pTemplate->renderWidget()))
        preview->slotSetRenderWindow();
}

void MainWindow::applyBaseResolution()
{
    const QString proportion =
        CSettings::instance()->value(QStringLiteral("EncodeParam/Proportion"), QStringLiteral("43")).toString();
    // "43" gives 960x720; any other value, "custom" included, starts from 1280x720.
    QString size = proportion == QLatin1String("43") ? QStringLiteral("960x720") : QStringLiteral("1280x720");
    if (proportion == QLatin1String("custom")) {
        const QString custom =
            CSettings::instance()->value(QStringLiteral("EncodeParam/CustomResolution"), QString()).toString();
        if (!custom.isEmpty())
            size = custom;
    }
    // The text is split at 'x': "1600x900" gives 1600 and 900; a value without 'x' gives a height
    // of 0. A missing engine leaves the resolution as it is.
    const int w = size.section(QLatin1Char('x'), 0, 0).toInt();
    const int h = size.section(QLatin1Char('x'), 1, 1).toInt();
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setBaseResolution(w, h);
}

void MainWindow::initLayoutMenu()
{
    m_layoutMenu.setFixedWidth(96);
    m_layoutMenu.setObjectName(QStringLiteral("AnnocementMore"));
    m_pDocLayoutBtn = new QRadioButton(QObject::tr("docLayout"), this);
    m_pVideoLayoutBtn = new QRadioButton(QObject::tr("vedioLayout"), this);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // Each entry ties a radio button to its menu row and to the layout number it stores: documents
    // 0, video 1.
    const struct {
        QRadioButton* button;
        const char* rowName;
        const char* rowStyle;
        int layout;
    } entries[] = {
        {m_pDocLayoutBtn, "menuWidget", "QWidget:hover{ \t\tbackground:#e7f2fa; \t}}", 0},
        {m_pVideoLayoutBtn, "menuWidgetlast", "QWidget:hover{ \t\tbackground:#e7f2fa;\t}}", 1},
    };
    for (const auto& entry : entries) {
        group->addButton(entry.button);
        entry.button->setObjectName(QStringLiteral("webLayoutMenu"));
        entry.button->setFocusPolicy(Qt::NoFocus);
        entry.button->setFixedHeight(28);
        auto* row = new QWidget(&m_layoutMenu);
        row->setObjectName(QLatin1String(entry.rowName));
        row->setFixedSize(92, 30);
        row->setStyleSheet(QLatin1String(entry.rowStyle));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(6, 2, 6, 2);
        rowLayout->addWidget(entry.button);
        auto* action = new QWidgetAction(&m_layoutMenu);
        action->setDefaultWidget(row);
        m_layoutMenu.addAction(action);
        const int layout = entry.layout;
        // A click closes the menu, stores the layout and asks for the layout change.
        connect(entry.button, &QRadioButton::clicked, this, [this, layout] {
            m_layoutMenu.close();
            CRoomInfo::instance()->setLayoutVideoMain(layout);
            VelaRunoMessageChangeLayout(false);
        });
    }
    // The default is checked and stored without the change request a click would send.
    m_pDocLayoutBtn->setChecked(true);
    CRoomInfo::instance()->setLayoutVideoMain(0);
    // Runs after the rows exist, since fitLayoutMenu reads each row's layout margins through the
    // button's parent.
    fitLayoutMenu();
}

// The rows keep their 92 pixels unless an entry's text needs more (a longer
// translation): then every row and the menu widen, and no entry is cut.
void MainWindow::fitLayoutMenu()
{
    int rowWidth = 92;
    for (QRadioButton* button : {m_pDocLayoutBtn, m_pVideoLayoutBtn}) {
        button->ensurePolished();
        const QMargins margins = button->parentWidget()->layout()->contentsMargins();
        // A button hinting 100 px with 6 px margins on each side makes every row 112 px and the
        // menu 116 px.
        rowWidth = qMax(rowWidth, button->sizeHint().width() + margins.left() + margins.right());
    }
    for (QRadioButton* button : {m_pDocLayoutBtn, m_pVideoLayoutBtn})
        button->parentWidget()->setFixedSize(rowWidth, 30);
    m_layoutMenu.setFixedWidth(rowWidth + 4);
}

void MainWindow::on_toolButtonChangeLayout_clicked()
{
    // exec blocks until the menu closes; it opens 25 px left of and 40 px below the button's
    // top-left corner.
    m_layoutMenu.exec(ui->toolButtonChangeLayout->mapToGlobal(QPoint(-25, 40)));
}

void MainWindow::on_toolButtonLiveSetting_clicked()
{
    // A modal dialog on the stack, destroyed when exec returns.
    CSystemSettingWindow settings(this);
    settings.setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    settings.setAttribute(Qt::WA_TranslucentBackground);
    settings.exec();
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    qDebug() << event->key();
    // Escape is swallowed here and never reaches the base class.
    if (event->key() == Qt::Key_Escape)
        return;
    QMainWindow::keyPressEvent(event);
}

void MainWindow::paintEvent(QPaintEvent*)
{
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    QMainWindow::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    QMainWindow::mouseMoveEvent(event);
}
