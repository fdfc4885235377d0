#include "CDocumentWidget.h"

#include "CollapseButton.h"
#include "GEosObserverScheduler.h"
#include "ui_CDocumentWidget.h"

#include <QPushButton>
#include <QTimer>

CDocumentWidget::CDocumentWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CDocumentWidget)
{
    ui->setupUi(this);
    m_leftCollapseBtn = createCollapseButton(this, true, QStringLiteral("background:#e7f2fa;border:none;"));
    m_rightCollapseBtn = createCollapseButton(this, false, QStringLiteral("background:transparent;border:none;"));
    m_leftCollapseBtn->setGeometry(241, 20, 14, 46);
    m_rightCollapseBtn->setGeometry(ui->docViewWidget->width() + 227, 20, 16, 46);
    ui->liveWidget->installEventFilter(this);
    ui->docViewStackWidget->installEventFilter(this);
    ui->docMiddleWidget->installEventFilter(this);
    connect(m_leftCollapseBtn, &QPushButton::clicked, this, &CDocumentWidget::onLeftCollapseClicked);
    connect(m_rightCollapseBtn, &QPushButton::clicked, this, &CDocumentWidget::onRightCollapseClicked);
    connect(ui->pushButton_more, &QPushButton::clicked, this, &CDocumentWidget::onSourceMenuClicked);
    connect(&sourceManager, &DocSourceManager::docSourceChange, this,
            [this](Vela::VelaSourceType, const QString& name) { ui->pushButton_more->setText(name); });
}

CDocumentWidget::~CDocumentWidget()
{
    delete ui;
}

QWidget* CDocumentWidget::previewWidget()
{
    return ui->liveWidget;
}

void CDocumentWidget::setRightCollapseButton(bool show, bool keep)
{
    if (show) {
        const bool columnShown = !ui->widget_15->isHidden();
        const int pagesWidth = ui->widget_resizeEvent->width();
        const int x = columnShown ? 214 + pagesWidth + 11 : pagesWidth - 17;
        m_rightCollapseBtn->setGeometry(x, 20, 16, 46);
    }
    m_rightCollapseBtn->setVisible(show);
    m_keepRightCollapseButton = keep;
}

void CDocumentWidget::setCollapseButtonsVisible(bool visible)
{
    m_rightCollapseBtn->setVisible(visible);
    m_leftCollapseBtn->setVisible(visible);
}

bool CDocumentWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!ui->liveWidget->isHidden() && event->type() == QEvent::Enter) {
        if (watched == ui->liveWidget && m_leftCollapseBtn->isHidden()) {
            m_leftCollapseBtn->setGeometry(241, 20, 14, 46);
            m_leftCollapseBtn->show();
        } else if (watched == ui->docViewStackWidget) {
            m_leftCollapseBtn->hide();
            if (!m_keepRightCollapseButton)
                m_rightCollapseBtn->hide();
        }
    }
    if (watched == ui->docMiddleWidget && event->type() == QEvent::Resize)
        GEosNotify("updateSuspentionWidgetPos", QVariantList());
    return QWidget::eventFilter(watched, event);
}

void CDocumentWidget::onLeftCollapseClicked()
{
    ui->widget_15->setVisible(ui->widget_15->isHidden());
    if (!ui->widget_15->isHidden()) {
        m_leftCollapseBtn->hide();
        return;
    }
    m_leftCollapseBtn->setGeometry(1, 20, 14, 46);
    m_leftCollapseBtn->show();
}

void CDocumentWidget::onSourceMenuClicked()
{
    // The 150 px tall menu opens just above the bar that holds the button.
    sourceManager.popupSourceMenu(ui->widget_4->mapToGlobal(QPoint(0, -150)));
}

void CDocumentWidget::onRightCollapseClicked()
{
    emit visibleWidgetRight(false);
    m_rightCollapseBtn->hide();
    QTimer::singleShot(1, this, [this] {
        m_rightCollapseBtn->setGeometry(width() - 17, 20, 16, 46);
        m_rightCollapseBtn->show();
    });
}
