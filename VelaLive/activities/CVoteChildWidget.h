#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace Ui {
class voteChildrenWidget;
}

// One option's row on the answer card's result page: its label, a bar of its
// share, how many chose it and their percentage. While the card runs it
// carries the control that marks the option correct; once finished, a button
// that opens the list of the answerers' names below the row.
class CVoteChildWidget : public QWidget
{
    Q_OBJECT

public:
    // voteType 0 single, 1 multiple choice; voteCount 2 to 5 options; index
    // the option's 0-based index.
    CVoteChildWidget(int voteType, int voteCount, int index, QWidget *parent = nullptr);
    ~CVoteChildWidget() override;

    // The marking control: the check box in a multiple-choice card, else the
    // image button that the card groups exclusively.
    QAbstractButton *checkButton() const;
    // The card's number of accepted replies; set before every setResult().
    void setAnswerCount(int count);
    void setResult(int count, const QStringList &names);
    // Switches to the final look; true when the presenter marked the option.
    bool finishResult();

    // The two label lists: "√:" and " X：" for two options, else "A:" to "E:".
    static QString optionLabel(int voteCount, int index);

signals:
    // The row grew (positive) or shrank (negative) by this many pixels.
    void changeHeight(int delta);

public slots:
    void onShowNameBtnClicked();

private:
    void initOption();

    Ui::voteChildrenWidget *ui = nullptr;
    int optionIndex = 0;
    int answerCount = 0;
    int chosenCount = 0;
    double answerPercent = 0;
    int voteCount = 0;
    QStringList answerNames;
    int voteType = 0;
};
