#pragma once

#include <QWidget>

class LengthLimitHint;

namespace Ui {
class CBoardCast;
}

// The content of the broadcast-message dialog: a short text (at most 100
// characters) that the room receives as a system message.
class CBoardCast : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 100;

    explicit CBoardCast(QWidget *parent = nullptr);
    ~CBoardCast() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Asks the hosting dialog to close.
    void closeAllWindow();

private slots:
    void on_pushButton_sure_clicked();
    void on_pushButton_cancel_clicked();
    void onTextEditTextChanged();

private:
    Ui::CBoardCast *ui;
    LengthLimitHint *m_limitHint = nullptr;
};
