/*
 * Runs a Node driver script from the service folder as a child process, which controls a browser
 * opened on the service's viewer page. The room, user, name and password travel in the page's
 * query. start waits for a first JSON line with "ready" true. Each request is then written as one
 * compact JSON line on the driver's input, with a rising id, and the reply with that id is picked
 * out of the driver's output lines. nextLine keeps partial output in m_pending between calls, and
 * it waits in a local event loop, so other Qt objects keep working. Standard error piles up in
 * m_errors. stop ends the driver by closing its input.
 */
#include "BrowserViewer.h"

#include "LocalService.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>

namespace {
// Starting a browser on a loaded machine takes a while.
constexpr int kStartMs = 90000;
// The longest wait for one request's reply, counted across all the lines read while looking for
// it.
constexpr int kCallMs = 30000;
} // namespace

BrowserViewer::~BrowserViewer()
{
    // Stops the driver so it does not outlive this object.
    stop();
}

QString BrowserViewer::nameOf(Browser browser)
{
    return browser == Chromium ? QStringLiteral("chromium") : QStringLiteral("firefox");
}

bool BrowserViewer::installed(Browser browser)
{
    // The environment variable, when set, overrides the default path. Both the executable and the
    // puppeteer-core module in the service folder must exist.
    const char *variable = browser == Chromium ? "VELA_CHROMIUM" : "VELA_FIREFOX";
    const QString fromEnv = qEnvironmentVariable(variable);
    const QString path = !fromEnv.isEmpty() ? fromEnv
                         : browser == Chromium ? QStringLiteral("/usr/bin/chromium")
                                               : QStringLiteral("/usr/bin/firefox-esr");
    return QFileInfo(path).isExecutable()
           && QFileInfo::exists(LocalService::serviceDir() + QStringLiteral("/node_modules/puppeteer-core"));
}

bool BrowserViewer::start(Browser browser, const LocalService &service, const QString &room, const QString &user,
                          const QString &name, const QString &password)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // With no node on the PATH nothing is started and start fails at once.
    if (node.isEmpty())
        return false;
    QUrl page = service.url(QStringLiteral("/viewer"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("room"), room);
    query.addQueryItem(QStringLiteral("user"), user);
    query.addQueryItem(QStringLiteral("name"), name);
    query.addQueryItem(QStringLiteral("password"), password);
    page.setQuery(query);
    m_process.setWorkingDirectory(LocalService::serviceDir());
    // Standard error is gathered as it arrives, for diagnostics().
    QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] {
        m_errors += m_process.readAllStandardError();
    });
    // The page URL is passed fully encoded, so the query values reach the driver as one escaped
    // argument.
    m_process.start(node, {QStringLiteral("browserViewer.js"), nameOf(browser), page.toString(QUrl::FullyEncoded)});
    if (!m_process.waitForStarted(kStartMs))
        return false;
    // If the first line does not arrive in time or is not JSON, the result is an empty object, so
    // "ready" reads false and start fails.
    const QJsonObject ready = QJsonDocument::fromJson(nextLine(kStartMs)).object();
    return ready.value(QStringLiteral("ready")).toBool();
}

void BrowserViewer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The end of the input closes the browser; the driver then ends.
    m_process.closeWriteChannel();
    // The driver gets 15 s to end on its own; after that it is killed and given 5 s more.
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QByteArray BrowserViewer::nextLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // A line may already be buffered from an earlier read. It is returned without its '\n',
        // and the rest stays for the next call.
        const int end = m_pending.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            return line;
        }
        // An empty array means timeout or a stopped process. An empty line written by the driver
        // also comes back empty.
        if (deadline.hasExpired() || m_process.state() != QProcess::Running)
            return QByteArray();
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(&m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                         &QEventLoop::quit);
        // The loop wakes after at most 200 ms even without a signal, so the deadline and process
        // state are checked again. With 30000 ms left it sleeps 200; with 120 left, 120.
        timer.start(int(qMin<qint64>(deadline.remainingTime(), 200)));
        loop.exec();
        m_pending += m_process.readAllStandardOutput();
    }
}

QJsonValue BrowserViewer::call(const QString &function, const QJsonArray &args)
{
    return request({{"call", function}, {"args", args}});
}

bool BrowserViewer::click(const QString &selector)
{
    return request({{"click", selector}}).toBool();
}

bool BrowserViewer::screenshot(const QString &path)
{
    return request({{"screenshot", path}}).toBool();
}

QJsonValue BrowserViewer::request(QJsonObject fields)
{
    // Ids start at 1 and rise with each request, so a late reply to an earlier, timed-out request
    // is skipped below.
    const int id = m_nextId++;
    fields.insert(QStringLiteral("id"), id);
    m_process.write(QJsonDocument(fields).toJson(QJsonDocument::Compact) + '\n');
    QDeadlineTimer deadline(kCallMs);
    while (!deadline.hasExpired()) {
        const QByteArray line = nextLine(int(deadline.remainingTime()));
        if (line.isEmpty())
            break;
        const QJsonObject reply = QJsonDocument::fromJson(line).object();
        // Lines that are not JSON parse to an empty object, whose missing id reads 0. Ids start at
        // 1, so such lines never match and are skipped.
        if (reply.value(QStringLiteral("id")).toInt() != id)
            continue;
        if (reply.contains(QStringLiteral("error"))) {
            m_lastError = reply.value(QStringLiteral("error")).toString();
            // click and screenshot turn this undefined value into false through toBool.
            return QJsonValue(QJsonValue::Undefined);
        }
        return reply.value(QStringLiteral("result"));
    }
    // Reached when the deadline passes, or when nextLine returns empty because of a timeout, a
    // stopped driver or a blank line.
    m_lastError = QStringLiteral("no answer from the browser");
    return QJsonValue(QJsonValue::Undefined);
}
