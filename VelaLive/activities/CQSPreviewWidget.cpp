#include "CQSPreviewWidget.h"

#include "CQSMainWidget.h"
#include "KivDialog.h"
#include "QSDisplayText.h"
#include "ui_CQSPreviewOptionForm.h"
#include "ui_CQSPreviewQuestionForm.h"
#include "ui_CQSPreviewWidget.h"

#include <QCoreApplication>
#include <QLabel>

namespace {
const int kTitleWidth = 473;
const int kQuestionWidth = 451;
const int kOptionWidth = 416;
const int kLineHeight = 16;
const int kTitleCut = 20;
const int kMaxQuestions = 20;

// The looks of the line labels, by their "qsLine" property: one sheet on the
// preview instead of one per label, whose parsing and polishing made the
// largest questionnaire the editor makes take over half a second. Plain
// option lines take the preview's own QLabel look.
const QString kLineStyles = QStringLiteral("QLabel[qsLine=\"title\"]{color:#333333;}"
                                           "QLabel[qsLine=\"correct\"]{font: bold 12px \"微软雅黑\";}");

// The line labels go in front of the layout's trailing spacer.
void insertLines(QVBoxLayout *layout, const QStringList &lines, const char *look, bool fixedHeight, QWidget *parent)
{
    for (const QString &line : lines) {
        auto *label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setProperty("qsLine", QLatin1String(look));
        label->setText(line);
        if (fixedHeight)
            label->setFixedHeight(kLineHeight);
        layout->insertWidget(layout->count() - 1, label);
    }
}

QString typeText(int type)
{
    switch (type) {
    case QS::SingleChoice:
        return QObject::tr("单选");
    case QS::MultipleChoice:
        return QObject::tr("多选");
    case QS::QuestionAndAnswer:
        return QObject::tr("问答");
    default:
        return QString();
    }
}
}

CQSPreviewWidget::CQSPreviewWidget(const QString &localId, QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::PreviewForm)
    , m_localId(localId)
    , m_hostDialog(parent)
{
    m_ui->setupUi(this);
    setStyleSheet(styleSheet() + kLineStyles);
    const QSharedPointer<QS::Questionnaire> questionnaire =
        CQSMainWidget::instance()->dataManager()->questionnaire(m_localId);

    const QString title = questionnaire->title();
    const QStringList lines = CQSMainWidget::splitTextByWidth(title, questionnaireFont(), kTitleWidth);
    insertLines(m_ui->verticalLayout, lines, "title", true, m_ui->widget);
    m_ui->widget->setFixedHeight(26 * lines.size() + 26);

    if (auto *dialog = qobject_cast<KivDialog *>(m_hostDialog)) {
        const QString shown = title.size() > kTitleCut ? title.left(kTitleCut) + QStringLiteral("...") : title;
        dialog->setTitle(shown + QStringLiteral("(%1/%2)").arg(questionnaire->questionCount()).arg(kMaxQuestions));
    }

    for (int i = 0; i < questionnaire->questionCount(); ++i) {
        // A key without a question is a gap, not a question to show.
        if (const QSharedPointer<QS::Question> question = questionnaire->question(i))
            buildQuestion(question);
    }
    // Every widget made posts a polish request and every new layout a layout
    // request, and Qt searches the whole queue whenever a widget with a pending
    // event gets another or is deleted: thousands left pending made a long
    // questionnaire cost more than its length. Delivered once here, they do not.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

CQSPreviewWidget::~CQSPreviewWidget()
{
    delete m_ui;
}

void CQSPreviewWidget::buildQuestion(const QSharedPointer<QS::Question> &question)
{
    // Made where it stays: moving a styled block to another parent polishes
    // it again, which made a long questionnaire take minutes.
    auto *block = new QWidget(m_ui->questionListWidget);
    Ui::PreviewQuestionForm form;
    form.setupUi(block);

    const QStringList lines = CQSMainWidget::splitTextByWidth(question->content(), questionnaireFont(), kQuestionWidth);
    insertLines(form.verticalLayout_2, lines, "title", true, form.frame);
    form.frame->setFixedHeight(26 * (lines.size() - 1) + 44);
    form.seqLabel->setText(QStringLiteral("%1.").arg(question->index() + 1));
    form.qTypeLabel->setText(typeText(question->type()));

    if (question->type() == QS::QuestionAndAnswer) {
        // Deleted at once: a pending deletion is one more queued event.
        delete form.optionLayout;
    } else {
        for (int i = 0; i < question->optionCount(); ++i) {
            if (const QSharedPointer<QS::Option> option = question->option(i))
                form.optionLayout->addWidget(buildOption(option, block));
        }
    }
    m_ui->verticalLayout_4->insertWidget(m_ui->verticalLayout_4->count() - 1, block);
}

QWidget *CQSPreviewWidget::buildOption(const QSharedPointer<QS::Option> &option, QWidget *questionBlock)
{
    const bool correct = option->isCorrect();
    const QStringList lines =
        CQSMainWidget::splitTextByWidth(option->content(), questionnaireFont(correct), kOptionWidth);
    auto *block = new QWidget(questionBlock);
    Ui::PreviewOptionForm form;
    form.setupUi(block);
    insertLines(form.verticalLayout_2, lines, correct ? "correct" : "option", false, block);
    form.label->setText(QStringLiteral("%1:").arg(QChar(65 + option->index())));
    return block;
}
