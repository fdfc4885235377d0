/*
 * Holds the user one row shows and the keys that order it; the list's sort calls operator<, and
 * showOn copies the user onto whichever row widget the view assigns.
 */
#include "VelaRunoOnlineListItem.h"

#include "VelaRunoOnlineListWidget.h"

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

void VelaRunoOnlineListItem::setLeaving()
{
    m_leaving = true;
}

void VelaRunoOnlineListItem::setUser(const QString& userId, const QString& userName, int role)
{
    m_userId = userId;
    m_userName = userName;
    m_role = role;
}

void VelaRunoOnlineListItem::setStatus(stuStatus status)
{
    m_status = status;
}

bool VelaRunoOnlineListItem::isStudent() const
{
    return m_role < 0;
}

void VelaRunoOnlineListItem::showOn(VelaRunoOnlineListWidget* row) const
{
    if (isStudent()) {
        row->setStudent(m_userId, m_userName);
        row->setStatus(m_status);
    } else {
        row->setTeacher(m_userId, m_userName, m_role);
    }
}

QString VelaRunoOnlineListItem::userName() const
{
    return m_userName;
}

// Leaving compares first, false before true, so leavers go last; ties fall to section, then
// arrival. The cast relies on every item in the list being of this type.
bool VelaRunoOnlineListItem::operator<(const QListWidgetItem& other) const
{
    const auto& row = static_cast<const VelaRunoOnlineListItem&>(other);
    return std::make_tuple(m_leaving, m_section, m_arrival)
           < std::make_tuple(row.m_leaving, row.m_section, row.m_arrival);
}
