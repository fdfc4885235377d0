#pragma once

#include "COnlineTeacherDataS.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QListWidgetItem;
class VelaRunoOnlineListWidget;
class VelaRunoOnlineThreadUserList;

namespace Ui {
class VelaRunoOnlineList;
}

// The online-users page of the right-hand panel: presenters on top
// (publishers first), students below, the number online and the base user
// count button. Rows come and go through the list differ; the right-hand
// panel feeds it the room's lists.
class VelaRunoOnlineList : public QWidget
{
    Q_OBJECT

public:
    explicit VelaRunoOnlineList(QWidget* parent = nullptr);
    ~VelaRunoOnlineList() override;

    void updateUsers(const QMap<QString, COnlineTeacherDataS>& presenters, const QMap<QString, QString>& students,
                     const QStringList& whiteList, const QStringList& blackList);

public slots:
    void addTeacher(QString userName, QString userId, int userRole);
    void addStudent(QString userName, QString userId);
    void deleteTeacher(QString userId);
    void deleteStudent(QString userId);
    void slotDeleteStudent(const QVariantList& args);
    void slotDeleteTeacher(const QVariantList& args);
    // The room has too many users to list: only publishers stay until the
    // differ's next pass brings the others back.
    void onlyShowAdmin();
    void setUserCount(int userCount);

signals:
    void priMsgPeople(QString userid, QString username);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected slots:
    void on_pushButton_clicked();

private:
    QListWidgetItem* createRow(int sortKey, VelaRunoOnlineListWidget** row);
    stuStatus statusOf(const QString& userId) const;
    // The item leaves the list at once, or when the batch it is removed in
    // ends.
    void removeRow(QListWidgetItem* item);
    // A differ pass or the cut to publishers changes many rows: a student
    // who joins takes over the row of one who left rather than having a new
    // row built, one sort puts the rows taken over where new rows would
    // have gone and the leaving rows at the end, where they go in one
    // removal, and the list widget places its rows once for all of it.
    void beginBatch();
    void endBatch();
    QListWidgetItem* takeLeavingStudentRow(VelaRunoOnlineListWidget** row);
    void dropLeavingRows();
    int rowCount() const;
    void showRowCount();
    void showCount(int count);

    Ui::VelaRunoOnlineList* ui;
    QMap<QString, QListWidgetItem*> m_teacherRows;
    QMap<QString, QListWidgetItem*> m_studentRows;
    QSet<QString> m_whiteList;
    QSet<QString> m_blackList;
    quint64 m_arrivals = 0;
    int m_batchDepth = 0;
    QList<QListWidgetItem*> m_leavingRows;
    bool m_rowsTakenOver = false;
    VelaRunoOnlineThreadUserList* m_differ = nullptr;
};
