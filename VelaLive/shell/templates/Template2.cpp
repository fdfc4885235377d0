#include "Template2.h"

#include "ui_Template2.h"

#include "GEosObserverScheduler.h"
#include "TemplateCollapseButton.h"

#include <QPushButton>
#include <QResizeEvent>

Template2::Template2(QWidget* parent)
    : ITemplateBase(parent)
    , ui(new Ui::Template2)
{
    ui->setupUi(this);
    ui->streamButton_3->initButtonStyle();
    m_leftCollapseBtn = createCollapseButton(this, true);
    m_rightCollapseBtn = createCollapseButton(ui->bigScreenMiddleWidget, false);
    m_leftCollapseBtn->setGeometry(230, 20, 14, 46);

    for (QWidget* watched : {static_cast<QWidget*>(ui->centralWidget), ui->widget_14, static_cast<QWidget*>(ui->rightWidget),
                             static_cast<QWidget*>(ui->widget_9), ui->bigScreenMiddleWidget})
        watched->installEventFilter(this);
    connect(m_leftCollapseBtn, &QPushButton::clicked, this, &Template2::onLeftCollapseClicked);
    connect(m_rightCollapseBtn, &QPushButton::clicked, this, &Template2::onRightCollapseClicked);
}

Template2::~Template2()
{
    delete ui;
}

QWidget* Template2::renderWidget()
{
    return ui->centralWidget;
}

void Template2::setFullMode(bool full)
{
    ui->widget_9->setVisible(full);
    ui->centralWidget->setVisible(full);
    ui->widget_14->setVisible(full);
    m_leftCollapseBtn->hide();
    m_rightCollapseBtn->hide();
    ui->rightWidget->show();
    m_bFullMode = full;
}

bool Template2::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_bFullMode)
        return ITemplateBase::eventFilter(watched, event);
    if (event->type() == QEvent::Enter) {
        if (watched == ui->widget_9) {
            m_leftCollapseBtn->setGeometry(230, 20, 14, 46);
            m_leftCollapseBtn->show();
        } else if (watched == ui->centralWidget || watched == ui->widget_14) {
            if (!ui->widget_9->isHidden())
                m_leftCollapseBtn->hide();
            if (!ui->rightWidget->isHidden())
                m_rightCollapseBtn->hide();
        } else if (watched == ui->rightWidget) {
            m_rightCollapseBtn->show();
        }
    } else if (event->type() == QEvent::Resize && watched == ui->bigScreenMiddleWidget) {
        const int width = static_cast<QResizeEvent*>(event)->size().width();
        m_rightCollapseBtn->setGeometry(width - 14, 20, 14, 46);
        m_rightCollapseBtn->repaint();
    }
    return ITemplateBase::eventFilter(watched, event);
}

void Template2::onLeftCollapseClicked()
{
    ui->widget_9->setVisible(ui->widget_9->isHidden());
    if (ui->widget_9->isHidden()) {
        m_leftCollapseBtn->setGeometry(1, 20, 14, 46);
        m_leftCollapseBtn->show();
    }
    GEosNotify("resizeRenderSize", QVariantList());
}

void Template2::onRightCollapseClicked()
{
    // A folded panel leaves the button shown at the middle area's right edge.
    ui->rightWidget->setVisible(ui->rightWidget->isHidden());
    GEosNotify("resizeRenderSize", QVariantList());
}
