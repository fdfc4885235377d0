#include "MediaWindowEntry.h"

#include "CMediaSettingWindow.h"
#include "CModalMessageBox.h"
#include "CRoomInfo.h"
#include "CSourceSettingController.h"
#include "MainWindow.h"

#include <VelaTypes.h>

MediaWindowEntry *MediaWindowEntry::create(const QString &name)
{
    auto *entry = new MediaWindowEntry;
    entry->box = new CModalMessageBox(CRoomInfo::instance()->mainWindow());
    entry->window = new CMediaSettingWindow(entry->box, name);
    entry->window->setAttribute(Qt::WA_DeleteOnClose, false);
    entry->box->setDialog(entry->window);
    entry->window->showSourceProperties(Vela::SourceMedia, name);
    return entry;
}

MediaWindowEntry *MediaWindowEntry::keptOrNew(MediaWindows &windows, const QString &name, bool *reused)
{
    MediaWindowEntry *entry = windows.value(name);
    const bool alive = entry && entry->window;
    if (reused)
        *reused = alive;
    if (alive)
        return entry;
    if (entry) {
        entry->release();
        delete entry;
    }
    entry = create(name);
    windows.insert(name, entry);
    return entry;
}

bool MediaWindowEntry::run()
{
    // The entry may be deleted while the window runs; only these copies are
    // used afterwards.
    const QPointer<CModalMessageBox> overlay = box;
    const QPointer<CMediaSettingWindow> dialog = window;
    if (!overlay || !dialog)
        return false;
    overlay->show();
    const bool accepted = overlay->exec() == 1;
    if (overlay)
        overlay->hide();
    if (dialog && dialog->controller())
        dialog->controller()->removeSourcePreview();
    return accepted;
}

void MediaWindowEntry::release()
{
    if (box)
        box->deleteLater();
    if (window)
        window->deleteLater();
}
