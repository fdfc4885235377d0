#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>

class LocalService;

// A web browser (Debian's Chromium or Firefox ESR, headless, with its fake
// camera and microphone) as a viewer of a room of the local service: the
// service's viewer page, signed in as that user, driven through
// tools/service/browserViewer.js. Calls wait in an event loop, so the
// program under test keeps running meanwhile.
class BrowserViewer
{
public:
    enum Browser { Chromium, Firefox };

    BrowserViewer() = default;
    ~BrowserViewer();
    BrowserViewer(const BrowserViewer &) = delete;
    BrowserViewer &operator=(const BrowserViewer &) = delete;

    // Whether the browser is installed where the driver looks for it.
    static bool installed(Browser browser);
    static QString nameOf(Browser browser);

    // Opens the page as that user of the room; true once the page is in the
    // room.
    bool start(Browser browser, const LocalService &service, const QString &room, const QString &user,
               const QString &name, const QString &password);
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // A call of the page's window.viewer; its result, or undefined when it
    // failed (the reason in lastError).
    QJsonValue call(const QString &function, const QJsonArray &args = {});
    // A click on the page's element of that CSS selector, as a person's mouse
    // makes it (a disabled button takes none); false when the browser could
    // not click it (the reason in lastError).
    bool click(const QString &selector);
    // A picture of the whole page into that PNG file.
    bool screenshot(const QString &path);
    // The page's state (window.viewer.state()).
    QJsonObject state() { return call(QStringLiteral("state")).toObject(); }
    QString lastError() const { return m_lastError; }
    // What the browser wrote on its error channel (the page's console among it).
    QByteArray diagnostics() const { return m_errors; }

private:
    // The next whole line of the driver's output, or an empty array when
    // none came in time.
    QByteArray nextLine(int timeoutMs);
    // Sends one request (its id added) and waits for its answer.
    QJsonValue request(QJsonObject fields);

    QProcess m_process;
    QByteArray m_pending;
    QByteArray m_errors;
    QString m_lastError;
    int m_nextId = 1;
};
