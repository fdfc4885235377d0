#pragma once

#include <QMetaType>
#include <QString>

// One presenter of the room's online list, keyed by user id in the maps
// that the right-hand panel hands to the online user list.
struct COnlineTeacherDataS
{
    QString name;
    // 0 publisher, 1 teacher (shown as assistant), 2 host.
    int role = 0;
};

// Where a student stands on the room's lists; the whitelist wins over the
// blacklist.
enum stuStatus { STATUS_WHITE = 0, STATUS_BLACK = 1, STATUS_DEFAULT = 2 };

Q_DECLARE_METATYPE(COnlineTeacherDataS)
Q_DECLARE_METATYPE(stuStatus)
