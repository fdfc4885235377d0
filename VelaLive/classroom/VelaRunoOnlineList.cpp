/*
 * Keeps one list item per shown user in two maps keyed by user id, presenters and students, and
 * passes both maps to the differ. The differ's add and delete signals reach the slots here, and
 * its pass start and finish map to beginBatch and endBatch. Between those two calls, removals are
 * only queued in m_leavingRows, and dropLeavingRows clears the whole queue at once when the
 * outermost batch ends. Row widgets' kicks publish deleteStudent and deleteTeacher on the event
 * bus, and those names are routed to the same delete slots. The header counter shows the list's
 * item count minus the rows still queued to leave.
 */
#include "VelaRunoOnlineList.h"

#include "ui_VelaRunoOnlineList.h"

#include "COlineNumBase.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "VelaRunoOnlineListItem.h"
#include "VelaRunoOnlineListWidget.h"
#include "VelaRunoOnlineThreadUserList.h"

#include <QAbstractItemModel>
#include <QDebug>
#include <QEvent>
#include <QListWidgetItem>

namespace {
// The local presenter's row until the room's first presenter list arrives.
const QString kPlaceholderId = QStringLiteral("11111000");

// The list's sections, top to bottom.
const int kPublisherKey = 0;
const int kPresenterKey = 1;
const int kStudentKey = 2;

// The header's counter is never narrower than this.
const int kCounterMinWidth = 120;

// Every item in the list is made by createRow, so the cast holds; the key is the item's section, 0
// to 2.
int sortKey(const QListWidgetItem* item)
{
    return static_cast<const VelaRunoOnlineListItem*>(item)->section();
}
}

// The user's own row goes in before the differ exists, with role 0 and the placeholder id, so it
// sits among the publishers; an empty user name adds no row.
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
    // Each add and delete below keeps these maps in step with the rows on show: an entry is taken
    // out before its row is queued to leave.
    m_differ->setRowMaps(&m_teacherRows, &m_studentRows);
    connect(m_differ, &VelaRunoOnlineThreadUserList::addStudent, this, &VelaRunoOnlineList::addStudent);
    connect(m_differ, &VelaRunoOnlineThreadUserList::addTeacher, this, &VelaRunoOnlineList::addTeacher);
    connect(m_differ, &VelaRunoOnlineThreadUserList::delStudent, this, &VelaRunoOnlineList::deleteStudent);
    connect(m_differ, &VelaRunoOnlineThreadUserList::delTeacher, this, &VelaRunoOnlineList::deleteTeacher);
    // Removals made between a pass's start and finish are queued and dropped together when it
    // finishes.
    connect(m_differ, &VelaRunoOnlineThreadUserList::passStarted, this, &VelaRunoOnlineList::beginBatch);
    connect(m_differ, &VelaRunoOnlineThreadUserList::passFinished, this, &VelaRunoOnlineList::endBatch);
    connect(ui->listWidget, &VelaRunoOnlineListView::priMsgPeople, this, &VelaRunoOnlineList::priMsgPeople);

    // Both topics carry the user id as the first value; an empty argument list is ignored by the
    // slots.
    GEosSubscribe("deleteTeacher", this, SLOT(slotDeleteTeacher(const QVariantList&)));
    GEosSubscribe("deleteStudent", this, SLOT(slotDeleteStudent(const QVariantList&)));

    // The application style sheet styles the header's counter by these names.
    ui->label_num->setObjectName(QStringLiteral("label_qaNumber_show"));
    ui->label->setObjectName(QStringLiteral("label_qaNumber"));
    ui->label_4->setObjectName(QStringLiteral("label_qaNumber"));
    ui->widget_2->installEventFilter(this);
}

VelaRunoOnlineList::~VelaRunoOnlineList()
{
    delete m_differ;
    delete ui;
}

// The status lists are replaced first, and every student row already shown gets its new status, as
// does its row widget if in view; students the differ adds next read the new lists through
// addStudent.
void VelaRunoOnlineList::updateUsers(const QMap<QString, COnlineTeacherDataS>& presenters,
                                     const QMap<QString, QString>& students, const QStringList& whiteList,
                                     const QStringList& blackList)
{
    m_whiteList = QSet<QString>(whiteList.begin(), whiteList.end());
    m_blackList = QSet<QString>(blackList.begin(), blackList.end());
    for (auto it = m_studentRows.constBegin(); it != m_studentRows.constEnd(); ++it) {
        ui->PhotoWidget->hide();
        const stuStatus status = statusOf(it.key());
        static_cast<VelaRunoOnlineListItem*>(it.value())->setStatus(status);
        if (VelaRunoOnlineListWidget* row = ui->listWidget->rowWidget(it.value()))
            row->setStatus(status);
    }
    m_differ->setUsers(presenters, students);
}

VelaRunoOnlineListItem* VelaRunoOnlineList::createRow(int key)
{
    // The arrival counter only grows, so within a section a user who rejoins sorts after everyone
    // already shown.
    auto* item = new VelaRunoOnlineListItem(key, m_arrivals++);
    // No wider than the view, which widens each row to its viewport: a
    // wider row would run on under the panel's edge, where nothing scrolls.
    item->setSizeHint(QSize(0, VelaRunoOnlineListWidget::rowHeight()));
    return item;
}

// An id already shown is ignored, so a repeated add keeps the first name and role.
void VelaRunoOnlineList::addTeacher(QString userName, QString userId, int userRole)
{
    if (m_teacherRows.contains(userId))
        return;
    // Role 0 is a publisher; any other role goes among the other presenters.
    const int key = userRole == 0 ? kPublisherKey : kPresenterKey;
    VelaRunoOnlineListItem* item = createRow(key);
    item->setUser(userId, userName, userRole);
    m_teacherRows.insert(userId, item);

    // Publishers, then the other presenters, then students, each section
    // in order of arrival.
    int position = 0;
    // Finds the first row the new one must precede: a publisher stops at the first non-publisher,
    // another presenter at the first student. With section keys [0,0,1,2,2], a publisher goes in
    // at 2 and a presenter at 3.
    for (; position < ui->listWidget->count(); ++position) {
        const int shown = sortKey(ui->listWidget->item(position));
        if (key == kPublisherKey ? shown != kPublisherKey : shown == kStudentKey)
            break;
    }
    ui->listWidget->insertItem(position, item);
    // While a batch holds the layout this returns at once, and releasing the layout places the
    // rows.
    ui->listWidget->placeRows();
}

// Students are the last section, so appending keeps arrival order with no scan; queued leavers
// after it are moved last by the batch's closing sort.
void VelaRunoOnlineList::addStudent(QString userName, QString userId)
{
    if (m_studentRows.contains(userId))
        return;
    VelaRunoOnlineListItem* item = createRow(kStudentKey);
    item->setUser(userId, userName, -1);
    item->setStatus(statusOf(userId));
    m_studentRows.insert(userId, item);
    ui->listWidget->addItem(item);
    ui->listWidget->placeRows();
    showRowCount();
}

// An unknown id changes no row but still refreshes the counter.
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

// Runs as its own batch, so every removal below ends in one sort and one model removal.
void VelaRunoOnlineList::onlyShowAdmin()
{
    qDebug() << "onlyShowAdmin" << m_teacherRows.keys();
    beginBatch();
    for (auto it = m_teacherRows.begin(); it != m_teacherRows.end();) {
        if (sortKey(it.value()) != kPublisherKey) {
            removeRow(it.value());
            // Erasing through the returned iterator keeps the loop valid while non-publishers are
            // taken out.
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

// The number stays until the next student add or any delete, which shows the row count instead.
void VelaRunoOnlineList::setUserCount(int userCount)
{
    showCount(userCount);
}

void VelaRunoOnlineList::showCount(int count)
{
    ui->label_num->setText(QString::number(count));
    // One person, any other number of people.
    ui->label_4->setText(count == 1 ? tr("person") : tr("人"));
}

void VelaRunoOnlineList::on_pushButton_clicked()
{
    // Owned by the window, not by the panel: the panel's pages paint every
    // widget under them in their own background, which would hide the
    // dialog's title bar.
    auto* dialog = new KivDialog(false, window());
    dialog->setFixedSize(300, 170);
    dialog->setTitle(tr("onlineNum"));
    auto* content = new COlineNumBase(dialog);
    connect(dialog, &KivDialog::close, content, &QWidget::close);
    connect(content, &COlineNumBase::closeAllWindow, dialog, &QWidget::close);
    dialog->setContentWidget(content);
    dialog->exec();
}

bool VelaRunoOnlineList::eventFilter(QObject* watched, QEvent* event)
{
    // A long translation or count widens the counter rather than have a
    // narrow panel cut its words.
    if (watched == ui->widget_2 && event->type() == QEvent::LayoutRequest)
        ui->widget_2->setMinimumWidth(qMax(kCounterMinWidth, ui->horizontalLayout_2->sizeHint().width()));
    // The event is passed on, never consumed.
    return QWidget::eventFilter(watched, event);
}

// An id on both lists counts as white.
stuStatus VelaRunoOnlineList::statusOf(const QString& userId) const
{
    if (m_whiteList.contains(userId))
        return STATUS_WHITE;
    if (m_blackList.contains(userId))
        return STATUS_BLACK;
    return STATUS_DEFAULT;
}

// The caller has already taken the item out of its map.
void VelaRunoOnlineList::removeRow(QListWidgetItem* item)
{
    m_leavingRows.append(item);
    if (m_batchDepth == 0)
        dropLeavingRows();
}

// Batches nest: only the outermost begin holds the view's layout.
void VelaRunoOnlineList::beginBatch()
{
    if (m_batchDepth++ == 0)
        ui->listWidget->holdLayout();
}

void VelaRunoOnlineList::endBatch()
{
    // An end without a matching begin is ignored. With depth 2, the first end leaves it at 1 and
    // returns; the second reaches 0, drops the queue and releases the layout.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    dropLeavingRows();
    ui->listWidget->releaseLayout();
}

// Because the leaving flag is the first sort key, after sortItems the marked items fill exactly
// the last positions: with 10 items and 3 leaving, rows 7 to 9 are removed.
void VelaRunoOnlineList::dropLeavingRows()
{
    const int leaving = m_leavingRows.size();
    if (leaving == 0)
        return;
    for (QListWidgetItem* item : qAsConst(m_leavingRows)) {
        // The row widget is released first so that none is left over an item about to be deleted.
        ui->listWidget->releaseRow(item);
        static_cast<VelaRunoOnlineListItem*>(item)->setLeaving();
    }
    m_leavingRows.clear();
    // One sort and one removal rather than a removal per row, each of which
    // moves every row after it; the model deletes the items.
    ui->listWidget->sortItems();
    ui->listWidget->model()->removeRows(ui->listWidget->count() - leaving, leaving);
    // Inside a batch this is a no-op; releaseLayout places the rows afterwards.
    ui->listWidget->placeRows();
}

// Queued leavers stay in the list widget until the batch ends, so they are subtracted: 12 items
// with 2 queued counts 10.
int VelaRunoOnlineList::rowCount() const
{
    return ui->listWidget->count() - m_leavingRows.size();
}

void VelaRunoOnlineList::showRowCount()
{
    showCount(rowCount());
}
