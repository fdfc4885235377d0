// Label: unit
#include "ServiceAddress.h"

#include "CSettings.h"
#include "TestDataDir.h"

#include <QtTest>

// Table test of readServiceAddress. It checks whether the environment, the settings or the default
// wins, how a value is normalised, and when exactly one warning is logged.
class tst_ServiceAddress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void read_data();
    void read();

private:
    TestDataDir m_data;
};

namespace {
const char kVariable[] = "VELALIVE_PROBE_SERVER";
const QString kKey = QStringLiteral("Service/ProbeServer");
const QString kDefault = QStringLiteral("http://127.0.0.1:18640");

// Filled by collectWarnings while it is the message handler, and emptied by cleanup after each
// row.
QStringList warnings;

// Keeps only warning-level text, so debug or info output from the call under test does not change
// the count.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        warnings.append(text);
}
}

void tst_ServiceAddress::initTestCase()
{
    QVERIFY(m_data.isValid());
}

// Clears the variable, the settings key and the collected warnings, so no row sees the input of
// the row before it.
void tst_ServiceAddress::cleanup()
{
    qunsetenv(kVariable);
    CSettings::instance()->remove(kKey);
    warnings.clear();
}

void tst_ServiceAddress::read_data()
{
    QTest::addColumn<QVariant>("environment"); // invalid = unset
    QTest::addColumn<QVariant>("ini");         // invalid = no key
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("warns");

    const QVariant none;
    QTest::newRow("nothing set") << none << none << kDefault << false;
    QTest::newRow("ini") << none << QVariant("http://ini.example:81") << "http://ini.example:81" << false;
    QTest::newRow("environment over ini") << QVariant("https://env.example") << QVariant("http://ini.example:81")
                                          << "https://env.example" << false;
    QTest::newRow("empty environment") << QVariant("") << QVariant("http://ini.example:81")
                                       << "http://ini.example:81" << false;
    QTest::newRow("scheme in capitals") << QVariant("HTTPS://Env.Example:8443/api") << none
                                        << "HTTPS://Env.Example:8443/api" << false;
    // Every trailing slash is trimmed, not only the last one, and the rest of the path is kept.
    QTest::newRow("trailing slashes") << QVariant("http://127.0.0.1:9000/base//") << none
                                      << "http://127.0.0.1:9000/base" << false;
    // From here on every row expects the default and exactly one warning: a value without an http
    // or https scheme, without a host, or empty in the settings file is rejected.
    QTest::newRow("no scheme") << QVariant("127.0.0.1:9000") << none << kDefault << true;
    QTest::newRow("host name, no scheme") << none << QVariant("localhost:9000") << kDefault << true;
    QTest::newRow("empty host") << QVariant("http:///api") << none << kDefault << true;
    QTest::newRow("other scheme") << QVariant("ftp://files.example") << none << kDefault << true;
    // A bad environment value does not fall through to the settings file.
    QTest::newRow("bad environment, good ini") << QVariant("nonsense") << QVariant("http://ini.example:81")
                                               << kDefault << true;
    // A warning about a rejected value must not contain its password part; the check after the
    // call looks for the word secret.
    QTest::newRow("password, no scheme") << QVariant("user:secret@host.example") << none << kDefault << true;
    QTest::newRow("empty ini value") << none << QVariant("") << kDefault << true;
}

void tst_ServiceAddress::read()
{
    QFETCH(QVariant, environment);
    QFETCH(QVariant, ini);
    QFETCH(QString, address);
    QFETCH(bool, warns);

    if (environment.isValid())
        qputenv(kVariable, environment.toString().toUtf8());
    if (ini.isValid())
        CSettings::instance()->setValue(kKey, ini);

    // The handler is installed only around the call, so output from setting up the row is not
    // counted.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    const QString read = readServiceAddress(kVariable, kKey, kDefault);
    qInstallMessageHandler(previous);

    QCOMPARE(read, address);
    // A row marked warns expects exactly one warning; every other row expects none.
    QCOMPARE(warnings.size(), warns ? 1 : 0);
    // Searches all warning text joined together, and prints it if the password appears.
    QVERIFY2(!warnings.join(QLatin1Char('\n')).contains(QLatin1String("secret")), qPrintable(warnings.join(' ')));
}

QTEST_MAIN(tst_ServiceAddress)
#include "tst_ServiceAddress.moc"
