/*
 * Edits one questionnaire inside its own dialog. The constructor builds the form, wires the
 * buttons and two broadcast topics, and loads an existing questionnaire when a local id is given.
 * Each question block is a CQSOneQuestionItem kept in m_items in display order. After every add or
 * delete, updateState brings the save button, the add buttons and the dialog title into line with
 * that list. Saving checks the title and then each block, writes them into the shared data
 * manager, and emits sigCreatedFinish followed by sigCloseAllWindow. Closing or going back asks
 * the user first only when the save button is enabled and something was changed.
 */
#include "CQSCreatedWiget.h"

#include "CQSMainWidget.h"
#include "CQSOneQuestionItem.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "KivTitleWidget.h"
#include "QSEditorFields.h"
#include "ui_CQSCreatedWiget.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>

namespace {
const int kMaxQuestions = QSLimits::kMaxQuestions;
const int kTitleLimit = QSLimits::kTitleLength;
const int kTitleWidth = 475;
const int kScrollMargin = 50;
const int kAdjustDelayMs = 10;
const int kCancelResult = 4194304;
}

CQSCreatedWiget::CQSCreatedWiget(QWidget *parent, const QString &localId)
    : QWidget(parent)
    , m_ui(new Ui::CreatedForm)
    , m_localId(localId)
    , m_dialog(qobject_cast<KivDialog *>(parent))
{
    m_ui->setupUi(this);
    initConnect();
    // Loaded blocks go in through the question overload, which neither sets m_modified nor
    // schedules a scroll. updateState then counts them into the title, so three loaded questions
    // show as (3/20) with the limit at 20.
    if (!m_localId.isEmpty())
        initData();
    updateState();
}

CQSCreatedWiget::~CQSCreatedWiget()
{
    delete m_ui;
}

void CQSCreatedWiget::initConnect()
{
    // Each add button passes its own type code to the new block and then refreshes the counts, so
    // the third click on any of them shows (3/20).
    connect(m_ui->addRadioBtn, &QPushButton::clicked, this, [this] {
        addQuestionItem(0);
        updateState();
    });
    connect(m_ui->addMultiBtn, &QPushButton::clicked, this, [this] {
        addQuestionItem(1);
        updateState();
    });
    connect(m_ui->addAnswerBtn, &QPushButton::clicked, this, [this] {
        addQuestionItem(2);
        updateState();
    });
    connect(m_ui->saveBtn, &QPushButton::clicked, this, &CQSCreatedWiget::slotSaveBtnClicked);
    connect(m_ui->backBtn, &QPushButton::clicked, this, &CQSCreatedWiget::slotBackBtnClicked);
    // textEdited fires only on user edits, not on setText. So neither initData's setText nor the
    // truncating setText here marks the editor modified or re-enters this handler.
    connect(m_ui->titleLineEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.size() > kTitleLimit)
            m_ui->titleLineEdit->setText(cutText(text, kTitleLimit));
        m_modified = true;
        // Any edit clears the red mark that a failed checkInput put on the title.
        m_ui->titleLineEdit->setStyleSheet(normalFieldStyle(kTitleWidth));
    });
    // These topics are broadcast to every open editor; both slots filter or act on this editor's
    // own widgets only.
    GEosSubscribe("EnsureWidgetVisable", this, SLOT(slotEnsureWidgetVisable(const QVariantList &)));
    GEosSubscribe("ResetLineEditBorder", this, SLOT(slotResetLineEditBorder(const QVariantList &)));

    if (!m_dialog)
        return;
    // The title bar's own reactions would close the dialog without asking.
    KivTitleWidget *titleWidget = m_dialog->titleWidget();
    QPushButton *closeButton = titleWidget->button(2);
    disconnect(closeButton, &QPushButton::clicked, closeButton, &QWidget::hide);
    disconnect(closeButton, &QPushButton::clicked, titleWidget, &KivTitleWidget::closeWidget);
    disconnect(closeButton, &QPushButton::clicked, closeButton, &QWidget::show);
    // With the title bar's three default reactions cut, a click on the close button reaches only
    // slotCloseBtnClicked, which decides whether to close.
    connect(closeButton, &QPushButton::clicked, this, &CQSCreatedWiget::slotCloseBtnClicked);
}

void CQSCreatedWiget::initData()
{
    QSharedPointer<QS::QuestionnaireDataManager> manager = CQSMainWidget::instance()->dataManager();
    if (!manager->contains(m_localId))
        return;
    QSharedPointer<QS::Questionnaire> questionnaire = manager->questionnaire(m_localId);
    m_ui->titleLineEdit->setText(questionnaire->title());
    for (int i = 0; i < questionnaire->questionCount(); ++i) {
        // Null questions are skipped, so fewer blocks than questionCount can appear.
        if (QSharedPointer<QS::Question> question = questionnaire->question(i))
            addQuestionItem(question);
    }
}

void CQSCreatedWiget::insertQuestionItem(CQSOneQuestionItem *item)
{
    item->setDialog(m_dialog);
    connect(item, &CQSOneQuestionItem::sigDeleteCurQuestionItem, this,
            &CQSCreatedWiget::slotDeleteCurQuestionItem);
    // The spacer stays last, so the rows stack from the top.
    m_ui->verticalLayout_2->removeItem(m_ui->verticalSpacer);
    m_ui->verticalLayout_2->addWidget(item);
    m_ui->verticalLayout_2->addItem(m_ui->verticalSpacer);
    m_items.append(item);
    // The newest block becomes the scroll target of the next slotDelayAdjust. Loaded blocks start
    // no timer, so they only set the target.
    m_pendingWidget = item;
}

void CQSCreatedWiget::addQuestionItem(int type)
{
    insertQuestionItem(new CQSOneQuestionItem(type, m_ui->questionListWidget));
    // The short delay lets the new row be shown before the scroll area is asked to reveal it.
    QTimer::singleShot(kAdjustDelayMs, this, &CQSCreatedWiget::slotDelayAdjust);
    m_modified = true;
}

void CQSCreatedWiget::addQuestionItem(const QSharedPointer<QS::Question> &question)
{
    insertQuestionItem(new CQSOneQuestionItem(question, m_ui->questionListWidget));
}

void CQSCreatedWiget::updateState()
{
    updateSaveBtnState();
    updateAddBtnState();
    if (m_dialog)
        m_dialog->setTitle(tr("问卷(%1/%2)").arg(m_items.size()).arg(kMaxQuestions));
}

void CQSCreatedWiget::updateSaveBtnState()
{
    m_ui->saveBtn->setEnabled(!m_items.isEmpty());
}

void CQSCreatedWiget::updateAddBtnState()
{
    const bool below = m_items.size() < kMaxQuestions;
    const QString tip = below ? QString() : tr("最多支持20个题目");
    for (CQSStyleButton *button : {m_ui->addRadioBtn, m_ui->addMultiBtn, m_ui->addAnswerBtn}) {
        button->setToolTip(tip);
        button->setButtonEnabled(below);
    }
}

void CQSCreatedWiget::slotDeleteCurQuestionItem()
{
    // A signal from a block not in m_items removes nothing, but the state is still refreshed and
    // the editor marked modified.
    auto *item = qobject_cast<CQSOneQuestionItem *>(sender());
    const int index = m_items.indexOf(item);
    if (item && index >= 0) {
        // Deferred, because the block is still inside the signal it emitted.
        item->deleteLater();
        m_items.removeAt(index);
    }
    updateState();
    m_modified = true;
}

void CQSCreatedWiget::slotEnsureWidgetVisable(const QVariantList &args)
{
    if (args.isEmpty())
        return;
    QWidget *widget = args.at(0).value<QWidget *>();
    // Every open editor hears every post; only widgets of this editor's own
    // list count.
    if (!widget || !m_ui->questionListWidget->isAncestorOf(widget))
        return;
    m_pendingWidget = widget;
    QTimer::singleShot(kAdjustDelayMs, this, &CQSCreatedWiget::slotDelayAdjust);
}

void CQSCreatedWiget::slotDelayAdjust()
{
    if (!m_pendingWidget)
        return;
    // On a busy machine the delay can run out before the rows shown meanwhile
    // are laid out; the list and then the scroll area take their sizes first.
    QCoreApplication::sendPostedEvents(m_ui->questionListWidget, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(m_ui->scrollArea->viewport(), QEvent::LayoutRequest);
    // Leaves a 50-pixel margin on both axes around the target.
    m_ui->scrollArea->ensureWidgetVisible(m_pendingWidget, kScrollMargin, kScrollMargin);
}

void CQSCreatedWiget::slotResetLineEditBorder(const QVariantList &)
{
    m_ui->titleLineEdit->setStyleSheet(normalFieldStyle(kTitleWidth));
    for (CQSOneQuestionItem *item : qAsConst(m_items))
        item->resetLineEditBorder();
}

bool CQSCreatedWiget::checkInput()
{
    const QString title = m_ui->titleLineEdit->text();
    // Checking stops at the first failure: the title first, then the blocks in order, so one save
    // attempt reports one field.
    if (title.isEmpty() || isBlankText(title)) {
        markBadField(m_ui->titleLineEdit, nullptr, kTitleWidth);
        showFieldTip(m_ui->titleLineEdit, tr("问卷标题不能为空"), tr("问卷标题不能全为空白字符"));
        return false;
    }
    for (CQSOneQuestionItem *item : qAsConst(m_items)) {
        if (!item->checkInput())
            return false;
    }
    return true;
}

void CQSCreatedWiget::slotSaveBtnClicked()
{
    if (!checkInput())
        return;
    // The questionnaire is written before sigCreatedFinish, so the list refresh connected to it
    // sees the saved data; sigCloseAllWindow then closes the dialog.
    saveQuestionnaire();
    emit sigCreatedFinish();
    emit sigCloseAllWindow();
}

void CQSCreatedWiget::saveQuestionnaire()
{
    // A new questionnaire gets its id once, here, on its first save.
    if (m_localId.isEmpty())
        m_localId = QUuid::createUuid().toString();
    QSharedPointer<QS::QuestionnaireDataManager> manager = CQSMainWidget::instance()->dataManager();
    QSharedPointer<QS::Questionnaire> questionnaire = manager->questionnaire(m_localId);
    // Refused for a stored questionnaire, which is changed in place below.
    manager->addQuestionnaire(m_localId, questionnaire);
    questionnaire->setTitle(m_ui->titleLineEdit->text());
    // Every save puts the questionnaire back to state 0, whatever it was. This is why the list
    // refuses to edit one whose request is still in flight.
    questionnaire->setState(0);
    // The questions are rebuilt from scratch in display order. Three blocks get indexes 0, 1 and 2
    // and are each appended at the end.
    questionnaire->clearQuestions();
    for (int i = 0; i < m_items.size(); ++i) {
        QSharedPointer<QS::Question> question = m_items.at(i)->toQuestion();
        question->setIndex(i);
        questionnaire->insertQuestion(questionnaire->questionCount(), question);
    }
}

bool CQSCreatedWiget::isModified() const
{
    // m_modified covers title edits, adds and deletes; edits inside a block are asked of each
    // block.
    if (m_modified)
        return true;
    for (const CQSOneQuestionItem *item : m_items) {
        if (item->isModified())
            return true;
    }
    return false;
}

void CQSCreatedWiget::closeAfterPrompt(const QString &text, const QString &title)
{
    // With no questions the save button is disabled, so the editor closes without asking, even
    // after deleting every question.
    if (!m_ui->saveBtn->isEnabled() || !isModified()) {
        emit sigCloseAllWindow();
        return;
    }
    // The box's right-hand (Cancel) button is the one that reads "确定" here.
    if (CQSMainWidget::questionBox(m_dialog, text, tr("取消"), tr("确定"), title) == kCancelResult)
        emit sigCloseAllWindow();
}

void CQSCreatedWiget::slotCloseBtnClicked()
{
    closeAfterPrompt(tr("有未保存的更改，您确定要关闭吗？"), tr("关闭"));
}

void CQSCreatedWiget::slotBackBtnClicked()
{
    closeAfterPrompt(tr("您尚未保存问卷，确定要返回吗？"), tr("提示"));
}
