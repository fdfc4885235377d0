// Label: widget
#include "CPublishButton.h"
#include "CRecordButton.h"
#include "CRoomInfo.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

QString programFile(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// A compiled catalogue holds one 8-byte entry (hash, offset) per message in
// its hash table; -1 when the file is unreadable or has no such table.
int messageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const int magicSize = 16;
    const quint8 hashTableTag = 0x42;
    QDataStream in(&file);
    if (in.skipRawData(magicSize) != magicSize)
        return -1;
    while (!in.atEnd()) {
        quint8 tag = 0;
        quint32 length = 0;
        in >> tag >> length;
        if (in.status() != QDataStream::Ok)
            return -1;
        if (tag == hashTableTag)
            return int(length / 8);
        if (in.skipRawData(int(length)) != int(length))
            return -1;
    }
    return -1;
}

struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", ... or empty when finished
};

// The messages of a catalogue as the translators edit it.
QList<Message> readCatalogue(const QString& path, QString* error)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            message = Message{context, QString(), QString(), QString()};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            messages.append(message);
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// A source text that is a key rather than words: one word, with an
// underscore or a small letter right before a capital ("tips_settings",
// "docLayout", "StartRecord").
bool isKeyLike(const QString& source)
{
    static const QRegularExpression key(QStringLiteral("_|\\p{Ll}\\p{Lu}"));
    const QString word = source.trimmed();
    return !word.contains(QRegularExpression(QStringLiteral("\\s"))) && key.match(word).hasMatch();
}

bool hasChinese(const QString& text)
{
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Han)
            return true;
    }
    return false;
}

// A text with no word to translate: digits and marks, a version, a shortcut,
// a number with its unit ("48KHz").
bool hasNoWords(const QString& source)
{
    static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
    static const QRegularExpression shortcut(QStringLiteral("^(Ctrl|Shift|Alt)\\+\\S+$"));
    static const QRegularExpression measure(QStringLiteral("^[\\d.]+\\s*\\p{L}{1,4}$"));
    const QString text = source.trimmed();
    return !word.match(text).hasMatch() || shortcut.match(text).hasMatch() || measure.match(text).hasMatch();
}

QStringList placeholders(const QString& text)
{
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    QStringList found;
    QRegularExpressionMatchIterator it = marker.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    found.sort();
    return found;
}

// Records every text a widget draws, with whether it fits the room given to
// it: a toolkit elides or clips a text that does not.
class DrawnTexts : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    QStringList cut;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        if (text.contains(QChar(0x2026)) || painter->fontMetrics().horizontalAdvance(text) > rect.width())
            const_cast<DrawnTexts*>(this)->cut << QStringLiteral("\"%1\" in %2 px").arg(text).arg(rect.width());
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
};

} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void translate_data();
    void translate();
    void everyChineseTextIsFinished();
    void cataloguesAreComplete_data();
    void cataloguesAreComplete();
    void chineseTextsCanBeDrawn();
    void liveButtonsFitTheirTexts_data();
    void liveButtonsFitTheirTexts();
};

void tst_Translations::translate_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    const QString ch = QStringLiteral("velalive_ch.qm");
    const QString en = QStringLiteral("velalive_en.qm");
    QTest::newRow("lesson button") << ch << "CPublishButton" << "startLesson" << u8"上课";
    QTest::newRow("record button") << ch << "CRecordButton" << "StartRecord" << u8"开始录制";
    QTest::newRow("form tool tip") << ch << "MainWindow" << "tips_speedtest" << u8"网络测速";
    QTest::newRow("refusal") << ch << "QObject" << "please start form web" << u8"请从网页启动";
    QTest::newRow("placeholders kept")
        << ch << "QObject" << "you are %1%2, view %3 %4 voice" << u8"您已%1%2，观众%3听到%4的声音";
    QTest::newRow("spaces kept") << ch << "QObject" << u8"  roomName： " << u8"  教室名称： ";
    QTest::newRow("misspelt source") << ch << "QObject" << "Cancle" << u8"取消";
    QTest::newRow("chinese form text") << ch << "updateWidget" << u8"退出" << u8"退出";
    QTest::newRow("english") << en << "QObject" << "please start form web"
                             << "Please start VelaLive from the classroom's web page";
    QTest::newRow("english tool tip") << en << "MainWindow" << "tips_settings" << "Settings";
    QTest::newRow("english for a chinese form text") << en << "CStatusBar" << u8"当前教室共有：" << "In the room: ";
    QTest::newRow("english room name label") << en << "QObject" << u8"  roomName： " << "  Room: ";
}

void tst_Translations::translate()
{
    QFETCH(QString, file);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);

    // Loaded the way start-up does: the full path, used unchanged.
    QTranslator translator;
    QVERIFY2(translator.load(programFile(file)), qPrintable(programFile(file)));
    QVERIFY(!translator.isEmpty());
    QCOMPARE(translator.translate(context.toUtf8().constData(), source.toUtf8().constData()), expected);
}

void tst_Translations::everyChineseTextIsFinished()
{
    // The English catalogue holds every text of the code, and the Chinese one
    // is built without unfinished or empty entries: any text left
    // untranslated makes it the smaller one.
    const int english = messageCount(programFile(QStringLiteral("velalive_en.qm")));
    const int chinese = messageCount(programFile(QStringLiteral("velalive_ch.qm")));
    QVERIFY(english > 0);
    QCOMPARE(chinese, english);
}

void tst_Translations::cataloguesAreComplete_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("chinese");
    QTest::newRow("Chinese") << "velalive_ch.ts" << true;
    QTest::newRow("English") << "velalive_en.ts" << false;
}

// Every text a user may see has a real translation in both languages: none
// unfinished, no key shown as its own translation, Chinese in the Chinese
// catalogue, none in the English one, and the same placeholders.
void tst_Translations::cataloguesAreComplete()
{
    QFETCH(QString, file);
    QFETCH(bool, chinese);

    QString error;
    const QList<Message> messages = readCatalogue(QStringLiteral(VELA_TRANSLATIONS_DIR "/") + file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!messages.isEmpty());
    QStringList faults;
    for (const Message& m : messages) {
        const QString where = m.context + QStringLiteral(" \"") + m.source + QStringLiteral("\": ");
        if (!m.type.isEmpty())
            faults << where + m.type;
        else if (m.translation.isEmpty())
            faults << where + QStringLiteral("empty");
        else if (isKeyLike(m.source) && m.translation == m.source)
            faults << where + QStringLiteral("the key is its own translation");
        else if (chinese && !hasChinese(m.translation) && !hasNoWords(m.source))
            faults << where + QStringLiteral("no Chinese in \"") + m.translation + QLatin1Char('"');
        else if (!chinese && hasChinese(m.translation))
            faults << where + QStringLiteral("Chinese left in \"") + m.translation + QLatin1Char('"');
        else if (placeholders(m.translation) != placeholders(m.source))
            faults << where + QStringLiteral("placeholders differ in \"") + m.translation + QLatin1Char('"');
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The program's font, with the fonts the system falls back on, draws every
// character of the Chinese catalogue and of the Chinese texts in the code.
void tst_Translations::chineseTextsCanBeDrawn()
{
    QString error;
    const QList<Message> messages =
        readCatalogue(QStringLiteral(VELA_TRANSLATIONS_DIR "/velalive_ch.ts"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QString sample = QStringLiteral("更新超时，请重试!!!请求服务器超时：");
    for (const Message& m : messages)
        sample += m.translation;

    // The style sheets name Windows and macOS families; they fall back the
    // same way.
    const QStringList families{QApplication::font().family(), QStringLiteral("Microsoft YaHei"),
                               QStringLiteral("HiraginoSansGB-W3"), QStringLiteral("PingFangSC-Regular")};
    for (const QString& family : families) {
        const QFontMetrics metrics{QFont(family)};
        QString missing;
        for (const QChar c : qAsConst(sample)) {
            if (c.script() == QChar::Script_Han && !metrics.inFont(c) && !missing.contains(c))
                missing += c;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(family + QStringLiteral(" cannot draw ") + missing));
    }
}

void tst_Translations::liveButtonsFitTheirTexts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("templateType");
    QTest::addColumn<int>("openHost");
    for (const char* file : {"velalive_ch.qm", "velalive_en.qm"}) {
        const QString language = QString::fromLatin1(file).mid(9, 2);
        QTest::newRow(qPrintable(language + QStringLiteral(", video room"))) << file << 2 << 0;
        QTest::newRow(qPrintable(language + QStringLiteral(", open-host video room"))) << file << 2 << 1;
        QTest::newRow(qPrintable(language + QStringLiteral(", document room"))) << file << 4 << 0;
        QTest::newRow(qPrintable(language + QStringLiteral(", open-host document room"))) << file << 4 << 1;
    }
}

// The live buttons keep their fixed sizes; every text they show fits whole.
void tst_Translations::liveButtonsFitTheirTexts()
{
    QFETCH(QString, file);
    QFETCH(int, templateType);
    QFETCH(int, openHost);

    QTranslator translator;
    QVERIFY(translator.load(programFile(file)));
    QCoreApplication::installTranslator(&translator);
    CRoomInfo::instance()->parseLoginResult(
        QStringLiteral(R"({"module":%1,"openHostMode":%2,"user":{"id":"v","name":"T"}})").arg(templateType).arg(openHost));

    auto* drawn = new DrawnTexts(QStringLiteral("fusion"));
    QApplication::setStyle(drawn);
    CPublishButton publish;
    CRecordButton record;
    for (const QString state : {"start", "stop"}) {
        publish.setButtonState(true, state);
        record.setButtonState(true, state);
        publish.grab();
        record.grab();
    }
    QCoreApplication::removeTranslator(&translator);
    QVERIFY2(drawn->cut.isEmpty(), qPrintable(drawn->cut.join(QStringLiteral("; "))));
}

QTEST_MAIN(tst_Translations)
#include "tst_Translations.moc"
