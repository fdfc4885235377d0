#pragma once

#include "SourcePropertiesBox.h"

#include <QMap>
#include <QPointer>
#include <QString>

class CMediaSettingWindow;
struct MediaWindowEntry;

// The panel's entries by source name; the rows use the same table.
using MediaWindows = QMap<QString, MediaWindowEntry *>;

// A media source's properties window kept between openings, with the dimming
// overlay over the main window that hosts it; both go when the entry goes.
struct MediaWindowEntry {
    QPointer<CMediaSettingWindow> window;
    SourcePropertiesBox box;

    // A new window for the source, loaded and hosted by a new overlay.
    static MediaWindowEntry *create(const QString &name);
    // The table's entry for the source while its window lives; otherwise a
    // new one, which replaces the spent entry in the table. reused, when
    // given, tells which.
    static MediaWindowEntry *keptOrNew(MediaWindows &windows, const QString &name, bool *reused = nullptr);
    // Runs the hosted window modally and stops its source preview; true when
    // it was accepted. The entry may be gone when this returns.
    bool run();
    // Hands overlay and window to deleteLater.
    void release();
};
