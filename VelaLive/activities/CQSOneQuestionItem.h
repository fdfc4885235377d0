#pragma once

#include "QSQuestion.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

class CQSOneOptionItem;
class QButtonGroup;

namespace Ui {
class QuestionItem;
}

// One question block of the questionnaire editor: the type, the question
// text, a delete button and, for choice questions, the option rows with the
// buttons that add and remove them.
class CQSOneQuestionItem : public QWidget
{
    Q_OBJECT

public:
    // A new block of the type (0 single choice, 1 multiple choice, 2 question
    // and answer); a choice block starts with four empty options.
    CQSOneQuestionItem(int type, QWidget *parent);
    // A block showing a stored question.
    CQSOneQuestionItem(QSharedPointer<QS::Question> question, QWidget *parent);
    ~CQSOneQuestionItem() override;

    // The window the delete prompt is centred on.
    void setDialog(QWidget *dialog);
    // The question text first, then the options top to bottom; the first bad
    // field is marked and told, and the check stops there.
    bool checkInput();
    // A new question of the block's type with its options keyed 0, 1, 2 ...
    // in display order, each index equal to its key.
    QSharedPointer<QS::Question> toQuestion() const;
    void resetLineEditBorder();
    bool isModified() const;
    // The exclusive group of a single-choice block's marks; null otherwise.
    QButtonGroup *buttonGroup() const;

signals:
    // The presenter confirmed deleting this block; the editor removes it.
    void sigDeleteCurQuestionItem();

private slots:
    void slotDelayShowTips();

private:
    void initRemoveBtnIcon();
    void initType();
    void initQuestion();
    void initData(const QSharedPointer<QS::Question> &question);
    void initConnect();
    void hideOptions();
    void addOptionItem(int type);
    void removeLastOptionItem();
    void updateOptionBtnState();
    void confirmDelete();

    int m_type = 0;
    Ui::QuestionItem *m_ui = nullptr;
    QList<CQSOneOptionItem *> m_options;
    QButtonGroup *m_buttonGroup = nullptr;
    QPointer<QWidget> m_dialog;
    bool m_modified = false;
};
