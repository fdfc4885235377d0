#pragma once

#include "COnlineTeacherDataS.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>

class QListWidgetItem;
class QTimer;

// Turns the newest presenter and student lists into row additions and
// removals on the online user list: one pass 1000 ms after the latest lists
// and every 1000 ms after that, at once after a deletion from the bus. It
// runs on the GUI thread and never touches rows itself.
class VelaRunoOnlineThreadUserList : public QObject
{
    Q_OBJECT

public:
    using RowMap = QMap<QString, QListWidgetItem*>;

    explicit VelaRunoOnlineThreadUserList(QObject* parent = nullptr);

    // Read only, to ask whether an id is shown; the list owns both maps.
    void setRowMaps(const RowMap* presenterRows, const RowMap* studentRows);
    void setUsers(const QMap<QString, COnlineTeacherDataS>& presenters, const QMap<QString, QString>& students);

signals:
    void addStudent(QString userName, QString userId);
    void addTeacher(QString userName, QString userId, int userRole);
    void delStudent(QString userId);
    void delTeacher(QString userId);
    // Before the first and after the last report of a pass that finds a
    // difference, so that the list can apply the pass's changes as one.
    void passStarted();
    void passFinished();

private slots:
    void doFlash();
    void slotDeleteStudent(const QVariantList& args);
    void slotDeleteTeacher(const QVariantList& args);

private:
    QMap<QString, COnlineTeacherDataS> m_presenters;
    QMap<QString, QString> m_students;
    const RowMap* m_presenterRows = nullptr;
    const RowMap* m_studentRows = nullptr;
    QTimer* m_timer = nullptr;
};
