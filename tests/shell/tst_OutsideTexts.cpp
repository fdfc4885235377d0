// Label: widget
#include "CBroadcastEngine.h"
#include "CCustomComboBox.h"
#include "CPromptDialog.h"
#include "CRoomInfo.h"
#include "CStatusBar.h"
#include "CSuspensionWidget.h"
#include "KivMessageBox.h"
#include "KivTitleWidget.h"
#include "LoginWidget.h"
#include "MainWindow.h"
#include "TestDataDir.h"
#include "updateWidget.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

struct Shown {
    QString text;
    Qt::TextFormat format;
};

// What a person reads where the text lands: markup is interpreted exactly
// when the widget would take the text as rich text.
QString readable(const Shown &shown)
{
    // AutoText counts as rich only when Qt::mightBeRichText guesses so; for example "<b>T</b>"
    // under AutoText is rich, so it reads as "T" and no longer equals its source.
    const bool rich = shown.format == Qt::RichText
        || (shown.format == Qt::AutoText && Qt::mightBeRichText(shown.text));
    if (!rich)
        return shown.text;
    // Parsing as HTML drops the tags and resolves entities, giving the characters a viewer would
    // actually see rather than the markup.
    QTextDocument document;
    document.setHtml(shown.text);
    return document.toPlainText();
}

// A missing label gives an empty plain text, which passes the per-label comparison but adds
// nothing to the collected text, so the final contains check in shownAsWritten fails for it.
Shown fromLabel(const QLabel *label)
{
    return label ? Shown{label->text(), label->textFormat()} : Shown{QString(), Qt::PlainText};
}

// The version file beside the program, for one test: start-up made the
// program folder the working directory.
class VersionFolder
{
public:
    // The previous folder is taken before anything changes, so the destructor can always go back
    // to it even if writing the file failed.
    explicit VersionFolder(const QByteArray &content)
        : m_previous(QDir::currentPath())
    {
        QFile file(m_dir.filePath(QStringLiteral("version")));
        // If the file cannot be opened, the folder is still made current but holds no version
        // file.
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        // The code under test looks for the version file relative to the working directory, so
        // switching here is what makes it see this content.
        QDir::setCurrent(m_dir.path());
    }
    // The body runs before the members are destroyed, so the working directory has already moved
    // away when QTemporaryDir removes its folder.
    ~VersionFolder() { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Copies the UTF-8 bytes into a fixed char buffer, keeping at most size - 1 bytes and always
// ending with a terminator; with size 8 and a 12-byte text, 7 bytes and the zero are kept.
void copyInto(char *target, size_t size, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::strncpy(target, bytes.constData(), size - 1);
    target[size - 1] = '\0';
}

} // namespace

// Every place of the shell and the kit that shows a text from the service,
// a file, the engine or another user shows it as written, never as markup.
class tst_OutsideTexts : public QObject
{
    Q_OBJECT

private:
    // Kept for the whole test object so the data folder exists for every row; initTestCase checks
    // it is valid.
    TestDataDir m_data;

    // Sends a login reply shaped as JSON through parseLoginResult, so the room and user name are
    // in the CRoomInfo singleton before the widget that shows them is built.
    static void signIn(const QString &roomName, const QString &userName)
    {
        QJsonObject reply{{"module", 2}, {"name", roomName},
                          {"user", QJsonObject{{"id", "v1"}, {"name", userName}, {"sessionId", "s"}}}};
        CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
    }

    // Feeds the text through the place and returns what shows it.
    QList<Shown> feed(const QString &place, const QString &text)
    {
        // Each branch builds its widgets on the stack and copies the label texts into Shown values
        // before returning, so nothing refers to the widgets once they are destroyed.
        if (place == QLatin1String("room name in the title")) {
            signIn(text, QStringLiteral("Teacher"));
            MainWindow window;
            // Clears the main window held by the singleton before this local window is destroyed
            // at the end of the branch.
            CRoomInfo::instance()->setMainWindow(nullptr);
            return {fromLabel(window.findChild<QLabel *>(QStringLiteral("roomName")))};
        }
        if (place == QLatin1String("version file in the title")) {
            signIn(QStringLiteral("Room"), QStringLiteral("Teacher"));
            // The version folder stays current while the window is built and is left again when
            // the branch returns.
            const VersionFolder version(text.toUtf8());
            MainWindow window;
            CRoomInfo::instance()->setMainWindow(nullptr);
            return {fromLabel(window.findChild<QLabel *>(QStringLiteral("roomName")))};
        }
        if (place == QLatin1String("user name in the status bar")) {
            signIn(QStringLiteral("Room"), text);
            CStatusBar bar;
            // The name label is read both before and after startUpdate(0), since starting an
            // update may set it again; both readings must show the text as written.
            const Shown ready = fromLabel(bar.findChild<QLabel *>(QStringLiteral("labelUserName")));
            QMetaObject::invokeMethod(&bar, "startUpdate", Q_ARG(int, 0));
            return {ready, fromLabel(bar.findChild<QLabel *>(QStringLiteral("labelUserName")))};
        }
        if (place == QLatin1String("engine texts in the status bar")) {
            CStatusBar bar;
            QMetaObject::invokeMethod(&bar, "startUpdate", Q_ARG(int, 0));
            // Value-initialised, so every field other than the two texts copied in below is zero.
            Vela::StatusBarValue value{};
            copyInto(value.speedText, sizeof value.speedText, text);
            copyInto(value.droppedText, sizeof value.droppedText, text);
            QMetaObject::invokeMethod(&bar, "updateValue", Q_ARG(Vela::StatusBarValue, value));
            return {fromLabel(bar.findChild<QLabel *>(QStringLiteral("label_SPEED"))),
                    fromLabel(bar.findChild<QLabel *>(QStringLiteral("label_DROP")))};
        }
        if (place == QLatin1String("version file in the login window")) {
            const VersionFolder version(text.toUtf8());
            LoginWidget login;
            return {fromLabel(login.findChild<QLabel *>(QStringLiteral("versionLabel")))};
        }
        if (place == QLatin1String("sign-in refusal")) {
            LoginWidget login;
            // Code 5 with the text as the message stands for a refusal from the service.
            login.loginResult(5, text);
            return {fromLabel(login.findChild<QLabel *>(QStringLiteral("label")))};
        }
        if (place == QLatin1String("update window")) {
            updateWidget window;
            // Index 0 fills the left label and index 1 the right one; both are returned.
            window.setLableText(text, 0);
            window.setLableText(text, 1);
            return {fromLabel(window.findChild<QLabel *>(QStringLiteral("label_left"))),
                    fromLabel(window.findChild<QLabel *>(QStringLiteral("label_right")))};
        }
        if (place == QLatin1String("message box")) {
            KivMessageBox box;
            box.setText(text);
            box.setDetailText(text);
            return {fromLabel(box.findChild<QLabel *>(QStringLiteral("textLabel"))),
                    fromLabel(box.findChild<QLabel *>(QStringLiteral("detailLabel")))};
        }
        if (place == QLatin1String("message box lines")) {
            KivMessageBox box;
            // Repeating the text eight times gives the box a long multi-line text, and every child
            // label of textLabel it produces is checked.
            box.setMultiLineText(text.repeated(8));
            const QList<QLabel *> lines = box.findChild<QLabel *>(QStringLiteral("textLabel"))->findChildren<QLabel *>();
            QList<Shown> shown;
            for (const QLabel *line : lines)
                shown << fromLabel(line);
            return shown;
        }
        if (place == QLatin1String("notice")) {
            QWidget owner;
            CSuspensionWidget notice(&owner);
            notice.showText(text, true);
            return {fromLabel(notice.findChild<QLabel *>(QStringLiteral("suspensionWidgetLabel")))};
        }
        if (place == QLatin1String("reconnect prompt")) {
            CPromptDialog prompt(nullptr);
            prompt.setText(text);
            QList<Shown> shown;
            // Only labels showing exactly the text count; if none do, the empty list fails the
            // isEmpty check in shownAsWritten.
            for (const QLabel *label : prompt.findChildren<QLabel *>()) {
                if (label->text() == text)
                    shown << fromLabel(label);
            }
            return shown;
        }
        if (place == QLatin1String("dialog title")) {
            QWidget window;
            KivTitleWidget title(&window);
            title.setTitle(text);
            return {fromLabel(title.findChild<QLabel *>(QStringLiteral("titleLabel")))};
        }
        if (place == QLatin1String("list entry tool tip")) {
            CCustomComboBox combo;
            combo.addItem(text);
            combo.show();
            // The slot is called by name, as hovering over the entry would; the combo is shown
            // first so the tool tip has somewhere to appear.
            QMetaObject::invokeMethod(&combo, "slotEntered", Q_ARG(QModelIndex, combo.model()->index(0, 0)));
            // A tool tip is always read as markup when it looks like it:
            // what counts is what it then reads.
            const Shown tip{readable({QToolTip::text(), Qt::AutoText}), Qt::PlainText};
            // Hidden again so the next row starts without a tool tip.
            QToolTip::hideText();
            return {tip};
        }
        // An unknown place gives an empty list, which the test reports as the text landing
        // nowhere.
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        // The engine singleton is created once here, before any widget that uses it is built.
        QVERIFY(CBroadcastEngine::instance());
        // The update window checks for updates as it is built; nothing answers here.
        qputenv("VELALIVE_UPDATE_URL", "http://127.0.0.1:1");
    }

    void shownAsWritten_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("text");

        // Thirteen places times two texts give 26 rows, each named after its place and text.
        const QStringList places{"room name in the title", "version file in the title", "user name in the status bar",
                                 "engine texts in the status bar", "version file in the login window",
                                 "sign-in refusal", "update window", "message box", "message box lines", "notice",
                                 "reconnect prompt", "dialog title", "list entry tool tip"};
        // No blanks: the version file loses them before it is shown.
        const QStringList texts{QStringLiteral("<b>T</b>"), QStringLiteral("<a\thref='x'>click</a><img\tsrc='/etc/hostname'>")};
        for (const QString &place : places) {
            QTest::newRow(qPrintable(place + QStringLiteral(", bold"))) << place << texts.at(0);
            QTest::newRow(qPrintable(place + QStringLiteral(", link and image"))) << place << texts.at(1);
        }
    }

    void shownAsWritten()
    {
        QFETCH(QString, place);
        QFETCH(QString, text);

        // Each Shown pairs a label's text with its format; the comparison below holds only when
        // reading it would not change it, that is, when it is plain or carries no markup.
        const QList<Shown> shown = feed(place, text);
        QVERIFY2(!shown.isEmpty(), "the text landed nowhere");
        QString all;
        for (const Shown &one : shown) {
            QCOMPARE(readable(one), one.text);
            // All readings are joined, so a text that was cut or spread over several labels is
            // still looked for as a whole.
            all += readable(one);
        }
        // A long text may be cut to fit, never turned into something else.
        QVERIFY2(all.contains(text.left(2)), qPrintable(all));
    }
};

QTEST_MAIN(tst_OutsideTexts)
#include "tst_OutsideTexts.moc"
