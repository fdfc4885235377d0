/*
 * Builds the statistics view for one questionnaire from the shared data manager and keeps its
 * counts current. The constructor loads the questionnaire once. It builds one block per question,
 * and for each choice option it keeps a label and bar pair in optionWidgets, keyed by question and
 * option index. When the questionnaire is published, it then asks for statistics. A successful
 * reply repaints only those labels and bars. A failed first load asks the user whether to retry,
 * and later failures are passed over. After each success, and each later failure, the single-shot
 * timer schedules the next request until closeTimer sets refreshStopped. Every count text and bar
 * is a share of submitCount, which load and update both refresh.
 */
#include "CQSStaticsWidget.h"

#include "CQSMainWidget.h"
#include "CQSWaitingDialog.h"
#include "KivDialog.h"
#include "KivMessageBox.h"
#include "QSDisplayText.h"
#include "ui_CQSStaticsOptionForm.h"
#include "ui_CQSStaticsQuestionForm.h"
#include "ui_CQSStaticsWidget.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {
const int kTitleWidth = 293;
const int kQuestionWidth = 451;
const int kOptionWidth = 168;
const int kLineHeight = 16;
// This is the delay between a reply and the next request, not a fixed period: the timer is
// single-shot and only started from scheduleRefresh once a reply is in.
const int kRefreshMs = 10000;
// The dialog title shows this after the question count; for example, 5 questions give "(5/20)".
const int kMaxQuestions = 20;

const QString kQuestionLineStyle = QStringLiteral("QLabel{color:#333333;font: 12px \"微软雅黑\";}");
const QString kCorrectContentStyle = QStringLiteral("QLabel{color:#666666;font: bold 12px \"微软雅黑\";}");
// %1 takes the chunk colour, which createOptionWidget picks by whether the option is correct.
const QString kBarStyle = QStringLiteral("QProgressBar{border: none;background-color: #e5f0fe;border-radius: 0px;}"
                                         "QProgressBar::chunk{background-color: %1;}");
}

CQSStaticsWidget::CQSStaticsWidget(const QString &id, QWidget *host)
    : QWidget(host)
    , localId(id)
    , refreshTimer(new QTimer(this))
    , hostDialog(host)
    , ui(new Ui::StaticsForm)
{
    ui->setupUi(this);
    refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    // Single-shot, so a request goes out only 10 s after the previous answer, and a slow service
    // cannot make requests pile up.
    refreshTimer->setSingleShot(true);
    connect(refreshTimer, &QTimer::timeout, this, &CQSStaticsWidget::requestStaticsData);
    // This must run before the state check below, because it is what sets questionnaireState and
    // submitCount.
    loadQuestionnaire();
    // Without a host the overlay still needs an owner.
    waitingDialog = new CQSWaitingDialog(host ? host : this);
    // Only a published questionnaire is asked for statistics. Otherwise the counts held in the
    // data manager stay as built, and no refresh is ever scheduled.
    if (questionnaireState == QS::Published)
        requestStaticsData();
}

// waitingDialog is a QPointer: if the host already deleted the overlay, data() is null and the
// delete does nothing.
CQSStaticsWidget::~CQSStaticsWidget()
{
    // The overlay belongs to the host, which may stay a moment longer.
    delete waitingDialog.data();
    delete ui;
}

// Worked example: 1 of 3 gives 0.333…, printed with one decimal as 33.3. No selections or no
// submissions give the fixed 0% text, and equal counts give the 100% text without a division.
QString CQSStaticsWidget::countText(int selected, int submitted)
{
    if (submitted == 0 || selected == 0)
        return tr("0人(0%)");
    if (selected == submitted)
        return tr("%1人(100%)").arg(submitted);
    const double share = selected * 1.0 / submitted;
    return tr("%1人(%2%)").arg(selected).arg(QString::asprintf("%.1f", share * 100));
}

// The share is truncated, not rounded: 2 of 3 gives 66.66… and the bar shows 66 while countText
// shows 66.7. A count above the total, such as 5 of 3, gives 166, which qBound clamps to 100.
int CQSStaticsWidget::barValue(int selected, int submitted)
{
    if (submitted == 0 || selected == 0)
        return 0;
    if (selected == submitted)
        return 100;
    // The bar ignores a value past its range and would keep the old one.
    return qBound(0, static_cast<int>(selected * 1.0 / submitted * 100), 100);
}

// The flag is needed besides stop(): a request already sent would otherwise restart the timer
// through scheduleRefresh when its reply arrives.
void CQSStaticsWidget::closeTimer()
{
    refreshStopped = true;
    refreshTimer->stop();
}

// The questionnaire is looked up by local id on each call rather than kept, so every step sees
// whatever the manager holds for the id at that moment.
QSharedPointer<QS::Questionnaire> CQSStaticsWidget::shownQuestionnaire() const
{
    const QSharedPointer<QS::QuestionnaireDataManager> manager = CQSMainWidget::instance()->dataManager();
    return manager ? manager->questionnaire(localId) : QSharedPointer<QS::Questionnaire>();
}

// Without a questionnaire the view stays empty, and submitCount and questionnaireState keep their
// defaults.
void CQSStaticsWidget::loadQuestionnaire()
{
    const QSharedPointer<QS::Questionnaire> questionnaire = shownQuestionnaire();
    if (!questionnaire)
        return;
    submitCount = questionnaire->submitCount();
    questionnaireState = questionnaire->state();
    ui->numLabel->setText(QString::number(submitCount));

    const QStringList lines = CQSMainWidget::splitTextByWidth(questionnaire->title(), questionnaireFont(), kTitleWidth);
    // The label and the dialog title get the text firstLineShown makes from the wrapped lines,
    // while the tool tip gets all of them through linesToolTip.
    const QString shown = firstLineShown(lines);
    ui->titleLabel->setToolTip(linesToolTip(lines));
    ui->titleLabel->setText(shown);
    if (auto *dialog = qobject_cast<KivDialog *>(hostDialog.data()))
        dialog->setTitle(shown + QStringLiteral("(%1/%2)").arg(questionnaire->questionCount()).arg(kMaxQuestions));
    buildQuestionWidgets(questionnaire);
}

// The label and bar pointers in optionWidgets belong to widgets placed inside these blocks, so the
// map is cleared together with them and keeps no pointer to a block being deleted.
void CQSStaticsWidget::clearQuestionWidgets()
{
    for (QWidget *widget : qAsConst(questionWidgets))
        widget->deleteLater();
    questionWidgets.clear();
    optionWidgets.clear();
}

// Rebuilding clears first, so a second call replaces the blocks instead of adding to them.
// optionWidgets is keyed by the question's position i, gaps included, so updateStatistics can
// fetch the same question again. Questions without options get no entry.
void CQSStaticsWidget::buildQuestionWidgets(const QSharedPointer<QS::Questionnaire> &questionnaire)
{
    clearQuestionWidgets();
    for (int i = 0; i < questionnaire->questionCount(); ++i) {
        const QSharedPointer<QS::Question> question = questionnaire->question(i);
        // A key without a question is a gap, not a question to show.
        if (!question)
            continue;
        QMap<int, OptionParts> parts;
        QWidget *widget = createQuestionWidget(question, &parts);
        if (!parts.isEmpty())
            optionWidgets.insert(i, parts);
        // Inserted in front of the layout's last item, so that item stays at the end below the
        // questions.
        ui->verticalLayout_2->insertWidget(ui->verticalLayout_2->count() - 1, widget);
        questionWidgets.append(widget);
    }
}

QWidget *CQSStaticsWidget::createQuestionWidget(const QSharedPointer<QS::Question> &question,
                                                QMap<int, OptionParts> *parts)
{
    auto *widget = new QWidget(ui->titleWidget);
    Ui::StaticsQuestionForm form;
    form.setupUi(widget);

    const QStringList lines = CQSMainWidget::splitTextByWidth(question->content(), questionnaireFont(), kQuestionWidth);
    for (const QString &line : lines) {
        QLabel *label = plainLabel(line, kQuestionLineStyle, form.frame);
        label->setFont(questionnaireFont());
        label->setFixedHeight(kLineHeight);
        form.verticalLayout_2->insertWidget(form.verticalLayout_2->count() - 1, label);
    }
    // Each extra line adds 26 px to the 44 px for one line; for example, 3 lines give 26*2+44 =
    // 96.
    form.frame->setFixedHeight(26 * (lines.size() - 1) + 44);
    // index() counts from 0 and is shown from 1, so index 0 reads "1.".
    form.seqLabel->setText(QStringLiteral("%1.").arg(question->index() + 1));
    switch (question->type()) {
    case QS::SingleChoice:
        form.qTypeLabel->setText(tr("单选"));
        break;
    case QS::MultipleChoice:
        form.qTypeLabel->setText(tr("多选"));
        break;
    case QS::QuestionAndAnswer:
        form.qTypeLabel->setText(tr("问答"));
        break;
    default:
        break;
    }

    // A question-and-answer question has nothing to count: its statistics layout goes and its
    // parts map stays empty, which keeps it out of optionWidgets.
    if (question->type() == QS::QuestionAndAnswer) {
        form.staticsLayout->deleteLater();
        return widget;
    }
    for (int j = 0; j < question->optionCount(); ++j) {
        const QSharedPointer<QS::Option> option = question->option(j);
        if (!option)
            continue;
        OptionParts optionParts;
        form.staticsLayout->addWidget(createOptionWidget(option, &optionParts));
        // Keyed by the option's position j, the same index updateStatistics later passes to
        // option().
        parts->insert(j, optionParts);
    }
    // Only choice questions reach this point, so only they hide the answer frame.
    form.answerQFrame->hide();
    return widget;
}

QWidget *CQSStaticsWidget::createOptionWidget(const QSharedPointer<QS::Option> &option, OptionParts *parts)
{
    auto *widget = new QWidget(ui->titleWidget);
    Ui::StaticsOptionForm form;
    form.setupUi(widget);

    const bool correct = option->isCorrect();
    if (correct)
        form.contentLabel->setStyleSheet(kCorrectContentStyle);
    // The bar takes one chunk colour for correct options and another for the rest.
    form.progressBar->setStyleSheet(kBarStyle.arg(correct ? QStringLiteral("#17bc2f") : QStringLiteral("#4ca5f1")));

    const QStringList lines =
        CQSMainWidget::splitTextByWidth(option->content(), questionnaireFont(correct), kOptionWidth);
    form.contentLabel->setText(firstLineShown(lines));
    // The tool tip is set only when the text wrapped into more than one line.
    form.contentLabel->setToolTip(lines.size() > 1 ? linesToolTip(lines) : QString());
    // The letter comes from the option index: 0 gives "A:" and 2 gives "C:".
    form.optionLabel->setText(QStringLiteral("%1:").arg(QChar(65 + option->index())));

    *parts = OptionParts(form.staticsInfoLabel, form.progressBar);
    // loadQuestionnaire has already set submitCount before building, so the first paint matches
    // the stored totals.
    showCount(*parts, option->selectedCount());
    return widget;
}

void CQSStaticsWidget::showCount(const OptionParts &parts, int selected) const
{
    parts.first->setText(countText(selected, submitCount));
    parts.second->setValue(barValue(selected, submitCount));
}

void CQSStaticsWidget::requestStaticsData()
{
    const QSharedPointer<QS::Questionnaire> questionnaire = shownQuestionnaire();
    if (!questionnaire)
        return;
    // The overlay covers only requests made before the first success; periodic refreshes run
    // without it.
    if (firstLoad && waitingDialog)
        waitingDialog->showDialog(tr("正在刷新，请稍候..."), true);
    // The view may be gone when the answer comes.
    const QPointer<CQSStaticsWidget> self(this);
    questionnaire->requestStatistics([self](bool ok, const QString &message) {
        if (self)
            self->onStatisticsReply(ok, message);
    });
}

// Success repaints the counts, ends the first load and schedules the next request. A failure after
// a success only schedules again, without a message. A failure on the first load asks the user;
// answering no leaves the view with no timer running, so no further request follows.
void CQSStaticsWidget::onStatisticsReply(bool ok, const QString &message)
{
    if (waitingDialog)
        waitingDialog->hideDialog();
    if (ok) {
        updateStatistics();
        firstLoad = false;
        scheduleRefresh();
        return;
    }
    if (!firstLoad) {
        scheduleRefresh();
        return;
    }
    const QPointer<CQSStaticsWidget> self(this);
    const int answer = CQSMainWidget::questionBox(hostDialog, message + tr(",统计数据刷新失败，是否重试?"), tr("是"),
                                                  tr("否"), tr("提示"));
    // The question runs its own loop, in which the view may have gone.
    if (self && answer == KivMessageBox::Ok)
        requestStaticsData();
}

// start() on an active single-shot timer pushes its timeout back to 10 s from now.
void CQSStaticsWidget::scheduleRefresh()
{
    if (!refreshStopped)
        refreshTimer->start(kRefreshMs);
}

// Only the label and bar pairs built earlier are repainted, each found by its stored question and
// option index. Indices past the current counts, and gaps, are skipped, so options added since the
// build are not shown and removed ones keep their last values.
void CQSStaticsWidget::updateStatistics()
{
    const QSharedPointer<QS::Questionnaire> questionnaire = shownQuestionnaire();
    if (!questionnaire)
        return;
    submitCount = questionnaire->submitCount();
    ui->numLabel->setText(QString::number(submitCount));
    for (auto question = optionWidgets.cbegin(); question != optionWidgets.cend(); ++question) {
        if (question.key() >= questionnaire->questionCount())
            continue;
        const QSharedPointer<QS::Question> stored = questionnaire->question(question.key());
        if (!stored)
            continue;
        for (auto option = question.value().cbegin(); option != question.value().cend(); ++option) {
            if (option.key() >= stored->optionCount())
                continue;
            if (const QSharedPointer<QS::Option> current = stored->option(option.key()))
                showCount(option.value(), current->selectedCount());
        }
    }
}
