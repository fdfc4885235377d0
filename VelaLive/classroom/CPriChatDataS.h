#pragma once

#include <QMetaType>
#include <QString>

// One private chat message as the chat panel filed it.
struct CPriChatDataS
{
    QString userid;   // the conversation partner
    QString username; // the partner's name when the message arrived
    QString msg;      // already escaped for display
    QString time;     // "hh:mm:ss"
    int isReceived = 0; // 1: the partner wrote to the presenter; 0: the presenter wrote
};

Q_DECLARE_METATYPE(CPriChatDataS)
