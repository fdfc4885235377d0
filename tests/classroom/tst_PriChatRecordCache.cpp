// Label: unit
#include "PriChatRecordCache.h"

#include <QtTest>

// Each row adds its records in order, asks the cache for one id, and compares the message texts of
// the list handed back with the expected ones.
class tst_PriChatRecordCache : public QObject
{
    Q_OBJECT

private slots:
    void records_data();
    void records();
};

namespace {
// Name and time are fixed, so rows differ only in id, text and direction, with isReceived 1 for
// received and 0 for sent.
CPriChatDataS record(const QString &id, const QString &msg, int received)
{
    CPriChatDataS r;
    r.userid = id;
    r.username = QStringLiteral("name of ") + id;
    r.msg = msg;
    r.time = QStringLiteral("10:00:00");
    r.isReceived = received;
    return r;
}
} // namespace

void tst_PriChatRecordCache::records_data()
{
    QTest::addColumn<QList<CPriChatDataS>>("added");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QStringList>("messages"); // null list: no array at all

    const QList<CPriChatDataS> mixed{record("u1", "hi", 1), record("u2", "other", 1), record("u1", "reply", 0),
                                     record("u1", "again", 1)};
    QTest::newRow("never added") << QList<CPriChatDataS>{} << QStringLiteral("u1") << QStringList();
    QTest::newRow("another id") << QList<CPriChatDataS>{record("u2", "x", 1)} << QStringLiteral("u1") << QStringList();
    QTest::newRow("one record") << QList<CPriChatDataS>{record("u1", "hi", 1)} << QStringLiteral("u1")
                                << QStringList{"hi"};
    // For u1, the u2 record is left out while received and sent records keep arrival order: hi,
    // reply, again.
    QTest::newRow("arrival order, both directions") << mixed << QStringLiteral("u1")
                                                    << QStringList{"hi", "reply", "again"};
    // A null QString finds the record stored under "", since QString compares null and empty as
    // equal; the userid check below relies on the same equality.
    QTest::newRow("empty id") << QList<CPriChatDataS>{record("", "question", 1), record("u1", "hi", 1)} << QString()
                              << QStringList{"question"};
}

void tst_PriChatRecordCache::records()
{
    QFETCH(QList<CPriChatDataS>, added);
    QFETCH(QString, asked);
    QFETCH(QStringList, messages);

    PriChatRecordCache cache;
    for (const CPriChatDataS &r : added)
        cache.addRecord(r);
    // An empty expected list stands for a null pointer, as for an id never added.
    const QVector<CPriChatDataS> *list = cache.records(asked);
    if (messages.isEmpty()) {
        QVERIFY(!list);
        return;
    }
    QVERIFY(list);
    QStringList got;
    for (const CPriChatDataS &r : *list) {
        QCOMPARE(r.userid, asked);
        got << r.msg;
    }
    QCOMPARE(got, messages);
    // A list handed out stays valid while other partners are added.
    for (int i = 0; i < 100; ++i)
        cache.addRecord(record(QStringLiteral("p%1").arg(i), QStringLiteral("m"), 1));
    // In the mixed row the size is still 3 after the 100 other partners are added.
    QCOMPARE(list->size(), messages.size());
}

QTEST_APPLESS_MAIN(tst_PriChatRecordCache)
#include "tst_PriChatRecordCache.moc"
