/*
 * Formats a percentage with one decimal, or none within 0.01 of 0 or 100; for example, 99.995
 * gives "100".
 */
#include "ActivityPercent.h"

#include <QtMath>

QString activityPercentText(double percent)
{
    const int decimals = (qAbs(percent - 100.0) < 0.01 || qAbs(percent) < 0.01) ? 0 : 1;
    return QString::number(percent, 'f', decimals);
}
