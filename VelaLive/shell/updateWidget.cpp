/*
 * Drives the update phase. The constructor starts the VelaRunoVersion checker and wires its
 * signals. checkUpdateListEnd uses the manifest answer to end the phase, start a download or mark
 * a forced update, and slotupdateEnd ends the phase after a download. checkForUpdate runs all this
 * in a local event loop that upDateEnd quits.
 */
#include "updateWidget.h"
#include "ui_updateWidget.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

updateWidget::updateWidget(QWidget *parent, const QString &programFolder)
    : QWidget(parent)
    , ui(new Ui::updateWidget)
{
    ui->setupUi(this);
    ui->frame->show();
    ui->pushButton_close->hide();

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        // Centres a 416 by 249 area on the primary screen: on 1920 by 1080, the corner lands at
        // (752, 415).
        move((size.width() - 416) / 2, (size.height() - 249) / 2);
    }
    setWindowFlags(Qt::SplashScreen | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);

    if (!programFolder.isEmpty())
        m_checker.setProgramFolder(programFolder);
    m_checker.init();
    // The manifest's answer comes through the event loop, so nothing is lost
    // by connecting after init().
    connect(&m_checker, &VelaRunoVersion::sigMsgInfoCheck, this, &updateWidget::checkUpdateListEnd);
    connect(&m_checker, &VelaRunoVersion::sigMsgUpdateEnd, this, &updateWidget::slotupdateEnd);
    connect(&m_checker, &VelaRunoVersion::sigMsgInfoError, this, &updateWidget::appendText);
    connect(&m_checker, &VelaRunoVersion::sigUpdateProcess, this, &updateWidget::slotUpdateProcess);
    connect(&m_checker, &VelaRunoVersion::sigSetText, this, &updateWidget::setLableText);
}

updateWidget::~updateWidget()
{
    delete ui;
}

void updateWidget::checkUpdateListEnd(int type)
{
    // Type 0 ends at once, 1 shows the window and downloads, and 2 marks a forced update and ends.
    // Any other value leaves the phase running.
    switch (type) {
    case 0:
        emit upDateEnd();
        break;
    case 1:
        show();
        m_checker.doBeginUpdate();
        break;
    case 2:
        forced = true;
        emit upDateEnd();
        break;
    default:
        break;
    }
}

void updateWidget::slotupdateEnd(bool ok)
{
    // Both branches emit upDateEnd, so checkForUpdate's loop returns whether or not the download
    // worked.
    emit toClose();
    if (ok) {
        // Every file is in place: the start-up goes on to the login.
        close();
        emit upDateEnd();
        return;
    }
    emit toClose();
    close();
    setLableText(QStringLiteral("更新超时，请重试!!!"), 0);
    ui->pushButton_close->show();
    ui->pushButton_close->setEnabled(true);
    emit upDateEnd();
}

void updateWidget::appendText(QString text)
{
    Q_UNUSED(text);
}

void updateWidget::slotUpdateProcess(int i)
{
    ui->progressBar->setValue(i);
}

void updateWidget::setLableText(QString text, int index)
{
    // Index 0 is the left label and 1 the right; other indexes are ignored.
    if (index == 0) {
        ui->label_left->clear();
        ui->label_left->setText(text);
    } else if (index == 1) {
        ui->label_right->clear();
        ui->label_right->setText(text);
    }
}

void updateWidget::on_pushButton_clicked()
{
    m_checker.stopUpdate();
    close();
    emit toClose();
}

void updateWidget::on_pushButton_close_clicked()
{
    on_pushButton_clicked();
}

void updateWidget::mousePressEvent(QMouseEvent *event)
{
    // The frameless splash window is dragged by a system move from any press.
    if (QWindow *window = windowHandle())
        window->startSystemMove();
    event->ignore();
}

bool checkForUpdate(const QString &programFolder)
{
    QEventLoop loop;
    bool ended = false;
    updateWidget window(nullptr, programFolder);
    QObject::connect(&window, &updateWidget::upDateEnd, &loop, [&loop, &ended] {
        ended = true;
        loop.quit();
    });
    // The flag keeps exec from starting if upDateEnd has already come.
    if (!ended)
        loop.exec();
    // True only after type 2; the window is destroyed on return.
    return window.isForced();
}
