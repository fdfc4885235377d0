// Label: obs
// The media window drives a list on the libobs engine, where a file that
// reached its end reads as paused: the list must play on from file to file.
#include "CBroadcastEngine.h"
#include "CMediaSettingWindow.h"
#include "EngineCalls.h"
#include "KivMessageBox.h"
#include "ThreadHold.h"
#include "TestDataDir.h"
#include "TestDeadline.h"
#include "ToolOutput.h"

#include <VelaEngine2Control.h>
#include <obs.h>

#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QThread>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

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

ThreadHold s_hold;
QtMessageHandler s_testOutput = nullptr;

void passMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    s_hold.hit(text);
    s_testOutput(type, context, text);
}

// libobs logs the settings a media source took while it is taking them.
QRegularExpression noFileTaken(const char *source)
{
    return QRegularExpression(
        QStringLiteral("\\[Media Source '%1'\\]: settings:\n\tinput: *\n").arg(QLatin1String(source)));
}

// libobs's "update" signal of a source: libobs took the source's settings.
void updateSignalled(void *, calldata_t *)
{
    s_hold.hit(QStringLiteral("update signal"));
}

// Goes with the test however it ends: libobs goes on, the source goes.
struct SourceGuard {
    const char *source;
    obs_source_t *media = nullptr; // with the hold on its "update" signal
    ~SourceGuard()
    {
        s_hold.release();
        if (media) {
            signal_handler_disconnect(obs_source_get_signal_handler(media), "update", updateSignalled, nullptr);
            obs_source_release(media);
        }
        engine()->removeSource(source);
    }
};

// Threads that keep half the cores busy while they live, as on a loaded
// machine; the machine's own load comes on top.
class BusyCores
{
public:
    BusyCores()
    {
        for (int i = 0; i < std::max(1, QThread::idealThreadCount() / 2); ++i)
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCores()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// The texts of the message boxes shown now.
QStringList shownBoxes()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<KivMessageBox *>(widget);
        if (!box || !box->isVisible())
            continue;
        QStringList lines;
        for (QLabel *label : box->findChildren<QLabel *>())
            lines << label->text();
        texts << lines.join(QLatin1Char('\n'));
    }
    return texts;
}

} // namespace

class tst_CMediaSettingWindow_Obs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listPlaysFromFileToFile();
    void oneFileLoopsForManyRounds();
    void unplayableFileOfASourceIsTold_data();
    void unplayableFileOfASourceIsTold();

private:
    TestDataDir m_data;
    std::unique_ptr<QWidget> m_preview;
    // Texts of the boxes that ran a modal loop.
    QStringList m_modalBoxes;
};

void tst_CMediaSettingWindow_Obs::initTestCase()
{
    QVERIFY(m_data.isValid());
    s_testOutput = qInstallMessageHandler(passMessage);
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) {
        QStringList lines;
        for (QLabel *label : box.findChildren<QLabel *>())
            lines << label->text();
        m_modalBoxes << lines.join(QLatin1Char('\n'));
        return int(KivMessageBox::Ok);
    });
    m_preview = std::make_unique<QWidget>();
    m_preview->setAttribute(Qt::WA_NativeWindow);
    m_preview->resize(320, 180);
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
    QVERIFY(CBroadcastEngine::instance());
    IBroadcastEngine *e = engine();
    e->setRenderWindow(int(m_preview->winId()), 320, 180);
    QCOMPARE(QString::fromStdString(Ctl::backendName(e, TestDeadline::msLeft())), QStringLiteral("obs"));
    QCOMPARE(e->initialize(), 0);
    e->setBaseResolution(640, 360);
    e->setOutputResolution(640, 360);
    e->setFrameRate(30);
    e->applyVideoSettings();
}

void tst_CMediaSettingWindow_Obs::cleanupTestCase()
{
    s_hold.release();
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

void tst_CMediaSettingWindow_Obs::oneFileLoopsForManyRounds()
{
    // A list of one short file on a busy machine: at each end the file goes
    // and comes back, and a file that played is never taken for one that
    // cannot be played (no notice, no pause), round after round. Each round
    // libobs is as slow as it gets there: still taking "no file" when the
    // file comes back (its video thread is held where it logs the settings
    // it took), and slow to its next tick, where it takes the file (held
    // where it signals that it took "no file").
    constexpr int kRounds = 12;
    const QString clip = m_data.filePath(QStringLiteral("loop.mp4"));
    QVERIFY(writeTestClip(clip, 1));
    const char *const source = "loop";
    IBroadcastEngine *e = engine();
    QCOMPARE(e->addSource(source, Vela::SourceMedia), 0);
    SourceGuard guard{source};
    QTRY_VERIFY_WITH_TIMEOUT((guard.media = obs_get_source_by_name(source)) != nullptr, kWaitMs);
    signal_handler_connect(obs_source_get_signal_handler(guard.media), "update", updateSignalled, nullptr);
    e->setMediaPlaylist(source, clip.toUtf8().constData());
    e->setMediaFile(source, clip.toUtf8().constData());
    CMediaSettingWindow window(nullptr, QString::fromUtf8(source));
    // However the test ends, libobs goes on before the window goes.
    const auto goOn = qScopeGuard([] { s_hold.release(); });
    window.showSourceProperties(2, QString::fromUtf8(source));
    window.show();
    EngineCalls::clear();
    m_modalBoxes.clear();

    int rounds = 0;
    {
        BusyCores load;
        QElapsedTimer playing;
        playing.start();
        bool takingNoFile = true;
        int holds = 0;
        QElapsedTimer held;
        s_hold.arm(noFileTaken(source));
        while (rounds < kRounds && playing.elapsed() < kRounds * 15000) {
            QTest::qWait(20);
            if (s_hold.begun() > holds) {
                holds = s_hold.begun();
                held.start();
            }
            // Beats of the engine hand the file back meanwhile (a second is
            // enough on a busy machine); then the next tick waits, longer
            // than a poll of the window.
            if (held.isValid() && held.elapsed() > (takingNoFile ? 1000 : 400)) {
                rounds += takingNoFile ? 0 : 1;
                takingNoFile = !takingNoFile;
                s_hold.arm(takingNoFile ? noFileTaken(source) : QRegularExpression(QStringLiteral("^update signal$")));
                held.invalidate();
            }
            QVERIFY2(m_modalBoxes.isEmpty() && shownBoxes().isEmpty(),
                     qPrintable((m_modalBoxes + shownBoxes()).join(QLatin1Char('\n'))));
            QVERIFY(!EngineCalls::named("setMediaPlayState").contains(QStringLiteral("loop,true")));
        }
    }
    QVERIFY2(rounds >= kRounds, qPrintable(QString::number(rounds)));
}

void tst_CMediaSettingWindow_Obs::unplayableFileOfASourceIsTold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // "clip": a clip of a second
    QTest::addColumn<bool>("told");
    QTest::addColumn<QString>("hint"); // of the file's row

    QTest::newRow("file gone") << "gone.mp4" << QByteArray() << true << "file not exists";
    QTest::newRow("file holds no media") << "junk.mp4" << QByteArray("no media in here") << true << "invalid file";
    QTest::newRow("file that played to its end") << "played.mp4" << QByteArray("clip") << false << "";
}

void tst_CMediaSettingWindow_Obs::unplayableFileOfASourceIsTold()
{
    // A source that already holds a file libobs cannot play, as a saved
    // scene brings back one whose file is gone: libobs tried it before the
    // window opens and reads it as ended, that is paused. The window tells
    // the presenter once, as when the file is added; a file that played to
    // its end meanwhile is not told.
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, told);
    QFETCH(QString, hint);
    const QString path = m_data.filePath(name);
    if (content == "clip")
        QVERIFY(writeTestClip(path, 1));
    else if (!content.isEmpty())
        QVERIFY(m_data.writeFile(name, content));
    const char *const source = "saved";
    IBroadcastEngine *e = engine();
    QCOMPARE(e->addSource(source, Vela::SourceMedia), 0);
    const SourceGuard guard{source};
    e->setMediaPlaylist(source, path.toUtf8().constData());
    e->setMediaFile(source, path.toUtf8().constData());
    // libobs reads such a file as ended; or, when its media thread gave up
    // before the source had started it, as playing without a length.
    // Either way the window must tell.
    if (!QTest::qWaitFor([&] { return e->getMediaPlayState(source); }, 5000))
        qInfo("libobs reads the file as playing");

    m_modalBoxes.clear();
    {
        CMediaSettingWindow window(nullptr, QString::fromUtf8(source));
        window.showSourceProperties(2, QString::fromUtf8(source));
        window.show();
        if (told) {
            QTRY_COMPARE_WITH_TIMEOUT(shownBoxes().size() + m_modalBoxes.size(), 1, 5000);
            // A long path is wrapped over lines.
            const QString text = (shownBoxes() + m_modalBoxes).first();
            QVERIFY2(QString(text).remove(QLatin1Char('\n')).contains(name), qPrintable(text));
        }
        QTest::qWait(1000);
        QCOMPARE(shownBoxes().size() + m_modalBoxes.size(), told ? 1 : 0);
        auto *list = window.findChild<QListWidget *>(QStringLiteral("listWidget"));
        QCOMPARE(list->itemWidget(list->item(0))->findChild<QLabel *>(QStringLiteral("fileInvalidLabel"))->text(),
                 hint);
    }
}

QTEST_MAIN(tst_CMediaSettingWindow_Obs)
#include "tst_CMediaSettingWindow_Obs.moc"
