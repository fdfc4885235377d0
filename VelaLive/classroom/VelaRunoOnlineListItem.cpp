#include "VelaRunoOnlineListItem.h"

#include <tuple>

VelaRunoOnlineListItem::VelaRunoOnlineListItem(int section, quint64 arrival)
    : m_section(section)
    , m_arrival(arrival)
{
    setData(Qt::DisplayRole, section);
}

int VelaRunoOnlineListItem::section() const
{
    return m_section;
}

void VelaRunoOnlineListItem::arrive(quint64 arrival)
{
    m_arrival = arrival;
}

void VelaRunoOnlineListItem::setLeaving()
{
    m_leaving = true;
}

bool VelaRunoOnlineListItem::operator<(const QListWidgetItem& other) const
{
    const auto& row = static_cast<const VelaRunoOnlineListItem&>(other);
    return std::make_tuple(m_leaving, m_section, m_arrival)
           < std::make_tuple(row.m_leaving, row.m_section, row.m_arrival);
}
