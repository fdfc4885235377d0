/*
 * Holds the bound text: setData replaces it and data returns it.
 */
#include "CDatabind.h"

CDatabind::~CDatabind() = default;

void CDatabind::setData(const QString &data)
{
    m_data = data;
}

QString CDatabind::data() const
{
    return m_data;
}
