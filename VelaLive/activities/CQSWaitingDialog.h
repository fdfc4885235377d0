#pragma once

#include <QDialog>
#include <QString>

class QTimer;

namespace Ui {
class WaitingDialog;
}

// The questionnaire tool's modal waiting box: a dark rounded box with a
// looping nine-frame animation and one line of text, centred on the window it
// was made for while a request to the questionnaire service runs.
class CQSWaitingDialog : public QDialog
{
    Q_OBJECT

public:
    // parent is also the anchor the box is centred on.
    explicit CQSWaitingDialog(QWidget *parent = nullptr);
    ~CQSWaitingDialog() override;

    // Sets the text and the first frame at once; the box appears 10 ms later
    // unless hideDialog() runs first.
    void showDialog(const QString &text, bool showIcon);

public slots:
    void hideDialog();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onTimeout();

private:
    void createFrameTimer();
    void showFrame();

    Ui::WaitingDialog *m_ui = nullptr;
    QTimer *m_frameTimer = nullptr;
    int m_frame = 1;
    QWidget *m_anchor = nullptr;
};
