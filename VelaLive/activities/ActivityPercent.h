#pragma once

#include <QString>

// A share in percent as the activity tools show and send it: one decimal,
// none when it is (almost) exactly 0 or 100, so 0, 33.3, 66.7, 100.
QString activityPercentText(double percent);
