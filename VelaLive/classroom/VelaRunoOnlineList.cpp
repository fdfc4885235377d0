#include "VelaRunoOnlineList.h"

#include "ui_VelaRunoOnlineList.h"

#include "COlineNumBase.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "VelaRunoOnlineListWidget.h"
#include "VelaRunoOnlineThreadUserList.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QListWidgetItem>
#include <QThread>

#include <algorithm>

namespace {
// The local presenter's row until the room's first presenter list arrives.
const QString kPlaceholderId = QStringLiteral("11111000");

// Sort keys kept as the items' display data.
const int kPublisherKey = 0;
const int kPresenterKey = 1;
const int kStudentKey = 2;

int sortKey(const QListWidgetItem* item)
{
    return item->data(Qt::DisplayRole).toInt();
}
}

VelaRunoOnlineList::VelaRunoOnlineList(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoOnlineList)
{
    ui->setupUi(this);
    const QString userName = CRoomInfo::instance()->userName();
    if (!userName.isEmpty())
        addTeacher(userName, kPlaceholderId, 0);
    ui->PhotoWidget->hide();

    m_differ = new VelaRunoOnlineThreadUserList(this);
    m_differ->setRowMaps(&m_teacherRows, &m_studentRows);
    connect(m_differ, &VelaRunoOnlineThreadUserList::addStudent, this, &VelaRunoOnlineList::addStudent);
    connect(m_differ, &VelaRunoOnlineThreadUserList::addTeacher, this, &VelaRunoOnlineList::addTeacher);
    connect(m_differ, &VelaRunoOnlineThreadUserList::delStudent, this, &VelaRunoOnlineList::deleteStudent);
    connect(m_differ, &VelaRunoOnlineThreadUserList::delTeacher, this, &VelaRunoOnlineList::deleteTeacher);
    connect(m_differ, &VelaRunoOnlineThreadUserList::passStarted, this, &VelaRunoOnlineList::beginBatch);
    connect(m_differ, &VelaRunoOnlineThreadUserList::passFinished, this, &VelaRunoOnlineList::endBatch);

    GEosSubscribe("deleteTeacher", this, SLOT(slotDeleteTeacher(const QVariantList&)));
    GEosSubscribe("deleteStudent", this, SLOT(slotDeleteStudent(const QVariantList&)));

    // The application style sheet styles the header's counter by these names.
    ui->label_num->setObjectName(QStringLiteral("label_qaNumber_show"));
    ui->label->setObjectName(QStringLiteral("label_qaNumber"));
    ui->label_4->setObjectName(QStringLiteral("label_qaNumber"));
}

VelaRunoOnlineList::~VelaRunoOnlineList()
{
    delete m_differ;
    delete ui;
}

void VelaRunoOnlineList::updateUsers(const QMap<QString, COnlineTeacherDataS>& presenters,
                                     const QMap<QString, QString>& students, const QStringList& whiteList,
                                     const QStringList& blackList)
{
    m_whiteList = QSet<QString>(whiteList.begin(), whiteList.end());
    m_blackList = QSet<QString>(blackList.begin(), blackList.end());
    for (auto it = m_studentRows.constBegin(); it != m_studentRows.constEnd(); ++it) {
        ui->PhotoWidget->hide();
        if (auto* row = qobject_cast<VelaRunoOnlineListWidget*>(ui->listWidget->itemWidget(it.value())))
            row->setStatus(statusOf(it.key()));
    }
    m_differ->setUsers(presenters, students);
}

QListWidgetItem* VelaRunoOnlineList::createRow(int key, VelaRunoOnlineListWidget** row)
{
    auto* item = new QListWidgetItem;
    // Made where the item widget lives: the list widget would move it into
    // its viewport and style the whole row a second time.
    *row = new VelaRunoOnlineListWidget(ui->listWidget->viewport());
    connect(*row, &VelaRunoOnlineListWidget::priMsgPeople, this, &VelaRunoOnlineList::priMsgPeople);
    item->setSizeHint((*row)->size());
    item->setData(Qt::DisplayRole, key);
    return item;
}

void VelaRunoOnlineList::addTeacher(QString userName, QString userId, int userRole)
{
    if (m_teacherRows.contains(userId))
        return;
    const int key = userRole == 0 ? kPublisherKey : kPresenterKey;
    VelaRunoOnlineListWidget* row = nullptr;
    QListWidgetItem* item = createRow(key, &row);
    row->setTeacher(userId, userName, userRole);
    m_teacherRows.insert(userId, item);

    // Publishers, then the other presenters, then students, each section
    // in order of arrival.
    int position = 0;
    for (; position < ui->listWidget->count(); ++position) {
        const int shown = sortKey(ui->listWidget->item(position));
        if (key == kPublisherKey ? shown != kPublisherKey : shown == kStudentKey)
            break;
    }
    ui->listWidget->insertItem(position, item);
    ui->listWidget->setItemWidget(item, row);
}

void VelaRunoOnlineList::addStudent(QString userName, QString userId)
{
    if (m_studentRows.contains(userId))
        return;
    VelaRunoOnlineListWidget* row = nullptr;
    QListWidgetItem* item = createRow(kStudentKey, &row);
    row->setStudent(userId, userName);
    row->setStatus(statusOf(userId));
    m_studentRows.insert(userId, item);
    ui->listWidget->addItem(item);
    ui->listWidget->setItemWidget(item, row);
    showRowCount();
    qDebug() << "Current Thread ID: " << QThread::currentThreadId();
}

void VelaRunoOnlineList::deleteTeacher(QString userId)
{
    if (QListWidgetItem* item = m_teacherRows.take(userId))
        removeRow(item);
    showRowCount();
}

void VelaRunoOnlineList::deleteStudent(QString userId)
{
    if (QListWidgetItem* item = m_studentRows.take(userId))
        removeRow(item);
    showRowCount();
    qDebug() << "count = " << rowCount() << m_studentRows.size();
}

void VelaRunoOnlineList::slotDeleteStudent(const QVariantList& args)
{
    if (!args.isEmpty())
        deleteStudent(args.first().toString());
}

void VelaRunoOnlineList::slotDeleteTeacher(const QVariantList& args)
{
    if (!args.isEmpty())
        deleteTeacher(args.first().toString());
}

void VelaRunoOnlineList::onlyShowAdmin()
{
    qDebug() << "onlyShowAdmin" << m_teacherRows.keys();
    beginBatch();
    for (auto it = m_teacherRows.begin(); it != m_teacherRows.end();) {
        if (sortKey(it.value()) != kPublisherKey) {
            removeRow(it.value());
            it = m_teacherRows.erase(it);
        } else {
            ++it;
        }
    }
    for (QListWidgetItem* item : qAsConst(m_studentRows))
        removeRow(item);
    m_studentRows.clear();
    endBatch();
    ui->PhotoWidget->show();
}

void VelaRunoOnlineList::setUserCount(int userCount)
{
    ui->label_num->setText(QString::number(userCount));
}

void VelaRunoOnlineList::on_pushButton_clicked()
{
    auto* dialog = new KivDialog(false, this);
    dialog->setFixedSize(300, 170);
    dialog->setTitle(tr("onlineNum"));
    auto* content = new COlineNumBase(dialog);
    connect(dialog, &KivDialog::close, content, &QWidget::close);
    connect(content, &COlineNumBase::closeAllWindow, dialog, &QWidget::close);
    dialog->setContentWidget(content);
    dialog->exec();
}

stuStatus VelaRunoOnlineList::statusOf(const QString& userId) const
{
    if (m_whiteList.contains(userId))
        return STATUS_WHITE;
    if (m_blackList.contains(userId))
        return STATUS_BLACK;
    return STATUS_DEFAULT;
}

void VelaRunoOnlineList::removeRow(QListWidgetItem* item)
{
    if (QWidget* row = ui->listWidget->itemWidget(item))
        row->deleteLater();
    m_leavingRows.append(item);
    if (m_batchDepth == 0)
        dropLeavingRows();
}

void VelaRunoOnlineList::beginBatch()
{
    ++m_batchDepth;
}

void VelaRunoOnlineList::endBatch()
{
    // The count label already leaves the batch's rows out.
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        dropLeavingRows();
}

void VelaRunoOnlineList::dropLeavingRows()
{
    QVector<int> rows;
    rows.reserve(m_leavingRows.size());
    for (QListWidgetItem* item : qAsConst(m_leavingRows))
        rows.append(ui->listWidget->row(item));
    m_leavingRows.clear();
    std::sort(rows.begin(), rows.end());
    // From the bottom up, so that the rows still to go keep their numbers;
    // the model deletes the items.
    QAbstractItemModel* model = ui->listWidget->model();
    for (int last = rows.size() - 1; last >= 0;) {
        int first = last;
        while (first > 0 && rows.at(first - 1) == rows.at(first) - 1)
            --first;
        model->removeRows(rows.at(first), rows.at(last) - rows.at(first) + 1);
        last = first - 1;
    }
}

int VelaRunoOnlineList::rowCount() const
{
    return ui->listWidget->count() - m_leavingRows.size();
}

void VelaRunoOnlineList::showRowCount()
{
    ui->label_num->setText(QString::number(rowCount()));
}
