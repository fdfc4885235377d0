/*
 * One option row of the answer card: it labels the option, offers a mark button of the card's kind
 * and shows the option's share of the answers on a progress bar. Once the card stops, it becomes a
 * result row whose button lists who chose it. CVote gives it the total and then its own count
 * through setAnswerCount and setResult, and calls finishResult to learn whether it was marked. It
 * resizes the rows area on changeHeight.
 */
#include "CVoteChildWidget.h"

#include "ActivityPercent.h"
#include "ui_CVoteChildWidget.h"

namespace {
const char *const kMarkedBarStyle =
    "QProgressBar { background:#edf5ff;border: 0px;border-radius:0px;}QProgressBar::chunk { background:#17bc2f;}";
}

CVoteChildWidget::CVoteChildWidget(int voteType, int voteCount, int index, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::voteChildrenWidget)
    , optionIndex(index)
    , voteCount(voteCount)
    , voteType(voteType)
{
    ui->setupUi(this);
    ui->pushButton_voteCheck->setCheckable(true);
    initOption();
    ui->pushButton_showName->hide();
    ui->plainTextEdit_Name->hide();
    connect(ui->pushButton_showName, &QPushButton::clicked, this, &CVoteChildWidget::onShowNameBtnClicked);
}

CVoteChildWidget::~CVoteChildWidget()
{
    delete ui;
}

QString CVoteChildWidget::optionLabel(int voteCount, int index)
{
    // Two options read as check and cross, and every other count as letters; an index past the
    // list gets no label text.
    static const QStringList twoOptions{QStringLiteral("\u221A:"), QStringLiteral(" X\uFF1A")};
    static const QStringList letters{QStringLiteral("A:"), QStringLiteral("B:"), QStringLiteral("C:"),
                                     QStringLiteral("D:"), QStringLiteral("E:")};
    return (voteCount == 2 ? twoOptions : letters).value(index);
}

void CVoteChildWidget::initOption()
{
    if (voteCount >= 2 && voteCount <= 5)
        ui->label_index->setText(optionLabel(voteCount, optionIndex));
    // Single choice uses the push button and multiple choice the check box; checkButton hands
    // CVote the same one.
    ui->pushButton_voteCheck->setVisible(voteType == 0);
    ui->multiOptionChkBtn->setVisible(voteType != 0);
}

QAbstractButton *CVoteChildWidget::checkButton() const
{
    if (voteType != 0)
        return ui->multiOptionChkBtn;
    return ui->pushButton_voteCheck;
}

void CVoteChildWidget::setAnswerCount(int count)
{
    answerCount = count;
}

void CVoteChildWidget::setResult(int count, const QStringList &names)
{
    chosenCount = count;
    answerNames = names;
    if (answerCount != 0) {
        // Worked: 2 of 8 answers gives 25 and a bar at 2 of 8; with no answers the bar keeps its
        // last range and value.
        answerPercent = double(chosenCount) / answerCount * 100;
        ui->progressBar->setMaximum(answerCount);
        ui->progressBar->setValue(chosenCount);
    } else {
        answerPercent = 0;
    }
    ui->label_peopelCount->setText(QStringLiteral("(%1%)").arg(activityPercentText(answerPercent)));
    ui->label_people->setText(QStringLiteral("%1%2").arg(QString::number(chosenCount),
                                                         chosenCount == 1 ? QObject::tr("person") : QObject::tr("people")));
}

bool CVoteChildWidget::finishResult()
{
    // Hides both mark buttons so the marking is fixed once the result shows.
    ui->pushButton_showName->show();
    ui->pushButton_voteCheck->hide();
    ui->multiOptionChkBtn->hide();
    // Nobody chose this option, so the names button stays disabled.
    if (answerNames.isEmpty())
        ui->pushButton_showName->setEnabled(false);

    const bool marked = (voteType == 0 && ui->pushButton_voteCheck->isChecked())
        || (voteType == 1 && ui->multiOptionChkBtn->isChecked());
    // A marked option's bar turns green.
    if (marked)
        ui->progressBar->setStyleSheet(QLatin1String(kMarkedBarStyle));
    return marked;
}

void CVoteChildWidget::onShowNameBtnClicked()
{
    QPlainTextEdit *names = ui->plainTextEdit_Name;
    if (!names->isHidden()) {
        names->hide();
        // Hiding reports a negative change, so CVote shrinks the rows by the list's height.
        emit changeHeight(-names->height());
        return;
    }
    names->show();
    // Names appear comma-joined in arrival order, as of the last setResult.
    names->setPlainText(answerNames.join(QLatin1Char(',')));
    emit changeHeight(names->height());
}
