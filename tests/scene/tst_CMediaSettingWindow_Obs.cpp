// Label: obs
// The media window drives a list on the libobs engine, where a file that
// reached its end reads as paused: the list must play on from file to file.
#include "CBroadcastEngine.h"
#include "CMediaSettingWindow.h"
#include "TestDataDir.h"
#include "ToolOutput.h"

#include <VelaEngine2Control.h>

#include <QWidget>
#include <QtTest>

#include <memory>

namespace Ctl = VelaEngine2Control;

namespace {

const char *const kSource = "list";
constexpr int kWaitMs = 20000;

IBroadcastEngine *engine()
{
    return CBroadcastEngine::engine();
}

QString fileOf()
{
    return QString::fromUtf8(engine()->getMediaFile(kSource));
}

} // namespace

class tst_CMediaSettingWindow_Obs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listPlaysFromFileToFile();

private:
    TestDataDir m_data;
    std::unique_ptr<QWidget> m_preview;
};

void tst_CMediaSettingWindow_Obs::initTestCase()
{
    QVERIFY(m_data.isValid());
    m_preview = std::make_unique<QWidget>();
    m_preview->setAttribute(Qt::WA_NativeWindow);
    m_preview->resize(320, 180);
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
    QVERIFY(CBroadcastEngine::instance());
    IBroadcastEngine *e = engine();
    e->setRenderWindow(int(m_preview->winId()), 320, 180);
    QCOMPARE(QString::fromStdString(Ctl::backendName(e, kWaitMs)), QStringLiteral("obs"));
    QCOMPARE(e->initialize(), 0);
    e->setBaseResolution(640, 360);
    e->setOutputResolution(640, 360);
    e->setFrameRate(30);
    e->applyVideoSettings();
}

void tst_CMediaSettingWindow_Obs::cleanupTestCase()
{
    CBroadcastEngine::releaseEngine();
    m_preview.reset();
}

void tst_CMediaSettingWindow_Obs::listPlaysFromFileToFile()
{
    const QString a = m_data.filePath(QStringLiteral("a.mp4"));
    const QString b = m_data.filePath(QStringLiteral("b.mp4"));
    QVERIFY(writeTestClip(a, 2) && writeTestClip(b, 2));
    IBroadcastEngine *e = engine();
    QCOMPARE(e->addSource(kSource, Vela::SourceMedia), 0);
    e->setMediaPlaylist(kSource, QStringList({a, b}).join(QLatin1Char('?')).toUtf8().constData());
    e->setMediaFile(kSource, a.toUtf8().constData());

    CMediaSettingWindow window(nullptr, QString::fromUtf8(kSource));
    window.showSourceProperties(2, QString::fromUtf8(kSource));

    // Each file plays to its end and the next one starts: b, then a again.
    QTRY_COMPARE_WITH_TIMEOUT(fileOf(), b, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(fileOf(), a, kWaitMs);
    // Read together: a slow poll may find the file already at its end, which
    // libobs reads as paused until the list moves on.
    QTRY_VERIFY_WITH_TIMEOUT(e->getMediaPosition(kSource) >= 1 && !e->getMediaPlayState(kSource), kWaitMs);

    // A source added later (a co-host's picture and name) hands the scene to
    // libobs again, paused flags included: the list must not stop there.
    QCOMPARE(e->addSource("later", Vela::SourceText), 0);
    QTRY_COMPARE_WITH_TIMEOUT(fileOf(), b, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(fileOf(), a, kWaitMs);
    QVERIFY(!e->getMediaPlayState(kSource));
}

QTEST_MAIN(tst_CMediaSettingWindow_Obs)
#include "tst_CMediaSettingWindow_Obs.moc"
