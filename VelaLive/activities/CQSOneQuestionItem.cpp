/*
 * Builds one question block, either new or from a stored question. It keeps its option rows in
 * m_options in display order, which is also the order in which toQuestion writes them out. The add
 * and remove buttons grow or shrink the list only at its end. updateOptionBtnState stops removal
 * at two rows and adding at kMaxOptions by disabling the buttons. The editor calls checkInput,
 * toQuestion and isModified on the block. A confirmed delete only emits sigDeleteCurQuestionItem
 * and leaves the removal to whoever receives it.
 */
#include "CQSOneQuestionItem.h"

#include "CQSMainWidget.h"
#include "CQSOneOptionItem.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "QSEditorFields.h"
#include "ui_CQSOneQuestionItem.h"

#include <QButtonGroup>
#include <QIcon>
#include <QTimer>

namespace {
const int kTextLimit = QSLimits::kTextLength;
const int kFieldWidth = 331;
const int kTipDelayMs = 20;
const int kNewChoiceOptions = 4;
const int kMinOptions = 2;
const int kMaxOptions = QSLimits::kMaxOptions;
const QString kDeleteNormalIcon = QStringLiteral(":/Resources/questionnaire_survey/delete_nor.png");
const QString kDeleteHoverIcon = QStringLiteral(":/Resources/questionnaire_survey/delete_hov.png");
const QString kDeleteDisabledIcon = QStringLiteral(":/Resources/questionnaire_survey/delete_ban.png");
}

CQSOneQuestionItem::CQSOneQuestionItem(int type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_ui(new Ui::QuestionItem)
{
    m_ui->setupUi(this);
    initRemoveBtnIcon();
    initQuestion();
    initConnect();
}

// A null question gives type 0, but initData then returns before initType, so no button group is
// made and no type text is set.
CQSOneQuestionItem::CQSOneQuestionItem(QSharedPointer<QS::Question> question, QWidget *parent)
    : QWidget(parent)
    , m_type(question ? question->type() : 0)
    , m_ui(new Ui::QuestionItem)
{
    m_ui->setupUi(this);
    initRemoveBtnIcon();
    initData(question);
    updateOptionBtnState();
    initConnect();
}

CQSOneQuestionItem::~CQSOneQuestionItem()
{
    delete m_ui;
}

void CQSOneQuestionItem::initRemoveBtnIcon()
{
    // setIcon gives the button its image at once; the three setters give it the images for its
    // normal, hover and disabled looks.
    m_ui->removeOptionBtn->setIcon(QIcon(kDeleteNormalIcon));
    m_ui->removeOptionBtn->setNormalIcon(kDeleteNormalIcon);
    m_ui->removeOptionBtn->setHoverIcon(kDeleteHoverIcon);
    m_ui->removeOptionBtn->setDisabledIcon(kDeleteDisabledIcon);
}

void CQSOneQuestionItem::hideOptions()
{
    m_ui->optionOperFrame->hide();
    // A question-and-answer block has no option rows, so the layout that would hold them is
    // dropped. initQuestion and initData both return before adding rows for that type.
    m_ui->verticalLayout->deleteLater();
    m_ui->verticalLayout = nullptr;
}

void CQSOneQuestionItem::initType()
{
    switch (m_type) {
    case 0:
        // The group must exist before any row is built, because each single-choice row adds its
        // radio button to buttonGroup() in its own constructor.
        m_buttonGroup = new QButtonGroup(this);
        m_ui->questionType->setText(tr("单选"));
        break;
    case 1:
        m_ui->questionType->setText(tr("多选"));
        break;
    case 2:
        hideOptions();
        m_ui->questionType->setText(tr("问答"));
        break;
    default:
        break;
    }
}

void CQSOneQuestionItem::initQuestion()
{
    initType();
    // Only the two choice types start with rows: four empty ones.
    if (m_type != 0 && m_type != 1)
        return;
    for (int i = 0; i < kNewChoiceOptions; ++i)
        addOptionItem(m_type);
}

void CQSOneQuestionItem::initData(const QSharedPointer<QS::Question> &question)
{
    if (!question)
        return;
    m_ui->lineEdit->setText(question->content());
    initType();
    if (m_type != 0 && m_type != 1)
        return;
    for (int i = 0; i < question->optionCount(); ++i) {
        // Passing m_options.size() as the index letters the rows A, B, C and so on in load order.
        auto *item = new CQSOneOptionItem(m_options.size(), question->option(i), m_type, this);
        m_ui->verticalLayout->addWidget(item);
        m_options.append(item);
    }
}

void CQSOneQuestionItem::initConnect()
{
    connect(m_ui->addOptionBtn, &QPushButton::clicked, this, [this] {
        addOptionItem(m_type);
        GEosNotify("EnsureWidgetVisable", {QVariant::fromValue<QWidget *>(m_ui->addOptionBtn)});
        updateOptionBtnState();
        m_modified = true;
    });
    connect(m_ui->removeOptionBtn, &QPushButton::clicked, this, [this] {
        removeLastOptionItem();
        updateOptionBtnState();
        m_modified = true;
    });
    connect(m_ui->deleteItemBtn, &QPushButton::clicked, this, &CQSOneQuestionItem::confirmDelete);
    connect(m_ui->lineEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.size() > kTextLimit)
            m_ui->lineEdit->setText(cutText(text, kTextLimit));
        m_ui->lineEdit->setStyleSheet(normalFieldStyle(kFieldWidth));
        m_modified = true;
    });
}

void CQSOneQuestionItem::addOptionItem(int type)
{
    auto *item = new CQSOneOptionItem(m_options.size(), type, this);
    m_ui->verticalLayout->addWidget(item);
    m_options.append(item);
    GEosNotify("EnsureWidgetVisable", {QVariant::fromValue<QWidget *>(item)});
}

void CQSOneQuestionItem::removeLastOptionItem()
{
    if (m_options.isEmpty())
        return;
    // The row is taken out of the list before it is destroyed, so m_options never holds a deleted
    // row.
    delete m_options.takeLast();
}

void CQSOneQuestionItem::updateOptionBtnState()
{
    const int count = m_options.size();
    // The count decides the buttons. At two rows or fewer, remove is disabled. From three rows up
    // to one below kMaxOptions, both buttons are enabled. At kMaxOptions or more, add is disabled.
    if (count <= kMinOptions) {
        m_ui->addOptionBtn->setButtonEnabled(true);
        m_ui->addOptionBtn->setToolTip(QString());
        m_ui->removeOptionBtn->setButtonEnabled(false);
        m_ui->removeOptionBtn->setToolTip(tr("最少保留2个选项"));
        if (count >= 1) {
            // Clearing the first row's focus is deferred by a timer. The empty check covers rows
            // that were removed before the timer fires.
            QTimer::singleShot(1, this, [this] {
                if (!m_options.isEmpty())
                    m_options.first()->clearEditFocus();
            });
        }
    } else if (count < kMaxOptions) {
        m_ui->addOptionBtn->setButtonEnabled(true);
        m_ui->addOptionBtn->setToolTip(QString());
        m_ui->removeOptionBtn->setButtonEnabled(true);
        m_ui->removeOptionBtn->setToolTip(QString());
    } else {
        m_ui->addOptionBtn->setButtonEnabled(false);
        m_ui->addOptionBtn->setToolTip(tr("最多支持10个选项"));
        m_ui->removeOptionBtn->setButtonEnabled(true);
        m_ui->removeOptionBtn->setToolTip(QString());
    }
}

void CQSOneQuestionItem::confirmDelete()
{
    // m_dialog is guarded, so if it was never set or has been destroyed, the prompt is centred on
    // the main widget instead.
    QWidget *parent = m_dialog;
    if (!parent)
        parent = CRoomInfo::instance()->mainWidget();
    const int result = CQSMainWidget::questionBox(parent, tr("您确定要删除此题目吗？"), tr("确定"), tr("取消"),
                                                  tr("提示"));
    // 1024 is the OK answer of CQSMainWidget::questionBox; Cancel or closing the box does nothing.
    if (result == 1024)
        emit sigDeleteCurQuestionItem();
}

void CQSOneQuestionItem::setDialog(QWidget *dialog)
{
    m_dialog = dialog;
}

bool CQSOneQuestionItem::checkInput()
{
    const QString text = m_ui->lineEdit->text();
    if (!text.isEmpty() && !isBlankText(text)) {
        // A question-and-answer block has no rows to check. For the other types the options are
        // checked top to bottom, and the first failing row ends the check with its own mark and
        // tip.
        if (m_type != 2) {
            for (CQSOneOptionItem *option : qAsConst(m_options)) {
                if (!option->checkInput())
                    return false;
            }
        }
        return true;
    }

    markBadField(m_ui->lineEdit, m_ui->lineEdit, kFieldWidth);
    QTimer::singleShot(kTipDelayMs, this, &CQSOneQuestionItem::slotDelayShowTips);
    return false;
}

void CQSOneQuestionItem::slotDelayShowTips()
{
    showFieldTip(m_ui->lineEdit, tr("题目不能为空"), tr("题目不能全为空白字符"));
}

QSharedPointer<QS::Question> CQSOneQuestionItem::toQuestion() const
{
    QSharedPointer<QS::Question> question = QS::createQuestion(m_type);
    question->setContent(m_ui->lineEdit->text());
    if (m_type == 0 || m_type == 1) {
        // Each option's index is its row position. For example, three rows give indexes 0, 1 and
        // 2.
        for (int j = 0; j < m_options.size(); ++j) {
            QSharedPointer<QS::Option> option = m_options.at(j)->toOption();
            option->setIndex(j);
            // Inserting at optionCount appends, so options keep display order.
            question->insertOption(question->optionCount(), option);
        }
    }
    return question;
}

void CQSOneQuestionItem::resetLineEditBorder()
{
    m_ui->lineEdit->setStyleSheet(normalFieldStyle(kFieldWidth));
    for (CQSOneOptionItem *option : qAsConst(m_options))
        option->resetLineEditBorder();
}

bool CQSOneQuestionItem::isModified() const
{
    if (m_modified)
        return true;
    // The block counts as changed if its own flag is set or any one of its rows reports a change.
    for (const CQSOneOptionItem *option : m_options) {
        if (option->isModified())
            return true;
    }
    return false;
}

QButtonGroup *CQSOneQuestionItem::buttonGroup() const
{
    return m_buttonGroup;
}
