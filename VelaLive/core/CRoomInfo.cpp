/*
 * Parses the service's JSON replies (login, live info, session renewal) into the process-wide room
 * record and keeps the state derived from them. The doc host list is shuffled once, publish nodes
 * are kept by host, the record clock runs on the engine's clock, and the co-host picture size is
 * packed into one atomic value. A parse failure leaves every field unchanged. Free helpers at the
 * end escape and unescape HTML entities and format minutes and seconds.
 */
#include "CRoomInfo.h"

#include "CBroadcastEngine.h"
#include "CLogger.h"
#include "GEosObserverScheduler.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <ctime>

namespace {

// Only a JSON object is a reply; anything else leaves the record unchanged.
bool parseObject(const QString &text, QJsonObject &object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    object = document.object();
    return true;
}

// Debug output of replies carries session ids and stream tokens.
QString forDebug(const QJsonValue &value)
{
    // Arrays print as arrays; any other value goes through toObject, so a scalar prints as an
    // empty object.
    QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return CLogger::maskSecrets(QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

// Missing keys give empty strings and a nodeId of 0; the host is not set here, only for spare
// nodes.
PublishNodeInfo nodeFrom(const QJsonObject &entry)
{
    PublishNodeInfo node;
    node.app = entry.value(QStringLiteral("app")).toString();
    node.stream = entry.value(QStringLiteral("stream")).toString();
    node.desc = entry.value(QStringLiteral("desc")).toString();
    node.publishUrl = entry.value(QStringLiteral("publishUrl")).toString();
    node.nodeId = entry.value(QStringLiteral("nodeId")).toInt();
    node.token = entry.value(QStringLiteral("token")).toString();
    return node;
}

// "12" gives 12; "", "12a" or a number beyond int gives 0.
int decimalOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

CRoomInfo *CRoomInfo::instance()
{
    // Never destroyed: widgets and threads may read it until the process ends.
    static CRoomInfo *record = new CRoomInfo;
    return record;
}

QString CRoomInfo::defaultDocHost()
{
    // Callers append "servlet/..." to a document host without a separator.
    QString host = qEnvironmentVariable("VELALIVE_DOC_HOST", QStringLiteral("http://127.0.0.1:18640/"));
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return host;
}

// Only a reply with a non-empty user.sessionId counts; the chat hosts are then overwritten too,
// with empty text when they are absent.
bool CRoomInfo::renewSession(const QString &text)
{
    QJsonObject root;
    if (!parseObject(text, root))
        return false;
    const QString sessionId = root.value(QStringLiteral("user")).toObject().value(QStringLiteral("sessionId")).toString();
    if (sessionId.isEmpty())
        return false;
    m_sessionId = sessionId;
    m_chatHost = root.value(QStringLiteral("chatHost")).toString();
    m_backupChatHost = root.value(QStringLiteral("backupChatHost")).toString();
    return true;
}

void CRoomInfo::parseLoginResult(const QString &text)
{
    QJsonObject root;
    if (!parseObject(text, root))
        return;
    qDebug().noquote() << forDebug(root);

    // Every field below is overwritten on each login reply; missing keys read as 0, false or
    // empty.
    m_bitrate = root.value(QStringLiteral("bitrate")).toInt();
    m_announcement = root.value(QStringLiteral("announcement")).toString();

    const QJsonObject live = root.value(QStringLiteral("live")).toObject();
    m_liveId = live.value(QStringLiteral("id")).toString();
    m_liveStatus = live.value(QStringLiteral("status")).toInt() != 0;
    // Here only the JSON number 1 makes the user the main speaker, and the stream host starts
    // equal to that.
    m_mainSpeaker = live.value(QStringLiteral("isMainSpeaker")).toInt() == 1;
    m_streamHost = m_mainSpeaker;

    m_chatHost = root.value(QStringLiteral("chatHost")).toString();
    m_backupChatHost = root.value(QStringLiteral("backupChatHost")).toString();
    m_templateType = root.value(QStringLiteral("module")).toInt();
    m_openHostMode = root.value(QStringLiteral("openHostMode")).toInt() == 1;
    m_openLowDelayMode = root.value(QStringLiteral("openLowDelayMode")).toInt() == 1;
    m_roomName = root.value(QStringLiteral("name")).toString();

    const QJsonObject user = root.value(QStringLiteral("user")).toObject();
    m_viewerId = user.value(QStringLiteral("id")).toString();
    m_userName = user.value(QStringLiteral("name")).toString();
    m_sessionId = user.value(QStringLiteral("sessionId")).toString();

    QStringList hosts;
    const QJsonArray docNodes = root.value(QStringLiteral("docNodes")).toArray();
    for (const QJsonValue &node : docNodes) {
        const QString host = node.toObject().value(QStringLiteral("host")).toString();
        if (!host.isEmpty())
            hosts.append(host);
    }
    // When no doc node has a host, the default host is the only one.
    if (hosts.isEmpty())
        hosts.append(defaultDocHost());
    qDebug() << hosts;
    // Shuffled only on the first login reply; later replies keep the first order even when their
    // hosts differ.
    if (m_docHosts.isEmpty())
        m_docHosts = shuffleList(hosts);
    qDebug() << "randomList:" << m_docHosts;

    const QJsonArray publishUrls = live.value(QStringLiteral("publishUrls")).toArray();
    qDebug().noquote() << "urls = " << forDebug(publishUrls);
    // Nodes are keyed by their "host" value; nothing here clears the map, so nodes from earlier
    // replies stay.
    for (const QJsonValue &value : publishUrls) {
        const QJsonObject entry = value.toObject();
        const QString key = entry.value(QStringLiteral("host")).toString();
        m_publishNodes.insert(key, nodeFrom(entry));
        qDebug() << key;
    }

    // The spare host and node test value end up taken from the last spare entry; with no spare
    // entries they keep their earlier values.
    const QJsonArray spareUrls = live.value(QStringLiteral("sparePublishUrls")).toArray();
    for (const QJsonValue &value : spareUrls) {
        const QJsonObject entry = value.toObject();
        PublishNodeInfo node = nodeFrom(entry);
        node.host = entry.value(QStringLiteral("host")).toString();
        m_sparePublishNodes.insert(node.host, node);
        m_sparePublishHost = node.host;
        m_nodeTestValue = node.nodeId;
    }
}

void CRoomInfo::parseLiveInfo(const QString &text)
{
    QJsonObject root;
    if (!parseObject(text, root))
        return;
    const QJsonObject live = root.value(QStringLiteral("live")).toObject();
    qDebug().noquote() << forDebug(live);

    m_liveId = live.value(QStringLiteral("id")).toString();
    m_liveStatus = live.value(QStringLiteral("status")).toInt() != 0;
    m_mainSpeaker = live.value(QStringLiteral("isMainSpeaker")).toBool();
    m_streamHost = m_mainSpeaker;
    // m_openHostMode comes from an earlier login reply, since the live info reply does not set it.
    if (m_openHostMode)
        GEosNotify("showBaseNumBtn", QVariantList{m_streamHost});

    // A number beyond the 64-bit range cannot be an id and must not be cast.
    const double pitNumber = live.value(QStringLiteral("pitId")).toDouble();
    // A missing pitId reads as 0 and gives "0"; 12345 gives "12345"; a fraction is truncated
    // toward zero by the cast.
    const bool inRange = pitNumber > -9.2e18 && pitNumber < 9.2e18;
    const QString pitId = QString::number(inRange ? static_cast<qint64>(pitNumber) : 0);
    m_streamLoginId = pitId;
    m_loginId = pitId;
}

bool CRoomInfo::isDocumentMode() const
{
    // Templates 1, 2, 3 and 6 are not document mode; every other value, including 0 from a missing
    // "module", is.
    switch (m_templateType) {
    case 1:
    case 2:
    case 3:
    case 6:
        return false;
    default:
        return true;
    }
}

// Each pick takes a random remaining element: for three items, index rand()%3, then %2, then %1.
// The generator is reseeded from the time on every call, so two calls in the same second give the
// same order for the same list.
QStringList CRoomInfo::shuffleList(const QStringList &list)
{
    if (list.isEmpty())
        return list;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    QStringList remaining = list;
    QStringList result;
    for (int i = 0; i < list.size(); ++i)
        result.append(remaining.takeAt(std::rand() % remaining.size()));
    return result;
}

qint64 CRoomInfo::recordElapsed()
{
    // While not recording, each call restarts the clock, so counting begins from the last call
    // before recording started and the result is 0.
    if (!m_recording) {
        resetRecordClock();
        return m_recordElapsedSecs;
    }
    if (IBroadcastEngine *engine = CBroadcastEngine::engine()) {
        const qint64 difference = static_cast<qint64>(engine->getClockNs()) - m_recordStartNs;
        // Whole seconds by integer division: 2.5e9 ns gives 2; a negative difference gives 0.
        // Without an engine the last value stays.
        m_recordElapsedSecs = difference > 0 ? difference / 1000000000 : 0;
    }
    return m_recordElapsedSecs;
}

void CRoomInfo::resetRecordClock()
{
    m_recordElapsedSecs = 0;
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    // Without an engine the start is 0.
    m_recordStartNs = engine ? static_cast<qint64>(engine->getClockNs()) : 0;
}

void CRoomInfo::setRecordEnabled(bool enabled)
{
    // Stored even without an engine, which then never hears of it.
    m_recordEnabled = enabled;
    if (IBroadcastEngine *engine = CBroadcastEngine::engine())
        engine->setRecordLive(enabled);
}

void CRoomInfo::setSelectedNode(const QString &name, int id)
{
    m_selectedNodeId = id;
    m_selectedNodeName = name;
    // Both stored values change even when there is no engine to tell.
    if (IBroadcastEngine *engine = CBroadcastEngine::engine())
        engine->setPublishNode(id);
}

void CRoomInfo::setStreamHostId(const QString &id)
{
    m_streamHostId = decimalOrZero(id);
}

void CRoomInfo::setDocHostId(const QString &id)
{
    m_docHostId = decimalOrZero(id);
}

void CRoomInfo::setFolder(const QString &name, const QString &path)
{
    QString stored = path;
    // Only one trailing slash is dropped: "C:/x/" becomes "C:/x", while "C:/x//" becomes "C:/x/".
    if (stored.endsWith(QLatin1Char('/')))
        stored.chop(1);
    m_folders.insert(name, stored);
}

QSize CRoomInfo::coHostVideoSize() const
{
    // Width in the high 32 bits and height in the low, in one atomic word, so a reader on the
    // library's render thread never pairs the width of one size with the height of another;
    // 640x360 is stored as (640 << 32) | 360.
    const quint64 packed = m_coHostVideoSize.load();
    return QSize(static_cast<int>(packed >> 32), static_cast<int>(packed & 0xffffffffu));
}

void CRoomInfo::setCoHostVideoSize(int width, int height)
{
    m_coHostVideoSize.store((quint64(quint32(width)) << 32) | quint32(height));
}

void htmlEscape(QString &text)
{
    if (text.isEmpty())
        return;
    // "&" first, so the entities made later are not escaped again.
    static const QList<QPair<QString, QString>> pairs{
        {QStringLiteral("&"), QStringLiteral("&amp;")},
        {QStringLiteral("<"), QStringLiteral("&lt;")},
        {QStringLiteral(">"), QStringLiteral("&gt;")},
        {QStringLiteral("\""), QStringLiteral("&quot;")},
        {QStringLiteral("'"), QStringLiteral("&#39;")},
        {QStringLiteral("\\"), QStringLiteral("&#92;")},
        {QStringLiteral("/"), QStringLiteral("&#x2F;")},
    };
    for (const auto &pair : pairs) {
        // The contains check skips the replace call for characters that are absent; "a<b" becomes
        // "a&lt;b".
        if (text.contains(pair.first))
            text.replace(pair.first, pair.second);
    }
}

void htmlUnescape(QString &text)
{
    if (text.isEmpty())
        return;
    static const QList<QPair<QString, QChar>> entities{
        {QStringLiteral("&amp;"), QLatin1Char('&')},
        {QStringLiteral("&lt;"), QLatin1Char('<')},
        {QStringLiteral("&gt;"), QLatin1Char('>')},
        {QStringLiteral("&quot;"), QLatin1Char('"')},
        {QStringLiteral("&#39;"), QLatin1Char('\'')},
        {QStringLiteral("&#92;"), QLatin1Char('\\')},
        {QStringLiteral("&nbsp;"), QLatin1Char(' ')},
        {QStringLiteral("&#x2F;"), QLatin1Char('/')},
    };
    QString result;
    result.reserve(text.size());
    int i = 0;
    // One left-to-right pass, so decoded text is not read again: "&amp;lt;" gives "&lt;", not "<".
    // Matching is case-sensitive, and an unknown entity such as "&copy;" is copied unchanged.
    while (i < text.size()) {
        bool decoded = false;
        if (text.at(i) == QLatin1Char('&')) {
            for (const auto &entity : entities) {
                if (text.midRef(i, entity.first.size()) == entity.first) {
                    result.append(entity.second);
                    i += entity.first.size();
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded)
            result.append(text.at(i++));
    }
    text = result;
}

QString formatMinutesSeconds(int seconds)
{
    // 125 gives "02:05"; 6005 gives 100 minutes, so the width grows to 3 and the result is
    // "100:05". A wider count is not cut, so 60000 gives "1000:00".
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    return QStringLiteral("%1:%2")
        .arg(minutes, minutes / 100 != 0 ? 3 : 2, 10, QLatin1Char('0'))
        .arg(rest, 2, 10, QLatin1Char('0'));
}
