#pragma once
// The engine in a process of its own, for what only a process's end shows:
// the child signs in, goes live when told, prints the engine's reports on its
// standard output, and on "close" does what the program does when its window
// closes: stop, wait for the stop report, release the engine and exit.
// Header only, as the sanitized twins of the engine's tests link nothing else
// of the support folder. A program hands its main() to runEngineChild when
// its first argument is kEngineChildArgument.

#include "QuietEngineObserver.h"
#include "TestDeadline.h"

#include <IBroadcastEngine.h>
#include <VelaEngine2Control.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

constexpr const char *kEngineChildArgument = "--engine-child";

inline int runEngineChild(int argc, char **argv)
{
    // Never outlives the test or benchmark that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    QCoreApplication app(argc, argv);
    struct Observer : QuietEngineObserver {
        std::mutex mutex;
        std::atomic<bool> stopped{false};
        void say(const std::string &line)
        {
            std::lock_guard<std::mutex> lock(mutex);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
        void OnLogin(int result, const char *) override { say("login " + std::to_string(result)); }
        void OnStartPublish(int result, const char *) override { say("started " + std::to_string(result)); }
        void OnStopPublish(int code) override
        {
            stopped = true;
            say("stopped " + std::to_string(code));
        }
        void OnReconnectStream() override { say("reconnecting"); }
        void OnReconnectStreamSuccess() override { say("reconnected"); }
    } observer;
    IBroadcastEngine *engine = IBroadcastEngine::create(&observer);
    if (VelaEngine2Control::backendName(engine, TestDeadline::msLeft()) != "obs") {
        std::fprintf(stderr, "engine child: libobs did not start\n");
        return 3;
    }
    engine->initialize();
    engine->setBaseResolution(640, 360);
    engine->setOutputResolution(640, 360);
    engine->setFrameRate(15);
    engine->applyVideoSettings();
    engine->addSource("caption", Vela::SourceText);
    engine->login("demo-room", "teacher01", "Demo%20Teacher", "demo");
    std::string command;
    while (std::getline(std::cin, command)) {
        if (command == "publish") {
            engine->startPublish();
        } else if (command == "close") {
            engine->stopPublish();
            // As the program's close: the stop report, however long it takes.
            while (!observer.stopped)
                QThread::msleep(5);
            IBroadcastEngine::release(engine);
            std::exit(0);
        }
    }
    IBroadcastEngine::release(engine);
    return 0;
}

// The parent's side: runs program (one that hands its main() over) as the
// child, and ends it with itself.
class EngineChild
{
public:
    EngineChild() = default;
    ~EngineChild()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    EngineChild(const EngineChild &) = delete;
    EngineChild &operator=(const EngineChild &) = delete;

    bool start(const QString &program)
    {
        // libobs says much on standard error: a pipe nobody reads would fill
        // and hold the child.
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("stderr")));
        m_process.start(program, {QString::fromLatin1(kEngineChildArgument)});
        return m_process.waitForStarted(30000);
    }
    // Whether the child printed that line within ms (lines seen before count).
    bool waitForLine(const QByteArray &line, int ms)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (m_process.canReadLine())
                m_lines << m_process.readLine().trimmed();
            if (m_lines.contains(line))
                return true;
            if (timer.elapsed() > ms || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
        }
    }
    void send(const QByteArray &command) { m_process.write(command + '\n'); }
    // Seconds from the close to the child's end, or -1 when it had not ended
    // within ms (it is then killed).
    double close(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        send("close");
        if (!m_process.waitForFinished(ms)) {
            m_process.kill();
            m_process.waitForFinished(10000);
            return -1;
        }
        return double(timer.nsecsElapsed()) / 1e9;
    }
    // 0 for a child that ended by itself and well.
    int exitCode() const
    {
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QList<QByteArray> lines() const { return m_lines; }
    // A sanitizer's first report in what the child wrote on its standard
    // error, or else the end of it.
    QByteArray errorOutput() const
    {
        QFile file(m_dir.filePath(QStringLiteral("stderr")));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray all = file.readAll();
        const int report = all.indexOf("WARNING: ThreadSanitizer");
        return report >= 0 ? all.mid(report, 8000) : all.right(4000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QList<QByteArray> m_lines;
};
