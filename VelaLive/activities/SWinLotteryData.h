#pragma once

#include <QMetaType>
#include <QString>

// One confirmed winner of a lottery, as the raffle window hands it to the
// lottery panel.
struct SWinLotteryData
{
    QString viewerId;
    QString viewerName;
    QString lotteryCode; // "1000" to "9998"
    QString time;        // "hh:mm:ss" of the confirmation
    int remainNum = 0;   // winners still to draw after this one
};

Q_DECLARE_METATYPE(SWinLotteryData)
