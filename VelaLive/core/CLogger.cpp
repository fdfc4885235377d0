#include "CLogger.h"

#include "CSettings.h"
#include "LocalTimeText.h"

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

// Whether text may hold a key the secret pattern looks for. Most lines hold
// none, and one pass over them costs less than running the pattern. Two
// characters fold to ASCII letters without being ASCII ('ſ' to s, the Kelvin
// sign to k); a line with either is left to the pattern.
bool mayHoldSecret(const QString &text)
{
    static const char *const stems[] = {"session", "pass", "pwd", "token"};
    const QChar *const begin = text.constData();
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const ushort u = begin[i].unicode();
        if (u == 0x017f || u == 0x212a)
            return true;
        const ushort lower = u | 0x20;
        if (lower != 's' && lower != 'p' && lower != 't')
            continue;
        for (const char *stem : stems) {
            int k = 0;
            while (stem[k] && i + k < size && (begin[i + k].unicode() | 0x20) == ushort(stem[k]))
                ++k;
            if (!stem[k])
                return true;
        }
    }
    return false;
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
    return LocalTimeText::now("y/M/d h:m:s.z") + QLatin1Char(' ') + tag + QLatin1Char(' ') + text + QLatin1Char('\n');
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
    if (!mayHoldSecret(text))
        return text;
    QString result = text;
    result.replace(secret, QStringLiteral("\\1***"));
    return result;
}
