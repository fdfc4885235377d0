#pragma once

#include <QList>
#include <QVariantList>
#include <QWidget>

class LengthLimitHint;
class VelaRunoOnlineAnswerWidget;

namespace Ui {
class VelaRunoOnlineQuestionWidget;
}

// One viewer question of the questions page: its number, the asker, the
// text, the answers so far and a reply editor. While the mouse is over the
// row it offers to reply (publicly or to the asker only), to chat privately
// with the asker and to publish the question to all viewers.
class VelaRunoOnlineQuestionWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 300;
    // Longest name of an asker or answerer shown.
    static constexpr int kMaxNameLength = 40;
    // Width of a line of the question text.
    static constexpr int kQuestionLineWidth = 244;

    explicit VelaRunoOnlineQuestionWidget(int index, QWidget *parent = nullptr);
    ~VelaRunoOnlineQuestionWidget() override;

    // Called once, right after construction.
    void setQuestion(const QString &questionId, const QString &userId, const QString &userName,
                     const QString &content);
    void addAnswer(const QString &questionId, const QString &userId, const QString &userName,
                   const QString &content, int isPrivate);
    // The reply area, which the page scrolls into view when it opens.
    QWidget *replyWidget() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void sigShowBottomWidget(const QString &questionId);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void replyClicked();
    void on_pushButton_pri_clicked();
    void on_pushButton_notice_clicked();
    void on_toolButton_clicked();
    void on_textEdit_textChanged();
    void on_toolButton_cancel_clicked();
    void slotQuestionAlreadyPublish(const QVariantList &value);
    void setAlreadyPublishBtn(bool isShow = false);

private:
    void showActionButtons(bool show);
    void refreshHover();
    // Looks at the hover again once the layout has settled.
    void refreshHoverLater();
    static void escapeHtml(QString &text);

    Ui::VelaRunoOnlineQuestionWidget *ui;
    QString m_questionId;
    QString m_userId;
    QString m_userName;
    int m_index;
    bool m_hoverAllowed = true;
    bool m_published = false;
    QList<VelaRunoOnlineAnswerWidget *> m_answers;
    LengthLimitHint *m_limitHint = nullptr;

    // Whether the last answer sent from any row was private; every editor
    // opens with it.
    static bool s_lastPrivate;
};
