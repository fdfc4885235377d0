/*
 * Lists the stored questionnaires in one window, created once by instance() and shown inside a
 * KivDialog parented to the main window, and starts every action on them. Each row's signals reach
 * a slot that either runs a modal sub-dialog (create, edit, preview, statistics) or sends a
 * publish or stop request. m_publishing and m_stopping hold the ids with a request in flight;
 * isBusy uses them to block deleting, editing and repeat requests. Replies come back through
 * callbacks guarded by a QPointer, end the request after a short delay and rebuild the list.
 * Import and export move .qs JSON text through the data manager, and questionBox and promptBox run
 * modal message boxes centred on a parent.
 */
#include "CQSMainWidget.h"

#include "CQSCreatedWiget.h"
#include "CQSOneTitleItem.h"
#include "CQSPreviewWidget.h"
#include "CQSStaticsWidget.h"
#include "CQSWaitingDialog.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "KivFileDialog.h"
#include "KivMessageBox.h"
#include "QSEditorFields.h"
#include "TextSplitting.h"
#include "ui_CQSMainWidget.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace {
const int kDialogWidth = 602;
const int kDialogHeight = 532;
const int kViewWidth = 562;
const int kSubDialogHeader = 30;
const QPoint kViewOffset(20, 50);
const int kResultDelayMs = 500;

// Runs a modal box that stays on top and returns its exec() result. Empty button texts keep the
// box's own labels.
int runMessageBox(QWidget* parent, int type, const QString& text, const QString& okText,
                  const QString& cancelText, const QString& title)
{
    KivMessageBox box(parent);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.setMessageType(type);
    box.setText(text);
    box.setTitle(title);
    if (parent) {
        // Centres the box on the parent's on-screen rectangle: a 300x200 box over a 600x400 parent
        // at (0,0) lands near (150,100).
        const QRect area(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        QRect frame = box.geometry();
        frame.moveCenter(area.center());
        box.move(frame.topLeft());
    }
    if (!okText.isEmpty())
        box.setOkButtonText(okText);
    if (!cancelText.isEmpty())
        box.setCancelButtonText(cancelText);
    box.raise();
    return box.exec();
}

QWidget* mainWindowWidget()
{
    return CRoomInfo::instance()->mainWidget();
}
}

QStringList CQSMainWidget::splitTextByWidth(QString text, QFont font, int width)
{
    return ::splitTextByWidth(text, font, width);
}

CQSMainWidget::CQSMainWidget()
{
    m_dataManager = QS::createQuestionnaireDataManager();
    m_ui = new Ui::QSMainWidget;
    m_ui->setupUi(this);
    // Page 0 is shown while there are no questionnaires and page 1 holds the list, as
    // updateQuestionnaireList switches them.
    m_ui->stackedWidget->setCurrentIndex(0);
    // The host dialog must exist before the connections, since the waiting overlay is its child.
    ensureHostDialog();
    initConnections();
}

CQSMainWidget::~CQSMainWidget()
{
    delete m_ui;
}

CQSMainWidget* CQSMainWidget::instance()
{
    // Never deleted: the window lives as long as the program.
    static CQSMainWidget* const window = new CQSMainWidget;
    return window;
}

QSharedPointer<QS::QuestionnaireDataManager> CQSMainWidget::dataManager() const
{
    return m_dataManager;
}

void CQSMainWidget::initConnections()
{
    connect(m_ui->createBtn, &QPushButton::clicked, this, &CQSMainWidget::slotOpenCreatedQuestionnaire);
    connect(m_ui->importBtn, &QPushButton::clicked, this, &CQSMainWidget::importQuestionnaires);
    connect(m_ui->exportBtn, &QPushButton::clicked, this, &CQSMainWidget::exportQuestionnaires);
}

void CQSMainWidget::ensureHostDialog()
{
    QWidget* owner = mainWindowWidget();
    if (m_hostDialog) {
        // When the main window widget has changed, the existing host moves under it; passing its
        // own flags keeps it a separate window.
        if (m_hostDialog->parentWidget() != owner)
            m_hostDialog->setParent(owner, m_hostDialog->windowFlags());
        return;
    }
    // First call only: builds the host, its waiting overlay, and places this window as its
    // content.
    m_hostDialog = new KivDialog(false, owner);
    m_waitingDialog = new CQSWaitingDialog(m_hostDialog);
    m_hostDialog->setTitle(tr("问卷"));
    m_hostDialog->setContentWidget(this);
    m_hostDialog->resize(kDialogWidth, kDialogHeight);
    // The main window owns the dialog. When it goes, this window steps out
    // before the dialog deletes its children: instance() keeps handing out a
    // live window.
    connect(m_hostDialog.data(), &QObject::destroyed, this, &CQSMainWidget::hostDialogDestroyed);
}

void CQSMainWidget::hostDialogDestroyed()
{
    // Taking this window out of the dying dialog keeps the dialog's child deletion from reaching
    // it.
    setParent(nullptr);
}

void CQSMainWidget::showMainDialog()
{
    ensureHostDialog();
    updateQuestionnaireList();
    // Blocks until the user closes the host dialog.
    m_hostDialog->exec();
}

void CQSMainWidget::updateQuestionnaireList()
{
    const QList<QSharedPointer<QS::Questionnaire>> questionnaires = m_dataManager->questionnaires();
    if (questionnaires.isEmpty()) {
        clearTitleItems();
        m_ui->stackedWidget->setCurrentIndex(0);
    } else {
        m_ui->stackedWidget->setCurrentIndex(1);
        // Rows are rebuilt in the manager's order on every refresh, not updated in place.
        buildTitleItems(questionnaires);
    }
    updateTitleItemsEnabled();
    updateExportButton();
}

void CQSMainWidget::clearTitleItems()
{
    for (CQSOneTitleItem* item : qAsConst(m_titleItems)) {
        // Deferred: the row whose button started this refresh is still in
        // its click.
        m_ui->verticalLayout_3->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    m_titleItems.clear();
}

void CQSMainWidget::buildTitleItems(const QList<QSharedPointer<QS::Questionnaire>>& questionnaires)
{
    clearTitleItems();
    // The spacer is taken out here and added back after the rows.
    m_ui->verticalLayout_3->removeItem(m_ui->verticalSpacer);
    for (int i = 0; i < questionnaires.size(); ++i) {
        // Even-indexed rows get true and odd ones false, so the flag alternates down the list.
        auto* item = new CQSOneTitleItem(questionnaires.at(i), i % 2 == 0, m_ui->titleListWidget);
        connect(item, &CQSOneTitleItem::sigDeleteCurQuestionnaire, this, &CQSMainWidget::slotDeleteCurQuestionnaire);
        connect(item, &CQSOneTitleItem::sigEditCurQuestionnaire, this, &CQSMainWidget::slotEditCurQuestionnaire);
        connect(item, &CQSOneTitleItem::sigPreviewCurQuestionnaire, this,
                &CQSMainWidget::slotPreviewCurQuestionnaire);
        connect(item, &CQSOneTitleItem::sigPublishedCurQuestionnaire, this,
                &CQSMainWidget::slotPublishedCurQuestionnaire);
        connect(item, &CQSOneTitleItem::sigStaticsCurQuestionnaire, this, &CQSMainWidget::slotStaticsCurQuestionnaire);
        connect(item, &CQSOneTitleItem::sigAbortedCurQuestionnaire, this,
                &CQSMainWidget::slotAbortedCurQuestionnaire);
        m_ui->verticalLayout_3->addWidget(item);
        m_titleItems.append(item);
    }
    // Last, so the rows stay packed at the top.
    m_ui->verticalLayout_3->addItem(m_ui->verticalSpacer);
}

void CQSMainWidget::updateTitleItemsEnabled()
{
    // One questionnaire is live at a time; one on its way counts as live.
    bool live = !m_publishing.isEmpty();
    for (const QSharedPointer<QS::Questionnaire>& questionnaire : m_dataManager->questionnaires())
        live = live || questionnaire->state() == QS::Published;

    const CRoomInfo* room = CRoomInfo::instance();
    // The room must be publishing; in open-host mode, liveStatus and streamHost must both hold as
    // well. With open-host mode off, publishing alone is enough.
    const bool allowed = room->publishing() && (!room->openHostMode() || (room->liveStatus() && room->streamHost()));
    setTitleItemsEnabled(!live && allowed);
    // The busy flag is set per row, apart from the shared publish switch.
    for (CQSOneTitleItem* item : qAsConst(m_titleItems))
        item->setBusy(isBusy(item->localId()));
}

void CQSMainWidget::setTitleItemsEnabled(bool enabled)
{
    for (CQSOneTitleItem* item : qAsConst(m_titleItems))
        item->setPublishEnabled(enabled);
}

void CQSMainWidget::updateExportButton()
{
    const bool empty = m_titleItems.isEmpty();
    m_ui->exportBtn->setToolTip(empty ? tr("暂无问卷，无法导出") : QString());
    m_ui->exportBtn->setEnabled(!empty);
}

bool CQSMainWidget::isBusy(const QString& localId) const
{
    return m_publishing.contains(localId) || m_stopping.contains(localId);
}

void CQSMainWidget::showWaiting(const QString& text)
{
    if (m_waitingDialog)
        m_waitingDialog->showDialog(text, true);
}

void CQSMainWidget::hideWaiting()
{
    if (m_waitingDialog)
        m_waitingDialog->hideDialog();
}

void CQSMainWidget::slotDeleteCurQuestionnaire(const QString& localId)
{
    if (isBusy(localId))
        return;
    // The condition is checked again after the box, because its event loop runs other events while
    // it waits.
    const int answer = questionBox(m_hostDialog, tr("您确定要删除此问卷吗？"), tr("确定"), tr("取消"), tr("删除问卷"));
    if (answer != KivMessageBox::Ok || isBusy(localId))
        return;
    m_dataManager->removeQuestionnaire(localId);
    updateQuestionnaireList();
}

KivDialog* CQSMainWidget::createSubDialog()
{
    // Sub-dialogs are children of this window, not of the host dialog.
    auto* dialog = new KivDialog(false, this);
    dialog->setHeaderHeight(kSubDialogHeader);
    return dialog;
}

QPoint CQSMainWidget::subDialogPosition(bool besideList) const
{
    const QWidget* host = m_hostDialog ? static_cast<QWidget*>(m_hostDialog.data()) : window();
    // Views placed beside the list sit 20 pixels right and 50 down from the host's position;
    // editors open at the host's position.
    return host->pos() + (besideList ? kViewOffset : QPoint());
}

void CQSMainWidget::runSubDialog(KivDialog* dialog, QWidget* view, const QSize& size, bool besideList)
{
    dialog->setContentWidget(view);
    dialog->resize(size);
    dialog->move(subDialogPosition(besideList));
    // The dialog may be gone once exec returns, so it is deleted through the guard; a null guard
    // deletes nothing.
    const QPointer<KivDialog> guard(dialog);
    dialog->exec();
    delete guard.data();
}

void CQSMainWidget::slotOpenCreatedQuestionnaire()
{
    KivDialog* dialog = createSubDialog();
    auto* editor = new CQSCreatedWiget(dialog, QString());
    connect(dialog, &KivDialog::close, editor, &QWidget::close);
    // QWidget::close is named outright because KivDialog also has something called close, used as
    // a signal in these connects.
    connect(editor, &CQSCreatedWiget::sigCloseAllWindow, dialog, [dialog] { dialog->QWidget::close(); });
    connect(editor, &CQSCreatedWiget::sigCreatedFinish, this, &CQSMainWidget::updateQuestionnaireList);
    runSubDialog(dialog, editor, QSize(kDialogWidth, kDialogHeight), false);
}

void CQSMainWidget::slotEditCurQuestionnaire(const QString& localId)
{
    // Saving puts the questionnaire back to state 0: not while it goes live.
    if (isBusy(localId))
        return;
    KivDialog* dialog = createSubDialog();
    auto* editor = new CQSCreatedWiget(dialog, localId);
    connect(editor, &CQSCreatedWiget::sigCloseAllWindow, dialog, [dialog] { dialog->QWidget::close(); });
    connect(editor, &CQSCreatedWiget::sigCreatedFinish, this, &CQSMainWidget::updateQuestionnaireList);
    runSubDialog(dialog, editor, QSize(kDialogWidth, kDialogHeight), false);
}

void CQSMainWidget::slotPreviewCurQuestionnaire(const QString& localId)
{
    if (!m_dataManager->contains(localId))
        return;
    KivDialog* dialog = createSubDialog();
    auto* preview = new CQSPreviewWidget(localId, dialog);
    connect(dialog, &KivDialog::close, preview, &QWidget::close);
    runSubDialog(dialog, preview, QSize(kViewWidth, kDialogHeight), true);
}

void CQSMainWidget::slotStaticsCurQuestionnaire(const QString& localId)
{
    if (!m_dataManager->contains(localId))
        return;
    KivDialog* dialog = createSubDialog();
    auto* statistics = new CQSStaticsWidget(localId, dialog);
    connect(dialog, &KivDialog::close, statistics, &CQSStaticsWidget::closeTimer);
    runSubDialog(dialog, statistics, QSize(kViewWidth, kDialogHeight), true);
}

void CQSMainWidget::slotPublishedCurQuestionnaire(const QString& localId)
{
    // A clicked-away overlay must not let a second publish through.
    if (!m_dataManager->contains(localId) || isBusy(localId) || !m_publishing.isEmpty())
        return;
    // The id is marked busy and the rows updated before the request goes out, so no second request
    // can start from the rows.
    const QSharedPointer<QS::Questionnaire> questionnaire = beginRequest(m_publishing, localId);
    const QPointer<CQSMainWidget> self(this);
    // The callback holds its own reference to the questionnaire and does nothing if this window is
    // gone.
    questionnaire->publish([self, questionnaire](bool ok, const QString& message) {
        if (self)
            self->onPublishResult(questionnaire, ok, message);
    });
    showWaiting(tr("正在发布，请稍候..."));
}

void CQSMainWidget::onPublishResult(const QSharedPointer<QS::Questionnaire>& questionnaire, bool ok,
                                    const QString& message)
{
    if (!ok) {
        // A failed publish leaves nothing live, so a stop asked for meanwhile is dropped.
        m_stopWhenPublished = false;
        requestRefused(m_publishing, questionnaire->localId(), message);
        return;
    }
    if (m_stopWhenPublished) {
        // A stop asked for while the publish was on its way is carried out now, instead of marking
        // the questionnaire Published.
        publishOvertaken(questionnaire);
        return;
    }
    // Published is set 500 ms later; a stop that arrives during that wait is still honoured.
    QTimer::singleShot(kResultDelayMs, this, [this, questionnaire] {
        if (m_stopWhenPublished)
            publishOvertaken(questionnaire);
        else
            endRequest(m_publishing, questionnaire, QS::Published);
    });
    // The notice goes out at once, before the delayed state change.
    GEosNotify("publishQuestionnaire", QVariantList());
}

void CQSMainWidget::publishOvertaken(const QSharedPointer<QS::Questionnaire>& questionnaire)
{
    m_stopWhenPublished = false;
    hideWaiting();
    // The id leaves m_publishing first; stopLive's callback later sets Stopped.
    m_publishing.remove(questionnaire->localId());
    stopLive(questionnaire);
    updateQuestionnaireList();
}

void CQSMainWidget::slotAbortedCurQuestionnaire(const QString& localId)
{
    if (!m_dataManager->contains(localId) || isBusy(localId))
        return;
    const QSharedPointer<QS::Questionnaire> questionnaire = beginRequest(m_stopping, localId);
    const QPointer<CQSMainWidget> self(this);
    questionnaire->stop([self, questionnaire](bool ok, const QString& message) {
        if (self)
            self->onStopResult(questionnaire, ok, message);
    });
    showWaiting(tr("正在终止，请稍候..."));
}

void CQSMainWidget::onStopResult(const QSharedPointer<QS::Questionnaire>& questionnaire, bool ok,
                                 const QString& message)
{
    if (!ok) {
        requestRefused(m_stopping, questionnaire->localId(), message);
        return;
    }
    QTimer::singleShot(kResultDelayMs, this, [this, questionnaire] {
        // After the same 500 ms delay the questionnaire becomes Stopped, the id leaves m_stopping
        // and the list is rebuilt.
        endRequest(m_stopping, questionnaire, QS::Stopped);
        GEosNotify("stopQuestionnaire", QVariantList());
    });
}

QSharedPointer<QS::Questionnaire> CQSMainWidget::beginRequest(QSet<QString>& running, const QString& localId)
{
    running.insert(localId);
    updateTitleItemsEnabled();
    return m_dataManager->questionnaire(localId);
}

void CQSMainWidget::endRequest(QSet<QString>& running, const QSharedPointer<QS::Questionnaire>& questionnaire,
                               int state)
{
    hideWaiting();
    // The state is set before the rebuild so the new rows show it.
    questionnaire->setState(state);
    running.remove(questionnaire->localId());
    updateQuestionnaireList();
}

void CQSMainWidget::requestRefused(QSet<QString>& running, const QString& localId, const QString& message)
{
    hideWaiting();
    running.remove(localId);
    updateTitleItemsEnabled();
    // The service's message is shown in a modal box after the rows are re-enabled.
    promptBox(m_hostDialog, message, tr("确定"), tr("提示"));
}

void CQSMainWidget::stopPublishedQuestionnaire()
{
    // A publish on its way is stopped once it lands.
    if (!m_publishing.isEmpty())
        m_stopWhenPublished = true;
    for (const QSharedPointer<QS::Questionnaire>& questionnaire : m_dataManager->questionnaires()) {
        // The first Published questionnaire found is stopped and the loop ends there.
        if (questionnaire->state() == QS::Published) {
            stopLive(questionnaire);
            break;
        }
    }
    updateQuestionnaireList();
    update();
}

void CQSMainWidget::stopLive(const QSharedPointer<QS::Questionnaire>& questionnaire)
{
    const QPointer<CQSMainWidget> self(this);
    // The broadcast is over: the questionnaire ends whatever the service says.
    questionnaire->stop([self, questionnaire](bool, const QString&) {
        // The state is set to Stopped and the notice sent even when the callback runs after this
        // window is gone; only the list refresh needs the window.
        questionnaire->setState(QS::Stopped);
        GEosNotify("stopQuestionnaire", QVariantList());
        if (self)
            self->updateQuestionnaireList();
    });
}

namespace {

// Where the questionnaire file dialogs open: the folder of the last file
// picked in this run, at first the user's documents folder.
QString &questionnaireFolder()
{
    // Kept for the whole run and shared by import and export.
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

void rememberFolderOf(const QString &path)
{
    questionnaireFolder() = QFileInfo(path).absolutePath();
}

// True when every questionnaire of the ".qs" text is one the editor could
// have made. Anything larger came from elsewhere, and showing it would hold
// the list and its preview for as long as it is large.
bool withinEditorLimits(const QString &text)
{
    // A missing or non-string value reads as empty, so it never counts as too long.
    const auto longer = [](const QJsonValue &value, int limit) { return value.toString().size() > limit; };
    const QJsonArray entries =
        QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("questionnaires")).toArray();
    for (const QJsonValue &entry : entries) {
        const QJsonObject questionnaire = entry.toObject();
        const QJsonArray subjects = questionnaire.value(QStringLiteral("subjects")).toArray();
        // With a limit of 20 questions, a questionnaire holding 21 subjects refuses the whole
        // file.
        if (longer(questionnaire.value(QStringLiteral("title")), QSLimits::kTitleLength)
            || subjects.size() > QSLimits::kMaxQuestions)
            return false;
        for (const QJsonValue &subject : subjects) {
            const QJsonArray options = subject.toObject().value(QStringLiteral("options")).toArray();
            if (longer(subject.toObject().value(QStringLiteral("content")), QSLimits::kTextLength)
                || options.size() > QSLimits::kMaxOptions)
                return false;
            for (const QJsonValue &option : options) {
                if (longer(option.toObject().value(QStringLiteral("content")), QSLimits::kTextLength))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

void CQSMainWidget::importQuestionnaires()
{
    const QString path =
        KivFileDialog::getOpenFileName(this, tr("Open file"), questionnaireFolder(), tr("files (*.qs)"));
    if (path.isEmpty())
        return;
    // The folder is remembered even if the file then fails to open.
    rememberFolderOf(path);
    QFile file(path);
    // A file that cannot be read is dropped without a message.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(file.readAll());
    if (!withinEditorLimits(text)) {
        qInfo() << "questionnaire file refused, beyond the editor's limits:" << path;
        promptBox(m_hostDialog,
                  tr("此文件中的问卷超出了编辑器的限制（每份问卷最多%1道题，每题最多%2个选项，"
                     "标题最多%3个字，题目和选项最多%4个字），未导入。")
                      .arg(QSLimits::kMaxQuestions)
                      .arg(QSLimits::kMaxOptions)
                      .arg(QSLimits::kTitleLength)
                      .arg(QSLimits::kTextLength),
                  tr("确定"), tr("提示"));
        return;
    }
    m_dataManager->fromJson(text, true);
    updateQuestionnaireList();
}

void CQSMainWidget::exportQuestionnaires()
{
    // The proposed name is the room name, an underscore and the current time as yyyyMMddhhmmss,
    // placed in the remembered folder.
    const QString proposed = CRoomInfo::instance()->roomName() + QStringLiteral("_")
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString path = KivFileDialog::getSaveFileName(this, tr("Save all questionnaires"),
                                                        QDir(questionnaireFolder()).filePath(proposed),
                                                        tr("files(*.qs)"));
    if (path.isEmpty())
        return;
    rememberFolderOf(path);
    // Written aside and put in place at the end: a failed export leaves an
    // existing file as it was.
    const QByteArray bytes = m_dataManager->toJson().toUtf8();
    QSaveFile file(path);
    // A short write counts as failure, and commit runs only after a full write; otherwise
    // QSaveFile discards the temporary file and the failure box is shown.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return;
    promptBox(m_hostDialog, tr("问卷导出失败"), tr("确定"), tr("提示"));
}

int CQSMainWidget::questionBox(QWidget* parent, const QString& text, const QString& okText,
                               const QString& cancelText, const QString& title)
{
    // Returns the box's exec() result, which callers compare with the button they want.
    return runMessageBox(parent, KivMessageBox::Question, text, okText, cancelText, title);
}

void CQSMainWidget::promptBox(QWidget* parent, const QString& text, const QString& okText, const QString& title)
{
    runMessageBox(parent, KivMessageBox::Information, text, okText, QString(), title);
}
