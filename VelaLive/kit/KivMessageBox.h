#pragma once

#include "KivDialog.h"

#include <functional>

class QLabel;
class QPushButton;

// The program's message box: a text, an optional detail line, "Ok" and an
// optional "Cancle" button. exec() gives Ok (1024) for "Ok", Cancel (4194304)
// for "Cancle" and 0 when the box was closed any other way.
class KivMessageBox : public KivDialog
{
    Q_OBJECT

public:
    enum MessageType { Information = 0, Question = 1, Warning = 2, Critical = 3, Hint = 4, Notice = 5 };
    static constexpr int Ok = 1024;
    static constexpr int Cancel = 4194304;

    // Answers boxes in place of a person (tests). Called once the box is shown;
    // returns the button to press: Ok, Cancel (when the box shows it) or anything
    // else for the title bar's close button. The program leaves it unset.
    using AnswerFunction = std::function<int(KivMessageBox &box)>;
    static void setAnswerFunction(AnswerFunction answer);

    explicit KivMessageBox(QWidget *parent = nullptr);

    void setText(const QString &text);
    void setMultiLineText(const QString &text);
    void setTextPixelSize(int pixels);
    void setDetailText(const QString &text);
    void setMessageType(int type);
    void setOkButtonText(const QString &text);
    void setCancelButtonText(const QString &text);
    void setTitle(const QString &title);

    int exec() override;

    static int information(const QString &text, QWidget *parent = nullptr, bool multiLine = false);
    static int question(const QString &text, QWidget *parent = nullptr, const QString &title = QString(),
                        bool onTop = false, bool multiLine = false);
    static int questionWithButtons(const QString &text, const QString &okText, const QString &cancelText,
                                   QWidget *parent = nullptr, const QString &title = QString(),
                                   bool onTop = false);
    static int questionWithDetail(const QString &text, const QString &detailText, QWidget *parent = nullptr);
    static int notice(const QString &text, QWidget *parent = nullptr);
    static int warning(const QString &text, QWidget *parent = nullptr);
    static int critical(const QString &text, QWidget *parent = nullptr);

public slots:
    void onOkclicked();
    void onCancelclicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void press(int button);
    void adoptParent(QWidget *parent, bool asTool = true);
    // A heap box with the parent adopted, the text and the type set.
    static KivMessageBox *create(const QString &text, QWidget *parent, int type, bool asTool = true);
    static int run(KivMessageBox *box);

    QLabel *m_textLabel = nullptr;
    QLabel *m_detailLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_okButton = nullptr;
};
