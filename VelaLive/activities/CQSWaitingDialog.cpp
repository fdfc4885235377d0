/*
 * Runs a modal, frameless waiting box with a looping frame animation. showDialog sets the text and
 * the first frame at once; after a short delay it starts the frame timer, centres the box on the
 * anchor widget and shows it. hideDialog hides the box and deletes the frame timer, and that null
 * pointer is what cancels a show still pending. A mouse press on the box hides it too, and the
 * next showDialog makes the timer again.
 */
#include "CQSWaitingDialog.h"

#include "ui_CQSWaitingDialog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {
const int kShowDelayMs = 10;
const int kFrameIntervalMs = 111;
const int kFrameCount = 9;
}

CQSWaitingDialog::CQSWaitingDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::WaitingDialog)
    , m_anchor(parent)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QDialog#WaitingDialog{background-color:rgba(0,0,0,50);border-radius:14px;}"));
    setModal(true);
    createFrameTimer();
}

CQSWaitingDialog::~CQSWaitingDialog()
{
    delete m_ui;
}

void CQSWaitingDialog::createFrameTimer()
{
    m_frameTimer = new QTimer(this);
    m_frameTimer->setObjectName(QStringLiteral("frameTimer"));
    connect(m_frameTimer, &QTimer::timeout, this, &CQSWaitingDialog::onTimeout);
}

void CQSWaitingDialog::showFrame()
{
    // The resource names number the frames from 1 to kFrameCount.
    m_ui->icon->setPixmap(
        QPixmap(QStringLiteral(":/Resources/questionnaire_survey/loading/loading_%1.png").arg(m_frame)));
}

void CQSWaitingDialog::showDialog(const QString &text, bool showIcon)
{
    m_ui->label->setText(text);
    m_ui->icon->setVisible(showIcon);
    m_frame = 1;
    showFrame();
    if (!m_frameTimer)
        createFrameTimer();

    // With this as context, the pending call is dropped if the dialog is deleted before the delay
    // runs out.
    QTimer::singleShot(kShowDelayMs, this, [this] {
        // A hideDialog() in the meantime took the timer: stay hidden.
        if (!m_frameTimer)
            return;
        m_frameTimer->start(kFrameIntervalMs);
        // The size must be final before the box is centred.
        if (layout())
            layout()->activate();
        if (m_anchor) {
            // The anchor is taken in screen coordinates, because the dialog is its own window and
            // move() places it on the screen.
            const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
            QRect box = geometry();
            box.moveCenter(anchor.center());
            move(box.topLeft());
        }
        raise();
        show();
    });
}

void CQSWaitingDialog::hideDialog()
{
    hide();
    if (m_frameTimer) {
        m_frameTimer->stop();
        delete m_frameTimer;
        m_frameTimer = nullptr;
    }
}

void CQSWaitingDialog::onTimeout()
{
    // Wraps after the last frame, so the frames run 1 to 9 and back to 1, one every 111 ms.
    ++m_frame;
    if (m_frame > kFrameCount)
        m_frame = 1;
    showFrame();
}

void CQSWaitingDialog::mousePressEvent(QMouseEvent *event)
{
    hideDialog();
    event->accept();
}

void CQSWaitingDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(76, 76, 76));
    painter.setPen(Qt::NoPen);
    // The dark rounded box is painted over the widget, whose translucent background is otherwise
    // left clear.
    painter.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), 4, 4);
}
