#pragma once

#include "CPriChatDataS.h"

#include <QObject>
#include <QVector>

#include <map>

// Every private message the chat panel showed, by conversation partner, in
// arrival order, so that a conversation can be shown again whole.
class PriChatRecordCache : public QObject
{
    Q_OBJECT

public:
    explicit PriChatRecordCache(QObject *parent = nullptr);
    ~PriChatRecordCache() override;

    void addRecord(const CPriChatDataS &record);
    // Null for a partner never added.
    const QVector<CPriChatDataS> *records(const QString &userId) const;

private:
    // A node-based map, so that a returned list stays where it is while others grow.
    std::map<QString, QVector<CPriChatDataS>> m_records;
};
