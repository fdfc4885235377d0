#pragma once

#include "VersionInfo.h"
#include "getUrl.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

class QNetworkAccessManager;

// The update checker. It compares the program folder's "version" file with
// the update server's manifest and reports no update (0), an optional update
// (1) or a forced one (2). On request it downloads the files of every newer
// version on its own worker thread: into a staging folder first, and into the
// program folder only once every file has arrived whole. The install is all
// or nothing: when any file cannot be put in place, every change is taken
// back and the program folder is as it was.
class VelaRunoVersion : public QThread
{
    Q_OBJECT

public:
    explicit VelaRunoVersion(QObject *parent = nullptr);
    ~VelaRunoVersion() override;

    // The folder holding the program and its "version" file; by default the
    // folder of the running program. Set before init().
    void setProgramFolder(const QString &folder);
    QString programFolder() const { return m_programFolder; }

    void init();
    void getUpdateList();
    void doBeginUpdate();
    void stopUpdate();

    // A server-given file path is used only when it stays inside the program
    // folder: relative, "/"-separated, without "." or ".." parts.
    static bool isSafeRelativePath(const QString &path);

    static QString stagingFolderName();
    // Where replaced files wait until every new file is in place.
    static QString replacedFolderName();

public slots:
    bool getEnd(bool ok, QByteArray body);
    void downloadProgress(qlonglong received, qlonglong total);

signals:
    void sigMsgInfoCheck(int type);
    void sigMsgUpdateEnd(bool ok);
    void sigMsgInfoError(QString text);
    void sigUpdateProcess(int percent);
    void sigSetText(QString text, int index);

protected:
    void run() override;

private:
    enum class State { Idle, FetchingLists, DownloadingFiles };

    void readLocalVersion();
    bool fetchStep(QNetworkAccessManager &manager);
    bool downloadStep(QNetworkAccessManager &manager);
    bool get(QNetworkAccessManager &manager, const QString &url, QByteArray *body);
    // A listed file's target can take a file: no file where a folder must be,
    // no folder where the file goes.
    bool checkInstallTarget(const QString &path) const;
    bool installStagedFiles();
    void fail();
    bool abortRequested();
    QString stagingFolder() const;

    bool m_running = false;
    bool m_replyFailed = false;
    State m_state = State::Idle;
    QMutex m_mutex;
    QWaitCondition m_wake;
    VersionInfo m_localVersion;
    QList<VersionInfo> m_newVersions;
    int m_position = 0;
    QSet<QString> m_fileSet;
    QStringList m_files;
    QString m_programFolder;
    QString m_serverUrl;
    bool m_abortRequested = false;
    getUrl m_urlGetter;
};
