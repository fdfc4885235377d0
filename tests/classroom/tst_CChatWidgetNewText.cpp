// Label: unit
// The chat panel's text functions: escaping, time text, link and emoticon
// codes, and the user links inside messages.
#include "CChatWidgetNew.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QTime>
#include <QtTest>

// Checks the static text helpers of CChatWidgetNew one function at a time, with no panel built;
// each test slot has a data slot whose rows are its cases.
class tst_CChatWidgetNewText : public QObject
{
    Q_OBJECT

private slots:
    void escapeMessageText_data();
    void escapeMessageText();
    void timeText_data();
    void timeText();
    void timeTextOfNow();
    void wrapLinks_data();
    void wrapLinks();
    void replaceLinkCodes_data();
    void replaceLinkCodes();
    void replaceEmoticonCodes_data();
    void replaceEmoticonCodes();
    void shownMessage_data();
    void shownMessage();
    void userLinkRoundTrip();
    void userLinkRefused_data();
    void userLinkRefused();
};

namespace {
// Expected output of a link code, built here so rows can compare exact strings: the address is
// both the href and the visible text, and the style text, spaces included, must match character
// for character.
QString anchor(const QString &address)
{
    return QStringLiteral("<a href=\"%1\" style= \" font-size:12px; color:blue; text-decoration:none \" >%1</a>")
        .arg(address);
}

// Expected markup for an emoticon: the file name is the whole bracketed code, so "[em1_2]" gives
// expression/[em1_2].png, and every image ends with one space.
QString image(const QString &code)
{
    return QStringLiteral("<img src=expression/%1.png width = \"20\"; height = \"20\";/> ").arg(code);
}

// The name already holds an escaped blank and several fields are empty, so the round trip shows
// that such values come back unchanged.
const QJsonObject kStudent{{"userid", "s1"},     {"username", "Li&nbsp;Lei"}, {"toUserId", ""},
                           {"userRole", "student"}, {"toUserName", ""},          {"time", "9:01:02"}};

// URL-safe alphabet with no padding, the same form as the pieces of a genuine user link, so forged
// parts can be spliced in its place.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
} // namespace

void tst_CChatWidgetNewText::escapeMessageText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << "hello" << "hello";
    QTest::newRow("blank") << "a b" << "a&nbsp;b";
    QTest::newRow("markup") << "<b>\"x\"</b>" << "&lt;b&gt;&quot;x&quot;&lt;&#x2F;b&gt;";
    QTest::newRow("quote and backslash") << "it's C:\\" << "it&#39;s&nbsp;C:&#92;";
    QTest::newRow("entity stays text") << "&lt;" << "&amp;lt;";
    QTest::newRow("address") << "http://a.b/c" << "http:&#x2F;&#x2F;a.b&#x2F;c";
}

// The function changes its argument in place, so the row compares the changed string, not a return
// value.
void tst_CChatWidgetNewText::escapeMessageText()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    CChatWidgetNew::escapeMessageText(text);
    QCOMPARE(text, escaped);
}

// Only an H:mm:ss time is accepted, and the hour is padded to two digits; a date prefix, a word or
// hour 25 gives an empty string.
void tst_CChatWidgetNewText::timeText_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("shown");

    QTest::newRow("one-digit hour") << "9:05:07" << "09:05:07";
    QTest::newRow("two-digit hour") << "21:00:59" << "21:00:59";
    QTest::newRow("date and time") << "2024-05-01 10:00:00" << "";
    QTest::newRow("not a time") << "soon" << "";
    QTest::newRow("out of range") << "25:00:00" << "";
}

void tst_CChatWidgetNewText::timeText()
{
    QFETCH(QString, time);
    QFETCH(QString, shown);
    QCOMPARE(CChatWidgetNew::timeText(time), shown);
}

// An empty input means the current time. The second may tick between the two clock reads, so
// either truncated read is accepted: before 10:00:00.999 and after 10:00:01.002 allow 10:00:00 or
// 10:00:01.
void tst_CChatWidgetNewText::timeTextOfNow()
{
    const QTime before = QTime::currentTime();
    const QString shown = CChatWidgetNew::timeText(QString());
    const QTime after = QTime::currentTime();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(shown).hasMatch(), qPrintable(shown));
    const QTime parsed = QTime::fromString(shown, QStringLiteral("hh:mm:ss"));
    QVERIFY(parsed == before.addMSecs(-before.msec()) || parsed == after.addMSecs(-after.msec()));
}

// Prefixes match anywhere, not only at a word start: "softphone" is wrapped from its "ftp", and a
// bare "mms" is wrapped. The longer "sftp" wins over "ftp". A wrap runs to the next blank or to
// the end, and blanks are kept as they are.
void tst_CChatWidgetNewText::wrapLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wrapped");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("no address") << "just words" << "just words";
    QTest::newRow("address between words") << "see http://a.com/x now" << "see [uri_http://a.com/x] now";
    QTest::newRow("address at the end") << "go to https://b.org" << "go to [uri_https://b.org]";
    QTest::newRow("two addresses") << "http://a.b and ftp://c.d" << "[uri_http://a.b] and [uri_ftp://c.d]";
    QTest::newRow("plain word mms") << "http://a.b mms" << "[uri_http://a.b] [uri_mms]";
    QTest::newRow("prefix inside a word") << "softphone" << "so[uri_ftphone]";
    QTest::newRow("sftp before ftp") << "sftp://h.x" << "[uri_sftp://h.x]";
    QTest::newRow("www") << "a www.c.d" << "a [uri_www.c.d]";
    QTest::newRow("several blanks") << "x  http://a.b  y" << "x  [uri_http://a.b]  y";
}

void tst_CChatWidgetNewText::wrapLinks()
{
    QFETCH(QString, text);
    QFETCH(QString, wrapped);
    QCOMPARE(::wrapLinks(text), wrapped);
}

// A code ends at the first "]", so in "[uri_a] [b]" only the first run becomes a link, and a
// "[uri" with no "]" stays text. Addresses arrive here already escaped.
void tst_CChatWidgetNewText::replaceLinkCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    QTest::newRow("none") << "no code [uri" << "no code [uri";
    QTest::newRow("two codes")
        << "a [uri_http:&#x2F;&#x2F;x.com] b [uri_www.y.com]"
        << "a " + anchor("http:&#x2F;&#x2F;x.com") + " b " + anchor("www.y.com");
    QTest::newRow("shortest run") << "[uri_a] [b]" << anchor("a") + " [b]";
    QTest::newRow("code at the end without text after") << "[uri_ftp:&#x2F;&#x2F;f]" << anchor("ftp:&#x2F;&#x2F;f");
}

void tst_CChatWidgetNewText::replaceLinkCodes()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(CChatWidgetNew::replaceLinkCodes(text), html);
}

// Only codes with a picture are replaced: em1 followed by digits. em2, em3, em12 and a code with
// no digit stay as text.
void tst_CChatWidgetNewText::replaceEmoticonCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    QTest::newRow("none") << "plain" << "plain";
    QTest::newRow("two codes around a letter") << "[em1_2]x[em1_10]" << image("[em1_2]") + "x" + image("[em1_10]");
    QTest::newRow("a code without its picture stays text") << "[em2_01] [em3_14]" << "[em2_01] [em3_14]";
    QTest::newRow("two digits after em") << "[em12_3]" << "[em12_3]";
    QTest::newRow("no digit after the underscore") << "[em1_]" << "[em1_]";
    QTest::newRow("inside text") << "hi [em1_1]!" << "hi " + image("[em1_1]") + "!";
    QTest::newRow("not a code form") << "[smile]" << "[smile]";
}

void tst_CChatWidgetNewText::replaceEmoticonCodes()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(CChatWidgetNew::replaceEmoticonCodes(text), html);
}

// The limit counts what the view shows, and a cut message ends with U+2026. Codes that show
// nothing are dropped and count nothing: 1000 "[uri_]w" give 1000 w's, cut to kMaxLength. Each
// "[uri_a]" counts one, and an emoticon with no picture counts its seven characters, so 1000 of
// them are cut after 42 codes (294 characters).
void tst_CChatWidgetNewText::shownMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    const QString mark(QChar(0x2026));
    const QString w300(CChatWidgetNew::kMaxLength, QLatin1Char('w'));
    // A code that shows nothing is dropped: however many there are, what the
    // view is handed stays within the limit.
    QTest::newRow("a megabyte of empty link codes") << QStringLiteral("[uri_]").repeated(166000) + "tail" << "tail";
    // Every repeated "[uri_[uri_]" shows nothing and is dropped. Only the last group, whose run
    // holds "x", is kept as it stands.
    QTest::newRow("link starts without an address")
        << QStringLiteral("[uri_[uri_]").repeated(90000) + "[uri_[uri_[uri_x]" << "[uri_[uri_[uri_x]";
    QTest::newRow("empty codes between words") << "a [uri_]b[uri_]" << "a b";
    QTest::newRow("empty codes across the limit") << QStringLiteral("[uri_]w").repeated(1000) << w300 + mark;
    // Every other code counts at least one.
    QTest::newRow("one-letter addresses") << QStringLiteral("[uri_a]").repeated(1000)
                                          << QStringLiteral("[uri_a]").repeated(CChatWidgetNew::kMaxLength) + mark;
    QTest::newRow("emoticons without a picture count their characters")
        << QStringLiteral("[em9_9]").repeated(1000) << QStringLiteral("[em9_9]").repeated(42) + mark;
}

// The cut of a received message, as the view will show it.
void tst_CChatWidgetNewText::shownMessage()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(CChatWidgetNew::shownMessage(message), shown);
}

// The link must decode unchanged both directly and after QUrl has parsed it, as a clicked anchor
// delivers it. Its scheme must also differ from http, so an address that a viewer sends as a link
// code cannot pass for a user link.
void tst_CChatWidgetNewText::userLinkRoundTrip()
{
    const QString link = CChatWidgetNew::encodeUserLink(kStudent);
    QCOMPARE(CChatWidgetNew::decodeUserLink(link), kStudent);
    // Through a link target and back, as a click on the name delivers it.
    QCOMPARE(CChatWidgetNew::decodeUserLink(QUrl(link).toString()), kStudent);
    // Not a web address a viewer could send: no scheme that a link code opens.
    QVERIFY(!QUrl(link).scheme().startsWith(QLatin1String("http")));
}

void tst_CChatWidgetNewText::userLinkRefused_data()
{
    QTest::addColumn<QString>("link");

    const QString genuine = CChatWidgetNew::encodeUserLink(kStudent);
    // indexOf + 1 keeps the colon in the scheme. The mac is taken after the first ".", which the
    // base64url payload never contains.
    const QString scheme = genuine.left(genuine.indexOf(QLatin1Char(':')) + 1);
    const QString mac = genuine.mid(genuine.indexOf(QLatin1Char('.')) + 1);
    QJsonObject forged = kStudent;
    forged[QStringLiteral("userid")] = QStringLiteral("teacher01");
    const QByteArray forgedJson = QJsonDocument(forged).toJson(QJsonDocument::Compact);

    QTest::newRow("web address") << "http://example.com/a";
    QTest::newRow("empty") << QString();
    QTest::newRow("record without the scheme") << QString::fromLatin1(forgedJson.toBase64());
    // The userid is changed but the genuine mac is kept; it must fail, so the mac has to cover the
    // payload bytes.
    QTest::newRow("forged record, copied mac") << scheme + base64Url(forgedJson) + "." + mac;
    QTest::newRow("no mac") << scheme + base64Url(forgedJson);
    QTest::newRow("mac made with another key")
        << scheme + base64Url(forgedJson) + "."
               + base64Url(QMessageAuthenticationCode::hash(forgedJson, "guess", QCryptographicHash::Sha256));
    QTest::newRow("extra part") << genuine + ".x";
    // The payload and mac are genuine but the scheme is not, so the scheme is checked as well.
    QTest::newRow("other scheme, same payload") << "http:" + genuine.mid(scheme.size());
}

void tst_CChatWidgetNewText::userLinkRefused()
{
    QFETCH(QString, link);
    // A refused link decodes to an empty object, never to a partial record.
    QVERIFY(CChatWidgetNew::decodeUserLink(link).isEmpty());
}

// No application object is created, so none of these checks may need a widget.
QTEST_APPLESS_MAIN(tst_CChatWidgetNewText)
#include "tst_CChatWidgetNewText.moc"
