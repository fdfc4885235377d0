#include "CModalMessageBox.h"

#include "DesktopComposition.h"
#include "ui_CModalMessageBox.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QPainter>

CModalMessageBox::CModalMessageBox(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::CModalMessageBox>())
    , m_coveredWidget(parent)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    m_dims = isDesktopCompositionEnabled();
    if (m_dims)
        setAttribute(Qt::WA_TranslucentBackground);
}

CModalMessageBox::~CModalMessageBox() = default;

bool CModalMessageBox::setDialog(QDialog *dialog)
{
    if (m_dialog) {
        delete m_dialog.data();
        m_ui->layout->update();
    }
    m_dialog = dialog;
    if (!dialog) {
        updateMask();
        return false;
    }
    // A child of the overlay, so the row's layout places it in the middle,
    // at its own size even when it may grow.
    dialog->setParent(this, dialog->windowFlags() & ~Qt::WindowType_Mask);
    m_ui->layout->addWidget(dialog, 0, Qt::AlignCenter);
    if (!m_dims)
        dialog->installEventFilter(this);
    updateMask();
    return true;
}

bool CModalMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: reading the dialog's pointer casts it to a dialog, which
    // it no longer is while it is being destroyed and still sends events.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && watched == m_dialog)
        updateMask();
    return QWidget::eventFilter(watched, event);
}

void CModalMessageBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void CModalMessageBox::updateMask()
{
    if (m_dims)
        return;
    if (m_dialog)
        setMask(QRegion(m_dialog->geometry()));
    else
        clearMask();
}

int CModalMessageBox::exec()
{
    if (!m_dialog)
        return 0;
    show();
    return m_dialog->exec();
}

void CModalMessageBox::paintEvent(QPaintEvent *)
{
    if (!m_dims)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 0, 150));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(0, 0, width(), height()), 3, 3, Qt::RelativeSize);
}

void CModalMessageBox::closeEvent(QCloseEvent *event)
{
    // The overlay stays until its creator destroys it; closing it cancels the dialog.
    event->ignore();
    if (m_dialog)
        m_dialog->reject();
}

void CModalMessageBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_coveredWidget) {
        move(m_coveredWidget->pos());
        resize(m_coveredWidget->size());
    }
}

void CModalMessageBox::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    repaint();
}
