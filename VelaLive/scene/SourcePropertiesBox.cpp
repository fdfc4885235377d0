#include "SourcePropertiesBox.h"

#include "CModalMessageBox.h"
#include "CRoomInfo.h"
#include "CSourceSettingWindow.h"
#include "MainWindow.h"

#include <QPointer>

void runSourcePropertiesBox(int kind, const QString &name)
{
    QPointer<CModalMessageBox> box = new CModalMessageBox(CRoomInfo::instance()->mainWindow());
    QPointer<CSourceSettingWindow> window = new CSourceSettingWindow(box);
    box->setDialog(window);
    if (window->showSourceProperties(kind, name))
        box->exec();
    if (window)
        window->deleteLater();
    if (box)
        box->deleteLater();
}
