/*
 * Filters every event before delivery: events for the object named WebViewItem are logged with
 * their type, and Escape presses and releases are marked ignored and reported handled, so no
 * receiver gets them.
 */
#include "CApplication.h"

#include <QDebug>
#include <QKeyEvent>

CApplication::CApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool CApplication::notify(QObject *receiver, QEvent *event)
{
    if (receiver && receiver->objectName() == QLatin1String("WebViewItem"))
        qDebug() << "receiver:" << receiver->objectName() << "  type" << int(event->type());

    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->ignore();
            return true;
        }
    }
    return QApplication::notify(receiver, event);
}
