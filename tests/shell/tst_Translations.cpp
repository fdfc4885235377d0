// Label: widget
#include "AudioOffsetWidget.h"
#include "CBoardCast.h"
#include "CBroadcastEngine.h"
#include "CChatWidgetNew.h"
#include "CLotteryWidget.h"
#include "CNotice.h"
#include "COlineNumBase.h"
#include "CPublishButton.h"
#include "CQSOneTitleItem.h"
#include "CRecordButton.h"
#include "CRollCallWidget.h"
#include "CRoomInfo.h"
#include "CSourceSettingWindow.h"
#include "CSystemSettingWindow.h"
#include "CVote.h"
#include "CVoteChildWidget.h"
#include "KivDialog.h"
#include "KivMessageBox.h"
#include "QSQuestionnaire.h"
#include "TestDataDir.h"
#include "VelaRunoFlashWidget.h"
#include "VelaRunoOnlineList.h"
#include "VelaRunoOnlineQuestionAnswer.h"
#include "VelaRunoOnlineQuestionWidget.h"
#include "desktopShareWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTranslator>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>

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
    // The catalogue is read as a 16-byte header, then sections. Each section is a one-byte tag, a
    // 32-bit length that QDataStream reads big-endian by default, and that many bytes of body.
    // Only the section tagged hashTableTag is counted.
    const int magicSize = 16;
    const quint8 hashTableTag = 0x42;
    QDataStream in(&file);
    if (in.skipRawData(magicSize) != magicSize)
        return -1;
    // Sections are walked in file order and the bodies of other tags are skipped. Reaching the end
    // without meeting the tag gives -1, the same as an unreadable file.
    while (!in.atEnd()) {
        quint8 tag = 0;
        quint32 length = 0;
        in >> tag >> length;
        // A truncated tag or length leaves the stream status other than Ok, so the check comes
        // before either value is used.
        if (in.status() != QDataStream::Ok)
            return -1;
        // Example: a hash table 96 bytes long gives 96 / 8 = 12 messages.
        if (tag == hashTableTag)
            return int(length / 8);
        // skipRawData returns fewer bytes than asked when a body runs past the end of the file,
        // and that counts as unreadable.
        if (in.skipRawData(int(length)) != int(length))
            return -1;
    }
    return -1;
}

// One entry of a source catalogue, with the context it was declared in.
struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", ... or empty when finished
};

// The messages of a catalogue as the translators edit it.
QList<Message> readCatalogue(const QString& path, QString* error)
{
    // error is written only on failure. Callers pass an empty string and test it afterwards.
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return messages;
    }
    // The XML is read as a flat stream of start elements, not as a tree. It relies on the
    // catalogue's order: a context name, then for each message its source before its translation.
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // A name element sets the context for every message after it, until the next name element.
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starting a message clears its source, translation and type, so only the context
            // carries over from the message before.
            message = Message{context, QString(), QString(), QString()};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The type attribute is read first, because readElementText moves the reader past the
            // start element whose attributes these are.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            // An entry is added when its translation is read, so a message with no translation
            // element is not listed.
            messages.append(message);
        }
    }
    // On a parse error the messages read so far are still returned, and error is set as well.
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// A source text that is a key rather than words: one word, with an
// underscore or a small letter right before a capital ("tips_settings",
// "docLayout", "StartRecord").
bool isKeyLike(const QString& source)
{
    // The pattern is static, so it is compiled once for all calls. "docLayout" matches at "cL",
    // "StartRecord" at "tR" and "tips_settings" at the underscore.
    static const QRegularExpression key(QStringLiteral("_|\\p{Ll}\\p{Lu}"));
    const QString word = source.trimmed();
    // Any whitespace rules a key out: "Start Record" gives false although "tR" would match.
    return !word.contains(QRegularExpression(QStringLiteral("\\s"))) && key.match(word).hasMatch();
}

// Returns true at the first Han character; an empty text gives false.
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
    // word is a run of at least two letters. "1.0.2" or "%1 / %2" has none, so it has no words.
    static const QRegularExpression word(QStringLiteral("\\p{L}{2,}"));
    // Matches a whole shortcut such as "Ctrl+S" or "Shift+F5".
    static const QRegularExpression shortcut(QStringLiteral("^(Ctrl|Shift|Alt)\\+\\S+$"));
    static const QRegularExpression measure(QStringLiteral("^[\\d.]+\\s*\\p{L}{1,4}$"));
    const QString text = source.trimmed();
    // Example: "48KHz" contains the word "KHz" but matches measure (digits, then 1 to 4 letters),
    // so it has no words. "Cancel" matches only word, so it has words.
    return !word.match(text).hasMatch() || shortcut.match(text).hasMatch() || measure.match(text).hasMatch();
}

// Collects every "%" followed by one digit and sorts them. The marker lists of two texts are equal
// when the same markers appear, in any order. Duplicates are kept, so "%1 %1" and "%1" differ.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    QStringList found;
    QRegularExpressionMatchIterator it = marker.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    // Sorting lets a translation reorder its markers, as word order between the languages needs.
    // Example: "view %3 %4" and "%4 ... %3" both give [%3, %4].
    found.sort();
    return found;
}

// Records every text a widget draws, with whether it fits the room given to
// it: a toolkit elides or clips a text that does not.
class DrawnTexts : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    // Holds one entry per drawn text that did not fit, giving the text and the rect width. The
    // tests clear it before grabbing and read it afterwards.
    QStringList cut;

    // Widgets reach this when they draw a label or button text through the style. The fit is
    // judged here, then the text is drawn as usual. Only widths are compared; the rect height is
    // not checked.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override
    {
        // A wrapped text finds its own lines; any other text keeps the lines it has.
        bool fits = !text.contains(QChar(0x2026));
        // Mnemonic markers are removed before measuring, because "&Open" is drawn as "Open" with
        // an underline, and "&&" is drawn as one "&".
        QString shown = text;
        if (flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic))
            shown.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
        // Each line is measured on its own. Example: in a 100 px rect, "Start\nRecording" fits if
        // each line is at most 100 px, though the two lines together would be wider.
        for (const QString& line : shown.split(QLatin1Char('\n'))) {
            if (!(flags & Qt::TextWordWrap) && painter->fontMetrics().horizontalAdvance(line) > rect.width())
                fits = false;
        }
        // drawItemText is const in QStyle, so adding to cut needs a const_cast; the style itself
        // is created non-const with new.
        if (!fits)
            const_cast<DrawnTexts*>(this)->cut << QStringLiteral("\"%1\" in %2 px").arg(text).arg(rect.width());
        // Drawing is handed on to the fusion style unchanged, so the grab renders as it would
        // without recording.
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
    }
};

// How a caller shows its message: one line, a narrow notice, or split into lines.
enum BoxLook { Line, Notice, Lines };

// A window of the program, built after the catalogue is installed.
using Build = std::function<std::unique_ptr<QWidget>()>;

// A dialog of the kit hosting one widget, as the right-hand panel runs them.
template <class Content>
std::unique_ptr<QWidget> inKivDialog(const char* title, QSize size = QSize())
{
    // The title is translated in the "CRightSideWidget" context when the builder runs, so the
    // installed catalogue decides it. The content widget gets the dialog as its parent.
    auto dialog = std::make_unique<KivDialog>(false);
    // The default QSize is invalid and leaves the dialog to size itself; roll call and broadcast
    // pass their fixed sizes.
    if (size.isValid())
        dialog->setFixedSize(size);
    dialog->setTitle(QCoreApplication::translate("CRightSideWidget", title));
    dialog->setContentWidget(new Content(dialog.get()));
    return dialog;
}

// A page of the right-hand panel at the width the panel gives it.
std::unique_ptr<QWidget> asPanelPage(std::unique_ptr<QWidget> page)
{
    // The page is 270 px wide and 560 px high, and its texts are judged against that width.
    page->resize(270, 560);
    return page;
}

// Names as long as viewers' names get, which the rows must show whole.
const QString kLongName = QStringLiteral("Xiao Wang Lei");
// Shown as the first student of the online list, ahead of the kLongName rows.
const QString kBurstName = QStringLiteral("Burst viewer 001");

// Rows of one kind stacked in a window of the given width.
std::unique_ptr<QWidget> column(int width, const std::function<void(QWidget*, QVBoxLayout*)>& fill)
{
    // The width is fixed and the height free, so rows lay out at the width they are given and
    // their texts are judged against it.
    auto window = std::make_unique<QWidget>();
    window->setFixedWidth(width);
    auto* layout = new QVBoxLayout(window.get());
    // With no margins each row gets the whole width.
    layout->setContentsMargins(0, 0, 0, 0);
    // fill adds rows with the window as their parent, so they go when the window is reset.
    fill(window.get(), layout);
    return window;
}

// The questionnaire list's rows in each state, as wide as its window shows them.
std::unique_ptr<QWidget> questionnaireRows()
{
    // The rows are 570 px wide, one per state: Created, Published and Stopped. Each questionnaire
    // gets its own id from its state value, such as "{row-1}".
    return column(570, [](QWidget* parent, QVBoxLayout* layout) {
        for (const int state : {QS::Created, QS::Published, QS::Stopped}) {
            QSharedPointer<QS::Questionnaire> questionnaire =
                QS::createQuestionnaire(QStringLiteral("{row-%1}").arg(state));
            questionnaire->setTitle(QStringLiteral("Lesson 3"));
            questionnaire->setState(state);
            layout->addWidget(new CQSOneTitleItem(questionnaire, true, parent));
        }
    });
}

// The roll call after one was held: its result with the button to call again.
std::unique_ptr<QWidget> rollCallResult()
{
    // The dialog is shown first. Then the start panel is hidden and the re-roll panel shown, both
    // found by object name, so the grab draws the result state.
    std::unique_ptr<QWidget> dialog = inKivDialog<CRollCallWidget>("rollcall", QSize(310, 230));
    dialog->show();
    auto* rollCall = dialog->findChild<CRollCallWidget*>();
    rollCall->findChild<QWidget*>(QStringLiteral("widget_startRollCall"))->hide();
    rollCall->findChild<QWidget*>(QStringLiteral("widget_ReRollCall"))->show();
    return dialog;
}

// The answer card's result rows with counts of one to many answers.
std::unique_ptr<QWidget> answerCardRows()
{
    // Counts 1, 12 and 1234 are set against 1247 answers in all, covering a one-digit to a
    // four-digit count beside the long names.
    return column(365, [](QWidget* parent, QVBoxLayout* layout) {
        const QList<int> counts{1, 12, 1234};
        for (int i = 0; i < counts.size(); ++i) {
            auto* row = new CVoteChildWidget(0, counts.size(), i, parent);
            row->setAnswerCount(1247);
            QStringList names;
            // Names are capped at three: a count of 1 lists one kLongName, while 12 and 1234 list
            // three each.
            for (int n = 0; n < qMin(counts.at(i), 3); ++n)
                names << kLongName;
            row->setResult(counts.at(i), names);
            layout->addWidget(row);
        }
    });
}

// A question from a viewer with a long name, its reply editor open, and
// both kinds of answer under it.
std::unique_ptr<QWidget> questionWithReplies()
{
    // CRoomInfo is one shared instance. Publishing is on while the question is built and its reply
    // editor opened, and it is set off again before returning, so later rows do not inherit it.
    CRoomInfo::instance()->setPublishing(true);
    auto question = std::make_unique<VelaRunoOnlineQuestionWidget>(1);
    question->setQuestion(QStringLiteral("q1"), QStringLiteral("v1"), kLongName, QStringLiteral("Why B?"));
    question->addAnswer(QStringLiteral("q1"), QStringLiteral("t1"), QStringLiteral("Demo Teacher"),
                        QStringLiteral("Because of the second step."), 0);
    question->addAnswer(QStringLiteral("q1"), QStringLiteral("t1"), QStringLiteral("Demo Teacher"),
                        QStringLiteral("See page 4."), 1);
    // The call is made by name through the meta-object system, so replyClicked must be a slot or
    // invokable method of the widget.
    QMetaObject::invokeMethod(question.get(), "replyClicked");
    CRoomInfo::instance()->setPublishing(false);
    question->setFixedWidth(270);
    return question;
}

// The chat panel with a text over the limit in its input.
std::unique_ptr<QWidget> chatOverTheLimit()
{
    auto chat = std::make_unique<CChatWidgetNew>();
    // The input, found by its object name "textEdit", is filled with 301 characters, so the panel
    // draws in its over-the-limit state.
    chat->findChild<QTextEdit*>(QStringLiteral("textEdit"))->setPlainText(QString(301, QLatin1Char('x')));
    return asPanelPage(std::move(chat));
}

// The online list counting one person, and viewers with long names.
std::unique_ptr<QWidget> onlineList(int count)
{
    // The teacher counts as the first person, so count 1 adds no students and count 3 adds two.
    auto list = std::make_unique<VelaRunoOnlineList>();
    list->addTeacher(QStringLiteral("Demo Teacher"), QStringLiteral("t1"), 1);
    // Example with count 3: i = 0 adds kBurstName with id "v0", and i = 1 adds kLongName with id
    // "v1".
    for (int i = 0; i + 1 < count; ++i)
        list->addStudent(i == 0 ? kBurstName : kLongName, QStringLiteral("v%1").arg(i));
    // setUserCount receives the whole count, teacher included.
    list->setUserCount(count);
    return asPanelPage(std::move(list));
}

// The property window of a source kind, every option box of it ticked so
// that all its rows show.
Build sourceProperties(int kind)
{
    // kind is captured by value. The window is built only when the test row runs, after that row's
    // catalogue is installed.
    return [kind] {
        auto window = std::make_unique<CSourceSettingWindow>(nullptr);
        window->showSourceProperties(kind, QStringLiteral("source %1").arg(kind));
        // The list of boxes is fetched again after each click, since a click can change the
        // window's children. The loop ends when a full pass finds every box checked.
        for (bool ticked = true; ticked;) {
            ticked = false;
            for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
                if (!box->isChecked()) {
                    // click() is used rather than setChecked, so the window's clicked handlers run
                    // as they would for a user.
                    box->click();
                    ticked = true;
                    break;
                }
            }
        }
        return std::unique_ptr<QWidget>(std::move(window));
    };
}

} // namespace

// Registering Build as a metatype lets it be a QtTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Build)

class tst_Translations : public QObject
{
    Q_OBJECT

    TestDataDir m_data;

    // Installs the catalogue and a style that records what is drawn cut, at
    // the desktop's usual 13-pixel type (the test platform's own is larger).
    DrawnTexts* drawIn(QTranslator& translator, const QString& file)
    {
        // Returns nullptr when the compiled catalogue cannot be loaded; callers check this with
        // QVERIFY before building anything.
        if (!translator.load(programFile(file)))
            return nullptr;
        // The catalogue is installed before any window is built, so texts translated in
        // constructors come out in this language.
        QCoreApplication::installTranslator(&translator);
        QFont font = QApplication::font();
        font.setPixelSize(13);
        QApplication::setFont(font);
        // QApplication takes ownership of the style and deletes the one it replaces. The returned
        // pointer therefore lasts only until the next setStyle call.
        auto* drawn = new DrawnTexts(QStringLiteral("fusion"));
        QApplication::setStyle(drawn);
        return drawn;
    }

private slots:
    void initTestCase();
    // Each _data slot fills the rows that the test slot of the same name then runs once each.
    void translate_data();
    void translate();
    void everyChineseTextIsFinished();
    void cataloguesAreComplete_data();
    void cataloguesAreComplete();
    void chineseTextsCanBeDrawn();
    void liveButtonsFitTheirTexts_data();
    void liveButtonsFitTheirTexts();
    void windowsFitTheirTexts_data();
    void windowsFitTheirTexts();
    void messageBoxesFitTheirTexts_data();
    void messageBoxesFitTheirTexts();
};

void tst_Translations::initTestCase()
{
    // Both the test data directory and the broadcast engine instance must exist before any widget
    // is created.
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
}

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
    // Markers must survive translation, though the Chinese text places them among its own words.
    QTest::newRow("placeholders kept")
        << ch << "QObject" << "you are %1%2, view %3 %4 voice" << u8"您已%1%2，观众%3听到%4的声音";
    // Leading and trailing spaces and the full-width colon are part of the key, so the lookup must
    // match them exactly.
    QTest::newRow("spaces kept") << ch << "QObject" << u8"  roomName： " << u8"  教室名称： ";
    // The source is the key as it is spelt in the code, so a misspelt source still finds its
    // translation.
    QTest::newRow("misspelt source") << ch << "QObject" << "Cancle" << u8"取消";
    // A Chinese text of a form is its own translation in the Chinese catalogue.
    QTest::newRow("chinese form text") << ch << "updateWidget" << u8"退出" << u8"退出";
    QTest::newRow("english") << en << "QObject" << "please start form web"
                             << "Please start VelaLive from the web page";
    QTest::newRow("english tool tip") << en << "MainWindow" << "tips_settings" << "Settings";
    // The English catalogue translates Chinese texts of the code too.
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
    // On failure the message names the path that was tried.
    QVERIFY2(translator.load(programFile(file)), qPrintable(programFile(file)));
    // A file can load yet hold no messages; this rules that out.
    QVERIFY(!translator.isEmpty());
    // translate takes UTF-8 bytes, which is how Chinese sources such as "退出" are keyed. A missing
    // entry gives an empty string, so the comparison fails.
    QCOMPARE(translator.translate(context.toUtf8().constData(), source.toUtf8().constData()), expected);
}

void tst_Translations::everyChineseTextIsFinished()
{
    // The English catalogue holds every text of the code, and the Chinese one
    // is built without unfinished or empty entries: any text left
    // untranslated makes it the smaller one.
    const int english = messageCount(programFile(QStringLiteral("velalive_en.qm")));
    // Either catalogue being unreadable makes its count -1; requiring english > 0 catches the
    // English one.
    const int chinese = messageCount(programFile(QStringLiteral("velalive_ch.qm")));
    QVERIFY(english > 0);
    QCOMPARE(chinese, english);
}

void tst_Translations::cataloguesAreComplete_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("chinese");
    // These rows read the source catalogues, not the compiled ones.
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
    // VELA_TRANSLATIONS_DIR is a string literal joined to "/" at compile time.
    const QList<Message> messages = readCatalogue(QStringLiteral(VELA_TRANSLATIONS_DIR "/") + file, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!messages.isEmpty());
    QStringList faults;
    // Each message reports at most one fault, the first that applies in this order. An unfinished
    // entry, for example, is not also reported as empty.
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
    // All faults are reported together, one per line, so a single run shows every bad entry.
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
    // The sample opens with texts of the code that are not in the catalogue; every translation is
    // then appended.
    QString sample = QStringLiteral("更新超时，请重试!!!请求服务器超时：");
    for (const Message& m : messages)
        sample += m.translation;

    // The style sheets name Windows and macOS families; they fall back the
    // same way.
    const QStringList families{QApplication::font().family(), QStringLiteral("Microsoft YaHei"),
                               QStringLiteral("HiraginoSansGB-W3"), QStringLiteral("PingFangSC-Regular")};
    for (const QString& family : families) {
        // metrics reports on the font that this family name resolves to on the machine running the
        // test.
        const QFontMetrics metrics{QFont(family)};
        QString missing;
        // Only Han characters are checked, so full-width punctuation such as "，" is not tested.
        // Each missing character is listed once.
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
        // Characters 9 and 10 of the file name give the language: "velalive_ch.qm" gives "ch" and
        // "velalive_en.qm" gives "en".
        const QString language = QString::fromLatin1(file).mid(9, 2);
        // Four rows per language: template types 2 and 4, each with openHost 0 and 1.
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
    // The catalogue is installed before the login result is parsed and the buttons are made, so
    // their texts are translated.
    QCoreApplication::installTranslator(&translator);
    // Example: templateType 4 with openHost 1 gives {"module":4,"openHostMode":1,...}. CRoomInfo
    // is shared, so these values stay set for the tests after this one.
    CRoomInfo::instance()->parseLoginResult(
        QStringLiteral(R"({"module":%1,"openHostMode":%2,"user":{"id":"v","name":"T"}})").arg(templateType).arg(openHost));

    auto* drawn = new DrawnTexts(QStringLiteral("fusion"));
    QApplication::setStyle(drawn);
    CPublishButton publish;
    CRecordButton record;
    // Both states of both buttons are drawn. Each grab renders through the style, so every button
    // text passes through drawItemText.
    for (const QString state : {"start", "stop"}) {
        publish.setButtonState(true, state);
        record.setButtonState(true, state);
        publish.grab();
        record.grab();
    }
    // The catalogue is removed before the verdict; cut keeps what was already recorded.
    QCoreApplication::removeTranslator(&translator);
    QVERIFY2(drawn->cut.isEmpty(), qPrintable(drawn->cut.join(QStringLiteral("; "))));
}

void tst_Translations::windowsFitTheirTexts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Build>("build");
    // Each entry pairs a row name with a builder. The window is built later, inside the test,
    // after the row's catalogue is installed.
    const struct
    {
        const char* name;
        Build build;
    } windows[] = {
        {"picture properties", sourceProperties(1)},
        {"stream properties", sourceProperties(3)},
        {"window properties", sourceProperties(5)},
        {"camera properties", sourceProperties(6)},
        {"area properties", sourceProperties(9)},
        {"settings", [] { return std::unique_ptr<QWidget>(std::make_unique<CSystemSettingWindow>()); }},
        {"audio sync", [] { return std::unique_ptr<QWidget>(std::make_unique<AudioOffsetWidget>()); }},
        {"lottery", [] { return inKivDialog<CLotteryWidget>("lottery"); }},
        {"roll call", [] { return inKivDialog<CRollCallWidget>("rollcall", QSize(310, 230)); }},
        {"broadcast", [] { return inKivDialog<CBoardCast>("boardcast", QSize(340, 240)); }},
        {"answer card", [] { return std::unique_ptr<QWidget>(std::make_unique<CVote>()); }},
        {"announcement", [] { return asPanelPage(std::make_unique<CNotice>()); }},
        {"co-hosting closed",
         [] {
             auto panel = std::make_unique<VelaRunoFlashWidget>();
             panel->setOpenButtonState(true, true);
             return asPanelPage(std::move(panel));
         }},
        {"co-hosting open",
         [] {
             auto panel = std::make_unique<VelaRunoFlashWidget>();
             panel->setOpenButtonState(false, true);
             return asPanelPage(std::move(panel));
         }},
        {"questions allowed",
         [] {
             auto panel = std::make_unique<VelaRunoOnlineQuestionAnswer>();
             panel->setAllowQA(true);
             return asPanelPage(std::move(panel));
         }},
        {"questions silenced",
         [] {
             auto panel = std::make_unique<VelaRunoOnlineQuestionAnswer>();
             panel->setAllowQA(false);
             return asPanelPage(std::move(panel));
         }},
        {"desktop share bar", [] { return std::unique_ptr<QWidget>(std::make_unique<desktopShareWidget>()); }},
        {"base user count",
         [] {
             // The dialog is built inline because its title comes from the "VelaRunoOnlineList"
             // context, not the "CRightSideWidget" context that inKivDialog uses.
             auto dialog = std::make_unique<KivDialog>(false);
             dialog->setFixedSize(300, 170);
             dialog->setTitle(QCoreApplication::translate("VelaRunoOnlineList", "onlineNum"));
             dialog->setContentWidget(new COlineNumBase(dialog.get()));
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
        {"questionnaire rows", questionnaireRows},
        {"roll call result", rollCallResult},
        {"answer card results", answerCardRows},
        {"question, reply and answers", questionWithReplies},
        {"chat over the limit", chatOverTheLimit},
        {"online list, one person", [] { return onlineList(1); }},
        {"online list, long names", [] { return onlineList(3); }},
    };
    // Each of the 25 windows runs once per language, giving 50 rows.
    for (const char* file : {"velalive_ch.qm", "velalive_en.qm"}) {
        for (const auto& window : windows) {
            // Row names take the form "ch, lottery".
            QTest::addRow("%s, %s", QString::fromLatin1(file).mid(9, 2).toLatin1().constData(), window.name)
                << QString::fromLatin1(file) << window.build;
        }
    }
}

// Every text a window shows in either language fits the room its widget has.
void tst_Translations::windowsFitTheirTexts()
{
    QFETCH(QString, file);
    QFETCH(Build, build);

    QTranslator translator;
    // drawIn installs the catalogue, the 13 px font and the recording style; it must come before
    // build().
    DrawnTexts* drawn = drawIn(translator, file);
    QVERIFY(drawn);
    std::unique_ptr<QWidget> window = build();
    window->show();
    // Waiting for the window to be exposed lets its layout settle at its shown size before
    // anything is measured.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Texts drawn while the window was first shown are dropped; only what the grab draws is
    // judged.
    drawn->cut.clear();
    window->grab();
    // The window is destroyed while its catalogue is still installed.
    window.reset();
    QCoreApplication::removeTranslator(&translator);
    QVERIFY2(drawn->cut.isEmpty(), qPrintable(drawn->cut.join(QStringLiteral("; "))));
}

void tst_Translations::messageBoxesFitTheirTexts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<int>("look");

    const struct
    {
        const char* context;
        const char* source;
        const char* tail;
        int look;
    } texts[] = {
        {"QObject", "These files cannot be added because their names contain \"?\":\n%1", "", Lines},
        {"CSystemSettingWindow", "Video bitrate cannot be more than ", "1500", Line},
        {"CSystemSettingWindow", "Video bitrate cannot be less than 100!", "", Line},
        {"CPublishButton", "Recording will stop, Are you sure stopLesson?", "", Line},
        {"CPublishButton", "Recording will stop, Are you sure stopLive?", "", Line},
        {"CPublishButton", "Record all the same?", "", Line},
        {"CPublishButton", "Create liveid failed", "", Line},
        {"CPublishButton", "StartPublish_No_Heart_Live", "", Line},
        {"CPublishButton", "Please check your network", "", Line},
        {"CPublishButton", "Start Live Fail!", "", Line},
        {"CPublishButton", "Init Codec Fail!", "", Line},
        {"CPublishButton", "StopPublish_BAD_PATH", "", Line},
        {"CPublishButton", "StopPublish_CONNECT_FAILED", "", Line},
        {"CPublishButton", "StartPublish_INVALID_STREAM", "", Line},
        {"CPublishButton", "StopPublish_ERROR", "", Line},
        {"CPublishButton", "StopPublish_DISCONNECTED", "", Line},
        {"CPublishButton", "StopPublish_Heart_Live_Timeout", "", Line},
        {"CRecordButton", "invalid param liveid", "", Line},
        {"CRecordButton", "live isn't start", "", Line},
        {"CRecordButton", "start record timeout", "", Line},
        {"CRecordButton", "stop record timeout", "", Line},
        {"CRecordButton", "record time over 7 hours, stop record", "", Line},
        {"VelaRunoOnlineQuestionWidget", "The current live is over, can not answer the question", "", Line},
        {"CNotice", "are you want to delete notice", "", Line},
        {"QObject", "please start form web", "", Line},
        {"QObject", "other login, will close this client", "", Line},
        {"QObject", "now is streaming, would you exit?", "", Line},
        {"CLotterying", "network is disconnect, please check it, lottery is finished", "", Notice},
        {"CLotteryWidget", "  network is disconnect, please check it, lottery is finished", "", Notice},
        {"CLotteryWidget", "you are not host, lottery finished", "", Notice},
        {"QObject", "after close vote will finished", "", Line},
        {"QObject", "after close, you will not see result agin", "", Line},
        {"QObject", "you are not host, vote finished", "", Notice},
        {"VelaRunoDOCObjectView", "are you sure to delete this picture?", "", Line},
        {"VelaRunoDOCObjectView", "are you sure to delete this docment?", "", Line},
        {"VelaRunoDocObjectList", "remove doc is time out, agin", "", Line},
        {"VelaRunoDocObjectList", "remove doc is not ok2", "", Line},
        {"VelaRunoDocObjectList", "remove doc is not ok1", "", Line},
        {"VelaRunoDocTableView", "file size more then 5MB, please select again", "", Line},
        {"VelaRunoDocTableView", "file size more then 100M, please select again", "", Line},
    };
    // Every text runs once per language.
    for (const char* file : {"velalive_ch.qm", "velalive_en.qm"}) {
        for (const auto& text : texts) {
            // The row name carries the source text, so a failing row names its message.
            QTest::addRow("%s, %s", QString::fromLatin1(file).mid(9, 2).toLatin1().constData(), text.source)
                << QString::fromLatin1(file) << text.context << text.source << text.tail << text.look;
        }
    }
}

// The message boxes have a fixed size: each of their texts fits whole, in
// either language, shown the way its caller shows it.
void tst_Translations::messageBoxesFitTheirTexts()
{
    QFETCH(QString, file);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, tail);
    QFETCH(int, look);

    QTranslator translator;
    DrawnTexts* drawn = drawIn(translator, file);
    QVERIFY(drawn);
    // The tail is appended after translation, as its caller builds the text. Example: the
    // translation of "Video bitrate cannot be more than " followed by "1500".
    QString text = QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()) + tail;
    // Only a text with %1 is filled in, here with a long path containing "?", like the names its
    // message lists.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(QStringLiteral("/home/teacher/Videos/clip?1.mp4"));
    KivMessageBox box;
    // Lines shows the text with setMultiLineText. Notice fixes the box at 302×222 with 12 px text.
    // Line keeps the box's own size and text.
    if (look == Lines) {
        box.setMultiLineText(text);
    } else {
        box.setText(text);
        if (look == Notice) {
            box.setFixedSize(302, 222);
            box.setTextPixelSize(12);
        }
    }
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // As with the windows, only what the grab draws is judged.
    drawn->cut.clear();
    box.grab();
    // The catalogue is removed before the verdict. The recording style stays set until another
    // test installs its own.
    QCoreApplication::removeTranslator(&translator);
    QVERIFY2(drawn->cut.isEmpty(), qPrintable(drawn->cut.join(QStringLiteral("; "))));
}

QTEST_MAIN(tst_Translations)
#include "tst_Translations.moc"
