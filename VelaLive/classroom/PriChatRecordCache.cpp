/*
 * Appends each record to its userid's list, made on first use; lookups return a pointer into the
 * map, not a copy.
 */
#include "PriChatRecordCache.h"

PriChatRecordCache::PriChatRecordCache(QObject *parent)
    : QObject(parent)
{
}

PriChatRecordCache::~PriChatRecordCache() = default;

void PriChatRecordCache::addRecord(const CPriChatDataS &record)
{
    m_records[record.userid].append(record);
}

const QVector<CPriChatDataS> *PriChatRecordCache::records(const QString &userId) const
{
    const auto it = m_records.find(userId);
    return it == m_records.end() ? nullptr : &it->second;
}
