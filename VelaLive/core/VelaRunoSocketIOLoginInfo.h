#pragma once

#include "VelaRunoSerialiZation.h"

// The "login" record the hub sends when the room authorises the channel.
struct VelaRunoSocketIOLoginInfo : VelaRunoSerialiZation
{
    QString userName;
    QString viewId;
    QString userId;
    int role = 0;

    QByteArray build() const override;
};
