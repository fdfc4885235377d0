/*
 * Runs the sign-in from either the launch URL or the form: both routes show the loading page,
 * initialise the engine through initializeEngine and hand the credentials to RoomSignIn. The
 * engine's answer comes back queued in loginResult, which either shows the failure and gives the
 * form back, or stores the session in CRoomInfo and emits success once. Engine initialisation runs
 * on a worker thread while a local event loop keeps the window responsive. Its result is kept in
 * g_engineInitResult, so later windows skip it.
 */
#include "LoginWidget.h"
#include "ui_LoginWidget.h"

#include "CBroadcastEngine.h"
#include "CLogger.h"
#include "CRoomInfo.h"
#include "KivMessageBox.h"
#include "LaunchUrl.h"
#include "RoomSignIn.h"

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocale>
#include <QMovie>
#include <QPainter>
#include <QShortcut>
#include <QThread>

#include <unistd.h>

namespace {
// The engine is initialised at most once per process, whatever window asks.
int g_engineInitResult = -2;
}

LoginWidget::LoginWidget(QWidget *parent)
    : QSplashScreen(QPixmap())
    , ui(new Ui::Widget)
{
    ui->setupUi(this);
    if (parent)
        setParent(parent);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);

    setTabOrder(ui->lineEdit_2, ui->lineEdit_3);
    setTabOrder(ui->lineEdit_3, ui->pushButton);
    setTabOrder(ui->pushButton, ui->pushButton_2);
    ui->lineEdit_2->setPlaceholderText(QObject::tr("please entre name"));
    ui->lineEdit_3->setPlaceholderText(QObject::tr("please entre password"));

    // Filters its own events so that the frameless window can be dragged from anywhere on it.
    installEventFilter(this);
    ui->pushButton->setFocus();
    // The standard Enter/Return key sequence triggers the sign-in button.
    ui->pushButton->setShortcut(QKeySequence(QKeySequence::InsertParagraphSeparator));

    // A Chinese system locale picks one background image, and any other language picks the English
    // one.
    const QString background = QLocale::system().language() == QLocale::Chinese
        ? QStringLiteral(":/longin/LoginBac")
        : QStringLiteral(":/longinResources/login/background-en.png");
    ui->widget_2->setStyleSheet(QStringLiteral("background-image: url(%1)").arg(background));

    connect(CBroadcastEngine::instance(), &CBroadcastEngine::signalLogin, this, &LoginWidget::loginResult,
            Qt::QueuedConnection);

    ui->stackedWidget->setCurrentWidget(ui->perLoginWidget);
    loadingMovie = new QMovie(QStringLiteral(":/longin/Resources/login/loading.gif"), QByteArray(), this);
    ui->movieLabel->setMovie(loadingMovie);
    ui->versionLabel->setText(versionText());
    // Copied from the process-wide result: only while it is still -2 does initializeEngine start a
    // worker thread.
    initResult = g_engineInitResult;
}

LoginWidget::~LoginWidget()
{
    // Releases the parked init thread and waits for it to finish, so the QThread is not destroyed
    // while still running.
    if (initThread) {
        {
            QMutexLocker lock(&initMutex);
            parked = false;
            initCondition.wakeAll();
        }
        initThread->wait();
    }
    delete ui;
}

int LoginWidget::loginFromLaunchUrl(const QString &url)
{
    const LaunchUrl launch = LaunchUrl::parse(url);
    // -1 leaves the stored ids and the room untouched.
    if (launch.kind == LaunchUrl::Invalid)
        return -1;

    userIdPart = launch.userId;
    roomIdPart = launch.roomId;
    // Form launch: only the room id goes to CRoomInfo; both ids wait in the members until the
    // button is pressed.
    if (launch.kind == LaunchUrl::Form) {
        CRoomInfo::instance()->setRoomId(roomIdPart);
        return 0;
    }
    // On this route the name arrives already encoded by parse, so unlike the form route it is not
    // encoded again here.
    showSigningIn();
    displayName = launch.displayName;
    password = launch.password;
    initializeEngine();
    signIn();
    CRoomInfo::instance()->setRoomId(roomIdPart);
    return 1;
}

void LoginWidget::setInputEnabled(bool enabled)
{
    ui->pushButton->setEnabled(enabled);
    ui->lineEdit_2->setEnabled(enabled);
    ui->lineEdit_3->setEnabled(enabled);
}

QString LoginWidget::versionText()
{
    QFile file(QStringLiteral("version"));
    // Without a readable version file in the working directory a fixed text is shown; otherwise
    // the file's content is shown with newlines, carriage returns and spaces removed.
    if (!file.open(QIODevice::ReadOnly))
        return QObject::tr("V 4.7.0 ");
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char(' '));
    return QStringLiteral("V ") + text;
}

void LoginWidget::showFatalMessage(const QString &text)
{
    KivMessageBox box(this);
    box.setWindowFlags(box.windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    box.setText(text);
    box.setMessageType(KivMessageBox::Warning);
    // exec blocks until the box is closed, so the caller goes on only after the presenter has
    // dismissed it.
    box.exec();
}

void LoginWidget::loginResult(int result, QString strLoginData)
{
    // Later sign-ins are the room's renewals of its session (RoomSignIn).
    if (signedIn)
        return;
    // A failure before any success shows its reason and makes the form usable again.
    if (result != 0) {
        showFailure(result, strLoginData);
        return;
    }
    // A reply the session cannot be built from is no sign-in: the main window
    // would open on an empty room.
    const QJsonDocument reply = QJsonDocument::fromJson(strLoginData.toUtf8());
    if (!reply.isObject() || !reply.object().value(QStringLiteral("user")).isObject()) {
        qWarning() << "LoginWidget: unusable login reply";
        // Reported as code 3, which shows the system-error text.
        showFailure(3, QString());
        return;
    }

    IBroadcastEngine *engine = CBroadcastEngine::engine();
    // nodeId starts at 1 and keeps that value if getBestNode does not write to it.
    int nodeId = 1;
    const QString address = QString::fromUtf8(engine->getBestNode(&nodeId));
    CRoomInfo *room = CRoomInfo::instance();
    room->setSelectedNode(address, nodeId);
    room->parseLoginResult(strLoginData);
    // The user id stored is the one taken from the launch URL, not one from the reply.
    room->setUserId(userIdPart);
    CLogger::rtmpUrlLog(QStringLiteral("Login get bestNodeIP: ") + address + QStringLiteral(" bestNodeID: ")
                        + QString::number(nodeId));
    // Set before emitting, so a close or a later reply during the signal's handlers no longer
    // counts as a first sign-in.
    signedIn = true;
    emit signalLoginResult(true);
}

void LoginWidget::on_pushButton_clicked()
{
    displayName = ui->lineEdit_2->text().trimmed();
    password = ui->lineEdit_3->text().trimmed();
    // The fields are trimmed first, so a name made only of spaces is refused as empty.
    if (displayName.isEmpty()) {
        ui->label->setText(QObject::tr("please enter name"));
        return;
    }
    if (password.isEmpty()) {
        ui->label->setText(QObject::tr("please entre password"));
        return;
    }
    // A disabled button means a sign-in is already under way; Return reaches this method without
    // the button, so this check stops a second sign-in.
    if (!ui->pushButton->isEnabled())
        return;
    showSigningIn();
    setInputEnabled(false);
    // Encoded once, the same form that the launch-URL route produces.
    displayName = LaunchUrl::encodeDisplayName(displayName);
    initializeEngine();
    signIn();
}

void LoginWidget::on_pushButton_2_clicked()
{
    ::_exit(0);
}

void LoginWidget::on_lineEdit_3_returnPressed()
{
    on_pushButton_clicked();
}

bool LoginWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            dragging = true;
            pressPos = static_cast<QMouseEvent *>(event)->pos();
            break;
        case QEvent::MouseButtonRelease:
            dragging = false;
            break;
        case QEvent::MouseMove:
            // The window moves by the cursor's offset from the press point, so the grabbed spot
            // stays under the cursor.
            if (dragging)
                move(pos() + static_cast<QMouseEvent *>(event)->pos() - pressPos);
            break;
        default:
            break;
        }
    }
    return QSplashScreen::eventFilter(watched, event);
}

void LoginWidget::mousePressEvent(QMouseEvent *event)
{
    // The splash screen would hide itself on a click.
    QWidget::mousePressEvent(event);
}

void LoginWidget::keyPressEvent(QKeyEvent *event)
{
    // Return goes through the same checks as the sign-in button; other keys go to the splash
    // screen's own handling.
    if (event->key() == Qt::Key_Return)
        on_pushButton_clicked();
    else
        QSplashScreen::keyPressEvent(event);
}

void LoginWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const QPixmap shadow(QStringLiteral(":/Resources/windowShadow.png"));
    const int w = width();
    const int h = height();
    // A shadow frame cut from one image: sides 5 pixels wide, 3 pixels at the top and 7 at the
    // bottom. The corners are copied as they are and the edge strips are stretched to the window's
    // size before the inside is filled white.
    painter.drawPixmap(QRect(0, 0, 5, 3), shadow, QRect(0, 0, 5, 3));
    painter.drawPixmap(QRect(w - 5, 0, 5, 3), shadow, QRect(205, 0, 5, 3));
    painter.drawPixmap(QRect(0, h - 7, 5, 7), shadow, QRect(0, 136, 5, 7));
    painter.drawPixmap(QRect(w - 5, h - 7, 5, 7), shadow, QRect(205, 136, 5, 7));
    painter.drawPixmap(QRect(5, 0, w - 10, 3), shadow, QRect(5, 0, 200, 3));
    painter.drawPixmap(QRect(5, h - 7, w - 10, 7), shadow, QRect(5, 136, 200, 7));
    painter.drawPixmap(QRect(0, 3, 5, h - 10), shadow, QRect(0, 3, 5, 133));
    painter.drawPixmap(QRect(w - 5, 3, 5, h - 10), shadow, QRect(205, 3, 5, 133));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(5, 3, w - 10, h - 10);
}

void LoginWidget::closeEvent(QCloseEvent *event)
{
    qDebug() << "LoginWidget::closeEvent";
    QSplashScreen::closeEvent(event);
    // Only hidden, the window would leave the start-up waiting for a sign-in
    // that nobody can make any more.
    if (!signedIn)
        emit signalLoginResult(false);
}

void LoginWidget::showSigningIn()
{
    ui->stackedWidget->setCurrentWidget(ui->logingWidget);
    loadingMovie->start();
}

void LoginWidget::initializeEngine()
{
    // Already attempted in this process or by this window: nothing more is done, whatever the
    // result.
    if (initResult != -2)
        return;
    // The local loop keeps events flowing while the engine initialises, and it returns when the
    // worker's queued quit arrives.
    QEventLoop loop;
    initThread = QThread::create([this, &loop] {
        initResult = CBroadcastEngine::engine()->initialize();
        g_engineInitResult = initResult;
        // Queued, so the quit waits for the loop even when the engine answers
        // before the GUI thread has entered it.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        QMutexLocker lock(&initMutex);
        // After reporting, the thread waits here until the destructor clears parked; it outlives
        // the local loop but does not touch it again.
        while (parked)
            initCondition.wait(&initMutex);
    });
    // Parented to the window, so the QThread object is deleted with it, after the destructor has
    // waited for the thread.
    initThread->setParent(this);
    initThread->start();
    loop.exec();

    // Any result other than 0 ends the process with code -1 after the warning is closed.
    if (initResult != 0) {
        showFatalMessage(QStringLiteral("init sdk fail! program will crash..."));
        ::_exit(-1);
    }
}

void LoginWidget::signIn()
{
    // Kept for signing in again when the room refuses the session later.
    RoomSignIn *roomSignIn = RoomSignIn::instance();
    roomSignIn->setCredentials(roomIdPart, userIdPart, displayName, password);
    roomSignIn->signIn();
}

void LoginWidget::showFailure(int result, const QString &text)
{
    // The form comes back whatever the code; only codes 1 to 5 change the message, and any other
    // code leaves the previous text.
    ui->stackedWidget->setCurrentWidget(ui->perLoginWidget);
    loadingMovie->stop();
    setInputEnabled(true);
    switch (result) {
    case 1:
        ui->label->setText(QObject::tr("time out"));
        break;
    case 2:
        ui->label->setText(QObject::tr("password error"));
        break;
    case 3:
        ui->label->setText(QObject::tr("system error, please waite"));
        break;
    case 4:
        ui->label->setText(QObject::tr("host is existence"));
        break;
    case 5:
        // Code 5 shows the engine's own text as it is.
        ui->label->setText(text);
        break;
    default:
        break;
    }
}
