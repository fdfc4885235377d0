#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

// The channel logger: one folder per channel below the data folder's "log"
// folder and one file per run, named by the time the logger started. Lines
// from any thread are written whole, in the order they took the lock.
class CLogger
{
public:
    enum Channel {
        DocDebug = 0,
        SocketIODebug = 1,
        RtmpUrlDebug = 2,
        ReportData = 3,
        SettingDebug = 4,
        MevozDebug = 5,
        RecordDebug = 6,
        ChannelCount = 7
    };

    static CLogger *instance();

    // Drops lines of an unknown channel or of a level that is not one of
    // 0, 100, ..., 700. Session ids, passwords and tokens are masked.
    void write(int level, const QString &text, int channel);

    static void settingLog(const QString &text);
    static void rtmpUrlLog(const QString &text);

    // The text with the values of session ids, passwords and tokens replaced
    // by "***", in query strings, form bodies and JSON alike.
    static QString maskSecrets(const QString &text);

    static QString channelName(int channel);

    // From now on Qt's debug and info messages go to the log folder
    // "debugOutput" only; warnings and worse go to the standard error
    // stream as before, and to that file too.
    static void captureDebugOutput();

private:
    CLogger();
    Q_DISABLE_COPY(CLogger)

    static void openChannel(const QString &name, QFile &file);
    static QString format(int level, const QString &text);

    static void debugOutputHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);
    void writeDebugOutput(QtMsgType type, const QString &text);

    QMutex m_mutex;
    QFile m_files[ChannelCount];
    QFile m_debugOutput;
};
