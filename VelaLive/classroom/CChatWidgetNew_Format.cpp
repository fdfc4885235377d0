// How a message becomes HTML: escaping, link and emoticon codes, user links
// and the templates of public, private and filed private messages.
#include "CChatWidgetNew.h"

#include "CRightSideWidget.h"
#include "CRoomInfo.h"
#include "LengthLimitHint.h"

#include <QByteArray>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QDebug>
#include <QRegExp>
#include <QTime>

#include "ui_CChatWidgetNew.h"

namespace {

const QString kUserLinkScheme = QStringLiteral("velauser:");
// URL-safe Base64 without padding uses only letters, digits, '-' and '_'. A '.' never appears
// inside either encoded part, so decodeUserLink can split on it.
const QByteArray::Base64Options kLinkBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Made once per process, so that no one outside it can make a user link.
const QByteArray &userLinkKey()
{
    // The static is initialised once, on first use. The key differs from run to run, so a link
    // made in one run does not decode in another.
    static const QByteArray key = [] {
        QByteArray bytes(32, Qt::Uninitialized);
        // 32 bytes are filled as 8 words of 4 bytes from the system's random source.
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    return key;
}

QByteArray userLinkMac(const QByteArray &payload)
{
    // This is an HMAC-SHA256 of the compact JSON, so only a holder of the process key can produce
    // a matching tag.
    return QMessageAuthenticationCode::hash(payload, userLinkKey(), QCryptographicHash::Sha256);
}

bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Every byte pair is combined before deciding, so the time taken does not depend on where the
    // first difference is.
    char difference = 0;
    for (int i = 0; i < a.size(); ++i)
        difference |= a.at(i) ^ b.at(i);
    return difference == 0;
}

QString escaped(QString text)
{
    htmlEscape(text);
    return text;
}

QString hrefPiece(const QString &link)
{
    // An empty link gives no href at all, so the name is shown as plain styled text.
    return link.isEmpty() ? QString() : QStringLiteral(" href=\"") + link + QLatin1Char('"');
}

// Replaces every match of the pattern (minimal, case-sensitive) by what the
// function makes of it.
QString replaceCodes(const QString &text, const QString &pattern, QString (*toHtml)(const QString &))
{
    QRegExp code(pattern);
    // Minimal matching stops each code at its first ']'. Example: "[uri_a] x [uri_b]" gives two
    // codes, not one spanning both.
    code.setMinimal(true);
    QString result;
    int from = 0;
    int at = 0;
    while ((at = code.indexIn(text, from)) >= 0) {
        result += text.midRef(from, at - from);
        result += toHtml(code.cap(0));
        from = at + code.matchedLength();
    }
    // With no match, the input is returned as it is, without building a copy.
    if (from == 0)
        return text;
    result += text.midRef(from);
    return result;
}

const QString kNameStyle = QStringLiteral(
    " style= \"width: 130px; line-height:18px;font-family:HiraginoSansGB-W3;font-size:12px; text-decoration:none; color: ");
const QString kGreyStyle = QStringLiteral("<a style= \" line-height:18px;font-family:HiraginoSansGB-W3;font-size:12px; color:#999999");
// These are ten plain blanks around "to" and "say:" in private message heads.
const QString kTenBlanks = QString(10, QLatin1Char(' '));

// Length of the emoticon code ("[em", a digit, "_", digits, "]") that starts
// at index; 0 when none does.
int emoticonCodeLength(const QString &text, int index)
{
    const QStringRef rest = text.midRef(index);
    // The shortest code, such as "[em1_2]", is 7 characters. A rest shorter than 6 cannot start
    // one.
    if (!rest.startsWith(QLatin1String("[em")) || rest.size() < 6 || !rest.at(3).isDigit()
        || rest.at(4) != QLatin1Char('_'))
        return 0;
    int end = 5;
    while (end < rest.size() && rest.at(end).isDigit())
        ++end;
    // Example: "[em1_23]x" at 0 reads digits up to index 7, finds ']' there and returns 8.
    // "[em1_]" has no digit after '_' and returns 0.
    return end > 5 && end < rest.size() && rest.at(end) == QLatin1Char(']') ? end + 1 : 0;
}

} // namespace

QString CChatWidgetNew::encodeUserLink(const QJsonObject &record)
{
    const QByteArray payload = QJsonDocument(record).toJson(QJsonDocument::Compact);
    // A link has the form "velauser:" + Base64 of the JSON + "." + Base64 of the HMAC over that
    // same JSON.
    return kUserLinkScheme + QString::fromLatin1(payload.toBase64(kLinkBase64)) + QLatin1Char('.')
           + QString::fromLatin1(userLinkMac(payload).toBase64(kLinkBase64));
}

QJsonObject CChatWidgetNew::decodeUserLink(const QString &link)
{
    if (!link.startsWith(kUserLinkScheme))
        return QJsonObject();
    // A second '.' gives three parts, and the link is refused.
    const QStringList parts = link.mid(kUserLinkScheme.size()).split(QLatin1Char('.'));
    if (parts.size() != 2)
        return QJsonObject();
    const QByteArray payload = QByteArray::fromBase64(parts.at(0).toLatin1(), kLinkBase64);
    const QByteArray mac = QByteArray::fromBase64(parts.at(1).toLatin1(), kLinkBase64);
    // The tag is checked before any JSON is parsed. A payload that fails the check is never read.
    if (!sameBytes(mac, userLinkMac(payload)))
        return QJsonObject();
    // A payload that passes the check but is not a JSON object still decodes empty.
    return QJsonDocument::fromJson(payload).object();
}

QString CChatWidgetNew::shownMessage(const QString &msg)
{
    // Any member can send any length; past the limit nothing reads it, and
    // laying it out would cost the panel time with the square of its size.
    // Measured as the view shows it: a link code as its address, an
    // emoticon code with a picture as the picture and its blank. A code is
    // kept whole or left out, so no cut leaves a code's rest as text. A link
    // code without an address shows nothing and is dropped: counted as
    // nothing, any number of them would pass, each an anchor to lay out.
    const QString linkStart = QStringLiteral("[uri_");
    // Without a "]" after a link code's start there is none after any later one.
    bool linksAhead = true;
    // The message up to copiedTo, less the dropped codes; empty while none was dropped.
    QString kept;
    int copiedTo = 0;
    int shown = 0;
    int at = 0;
    while (at < msg.size()) {
        int length = 1;
        int width = 1;
        // Only a '[' can start a link or emoticon code. Any other character counts as one.
        if (msg.at(at) == QLatin1Char('[')) {
            if (linksAhead && msg.midRef(at, linkStart.size()) == linkStart) {
                const int close = msg.indexOf(QLatin1Char(']'), at + linkStart.size());
                linksAhead = close >= 0;
                if (linksAhead) {
                    length = close + 1 - at;
                    // A code's shown width is its address: its length less the ']' and each
                    // "[uri_" inside it. Example: "[uri_abc]" is 9 long with width 3.
                    // "[uri_[uri_x]" is 12 long with width 1. "[uri_]" has width 0.
                    width = length - 1 - linkStart.size() * msg.midRef(at, length).count(linkStart);
                }
            } else if (const int code = emoticonCodeLength(msg, at)) {
                length = code;
                const QString text = msg.mid(at, code);
                // A code with its picture file shows as the picture and a blank, so it counts 2.
                // Without the file it is shown as typed and counts its full length.
                width = emoticonHtml(text) == text ? code : 2;
            }
        } else if (msg.at(at).isHighSurrogate() && at + 1 < msg.size() && msg.at(at + 1).isLowSurrogate()) {
            // A surrogate pair is taken whole, so a cut never separates its two halves.
            length = width = 2;
        }
        if (width == 0) {
            // A code that shows nothing is left out: the text before it is copied and the copy
            // resumes after it.
            kept += msg.midRef(copiedTo, at - copiedTo);
            copiedTo = at + length;
        } else if (shown + width > kMaxLength) {
            qInfo().noquote() << "chat message of" << msg.size() << "characters cut to" << at << "where shown";
            kept += msg.midRef(copiedTo, at - copiedTo);
            return kept + QChar(0x2026);
        }
        shown += width;
        at += length;
    }
    // copiedTo is still 0 when no code was dropped, so the message is returned unchanged.
    if (copiedTo == 0)
        return msg;
    kept += msg.midRef(copiedTo);
    return kept;
}

QString CChatWidgetNew::shownName(const QString &name)
{
    // LengthLimitHint::cut is given the name, the 40-character limit and a label for its log.
    return LengthLimitHint::cut(name, kMaxNameLength, "chat sender's name");
}

void CChatWidgetNew::escapeMessageText(QString &text)
{
    // The hub's table and the blank; no entity of the one holds a character of the other.
    htmlEscape(text);
    text.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

QString CChatWidgetNew::timeText(const QString &time)
{
    const QString format = QStringLiteral("hh:mm:ss");
    if (time.isEmpty())
        return QTime::currentTime().toString(format);
    // Example: "9:05:07" becomes "09:05:07". A time that does not parse gives an invalid QTime,
    // whose text is empty.
    return QTime::fromString(time, QStringLiteral("h:mm:ss")).toString(format);
}

QString CChatWidgetNew::formatMessageBody(const QString &text, const QString &role)
{
    // A lone blank is returned without codes or wrapping.
    if (text == QLatin1String(" "))
        return text;
    // Emoticon codes are replaced before link codes.
    const QString body = replaceLinkCodes(replaceEmoticonCodes(text));
    // Every role except "systemMsg" gets the grey body. System messages get an extra orange style.
    if (role != QLatin1String("systemMsg"))
        return QStringLiteral("<a fontstyle= \" line-height: 18px;font-family:HiraginoSansGB-W3;font-size:12px; "
                              "color:#333333;\">")
               + body + QStringLiteral("</a>");
    return QStringLiteral("<a fontstyle= \" line-height: 18px;font-family:HiraginoSansGB-W3;font-size:12px; "
                          "color:#333333; \"style=\"color: #f88119; \" >")
           + body + QStringLiteral("</a>");
}

QString CChatWidgetNew::replaceLinkCodes(const QString &text)
{
    return replaceCodes(text, QStringLiteral("\\[uri\\_.*\\]"), &linkCodeToAnchor);
}

QString CChatWidgetNew::replaceEmoticonCodes(const QString &text)
{
    return replaceCodes(text, QStringLiteral("\\[em\\d\\_\\d+\\]"), &CChatWidgetNew::emoticonHtml);
}

QString CChatWidgetNew::emoticonHtml(const QString &code)
{
    // A code without its picture (another client's set) stays as it was typed.
    const QString picture = QStringLiteral("expression/") + code + QStringLiteral(".png");
    // The picture is looked up relative to the working directory.
    if (!QFileInfo::exists(picture))
        return code;
    // The trailing blank after the picture is the second unit shownMessage counts for an emoticon.
    return QStringLiteral("<img src=") + picture
           + QStringLiteral(" width = \"20\"; height = \"20\";/>") + QLatin1Char(' ');
}

QString linkCodeToAnchor(const QString &code)
{
    QString address = code;
    address.remove(QStringLiteral("[uri_")).remove(QLatin1Char(']'));
    return QStringLiteral("<a href=\"") + address + QStringLiteral("\" style= \" font-size:12px; color:blue")
           + QStringLiteral("; text-decoration:none \" >") + address + QStringLiteral("</a>");
}

QString wrapLinks(const QString &input)
{
    QString result;
    QString text = input;
    const QRegExp prefix(QStringLiteral("http|http|sftp|ftp|mms|www"));
    while (!text.isEmpty()) {
        const int at = prefix.indexIn(text);
        if (at < 0) {
            result += text;
            break;
        }
        result += text.leftRef(at);
        text = text.mid(at);
        // The code runs to the next blank. The blank itself stays in the remaining text and is
        // copied on the next pass.
        const int blank = text.indexOf(QLatin1Char(' '));
        if (blank < 0) {
            result += QStringLiteral("[uri_") + text + QLatin1Char(']');
            break;
        }
        result += QStringLiteral("[uri_") + text.leftRef(blank) + QLatin1Char(']');
        text = text.mid(blank);
    }
    return result;
}

QString CChatWidgetNew::formatPublicMessage(const QString &userid, const QString &username, const QString &msg,
                                            const QString &userRole, const QString &time) const
{
    // This record is what a click on the sender's name decodes. Its username is the one passed in,
    // already escaped by appendMsg.
    const QJsonObject record{{QStringLiteral("userid"), userid},       {QStringLiteral("username"), username},
                             {QStringLiteral("toUserId"), QString()},  {QStringLiteral("userRole"), userRole},
                             {QStringLiteral("toUserName"), QString()}, {QStringLiteral("time"), time}};
    QString colour;
    QString name;
    QString link;
    if (userRole == QLatin1String("publisher")) {
        colour = m_roleColors.value(QStringLiteral("publisher"));
        // For "publisher", the shown name is this user's own room name, escaped here, not the
        // username passed in. No link is made.
        name = QStringLiteral("%1   ").arg(escaped(CRoomInfo::instance()->userName()));
    } else if (userRole == QLatin1String("systemMsg")) {
        colour = m_roleColors.value(QStringLiteral("systemMsg"));
        // System messages show a translated label and have no link.
        name = tr("systemMsg");
    } else {
        // Any other role gets its colour from the map, which is empty for an unknown role, and a
        // signed link to the sender.
        colour = m_roleColors.value(userRole);
        name = username;
        link = encodeUserLink(record);
    }
    const QString head =
        QStringLiteral("<a") + hrefPiece(link)
        + QStringLiteral(" style= \"width: 130px; line-height:18px;font-family:HiraginoSansGB-W3;font-size:12px; "
                         "text-decoration:none;color:")
        + colour + QStringLiteral(";") + QStringLiteral(" \">") + QStringLiteral("    ") + name + QStringLiteral("</a>")
        + QStringLiteral("<a style= \"margin-left:10px; line-height:18px;font-family:HiraginoSansGB-W3;font-size:12px; "
                         "color: #999999;")
        + QStringLiteral(" \">") + QStringLiteral("    ") + timeText(time) + QStringLiteral("</a>");
    // The head holds the name and time, and the formatted body follows on the next line.
    return head + QStringLiteral("<br />") + formatMessageBody(msg, userRole) + QStringLiteral("<br />");
}

// Besides building the HTML, this files the message in the private cache. It may append it to the
// private view, and it adds a new partner to the recipient list.
QString CChatWidgetNew::formatPrivateMessage(const QString &userid, const QString &username,
                                             const QString &toUserId, const QString &toUserName,
                                             const QString &msg, const QString &role, const QString &time)
{
    const QString student = QStringLiteral("student");
    CRoomInfo *room = CRoomInfo::instance();
    CPriChatDataS record;
    QString senderLink;
    // Only a student's message gets name links. Other roles' names are plain text.
    if (role == student) {
        senderLink = encodeUserLink(QJsonObject{{QStringLiteral("toUserId"), toUserId},
                                                {QStringLiteral("toUserName"), toUserName},
                                                {QStringLiteral("userid"), userid},
                                                {QStringLiteral("username"), username},
                                                {QStringLiteral("userRole"), student},
                                                {QStringLiteral("time"), time}});
    }
    QString recipientColour;
    QString recipientName;
    QString recipientLink;
    // The partner filed in the record is the other user. When this viewer is the recipient, that
    // is the sender and isReceived is 1. Otherwise it is the recipient and isReceived is 0.
    if (toUserId == room->viewerId()) {
        record.userid = userid;
        record.username = username;
        record.isReceived = 1;
        recipientColour = m_roleColors.value(QStringLiteral("publisher"));
        recipientName = room->userName();
    } else {
        record.userid = toUserId;
        record.username = toUserName;
        record.isReceived = 0;
        recipientColour = m_roleColors.value(userRoleOf(toUserId, student));
        recipientName = toUserName;
        if (role == student) {
            // The recipient's link swaps the two users, so that its userid is the recipient.
            recipientLink = encodeUserLink(QJsonObject{{QStringLiteral("toUserId"), userid},
                                                       {QStringLiteral("toUserName"), username},
                                                       {QStringLiteral("userid"), toUserId},
                                                       {QStringLiteral("username"), toUserName},
                                                       {QStringLiteral("userRole"), student},
                                                       {QStringLiteral("time"), time}});
        }
    }

    const QString lead = tr("                           ");
    const QString head =
        QStringLiteral("<a") + hrefPiece(senderLink) + kNameStyle + m_roleColors.value(role) + QStringLiteral(";")
        + QStringLiteral("title = ") + lead + username + QStringLiteral(";") + QStringLiteral(" \">") + lead + username
        + QStringLiteral("</a>") + QStringLiteral("<a style=\"font-size:12px;color:#999999;\"> ") + kTenBlanks
        + tr("to") + kTenBlanks + QStringLiteral("< / a>") + QStringLiteral("<a") + hrefPiece(recipientLink)
        + QStringLiteral("  style = \"width: 130px; line-height:18px;font-family:HiraginoSansGB-W3;font-size:12px; "
                         "text-decoration:none; color: ")
        + recipientColour + QStringLiteral(";") + QStringLiteral(" \">") + escaped(recipientName)
        + QStringLiteral("</a>") + QStringLiteral("<a style = \"margin-left: 10px; \">              < / a>")
        + QStringLiteral("<a style=\"font-size:12px;color:#999999;\"> ") + kTenBlanks + tr("say:") + kTenBlanks
        + QStringLiteral("< / a>") + kGreyStyle + QStringLiteral(" \">") + QStringLiteral("    ") + timeText(time)
        + QStringLiteral("<br />");

    record.msg = msg;
    // The filed time is already formatted, so formatPrivateRecord shows it as it is.
    record.time = timeText(time);
    m_priChatCache.addRecord(record);
    QComboBox *recipients = ui->comboBox_priName;
    // The message joins the open private view only when private-only is checked and its partner is
    // the selected recipient.
    if (ui->checkBox_priv->isChecked() && record.userid == recipients->currentData().toString())
        appendPriMsg(record);
    // Each partner is added to the list once, at index 1, just after "all".
    if (!m_priUsers.contains(record.userid)) {
        m_priUsers.insert(record.userid, record.username);
        QString shown = record.username;
        // The list shows the name unescaped, since the sender's name reaches here HTML-escaped.
        htmlUnescape(shown);
        recipients->insertItem(1, shown, record.userid);
    }

    return head
           + QStringLiteral("<a style= \" line-height:18px;font-family:HiraginoSansGB-W3;font-size:12px; color:#333333")
           + QStringLiteral(" \">") + formatMessageBody(msg, QString()) + QStringLiteral("<br />");
}

QString CChatWidgetNew::formatPrivateRecord(const CPriChatDataS &record) const
{
    CRoomInfo *room = CRoomInfo::instance();
    QString name;
    QString colour;
    QString link;
    // A received record shows the partner in grey with a link to a private chat with them. A sent
    // record shows this user's own escaped name in orange, without a link.
    if (record.isReceived != 0) {
        name = record.username;
        colour = QStringLiteral("#666666");
        link = encodeUserLink(QJsonObject{{QStringLiteral("toUserId"), room->viewerId()},
                                          {QStringLiteral("toUserName"), room->userName()},
                                          {QStringLiteral("userid"), record.userid},
                                          {QStringLiteral("username"), record.username},
                                          {QStringLiteral("userRole"), QStringLiteral("student")}});
    } else {
        name = escaped(room->userName());
        colour = QStringLiteral("#e67410");
    }
    const QString head = QStringLiteral("<a") + hrefPiece(link) + kNameStyle + colour + QStringLiteral(";")
                         + QStringLiteral("title = ") + name + QStringLiteral(";") + QStringLiteral(" \">") + name
                         + QStringLiteral("</a>") + kGreyStyle + QStringLiteral(" \">") + QString(12, QLatin1Char(' '))
                         + record.time + QStringLiteral("</a>");
    // The body is formatted with no role, so filed messages never get the system style.
    return head + QStringLiteral("<br />") + formatMessageBody(record.msg, QString()) + QStringLiteral("<br />");
}

QString CChatWidgetNew::userRoleOf(const QString &id, const QString &defaultRole) const
{
    // qobject_cast gives null when no ancestor has the name or the ancestor is not a
    // CRightSideWidget. The default role is then used.
    if (auto *panel = qobject_cast<CRightSideWidget *>(findParentWidget()))
        return panel->roleToString(id, defaultRole);
    return defaultRole;
}
