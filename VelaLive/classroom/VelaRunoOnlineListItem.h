#pragma once

#include <QListWidgetItem>

// A row of the online user list. Its display data is the row's section:
// 0 publishers, 1 other presenters, 2 students. Rows sort by section, each
// section in order of arrival, and rows on their way out after all others,
// so that one sort puts a batch of changes in place.
class VelaRunoOnlineListItem : public QListWidgetItem
{
public:
    VelaRunoOnlineListItem(int section, quint64 arrival);

    int section() const;
    // The row shows a user who has just arrived.
    void arrive(quint64 arrival);
    void setLeaving();

    bool operator<(const QListWidgetItem& other) const override;

private:
    int m_section;
    quint64 m_arrival;
    bool m_leaving = false;
};
