// Label: widget
// Without an X display libobs cannot start: the engine falls back to its
// drawn stand-in, logs why, and the status bar says so.

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "CStatusBar.h"
#include "TestDataDir.h"
#include "VelaEngine2Control.h"

#include <QLabel>
#include <QSettings>
#include <QtTest>

class tst_EngineFallback : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_data;

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // The INI asks for libobs; the environment does not choose.
        qunsetenv("VELALIVE_ENGINE_BACKEND");
        // Without DISPLAY, libobs has no X display to start on.
        qunsetenv("DISPLAY");
        // The INI is written here, before any test reaches the engine, so the engine sees the obs
        // request.
        QSettings ini(CSettings::dataPath() + QStringLiteral("/system.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Engine/Backend"), QStringLiteral("obs"));
        ini.sync();
        CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"module":2,"user":{"id":"v1","name":"Teacher"}})"));
    }

    void fallbackIsLoggedAndShown()
    {
        CBroadcastEngine* adapter = CBroadcastEngine::instance();
        IBroadcastEngine* engine = CBroadcastEngine::engine();
        QCOMPARE(QString::fromStdString(VelaEngine2Control::backendName(engine, 20000)), QString("standin"));
        QVERIFY(!adapter->backendFallback().isEmpty());
        int lines = 0;
        for (const std::string& line : VelaEngine2Control::logLines(engine))
            lines += line.find("libobs is not available") != std::string::npos;
        QCOMPARE(lines, 1);

        CStatusBar bar;
        QCOMPARE(bar.findChild<QLabel*>(QStringLiteral("label_INFO"))->text(),
                 QObject::tr("libobs did not start: the broadcast is a stand-in"));
        // The tooltip carries the adapter's full fallback text, while the label shows a fixed
        // translatable sentence.
        QCOMPARE(bar.findChild<QLabel*>(QStringLiteral("label_INFO"))->toolTip(), adapter->backendFallback());
    }

    void standInStillComposes()
    {
        IBroadcastEngine* engine = CBroadcastEngine::engine();
        engine->setRenderWindow(1, 320, 180);
        QVERIFY(QTest::qWaitFor([&] { return VelaEngine2Control::renderedPicture(engine).count > 0; }, 5000));
    }
};

QTEST_MAIN(tst_EngineFallback)
#include "tst_EngineFallback.moc"
