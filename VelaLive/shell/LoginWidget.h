#pragma once

#include <QMutex>
#include <QPoint>
#include <QSplashScreen>
#include <QString>
#include <QWaitCondition>

class QMovie;
class QThread;

namespace Ui {
class Widget;
}

// The login window: takes the launch URL, initialises the broadcast engine
// once and signs into the room, either at once (URL with name and password)
// or from the form. Emits signalLoginResult(true) after a successful sign-in;
// a failed one shows its reason and keeps the form usable. Closed by the
// window manager before signing in, it emits signalLoginResult(false): the
// presenter gave up.
class LoginWidget : public QSplashScreen
{
    Q_OBJECT

public:
    explicit LoginWidget(QWidget *parent = nullptr);
    ~LoginWidget() override;

    // 0: the form is shown; 1: signing in with the URL's name and password;
    // -1: not a launch URL, nothing changed.
    int loginFromLaunchUrl(const QString &url);
    void setInputEnabled(bool enabled);
    static QString versionText();
    void showFatalMessage(const QString &text);

signals:
    void signalLoginResult(bool ok);

public slots:
    void loginResult(int result, QString strLoginData);

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_lineEdit_3_returnPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showSigningIn();
    void initializeEngine();
    void signIn();
    void showFailure(int result, const QString &text);

    Ui::Widget *ui;
    QString displayName;
    QString password;
    QString roomIdPart;
    QString userIdPart;
    bool dragging = false;
    QPoint pressPos;
    int initResult = -2;
    QMovie *loadingMovie = nullptr;
    QThread *initThread = nullptr;
    QMutex initMutex;
    QWaitCondition initCondition;
    bool parked = true;
    bool signedIn = false;
};
