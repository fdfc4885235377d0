#pragma once

#include "COnlineTeacherDataS.h"

#include <QListWidgetItem>
#include <QString>

class VelaRunoOnlineListWidget;

// A row of the online user list: the user it shows and the row's section.
// Its display data is the section: 0 publishers, 1 other presenters,
// 2 students. Rows sort by section, each section in order of arrival, and
// rows on their way out after all others, so that one sort puts a batch of
// changes in place.
class VelaRunoOnlineListItem : public QListWidgetItem
{
public:
    VelaRunoOnlineListItem(int section, quint64 arrival);

    int section() const;
    void setLeaving();
    // role: a presenter's role, or -1 for a student.
    void setUser(const QString& userId, const QString& userName, int role);
    void setStatus(stuStatus status);
    bool isStudent() const;
    // The row widget shows this row's user from now on.
    void showOn(VelaRunoOnlineListWidget* row) const;
    QString userName() const;

    bool operator<(const QListWidgetItem& other) const override;

private:
    int m_section;
    quint64 m_arrival;
    bool m_leaving = false;
    QString m_userId;
    QString m_userName;
    int m_role = -1;
    stuStatus m_status = STATUS_DEFAULT;
};
