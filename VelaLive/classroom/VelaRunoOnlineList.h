#pragma once

#include "COnlineTeacherDataS.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class QListWidgetItem;
class VelaRunoOnlineListItem;
class VelaRunoOnlineThreadUserList;

namespace Ui {
class VelaRunoOnlineList;
}

// The online-users page of the right-hand panel: presenters on top
// (publishers first), students below, the number online and the base user
// count button. Rows come and go through the list differ; the right-hand
// panel feeds it the room's lists.
//
// How a pass runs: the differ's pass holds the view's layout; each user who
// joins becomes an item at the end of the list and each who leaves is only
// marked; at the pass's end one sort moves the marked items last, one
// removal drops them, and the view lays the items out once and puts row
// widgets over the rows in view only. A large room thus costs an item per
// user and a row widget per visible row.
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
    VelaRunoOnlineListItem* createRow(int sortKey);
    stuStatus statusOf(const QString& userId) const;
    // The item leaves the list at once, or when the batch it is removed in
    // ends.
    void removeRow(QListWidgetItem* item);
    // A differ pass or the cut to publishers changes many rows: the leaving
    // rows go in one removal, and the list widget places its rows once for
    // all of it.
    void beginBatch();
    void endBatch();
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
    VelaRunoOnlineThreadUserList* m_differ = nullptr;
};
