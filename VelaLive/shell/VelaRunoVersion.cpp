/*
 * Checks for program updates and installs them. init() reads the local version, starts the worker
 * thread in Idle and asks the getUrl helper for the manifest; getEnd() receives it, keeps the
 * newer versions in ascending order and reports 0, 1 or 2. doBeginUpdate() wakes the worker, whose
 * run() loop takes one step per pass: it fetches each newer version's file list, then downloads
 * each listed file into the staging folder, then installs them all. The state, the running flag
 * and the abort flag are shared under m_mutex; m_position counts versions first, then files.
 */
#include "VelaRunoVersion.h"

#include "StartupSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {
// Each request waits at most 180000 ms, which is three minutes, before it counts as failed.
const int kRequestWaitMs = 180000;

// Versions kept in ascending order, the first entry of equal numbers winning.
struct VersionOrder {
    bool operator()(const VersionInfo &a, const VersionInfo &b) const { return a < b; }
};
}

VelaRunoVersion::VelaRunoVersion(QObject *parent)
    : QThread(parent)
    , m_programFolder(QCoreApplication::applicationDirPath())
    , m_serverUrl(StartupSettings::updateServerUrl())
{
    // The direct connection runs getEnd() in whichever thread emits getEnd.
    connect(&m_urlGetter, &getUrl::getEnd, this, &VelaRunoVersion::getEnd, Qt::DirectConnection);
}

VelaRunoVersion::~VelaRunoVersion()
{
    {
        // The flag is cleared and the worker woken under the mutex, so a worker that is about to
        // wait in Idle sees the flag instead of sleeping; wait() then blocks until run() returns.
        QMutexLocker lock(&m_mutex);
        m_running = false;
        m_wake.wakeAll();
    }
    wait();
}

void VelaRunoVersion::setProgramFolder(const QString &folder)
{
    // The folder is stored as an absolute path, so the staging and target paths built from it do
    // not depend on the working directory.
    m_programFolder = QFileInfo(folder).absoluteFilePath();
}

void VelaRunoVersion::init()
{
    // The failure flag is reset and the worker put in Idle before start(), so the thread waits
    // until doBeginUpdate(); the manifest request is sent only once the thread is running.
    m_replyFailed = false;
    {
        QMutexLocker lock(&m_mutex);
        m_running = true;
        m_state = State::Idle;
    }
    readLocalVersion();
    start();
    getUpdateList();
}

void VelaRunoVersion::getUpdateList()
{
    const QString url = m_serverUrl + QStringLiteral("/packages/update.json");
    qDebug() << "Qt get url: " << url;
    m_urlGetter.get(url);
}

void VelaRunoVersion::doBeginUpdate()
{
    QMutexLocker lock(&m_mutex);
    // Switching to FetchingLists restarts from the first newer version with an empty file set, and
    // the wake ends the worker's Idle wait.
    m_fileSet.clear();
    m_state = State::FetchingLists;
    m_position = 0;
    m_wake.wakeAll();
}

void VelaRunoVersion::stopUpdate()
{
    QMutexLocker lock(&m_mutex);
    // This only sets the flag. The worker reads it before its next request, so a transfer that is
    // already running first finishes or times out.
    m_abortRequested = true;
}

bool VelaRunoVersion::isSafeRelativePath(const QString &path)
{
    // For example, "bin/a.dll" passes, while "/etc/x", "C:/x", "a\b", "../x", "a//b" and "a/"
    // fail; the last two fail for their empty part.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QLatin1Char(':')) || path.contains(QChar(0)))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

QString VelaRunoVersion::stagingFolderName()
{
    return QStringLiteral(".update-staging");
}

QString VelaRunoVersion::replacedFolderName()
{
    return QStringLiteral(".update-replaced");
}

bool VelaRunoVersion::getEnd(bool ok, QByteArray body)
{
    // m_replyFailed is cleared only by init(), so once a reply has failed, every later body in the
    // same run is refused too.
    if (!ok)
        m_replyFailed = true;
    if (m_replyFailed || body.isEmpty()) {
        emit sigMsgInfoError(QStringLiteral("请求服务器超时："));
        emit sigMsgUpdateEnd(false);
        return false;
    }

    // A missing or malformed manifest yields an empty list, which reports no update (0). Only
    // entries that parse and are newer than the local version are kept, and the map sorts them in
    // ascending order.
    const QJsonArray list = QJsonDocument::fromJson(body).object().value(QStringLiteral("updateList")).toArray();
    std::map<VersionInfo, bool, VersionOrder> kept;
    for (const QJsonValue &element : list) {
        VersionInfo version;
        if (version.fromJson(element.toObject()) && version > m_localVersion)
            kept.emplace(version, version.forced);
    }
    if (kept.empty()) {
        emit sigMsgInfoCheck(0);
        return true;
    }

    // A single forced version among the newer ones makes the whole report forced (2).
    bool forced = false;
    for (const auto &entry : kept) {
        m_newVersions.append(entry.first);
        forced = forced || entry.first.forced;
    }
    qDebug() << "enforce" << forced;
    emit sigMsgInfoCheck(forced ? 2 : 1);
    return true;
}

void VelaRunoVersion::downloadProgress(qlonglong received, qlonglong total)
{
    Q_UNUSED(received);
    Q_UNUSED(total);
}

void VelaRunoVersion::run()
{
    // The manager belongs to this thread, as do its replies and wait loops.
    QNetworkAccessManager manager;
    // Each pass reads the state under the lock and then acts on the copy without holding it, so
    // another thread can change the state between passes; a pass makes at most one request.
    for (;;) {
        State state;
        {
            QMutexLocker lock(&m_mutex);
            if (!m_running) {
                qDebug() << "version run ended";
                return;
            }
            state = m_state;
        }
        bool goOn = true;
        switch (state) {
        case State::Idle: {
            // Until an update begins or the checker goes away: the start-up
            // waits for this thread's end once the check is done.
            QMutexLocker lock(&m_mutex);
            if (m_running && m_state == State::Idle)
                m_wake.wait(&m_mutex);
            break;
        }
        case State::FetchingLists:
            goOn = fetchStep(manager);
            break;
        case State::DownloadingFiles:
            goOn = downloadStep(manager);
            break;
        }
        // Only an abort returns false and ends the thread; after a fail() the thread stays in the
        // loop and idles.
        if (!goOn)
            return;
    }
}

void VelaRunoVersion::readLocalVersion()
{
    const QString path = m_programFolder + QStringLiteral("/version");
    const QFileInfo info(path);
    // Without a readable file, m_localVersion keeps its value from construction; only a failed
    // open sets it to 0.0.0.
    if (!info.exists() || !info.isReadable()) {
        qDebug() << path << " not exist";
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << path << " open failed!";
        m_localVersion.fromString(QStringLiteral("0.0.0"));
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    qDebug() << "curr version:" << text;
    m_localVersion.fromString(text);
}

bool VelaRunoVersion::fetchStep(QNetworkAccessManager &manager)
{
    // Here m_position indexes m_newVersions, one version per call; the same counter later indexes
    // m_files.
    if (m_position < m_newVersions.size()) {
        if (abortRequested()) {
            emit sigMsgUpdateEnd(false);
            return false;
        }
        const QString version = m_newVersions.at(m_position).toString();
        ++m_position;
        const QString url = m_serverUrl + QStringLiteral("/packages/version/") + version + QStringLiteral(".json");
        QByteArray body;
        if (!get(manager, url, &body)) {
            qDebug() << "get" << url << "failed!";
            fail();
            return true;
        }
        const QJsonArray paths = QJsonDocument::fromJson(body).object().value(QStringLiteral("value")).toArray();
        for (const QJsonValue &value : paths) {
            const QString path = value.toString();
            // A path containing "update.exe" is never downloaded or installed.
            if (path.contains(QLatin1String("update.exe")))
                continue;
            if (!isSafeRelativePath(path)) {
                qWarning() << "update list" << url << "names a path outside the program folder:" << path;
                fail();
                return true;
            }
            // The set merges files named by several versions into a single download.
            m_fileSet.insert(path);
        }
    }
    // This is reached once every list is read, and at once when there were no newer versions; in
    // that case the empty file list installs nothing and reports success.
    if (m_position == m_newVersions.size()) {
        {
            QMutexLocker lock(&m_mutex);
            m_state = State::DownloadingFiles;
        }
        m_files = m_fileSet.values();
        // One order for the download and the install, the same on every run.
        m_files.sort();
        m_position = 0;
        // A fresh staging folder: nothing of an earlier attempt is installed.
        QDir(stagingFolder()).removeRecursively();
    }
    return true;
}

bool VelaRunoVersion::downloadStep(QNetworkAccessManager &manager)
{
    const int count = m_files.size();
    if (m_position < count) {
        if (abortRequested()) {
            // An abort during the download discards what was staged; nothing in the program folder
            // has changed yet.
            QDir(stagingFolder()).removeRecursively();
            emit sigMsgUpdateEnd(false);
            return false;
        }
        const QString path = m_files.at(m_position);
        const QString url = m_serverUrl + QStringLiteral("/packages/bin/") + path;
        qDebug() << "url:" << url;
        QByteArray body;
        if (!get(manager, url, &body)) {
            qDebug() << url << " get failed!";
            fail();
            return true;
        }
        const QString staged = stagingFolder() + QLatin1Char('/') + path;
        // The staged file's folders are created under the staging folder, mirroring the file's
        // place in the program folder.
        if (!QDir().mkpath(QFileInfo(staged).absolutePath())) {
            qDebug() << path << "mkpath failed!";
            fail();
            return true;
        }
        QFile file(staged);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qDebug() << "open file faied!" << staged << file.errorString();
            fail();
            return true;
        }
        const qint64 written = file.write(body);
        const bool flushed = file.flush();
        file.close();
        // A short write or a failed flush fails the update, so a cut-off file is never installed.
        if (written != body.size() || !flushed) {
            qWarning() << "update file" << staged << "written short:" << written << "of" << body.size();
            fail();
            return true;
        }
        qDebug() << "filePath = " << staged;
        emit sigSetText(path, 0);
        // The counter text and the percent use the zero-based index before it advances: with 4
        // files, the first shows (0/4) and 0, and the last shows (3/4) and 75.
        emit sigSetText(QStringLiteral("(%1/%2)").arg(m_position).arg(count), 1);
        emit sigUpdateProcess(int(m_position * 1.0 / count * 100));
        ++m_position;
    }
    if (m_position == count) {
        // The install runs on this worker thread after the last file; the state returns to Idle
        // whether or not it succeeded.
        const bool installed = installStagedFiles();
        {
            QMutexLocker lock(&m_mutex);
            m_state = State::Idle;
        }
        emit sigMsgUpdateEnd(installed);
    }
    return true;
}

bool VelaRunoVersion::get(QNetworkAccessManager &manager, const QString &url, QByteArray *body)
{
    QNetworkRequest request{QUrl(url)};
    // The unique_ptr deletes the reply on every return path, aborted or not.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    connect(reply.get(), &QNetworkReply::downloadProgress, this, &VelaRunoVersion::downloadProgress,
            Qt::DirectConnection);
    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop ends on finished or on the timer, whichever comes first; the timer is tied to the
    // loop, so it cannot fire after get() returns.
    QTimer::singleShot(kRequestWaitMs, &loop, &QEventLoop::quit);
    loop.exec();

    qDebug() << "replay->error = " << reply->error();
    // A reply still running after the wait is as much a failure as an error:
    // its body would be cut short.
    if (!reply->isFinished()) {
        reply->abort();
        return false;
    }
    if (reply->error() != QNetworkReply::NoError)
        return false;
    *body = reply->readAll();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // Without a Content-Length header the body is taken as it is; with one, any mismatch fails the
    // request. For example, 1000 bytes announced and 800 received returns false.
    if (announced.isValid() && announced.toLongLong() != body->size()) {
        qWarning() << url << "ended after" << body->size() << "of" << announced.toLongLong() << "bytes";
        return false;
    }
    return true;
}

namespace {

// One change made to the program folder while installing, so that it can be
// taken back.
struct InstallStep {
    // MadeFolder is undone with rmdir, MovedAside by moving the file back, and Installed by
    // deleting the new file.
    enum Kind { MadeFolder, MovedAside, Installed } kind;
    QString target;
    QString aside;
};

bool moveFile(const QString &from, const QString &to)
{
    // rename() replaces the old file in one step, also while it is in use: a
    // running program keeps its open copy, never a half-written one.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void undo(const QList<InstallStep> &steps)
{
    // Steps are undone newest first: a new file is removed before its old copy moves back to the
    // same path, and files go before the folders made for them. rmdir removes a folder only when
    // it is empty.
    for (auto step = steps.crbegin(); step != steps.crend(); ++step) {
        switch (step->kind) {
        case InstallStep::Installed:
            QFile::remove(step->target);
            break;
        case InstallStep::MovedAside:
            if (!moveFile(step->aside, step->target))
                qWarning() << "update: cannot put back" << step->target;
            break;
        case InstallStep::MadeFolder:
            QDir().rmdir(step->target);
            break;
        }
    }
}

} // namespace

bool VelaRunoVersion::checkInstallTarget(const QString &path) const
{
    const QStringList parts = path.split(QLatin1Char('/'));
    // Files under the staging or replaced folder are refused, because the install moves files
    // through those folders and deletes both of them afterwards.
    if (parts.first() == stagingFolderName() || parts.first() == replacedFolderName()) {
        qWarning() << "update: a listed file lies in the update's own folders:" << path;
        return false;
    }
    QString folder = m_programFolder;
    for (int i = 0; i < parts.size() - 1; ++i) {
        folder += QLatin1Char('/') + parts.at(i);
        const QFileInfo info(folder);
        // The first missing folder ends the check with success: that folder and everything below
        // it will be created, so nothing deeper can be in the way.
        if (!info.exists())
            return true;
        if (!info.isDir()) {
            qWarning() << "update: the folder" << folder << "cannot be made, a file is in its place";
            return false;
        }
    }
    // An existing target must be a regular file, so a folder with that name is never moved aside.
    const QFileInfo target(m_programFolder + QLatin1Char('/') + path);
    if (target.exists() && !target.isFile()) {
        qWarning() << "update: the target" << target.filePath() << "is not a file";
        return false;
    }
    return true;
}

bool VelaRunoVersion::installStagedFiles()
{
    const QString staging = stagingFolder();
    const QString replaced = m_programFolder + QLatin1Char('/') + replacedFolderName();
    // Leftovers from an earlier run are cleared so that the aside paths are free.
    QDir(replaced).removeRecursively();

    // Every target is checked before the first change, so a conflict fails the update with the
    // program folder untouched.
    bool ok = std::all_of(m_files.cbegin(), m_files.cend(), [this](const QString &path) { return checkInstallTarget(path); });
    QList<InstallStep> steps;
    for (int i = 0; ok && i < m_files.size(); ++i) {
        const QString &path = m_files.at(i);
        const QString target = m_programFolder + QLatin1Char('/') + path;
        QString folder = m_programFolder;
        // The parent folders are every part except the last: "a/b/c.dll" has two slashes and gives
        // "a" and "b".
        const QStringList folders = path.split(QLatin1Char('/')).mid(0, path.count(QLatin1Char('/')));
        for (const QString &part : folders) {
            folder += QLatin1Char('/') + part;
            if (QFileInfo(folder).isDir())
                continue;
            // Folders are created one level at a time so that each new one is recorded and undo()
            // can remove it.
            if (!QDir().mkdir(folder)) {
                qWarning() << "update: cannot create the folder" << folder;
                ok = false;
                break;
            }
            steps.append({InstallStep::MadeFolder, folder, QString()});
        }
        if (ok && QFileInfo::exists(target)) {
            // The replaced file stays aside until every new file is in place.
            const QString aside = replaced + QLatin1Char('/') + path;
            ok = QDir().mkpath(QFileInfo(aside).absolutePath()) && moveFile(target, aside);
            if (ok)
                steps.append({InstallStep::MovedAside, target, aside});
            else
                qWarning() << "update: cannot move" << path << "aside";
        }
        if (ok) {
            // The staging folder lies inside the program folder, so this rename stays within one
            // folder tree.
            ok = moveFile(staging + QLatin1Char('/') + path, target);
            if (ok)
                steps.append({InstallStep::Installed, target, QString()});
            else
                qWarning() << "update: cannot move" << path << "into place";
        }
    }
    if (!ok)
        undo(steps);
    // Both helper folders are removed whether or not the install succeeded; on failure, undo() has
    // already tried to move the set-aside files back.
    QDir(replaced).removeRecursively();
    QDir(staging).removeRecursively();
    return ok;
}

void VelaRunoVersion::fail()
{
    {
        QMutexLocker lock(&m_mutex);
        // The worker returns to Idle instead of ending, so a later doBeginUpdate() can start again
        // from the same version list; the staged files are discarded.
        m_state = State::Idle;
    }
    QDir(stagingFolder()).removeRecursively();
    emit sigMsgUpdateEnd(false);
}

bool VelaRunoVersion::abortRequested()
{
    QMutexLocker lock(&m_mutex);
    return m_abortRequested;
}

QString VelaRunoVersion::stagingFolder() const
{
    return m_programFolder + QLatin1Char('/') + stagingFolderName();
}
