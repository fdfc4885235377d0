#pragma once
// A link between the program and a server on loopback (the link_relay
// program), which a test makes silent or dark for real. Header only: the
// sanitized twins of the engine's tests link nothing else of the support
// folder. Users define VELA_LINK_RELAY as the program's path.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <vector>

class LinkRelay
{
public:
    LinkRelay() = default;
    ~LinkRelay() { stop(); }
    LinkRelay(const LinkRelay &) = delete;
    LinkRelay &operator=(const LinkRelay &) = delete;

    // Relays to 127.0.0.1:targetPort with a receive buffer of that many bytes.
    bool start(quint16 targetPort, int receiveBuffer)
    {
        stop();
        m_process.start(QStringLiteral(VELA_LINK_RELAY),
                        {QString::number(targetPort), QString::number(receiveBuffer)});
        if (!m_process.waitForStarted(10000))
            return false;
        QElapsedTimer timer;
        timer.start();
        while (!m_process.canReadLine() && timer.elapsed() < 10000)
            m_process.waitForReadyRead(100);
        m_port = quint16(m_process.readLine().trimmed().toUInt());
        return m_port != 0;
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }

    // Silent: the relay reads and answers nothing, but the kernel still
    // takes new connections into its listen queue.
    void pause() { ::kill(pid_t(pid()), SIGSTOP); }
    // Dark: silent, and its listen queue full, so that no new connection is
    // answered. False when the queue could not be filled.
    bool darken()
    {
        pause();
        for (int i = 0; i < 4; ++i) {
            const int filler = connectTo(2000);
            if (filler < 0)
                return true; // unanswered: dark
            m_fillers.push_back(filler);
        }
        return false;
    }
    // Reads and answers again.
    void resume()
    {
        for (int fd : m_fillers)
            ::close(fd);
        m_fillers.clear();
        ::kill(pid_t(pid()), SIGCONT);
    }

    // Connects to the relay that are still waiting for its answer (SYN sent),
    // all at one moment. The kernel's table is not read in one step: a read
    // that stalls between two parts of it can list a connect that has just
    // ended and the one made after it. So a connect counts only when two
    // reads one after the other both list it (by its inode): each of those
    // was there between the two reads.
    int connectsWaiting() const
    {
        const std::set<QByteArray> first = synSent();
        const std::set<QByteArray> second = synSent();
        return int(std::count_if(second.begin(), second.end(),
                                 [&](const QByteArray &inode) { return first.count(inode) != 0; }));
    }

    void stop()
    {
        for (int fd : m_fillers)
            ::close(fd);
        m_fillers.clear();
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
        m_port = 0;
    }

private:
    // The inodes of the sockets in SYN_SENT to the relay's port.
    std::set<QByteArray> synSent() const
    {
        std::set<QByteArray> out;
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly))
            return out;
        const QByteArray remote = QByteArray("0100007F:") + QByteArray::number(m_port, 16).toUpper().rightJustified(4, '0');
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 9 && fields[2] == remote && fields[3] == "02")
                out.insert(fields[9]);
        }
        return out;
    }

    // A connected socket, or -1 when the relay did not answer within ms.
    int connectTo(int ms) const
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(m_port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            sockaddr_in peer{};
            socklen_t size = sizeof peer;
            if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) == 0)
                return fd;
            QThread::msleep(10);
        }
        ::close(fd);
        return -1;
    }

    QProcess m_process;
    quint16 m_port = 0;
    std::vector<int> m_fillers;
};
