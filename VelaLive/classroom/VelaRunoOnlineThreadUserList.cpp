/*
 * Compares the latest presenter and student lists with the rows the list widget shows and emits
 * one add or delete signal per difference. setRowMaps must be called with the widget's two row
 * maps before any pass can report anything. setUsers stores the lists and restarts the repeating
 * timer, whose timeouts run doFlash. A deletion announced on the bus removes the id from the
 * stored list and runs a pass at once. Every report of a pass sits between one passStarted and one
 * passFinished.
 */
#include "VelaRunoOnlineThreadUserList.h"

#include "GEosObserverScheduler.h"

#include <QDebug>
#include <QTimer>

namespace {
// Both the delay between the latest setUsers and the first pass and the period of the passes after
// it.
const int kPassIntervalMs = 1000;
}

VelaRunoOnlineThreadUserList::VelaRunoOnlineThreadUserList(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kPassIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &VelaRunoOnlineThreadUserList::doFlash);
    // The first element of the bus message's list is taken as the id to remove.
    GEosSubscribe("deleteStudent", this, SLOT(slotDeleteStudent(const QVariantList&)));
    GEosSubscribe("deleteTeacher", this, SLOT(slotDeleteTeacher(const QVariantList&)));
}

void VelaRunoOnlineThreadUserList::setRowMaps(const RowMap* presenterRows, const RowMap* studentRows)
{
    m_presenterRows = presenterRows;
    m_studentRows = studentRows;
}

void VelaRunoOnlineThreadUserList::setUsers(const QMap<QString, COnlineTeacherDataS>& presenters,
                                            const QMap<QString, QString>& students)
{
    m_presenters = presenters;
    m_students = students;
    // A burst of lists costs one pass, 1000 ms after the last of them.
    m_timer->start(kPassIntervalMs);
}

void VelaRunoOnlineThreadUserList::doFlash()
{
    // Until setRowMaps has supplied both maps, a pass emits nothing at all.
    if (!m_presenterRows || !m_studentRows)
        return;
    bool started = false;
    // Emits passStarted only before the first add or delete of this pass. A pass with no
    // difference emits neither bracket signal.
    const auto report = [this, &started] {
        if (!started) {
            started = true;
            emit passStarted();
        }
    };
    // The list erases a row while its deletion is emitted, so each walk
    // steps past an entry before reporting it.
    if (!m_presenters.isEmpty()) {
        // Skipped while the stored presenter list is empty, so an empty presenter list removes no
        // presenter row. The student walk below has no such guard, so an empty student list
        // removes every student row.
        for (auto it = m_presenterRows->constBegin(); it != m_presenterRows->constEnd();) {
            const QString id = it.key();
            ++it;
            if (!m_presenters.contains(id)) {
                report();
                emit delTeacher(id);
            }
        }
    }
    // Adds each stored presenter that has no row, with its name and role.
    for (auto it = m_presenters.constBegin(); it != m_presenters.constEnd(); ++it) {
        if (!m_presenterRows->contains(it.key())) {
            report();
            emit addTeacher(it.value().name, it.key(), it.value().role);
        }
    }
    for (auto it = m_studentRows->constBegin(); it != m_studentRows->constEnd();) {
        const QString id = it.key();
        ++it;
        if (!m_students.contains(id)) {
            qDebug() << "del student";
            report();
            emit delStudent(id);
        }
    }
    // For example, students {a, b} against rows {b, c}: the walk above deletes c, and this walk
    // adds a.
    for (auto it = m_students.constBegin(); it != m_students.constEnd(); ++it) {
        if (!m_studentRows->contains(it.key())) {
            report();
            emit addStudent(it.value(), it.key());
        }
    }
    if (started)
        emit passFinished();
}

void VelaRunoOnlineThreadUserList::slotDeleteStudent(const QVariantList& args)
{
    if (args.isEmpty())
        return;
    m_students.remove(args.first().toString());
    doFlash();
}

void VelaRunoOnlineThreadUserList::slotDeleteTeacher(const QVariantList& args)
{
    if (args.isEmpty())
        return;
    m_presenters.remove(args.first().toString());
    doFlash();
}
