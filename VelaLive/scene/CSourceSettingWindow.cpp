/*
 * Shows one source's editing rows in a frameless dialog. The controller builds the widgets and the
 * preview; showSourceProperties places each widget in the grid at its cell, sizes it by its class
 * and then sets the window height. The ok/cancel bar appears only outside document mode and only
 * for a source the controller created; without the bar, the window shrinks to its rows, and does
 * so again whenever the layout asks. Cancel, and closing outside document mode, remove a source
 * the controller created, while ok keeps it. A camera device change rebuilds everything through
 * refreshProperties.
 */
#include "CSourceSettingWindow.h"

#include "ui_CSourceSettingWindow.h"

#include "CRoomInfo.h"
#include "CSourceSettingController.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Sizes a grid widget by its class; the first matching class wins.
void sizeRowWidget(QWidget *widget)
{
    if (qobject_cast<QComboBox *>(widget)) {
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        widget->setFixedSize(170, 24);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setFixedSize(60, 24);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (qobject_cast<QPushButton *>(widget)) {
        widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        widget->setFixedSize(60, 24);
    } else if (qobject_cast<QCheckBox *>(widget)) {
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else if (qobject_cast<QSpinBox *>(widget)) {
        widget->setFixedSize(170, 24);
    }
}

} // namespace

CSourceSettingWindow::CSourceSettingWindow(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::CSourceSettingWindow>())
{
    m_ui->setupUi(this);
    // The controller has no QObject parent, so the unique_ptr owns it, while the widgets it makes
    // are children of this dialog, which is passed as their owner.
    m_controller = std::make_unique<CSourceSettingController>(nullptr, this);
    // Direct: the rebuild runs inside the camera editor's device change.
    connect(m_controller.get(), &CSourceSettingController::signalUpdateProperties, this,
            [this] { refreshProperties(); });
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    connect(m_ui->closeBtn, &QPushButton::clicked, this, &QWidget::close);
    setStyleSheet(CSourceSettingController::windowStyleSheet());
    setObjectName(QStringLiteral("setting"));
}

CSourceSettingWindow::~CSourceSettingWindow()
{
    qDebug() << "CSourceSettingWindow::~CSourceSettingWindow";
    // Stops the preview and clears the editing mark; the source itself stays.
    m_controller.reset();
}

bool CSourceSettingWindow::showSourceProperties(int kind, const QString &name)
{
    m_sourceKind = kind;
    m_sourceName = name;
    m_ui->titleLabel->setText(QStringLiteral("%1 \"%2\"").arg(QObject::tr("Properties"), name));

    const auto widgets = m_controller->createPropertyWidgets(kind, name);
    for (const auto &entry : widgets) {
        m_ui->gridLayout->addWidget(entry.second, entry.first.x(), entry.first.y());
        sizeRowWidget(entry.second);
    }
    if (QWidget *preview = m_controller->previewWidget()) {
        m_ui->verticalLayout_pre->addWidget(preview);
        preview->setFixedHeight(172);
        preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        preview->show();
    }
    // This is set before fitToRows, which shrinks the window only while the bar is hidden.
    m_ui->frame_bottom->setVisible(!CRoomInfo::instance()->isDocumentMode() && m_controller->isSourceCreated());
    fitToRows();
    return !widgets.isEmpty();
}

void CSourceSettingWindow::fitToRows()
{
    if (!m_ui->frame_bottom->isHidden())
        return;
    // activate makes the layout compute now, so the minimum height counts rows just shown or
    // hidden.
    m_ui->verticalLayout->activate();
    setFixedHeight(m_ui->verticalLayout->totalMinimumSize().height());
}

bool CSourceSettingWindow::event(QEvent *event)
{
    // Rows the camera's check boxes show or hide change what the window holds.
    if (event->type() == QEvent::LayoutRequest)
        fitToRows();
    return QDialog::event(event);
}

void CSourceSettingWindow::refreshProperties()
{
    m_controller->removeSourcePreview();
    // Items are taken from the end so the remaining indices stay valid. Widgets go through
    // deleteLater because this runs inside the device combo's activated signal, and deleting that
    // combo at once would destroy it during its own emission.
    for (int i = m_ui->gridLayout->count() - 1; i >= 0; --i) {
        QLayoutItem *item = m_ui->gridLayout->takeAt(i);
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The old preview is queued for deletion as well; the rebuild below makes a new one.
    if (QWidget *preview = m_controller->previewWidget())
        preview->deleteLater();
    showSourceProperties(m_sourceKind, m_sourceName);
}

void CSourceSettingWindow::closeEvent(QCloseEvent *event)
{
    qDebug() << "CSourceSettingWindow::closeEvent";
    // In document mode the source outlives the dialog; otherwise a source the controller created
    // is removed.
    if (!CRoomInfo::instance()->isDocumentMode())
        m_controller->closeSource();
    reject();
    event->accept();
}

void CSourceSettingWindow::on_pushButton_ok_clicked()
{
    accept();
}

void CSourceSettingWindow::on_pushButton_cancel_clicked()
{
    // Cancel removes a source the controller created, while ok keeps it.
    m_controller->closeSource();
    reject();
}
