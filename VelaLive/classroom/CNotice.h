#pragma once

#include "CHttpBase.h"

#include <QWidget>

class LengthLimitHint;
class QPushButton;

namespace Ui {
class Notice;
}

// The announcement page of the right-hand panel: shows the room's one
// announcement, lets the presenter write, edit and publish it (at most 100
// characters) and delete it. Publishing and deleting are requests to the
// room web server; the room's "release" and "remove" echo comes back through
// setNotice and clearNotice.
class CNotice : public QWidget, public CHttpBase
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 100;

    explicit CNotice(QWidget *parent = nullptr);
    ~CNotice() override;

    void setNotice(QString text);
    void clearNotice();

    bool eventFilter(QObject *watched, QEvent *event) override;
    // Only synchronous requests are made; nothing arrives here.
    void onHttpReply(bool ok, int requestId, const QByteArray &body, qint64 handle) override;

    // The room web server's base address (setting "Service/WebServer").
    static QString webServer();

private slots:
    void onPublishnoticeClicked();
    void onPublishBtnClicked();
    void onCancelBtnClicked();
    void onDelNoticeBtnClicked();
    void onTextEditTextChanged();

private:
    enum class Outcome { Done, Refused, NoAnswer };

    void showNoNotice();
    void showEditor();
    void setPublishButtonMode(bool publishMode, bool enabled);
    static void escapeHtml(QString &text);
    // Display steps of setNotice that leave the texts alone.
    void showNoticeArea();
    void finishShowNotice();
    // Sends the request and reads the reply {"success", "msg"}; a refusal
    // hands back the reply's message.
    Outcome request(const QString &url, QString &message);

    Ui::Notice *ui;
    QPushButton *m_deleteNoticeBtn = nullptr;
    bool m_hasNotice = false;
    int m_noticeState = 0;
    LengthLimitHint *m_limitHint = nullptr;
};
