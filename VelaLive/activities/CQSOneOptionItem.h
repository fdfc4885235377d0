#pragma once

#include "QSOption.h"

#include <QSharedPointer>
#include <QWidget>

class CQSOneQuestionItem;

namespace Ui {
class Form;
}

// One option row of a question block: its letter, its text and the mark
// that makes it a correct answer (a radio button for single choice, a check
// box otherwise).
class CQSOneOptionItem : public QWidget
{
    Q_OBJECT

public:
    // index: how many rows the block had before this one; parent: the block.
    CQSOneOptionItem(int index, int type, QWidget *parent);
    CQSOneOptionItem(int index, QSharedPointer<QS::Option> option, int type, QWidget *parent);
    ~CQSOneOptionItem() override;

    // An empty or blank text fails: the field is marked, scrolled to and told
    // about 20 ms later.
    bool checkInput();
    // A new option with the text as typed and the mark; the block sets the index.
    QSharedPointer<QS::Option> toOption() const;
    void resetLineEditBorder();
    bool isModified() const;
    bool isChecked() const;
    void setChecked(bool checked);
    void clearEditFocus();

private slots:
    void delayShowTips();

private:
    void initData(const QSharedPointer<QS::Option> &option);
    void initUi();
    void initConnect();

    Ui::Form *m_ui = nullptr;
    int m_type = 0;
    CQSOneQuestionItem *m_block = nullptr;
    int m_index = 0;
    bool m_modified = false;
};
