#include "CRightSideWidget.h"

#include "ui_CRightSideWidget.h"

#include <QButtonGroup>

CRightSideWidget::CRightSideWidget(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CRightSideWidget)
{
    ui->setupUi(this);
    auto* tabs = new QButtonGroup(this);
    for (QPushButton* button : {ui->chatBtn, ui->audioBtn, ui->QABtn, ui->onlineUsersBtn, ui->noticeBtn,
                                ui->voteBtn, ui->pushButton_more})
        tabs->addButton(button);
    // The application style sheet pictures the tab buttons by these names.
    ui->onlineUsersBtn->setObjectName(QStringLiteral("onlineUserBtn"));
    ui->QABtn->setObjectName(QStringLiteral("qaBtn"));
    ui->pushButton_more->setObjectName(QStringLiteral("moreBtn"));
    for (QPushButton* button : {ui->chatBtn, ui->audioBtn, ui->QABtn, ui->onlineUsersBtn, ui->noticeBtn,
                                ui->pushButton_more})
        button->setCheckable(true);
    ui->stackedWidget->setCurrentWidget(ui->chatWidget);
    ui->chatBtn->setChecked(true);
}

CRightSideWidget::~CRightSideWidget()
{
    delete ui;
}

void CRightSideWidget::removeQATab()
{
    ui->QABtn->hide();
    ui->stackedWidget->removeWidget(ui->onlineQuestion_AnswerWidget);
}

void CRightSideWidget::removeChatTab()
{
    ui->chatBtn->hide();
    ui->stackedWidget->removeWidget(ui->chatWidget);
}

void CRightSideWidget::removeOnlineUserTab()
{
    ui->onlineUsersBtn->hide();
    ui->stackedWidget->removeWidget(ui->onlineUserListWidget);
}

QString CRightSideWidget::roleToString(const QString& userId, const QString& defaultRole) const
{
    QString role;
    const auto teacher = m_teachers.constFind(userId);
    if (teacher != m_teachers.constEnd()) {
        switch (teacher->role) {
        case 0:
            role = QStringLiteral("publisher");
            break;
        case 1:
            role = QStringLiteral("teacher");
            break;
        case 2:
            role = QStringLiteral("host");
            break;
        default:
            role = defaultRole;
            break;
        }
    }
    if (m_students.contains(userId))
        role = QStringLiteral("student");
    return role.isEmpty() ? defaultRole : role;
}
