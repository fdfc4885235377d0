#include "CLogger.h"

#include "CSettings.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>
#include <QRegularExpression>

#include <atomic>

namespace {

const char *const kChannelNames[CLogger::ChannelCount] = {
    "docDebug", "socketIODebug", "RtmpURLDEBUG", "ReportData", "settingDEBUG", "mevozDEBUG", "recordDebug",
};

QString levelTag(int level)
{
    switch (level) {
    case 0: return QStringLiteral("[EMERG]");
    case 100: return QStringLiteral("[ALERT]");
    case 200: return QStringLiteral("[CRIT]");
    case 300: return QStringLiteral("[ERROR]");
    case 400: return QStringLiteral("[WARN]");
    case 500: return QStringLiteral("[NOTICE]");
    case 600: return QStringLiteral("[INFO]");
    case 700: return QStringLiteral("[DEBUG]");
    default: return QString();
    }
}

QtMessageHandler g_standardOutput = nullptr;
std::atomic_bool g_capturing{false};

} // namespace

CLogger::CLogger()
{
    for (int channel = 0; channel < ChannelCount; ++channel)
        openChannel(channelName(channel), m_files[channel]);
}

CLogger *CLogger::instance()
{
    // Created once, safely against concurrent first calls; lives until the
    // process ends so that late writers never meet a destroyed logger.
    static CLogger *logger = new CLogger;
    return logger;
}

QString CLogger::channelName(int channel)
{
    if (channel < 0 || channel >= ChannelCount)
        return QString();
    return QString::fromLatin1(kChannelNames[channel]);
}

void CLogger::openChannel(const QString &name, QFile &file)
{
    const QString folder = CSettings::dataPath() + QStringLiteral("/log/") + name;
    if (!QDir().mkpath(folder))
        return;
    if (file.isOpen())
        return;
    file.setFileName(folder + QLatin1Char('/')
                     + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"))
                     + QStringLiteral(".txt"));
    file.open(QIODevice::Append);
}

QString CLogger::format(int level, const QString &text)
{
    const QString tag = levelTag(level);
    if (tag.isEmpty())
        return QString();
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss.zzz"))
           + QLatin1Char(' ') + tag + QLatin1Char(' ') + text + QLatin1Char('\n');
}

void CLogger::write(int level, const QString &text, int channel)
{
    if (channel < 0 || channel >= ChannelCount || level > 700)
        return;
    const QString masked = maskSecrets(text);
    QMutexLocker lock(&m_mutex);
    const QString line = format(level, masked);
    if (line.isEmpty())
        return;
    QFile &file = m_files[channel];
    if (!file.isOpen())
        return;
    file.write(line.toLocal8Bit());
    file.flush();
}

void CLogger::captureDebugOutput()
{
    if (g_capturing.exchange(true))
        return;
    CLogger *logger = instance();
    {
        QMutexLocker lock(&logger->m_mutex);
        openChannel(QStringLiteral("debugOutput"), logger->m_debugOutput);
    }
    g_standardOutput = qInstallMessageHandler(debugOutputHandler);
}

void CLogger::debugOutputHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    instance()->writeDebugOutput(type, text);
    if (type != QtDebugMsg && type != QtInfoMsg && g_standardOutput)
        g_standardOutput(type, context, text);
}

void CLogger::writeDebugOutput(QtMsgType type, const QString &text)
{
    static const int levels[] = {700, 400, 200, 0, 600};
    const int level = type >= 0 && type < int(sizeof levels / sizeof *levels) ? levels[type] : 700;
    const QString line = format(level, maskSecrets(text));
    QMutexLocker lock(&m_mutex);
    if (m_debugOutput.isOpen()) {
        m_debugOutput.write(line.toLocal8Bit());
        m_debugOutput.flush();
    }
}

void CLogger::settingLog(const QString &text)
{
    instance()->write(700, text, SettingDebug);
}

void CLogger::rtmpUrlLog(const QString &text)
{
    instance()->write(700, text, RtmpUrlDebug);
}

QString CLogger::maskSecrets(const QString &text)
{
    // A key such as sessionid, session_id, sessionId, password, passwd, pwd or
    // (access)token, then "=" or ":" (JSON keys keep their quotes), then the
    // value up to the next separator.
    static const QRegularExpression secret(
        QStringLiteral("((?:session_?id|password|passwd|pwd|token)[\"']?\\s*[:=]\\s*[\"']?)([^\"'&\\s,;}\\]]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.replace(secret, QStringLiteral("\\1***"));
    return result;
}
