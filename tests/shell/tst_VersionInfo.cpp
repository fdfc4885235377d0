// Label: unit
#include "VersionInfo.h"

#include <QJsonObject>
#include <QtTest>

class tst_VersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void fromString_data();
    void fromString();
    void ordering_data();
    void ordering();
    void fromJson_data();
    void fromJson();
};

void tst_VersionInfo::fromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");

    QTest::newRow("plain") << "4.7.2" << true << "4.7.2";
    // Spaces and line breaks around the text are trimmed.
    QTest::newRow("line break around") << " 4.7.2\r\n" << true << "4.7.2";
    QTest::newRow("leading zero") << "01.2.3" << true << "1.2.3";
    // A wrong part count fails before anything is stored, which leaves 0.0.0.
    QTest::newRow("two parts") << "2.0" << false << "0.0.0";
    QTest::newRow("four parts") << "2.0.0.1" << false << "0.0.0";
    // Parsing stops at the first bad part, and the parts already read stay. So "1.x.3" keeps 1 and
    // stores 1.0.0.
    QTest::newRow("bad middle keeps the first") << "1.x.3" << false << "1.0.0";
    QTest::newRow("empty part") << "1..3" << false << "1.0.0";
}

void tst_VersionInfo::fromString()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, stored);

    VersionInfo version;
    QCOMPARE(version.fromString(text), ok);
    QCOMPARE(version.toString(), stored);
}

void tst_VersionInfo::ordering_data()
{
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("newer");

    // Compared as text, "1.10.0" would sort before "1.9.5"; compared as numbers it is newer.
    QTest::newRow("minor is a number, not text") << "1.9.5" << "1.10.0";
    QTest::newRow("patch") << "2.0.0" << "2.0.1";
    QTest::newRow("major beats the rest") << "1.99.99" << "2.0.0";
}

void tst_VersionInfo::ordering()
{
    QFETCH(QString, older);
    QFETCH(QString, newer);

    VersionInfo a;
    VersionInfo b;
    QVERIFY(a.fromString(older));
    QVERIFY(b.fromString(newer));
    QVERIFY(a < b);
    QVERIFY(b > a);
    QVERIFY(!(b < a));
    QVERIFY(!(a > b));
    VersionInfo same;
    QVERIFY(same.fromString(older));
    // forced differs, but equality and ordering look only at the version numbers.
    same.forced = true;
    QVERIFY(same == a);
    QVERIFY(!(same < a) && !(same > a));
}

void tst_VersionInfo::fromJson_data()
{
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("forced");

    // Builds an entry around the given updateType. An undefined value leaves the key out.
    const auto entry = [](const QJsonValue &type) {
        QJsonObject o{{"version", "3.1.0"}, {"reason", "fixes"}, {"updateTime", "2024-01-01"}};
        if (!type.isUndefined())
            o.insert("updateType", type);
        return o;
    };
    QTest::newRow("optional") << entry(0) << true << false;
    QTest::newRow("forced") << entry(1) << true << true;
    // Any whole number other than 0 forces. A missing key, a fraction or text does not.
    QTest::newRow("any other whole number forces") << entry(7) << true << true;
    QTest::newRow("missing type") << entry(QJsonValue::Undefined) << true << false;
    QTest::newRow("fraction") << entry(0.5) << true << false;
    QTest::newRow("text") << entry("1") << true << false;
    // A bad version fails the whole entry, and forced stays false.
    QTest::newRow("bad version") << QJsonObject{{"version", "3.1"}, {"updateType", 1}} << false << false;
}

void tst_VersionInfo::fromJson()
{
    QFETCH(QJsonObject, entry);
    QFETCH(bool, ok);
    QFETCH(bool, forced);

    VersionInfo version;
    QCOMPARE(version.fromJson(entry), ok);
    QCOMPARE(version.forced, forced);
    // reason is checked only on success.
    if (ok)
        QCOMPARE(version.reason, QStringLiteral("fixes"));
}

// No application object is created, since VersionInfo needs no event loop.
QTEST_APPLESS_MAIN(tst_VersionInfo)
#include "tst_VersionInfo.moc"
