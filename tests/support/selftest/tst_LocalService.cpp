#include "LocalService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

// The helper that runs the local classroom service for a test.
class tst_LocalService : public QObject
{
    Q_OBJECT
private slots:
    void startsOnFreePortsAndSignsIn();
};

void tst_LocalService::startsOnFreePortsAndSignsIn()
{
    LocalService service;
    QVERIFY(service.start());
    QVERIFY(service.port() != 0);
    QCOMPARE(service.ingestPorts().size(), 2);

    const QJsonObject reply = service.post(QStringLiteral("/api/login"),
        "roomid=demo-room&userid=teacher01&password=demo", "application/x-www-form-urlencoded").object();
    QCOMPARE(reply.value("chatHost").toString(), service.hostPort());
    QVERIFY(!reply.value("user").toObject().value("sessionId").toString().isEmpty());

    QCOMPARE(service.sent(QStringLiteral("demo-room")).size(), 0);
    service.stop();
    QVERIFY(!service.isRunning());
}

QTEST_GUILESS_MAIN(tst_LocalService)
#include "tst_LocalService.moc"
