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
    // Width of a line of the question text until the row is laid out; then
    // the lines fit the text box the list's width leaves.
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
    // Splits the question into lines of the current line width.
    void layOutQuestion();

    Ui::VelaRunoOnlineQuestionWidget *ui;
    QString m_questionId;
    QString m_userId;
    QString m_userName;
    // The question as the row shows it, split again when the width changes.
    QString m_shownContent;
    int m_lineWidth = kQuestionLineWidth;
    int m_index;
    bool m_hoverAllowed = true;
    bool m_published = false;
    QList<VelaRunoOnlineAnswerWidget *> m_answers;
    LengthLimitHint *m_limitHint = nullptr;

    // Whether the last answer sent from any row was private; every editor
    // opens with it.
    static bool s_lastPrivate;
};
