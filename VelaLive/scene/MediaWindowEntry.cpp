/*
 * Keeps a media source's properties window alive between openings. create parents the window to a
 * new overlay, hosts it and loads the source. keptOrNew reuses a table entry while both overlay
 * and window live, and otherwise swaps in a new one. run shows the window modally, then stops its
 * preview.
 */
#include "MediaWindowEntry.h"

#include "CMediaSettingWindow.h"
#include "CModalMessageBox.h"
#include "CSourceSettingController.h"

#include <VelaTypes.h>

MediaWindowEntry *MediaWindowEntry::create(const QString &name)
{
    auto *entry = new MediaWindowEntry;
    entry->window = new CMediaSettingWindow(entry->box.overlay(), name);
    // The window is not deleted when closed, so it can be shown again; deleting the entry releases
    // the box, and that deletes the window.
    entry->window->setAttribute(Qt::WA_DeleteOnClose, false);
    entry->box.host(entry->window);
    entry->window->showSourceProperties(Vela::SourceMedia, name);
    return entry;
}

MediaWindowEntry *MediaWindowEntry::keptOrNew(MediaWindows &windows, const QString &name, bool *reused)
{
    MediaWindowEntry *entry = windows.value(name);
    const bool alive = entry && entry->box.alive();
    if (reused)
        *reused = alive;
    if (alive)
        return entry;
    // A spent entry, or null when the table had none, is deleted here; its box destructor hands
    // any surviving overlay or window to deleteLater.
    delete entry;
    entry = create(name);
    windows.insert(name, entry);
    return entry;
}

bool MediaWindowEntry::run()
{
    // The entry may be deleted while the window runs; only this copy is
    // used afterwards.
    const QPointer<CMediaSettingWindow> dialog = window;
    // A result of 1 counts as accepted; any other result, including 0 when overlay or window is
    // gone, counts as not accepted.
    const bool accepted = box.run() == 1;
    // The guarded copy is null if the window died while it ran, so no preview is stopped then.
    if (dialog && dialog->controller())
        dialog->controller()->removeSourcePreview();
    return accepted;
}

void MediaWindowEntry::release()
{
    box.release();
}
