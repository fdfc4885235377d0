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

protected slots:
    void on_pushButton_clicked();

private:
    QListWidgetItem* createRow(int sortKey, VelaRunoOnlineListWidget** row);
    stuStatus statusOf(const QString& userId) const;
    // The item leaves the list at once, or with the other rows of a batch
    // when the batch ends; its row widget may be running the kick that
    // removes it, so the widget goes later.
    void removeRow(QListWidgetItem* item);
    // Each removal from the list widget walks every row widget's index, so
    // a differ pass or the cut to publishers removes its rows in one go.
    void beginBatch();
    void endBatch();
    void dropLeavingRows();
    int rowCount() const;
    void showRowCount();

    Ui::VelaRunoOnlineList* ui;
    QMap<QString, QListWidgetItem*> m_teacherRows;
    QMap<QString, QListWidgetItem*> m_studentRows;
    QSet<QString> m_whiteList;
    QSet<QString> m_blackList;
    int m_batchDepth = 0;
    QList<QListWidgetItem*> m_leavingRows;
    VelaRunoOnlineThreadUserList* m_differ = nullptr;
};
