// Label: unit
#include "SendObserver.h"

#include "SendRecorder.h"
#include "VelaRunoMessage.h"

#include <QThread>
#include <QtTest>

#include <functional>

// The send observer without a hub: every send of the free functions reaches
// it once, in order, from any thread, and then goes on to the debug line.
class tst_SendObserver : public QObject
{
    Q_OBJECT

private slots:
    // Checks that no hub exists yet, so every send in this file goes through the free functions'
    // path that has no hub.
    void initTestCase();
    void freeFunctionsWithoutHub_data();
    void freeFunctionsWithoutHub();
    void unobservedOnlyOnItsThread();
};

namespace {
using Row = QPair<QString, QString>;

// Runs work inline on the calling thread, or on a new QThread that is waited for (at most 20 s)
// and deleted before returning, so every send it made is recorded by the time the caller reads the
// recorder.
void runOn(bool worker, const std::function<void()> &work)
{
    if (!worker) {
        work();
        return;
    }
    QThread *thread = QThread::create(work);
    thread->start();
    QVERIFY(thread->wait(20000));
    delete thread;
}

// Turns recorded sends into action and payload pairs, and reports through allBuffered whether
// every send was marked buffered; an empty list leaves it true.
QList<Row> rows(const QList<SendRecorder::Send> &sends, bool *allBuffered)
{
    QList<Row> out;
    *allBuffered = true;
    for (const SendRecorder::Send &s : sends) {
        out.append({s.action, s.payload});
        *allBuffered = *allBuffered && s.buffered;
    }
    return out;
}
}

void tst_SendObserver::initTestCase()
{
    QVERIFY(!G_Msg);
}

void tst_SendObserver::freeFunctionsWithoutHub_data()
{
    QTest::addColumn<bool>("worker");
    QTest::newRow("GUI thread") << false;
    QTest::newRow("worker thread") << true;
}

void tst_SendObserver::freeFunctionsWithoutHub()
{
    QFETCH(bool, worker);
    // The payload mixes non-ASCII text, escaped quotes and an escaped newline, so the observer has
    // to receive it byte for byte.
    const QByteArray chat = QStringLiteral("{\"msg\":\"说 \\\"hi\\\"\\n\"}").toUtf8();

    SendRecorder recorder;
    // The sends go on as before: no hub, so only the debug line.
    QTest::ignoreMessage(QtDebugMsg, "VelaRunoIoMessageSendBin G_Msg");
    QTest::ignoreMessage(QtDebugMsg, "VelaRunoMessageIoSendOnlyAction G_Msg");
    QTest::ignoreMessage(QtDebugMsg, "VelaRunoIoMessageSendBin G_Msg");
    runOn(worker, [&] {
        VelaRunoIoMessageSendBin("chat_message", chat);
        VelaRunoMessageIoSendOnlyAction("room_context");
        VelaRunoIoMessageSendBin("draw", QByteArray());
    });

    bool buffered = false;
    // The action-only send and the draw with an empty array both record an empty payload, and all
    // three appear in the order they were called.
    QCOMPARE(rows(recorder.sends(), &buffered),
             (QList<Row>{{"chat_message", QString::fromUtf8(chat)}, {"room_context", ""}, {"draw", ""}}));
    QVERIFY(buffered);
    QCOMPARE(recorder.named(QStringLiteral("draw")).size(), 1);
}

void tst_SendObserver::unobservedOnlyOnItsThread()
{
    SendRecorder recorder;
    QTest::ignoreMessage(QtDebugMsg, "VelaRunoMessageIoSendOnlyAction G_Msg");
    QTest::ignoreMessage(QtDebugMsg, "VelaRunoMessageIoSendOnlyAction G_Msg");
    QTest::ignoreMessage(QtDebugMsg, "VelaRunoMessageIoSendOnlyAction G_Msg");
    {
        // While unobserved exists, only sends from this thread are hidden. The worker's send is
        // still recorded, and once the scope ends, sends are recorded again.
        const UnobservedSends unobserved;
        VelaRunoMessageIoSendOnlyAction("room_context");
        runOn(true, [] { VelaRunoMessageIoSendOnlyAction("from_worker"); });
    }
    VelaRunoMessageIoSendOnlyAction("after");
    QCOMPARE(recorder.actions(), (QStringList{"from_worker", "after"}));
}

QTEST_MAIN(tst_SendObserver)
#include "tst_SendObserver.moc"
