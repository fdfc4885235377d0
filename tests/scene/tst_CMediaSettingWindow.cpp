// Label: widget
#include "CMediaSettingWindow.h"

#include "CModalMessageBox.h"
#include "CSourceSettingController.h"
#include "CustomSlider.h"
#include "EngineCalls.h"
#include "KivFileDialog.h"
#include "KivMessageBox.h"
#include "TestDataDir.h"
#include "mediaPlayWidget.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace Ctl = VelaEngine2Control;
using namespace EngineCalls;

namespace {

const char *const kSource = "clips";

// Reads back the list the engine holds for the source as one string, its entries joined by '?', as
// prepareSource writes it.
QString playlistOf(const char *source = kSource)
{
    return QString::fromUtf8(engine()->getMediaPlaylist(source));
}

// Reads back the source's current file; the tests compare it with a path or with "disable", which
// the window sets when no file is loaded.
QString fileOf(const char *source = kSource)
{
    return QString::fromUtf8(engine()->getMediaFile(source));
}

// Empties the record of engine calls, so the checks after it see only the calls made from that
// point on.
void clearCalls()
{
    EngineCalls::clear();
}

void flushDeletes()
{
    // Runs the pending deleteLater() deletions now, so that rows the window dropped are gone
    // before the list is read and a closed window's children are freed before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The texts of the message boxes shown now, whatever loop they run in.
QStringList shownBoxes()
{
    QStringList texts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<KivMessageBox *>(widget);
        // Hidden boxes are skipped: a notice that was answered must no longer count as shown.
        if (!box || !box->isVisible())
            continue;
        QStringList lines;
        // Empty labels are left out, so the joined text holds only the lines the box actually
        // shows.
        for (QLabel *label : box->findChildren<QLabel *>())
            if (!label->text().isEmpty())
                lines << label->text();
        texts << lines.join(QLatin1Char('\n'));
    }
    return texts;
}

// Returns the first visible message box among the top-level widgets, or null when none is up; used
// to reach a notice's OK button.
KivMessageBox *shownBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<KivMessageBox *>(widget))
            if (box->isVisible())
                return box;
    return nullptr;
}

// A click as the presenter makes it: through the window system, which holds
// it back from a window that a modal one blocks.
void userClick(QWidget *widget)
{
    QWidget *top = widget->window();
    // The centre of the widget is mapped into its top-level window and the click goes to that
    // QWindow, so a modal block applies to it just as to a real click.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(top, widget->rect().center()));
}

} // namespace

// init() and cleanup() run around every test slot, and each _data slot gives its test one run per
// row.
class tst_CMediaSettingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void construction();
    void addFiles_data();
    void addFiles();
    void firstFileThenPlay();
    void questionMarkNamesAreRefused();
    void clearList();
    void deleteFile_data();
    void deleteFile();
    void listModeAtTheEnd_data();
    void listModeAtTheEnd();
    void singleModeStopsAndReplays();
    void progress_data();
    void progress();
    void seeking();
    void unplayableFileIsTold();
    void noticeLeavesTheWindowUsable_data();
    void noticeLeavesTheWindowUsable();
    void emptyEntryShowsAsMissing();
    void rowsAndBars_data();
    void rowsAndBars();
    void pictureSetting();
    void picturesLoad();
    void destruction_data();
    void destruction();
    void noEngineCallsAfterRelease();

private:
    // A real file in the test folder; empty files cannot be played.
    QString file(const QString &name, bool withContent = true);
    // The media source with its list, current file and play state.
    void prepareSource(const QStringList &list, const QString &current, bool playing);
    CMediaSettingWindow *open();
    QList<mediaPlayWidget *> rows() const;
    template <typename T>
    T *child(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }

    // Test folder where the media files are written; initTestCase fails if it cannot be made.
    TestDataDir m_data;
    // What the file dialog hook returns for the next dialog; an empty list acts as a cancelled
    // dialog, and nothing is added.
    QStringList m_answer;
    // Texts of the message boxes that went through the answer hook. A notice that stays on screen
    // without it is found with shownBoxes() instead.
    QStringList m_boxes;
    // The window that open() makes. cleanup() resets it before flushing deletions, so no window
    // outlives its test.
    std::unique_ptr<CMediaSettingWindow> m_window;
};

void tst_CMediaSettingWindow::initTestCase()
{
    QVERIFY(m_data.isValid());
    QVERIFY(CBroadcastEngine::instance());
    // Gives the engine one audio output device before any window asks for the list.
    Ctl::setAudioOutputDevices(engine(), {{"Speakers", "spk-1"}});
    // Positions in these tests are moved by the tests themselves with setMediaPosition, as
    // listModeAtTheEnd and progress do.
    Ctl::holdMediaClock(engine(), true);
    // Every file dialog, of whatever kind, title or filter, answers with m_answer without showing.
    KivFileDialog::setAnswerFunction(
        [this](KivFileDialog::Kind, const QString &, const QString &, const QString &) { return m_answer; });
    // Every box that runs through the hook is recorded by its non-empty label lines and answered
    // Ok at once, so no test waits on it.
    KivMessageBox::setAnswerFunction([this](KivMessageBox &box) {
        QStringList texts;
        for (QLabel *label : box.findChildren<QLabel *>())
            if (!label->text().isEmpty())
                texts << label->text();
        m_boxes << texts.join(QLatin1Char('\n'));
        return int(KivMessageBox::Ok);
    });
}

void tst_CMediaSettingWindow::init()
{
    // Each test starts in the live layout; rowsAndBars, pictureSetting and destruction switch to
    // the document layout themselves.
    setDocumentMode(false);
    resetScene();
    m_answer.clear();
    m_boxes.clear();
}

void tst_CMediaSettingWindow::cleanup()
{
    m_window.reset();
    flushDeletes();
}

QString tst_CMediaSettingWindow::file(const QString &name, bool withContent)
{
    const QString path = m_data.filePath(QStringLiteral("media/") + name);
    // The file always exists afterwards. Without content it is empty, which the window marks
    // "invalid file", as the unplayable b of listModeAtTheEnd shows.
    m_data.writeFile(QStringLiteral("media/") + name, withContent ? QByteArray("media") : QByteArray());
    return path;
}

void tst_CMediaSettingWindow::prepareSource(const QStringList &list, const QString &current, bool playing)
{
    // The playlist is set before the current file. The play flag is stored inverted: true reads as
    // paused, so a playing source gets false.
    engine()->addSource(kSource, Vela::SourceMedia);
    engine()->setMediaPlaylist(kSource, list.join('?').toUtf8().constData());
    engine()->setMediaPlayState(kSource, !playing);
    engine()->setMediaFile(kSource, current.toUtf8().constData());
}

CMediaSettingWindow *tst_CMediaSettingWindow::open()
{
    // No parent, so the window is top level; it is owned by m_window.
    m_window = std::make_unique<CMediaSettingWindow>(nullptr, QString::fromUtf8(kSource));
    // Every test opens the window with this same call; it does not show the window, and deleteFile
    // checks that it stays hidden.
    m_window->showSourceProperties(2, QString::fromUtf8(kSource));
    return m_window.get();
}

QList<mediaPlayWidget *> tst_CMediaSettingWindow::rows() const
{
    // Deletions are flushed first, so rows removed by a delete or a clear do not linger in the
    // count.
    flushDeletes();
    QList<mediaPlayWidget *> found;
    auto *list = child<QListWidget>("listWidget");
    for (int i = 0; i < list->count(); ++i)
        found << qobject_cast<mediaPlayWidget *>(list->itemWidget(list->item(i)));
    return found;
}

void tst_CMediaSettingWindow::construction()
{
    engine()->addSource(kSource, Vela::SourceMedia);
    // The source starts in the looping mode, so the call below proves that the constructor resets
    // it.
    engine()->setMediaPlayMode(kSource, true);
    // Cleared before the window is made, so the record holds only the constructor's calls.
    clearCalls();
    m_window = std::make_unique<CMediaSettingWindow>(nullptr, QString::fromUtf8(kSource));
    // Whatever the source had, the window starts in list mode.
    QCOMPARE(named("setMediaPlayMode"), QStringList{"clips,false"});
    QVERIFY(child<QToolButton>("toolButton_mode")->styleSheet().contains("media_recycle_nor.png"));
    QVERIFY(child<QCheckBox>("checkBox_isSave")->isHidden());
    QCOMPARE(m_window->objectName(), QStringLiteral("setting"));

    // Each press moves to the next mode; only the single-file loop repeats.
    QStringList words;
    // Three presses cycle through all three modes back to the first; the regular expression takes
    // the word between "settings/" and "_nor" from the button's style.
    for (int i = 0; i < 3; ++i) {
        child<QToolButton>("toolButton_mode")->click();
        const QString style = child<QToolButton>("toolButton_mode")->styleSheet();
        words << QRegularExpression(QStringLiteral("settings/(\\w+)_nor")).match(style).captured(1);
    }
    QCOMPARE(words, QStringList({"single", "single_recycle", "media_recycle"}));
    // One call from the constructor, then one per press; true only for single_recycle, the third
    // entry.
    QCOMPARE(named("setMediaPlayMode"), QStringList({"clips,false", "clips,false", "clips,true", "clips,false"}));
}

void tst_CMediaSettingWindow::addFiles_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("result");

    // A chosen file already in the list adds nothing; the test then expects no engine call at all.
    QTest::newRow("one listed file") << QStringList{"a", "b"} << QStringList{"a"} << QStringList{"a", "b"};
    // Duplicates go and new files are appended in their first-seen order: a, then c and b from c,
    // a, b, c.
    QTest::newRow("several with duplicates") << QStringList{"a"} << QStringList{"c", "a", "b", "c"}
                                             << QStringList{"a", "c", "b"};
    // An empty answer is a cancelled dialog: the list stays as it was.
    QTest::newRow("nothing chosen") << QStringList{"a"} << QStringList() << QStringList{"a"};
}

void tst_CMediaSettingWindow::addFiles()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, result);

    auto paths = [this](const QStringList &names) {
        QStringList out;
        for (const QString &name : names)
            out << file(name + ".mp4");
        return out;
    };
    // The source plays the first listed file, which the window must keep as current after the add.
    prepareSource(paths(listed), paths(listed).first(), true);
    open();
    clearCalls();
    m_answer = paths(chosen);
    child<QRadioButton>("toolButton_add")->click();

    QCOMPARE(playlistOf(), paths(result).join('?'));
    // An unchanged list must leave the engine untouched.
    if (result == listed) {
        QVERIFY(all().isEmpty());
        return;
    }
    // The whole list goes over, the current file stays as it was.
    QCOMPARE(only({"setMediaPlayState", "setMediaPlaylist", "setMediaFile"}),
             QStringList({"setMediaPlayState(clips,false)", "setMediaPlaylist(clips," + paths(result).join('?') + ")",
                          "setMediaFile(clips," + paths(listed).first() + ")"}));
    // One row per entry of the new list, in the list's order.
    QCOMPARE(rows().size(), result.size());
    QCOMPARE(rows().first()->filePath(), paths(result).first());
}

void tst_CMediaSettingWindow::firstFileThenPlay()
{
    // No prepareSource here: the window creates the source itself, with an empty list.
    open();
    QVERIFY(m_window->controller()->isSourceCreated());
    // Play stays disabled while the list is empty.
    QVERIFY(!child<QToolButton>("toolButton_play")->isEnabled());
    clearCalls();
    const QString a = file("a.mp4");
    m_answer = QStringList{a};
    // The button of the empty list's hint adds files just as the add button does.
    child<QPushButton>("addForEmptyBtn")->click();

    // Unloaded, then the current file, which a new source does not have yet.
    QCOMPARE(only({"setMediaPlayState", "setMediaPlaylist", "setMediaFile"}),
             QStringList({"setMediaPlayState(clips,true)", "setMediaPlaylist(clips," + a + ")",
                          "setMediaFile(clips,disable)", "setMediaFile(clips,disable)"}));
    QCOMPARE(rows().size(), 1);
    QVERIFY(child<QToolButton>("toolButton_play")->isEnabled());
    QVERIFY(!child<QListWidget>("listWidget")->isHidden());
    QVERIFY(child<QFrame>("listEmptyHint")->isHidden());

    // Play takes the first entry.
    clearCalls();
    // The play button is only enabled once a file is listed.
    child<QToolButton>("toolButton_play")->click();
    QCOMPARE(fileOf(), a);
    // false means playing, since the flag reads as paused.
    QVERIFY(!engine()->getMediaPlayState(kSource));
    QVERIFY(child<QToolButton>("toolButton_play")->styleSheet().contains("media_stop_nor.png"));
    // The playing row's label is drawn in the highlight colour.
    QCOMPARE(rows().first()->findChild<QLabel *>("label")->styleSheet().contains("#1c7fd3"), true);
}

void tst_CMediaSettingWindow::questionMarkNamesAreRefused()
{
    // The list is kept as one string split at '?', so a name holding '?' cannot be listed.
    const QString odd = file("what?.mp4");
    const QString plain = file("plain.mp4");
    QVERIFY(QFile::exists(odd));
    open();
    m_answer = QStringList{odd, plain};
    child<QRadioButton>("toolButton_add")->click();

    // One box names the refused file; the plain file chosen with it is still added.
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains(QStringLiteral("what?.mp4")), qPrintable(m_boxes.first()));
    QCOMPARE(playlistOf(), plain);

    // Nothing else chosen: only the box.
    m_boxes.clear();
    // When only the refused file is chosen, the box appears but the list is not sent.
    m_answer = QStringList{odd};
    clearCalls();
    child<QRadioButton>("toolButton_add")->click();
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(named("setMediaPlaylist").isEmpty());
}

void tst_CMediaSettingWindow::clearList()
{
    const QString a = file("a.mp4");
    const QString b = file("b.mp4");
    prepareSource({a, b}, a, true);
    open();
    QVERIFY(child<QToolButton>("toolButton_play")->isEnabled());
    clearCalls();
    child<QRadioButton>("toolButton_clear")->click();

    // Clearing pauses, empties the list, unloads the file and clears the picture of the "meida"
    // source, in that order.
    QCOMPARE(only({"setMediaPlayState", "setMediaPlaylist", "setMediaFile", "setMediaPicture"}),
             QStringList({"setMediaPlayState(clips,true)", "setMediaPlaylist(clips,)", "setMediaFile(clips,disable)",
                          "setMediaPicture(meida,disable)"}));
    QCOMPARE(playlistOf(), QString());
    // With the list empty, its hint shows and the play, mode and progress controls are disabled.
    QVERIFY(child<QListWidget>("listWidget")->isHidden());
    QVERIFY(!child<QFrame>("listEmptyHint")->isHidden());
    QVERIFY(!child<QToolButton>("toolButton_play")->isEnabled());
    QVERIFY(!child<QToolButton>("toolButton_mode")->isEnabled());
    QVERIFY(!child<CustomSlider>("horizontalSlider_playProcess")->isEnabled());
}

void tst_CMediaSettingWindow::deleteFile_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<bool>("pausedAfter");

    // Deleting the current last file wraps to the first, a, and leaves it paused.
    QTest::newRow("current, last of three") << QStringList{"a", "b", "c"} << "c" << "c" << QStringList{"a", "b"} << "a"
                                            << true;
    // Deleting the current first file moves on to the next, b, also paused.
    QTest::newRow("current, first of three") << QStringList{"a", "b", "c"} << "a" << "a" << QStringList{"b", "c"}
                                             << "b" << true;
    // Deleting another file keeps the current file playing.
    QTest::newRow("another file") << QStringList{"a", "b", "c"} << "c" << "a" << QStringList{"b", "c"} << "c" << false;
    // Deleting the only file leaves "disable" as current, and the flag reads false.
    QTest::newRow("the only file") << QStringList{"a"} << "a" << "a" << QStringList() << "disable" << false;
}

void tst_CMediaSettingWindow::deleteFile()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, current);
    QFETCH(QString, deleted);
    QFETCH(QStringList, remaining);
    QFETCH(QString, currentAfter);
    QFETCH(bool, pausedAfter);

    // "disable" is not a file name, so it is passed through as it is rather than written to the
    // folder.
    auto path = [this](const QString &name) { return name == "disable" ? name : file(name + ".mp4"); };
    QStringList paths;
    for (const QString &name : listed)
        paths << path(name);
    prepareSource(paths, path(current), true);
    open();
    // Deleting works on a window that was never shown.
    QVERIFY(m_window->isHidden());

    // Rows follow the list's order, so the index of the name in listed picks its row.
    mediaPlayWidget *row = rows().at(listed.indexOf(deleted));
    row->findChild<QToolButton *>("toolButton_delete")->click();

    QStringList remainingPaths;
    for (const QString &name : remaining)
        remainingPaths << path(name);
    QCOMPARE(playlistOf(), remainingPaths.join('?'));
    QCOMPARE(fileOf(), path(currentAfter));
    QCOMPARE(engine()->getMediaPlayState(kSource), pausedAfter);
    QCOMPARE(rows().size(), remaining.size());
    // The empty-list hint shows only once no row remains.
    QCOMPARE(child<QFrame>("listEmptyHint")->isHidden(), !remaining.isEmpty());
}

void tst_CMediaSettingWindow::listModeAtTheEnd_data()
{
    QTest::addColumn<bool>("bPlayable");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("endReadsPaused");

    // a is missing in all cases. On libobs a file that ended reads as paused.
    QTest::newRow("next playable file") << true << "b" << false;
    // b is an empty file here, so the list skips it to c.
    QTest::newRow("nothing else plays") << false << "c" << false;
    // The last two rows repeat the first two with the paused flag set at the end, as libobs reads
    // it.
    QTest::newRow("ended file reads paused") << true << "b" << true;
    QTest::newRow("ended file reads paused, plays again") << false << "c" << true;
}

void tst_CMediaSettingWindow::listModeAtTheEnd()
{
    QFETCH(bool, bPlayable);
    QFETCH(QString, next);
    QFETCH(bool, endReadsPaused);

    // This path is never written, so row 0 reports a missing file.
    const QString a = m_data.filePath(QStringLiteral("media/missing.mp4"));
    const QString b = file("b.mp4", bPlayable);
    const QString c = file("c.mp4");
    // c, the last entry, is current, so its end wraps to the start: a is skipped as missing, then
    // b is played, or c again when b cannot be played.
    prepareSource({a, b, c}, c, true);
    Ctl::setMediaPosition(engine(), kSource, 30000);
    open();
    QCOMPARE(rows().at(0)->findChild<QLabel *>("fileInvalidLabel")->text(), QStringLiteral("file not exists"));
    QCOMPARE(rows().at(1)->findChild<QLabel *>("fileInvalidLabel")->text(),
             bPlayable ? QString() : QStringLiteral("invalid file"));

    clearCalls();
    // 60000 ends the file here, as in singleModeStopsAndReplays.
    Ctl::setMediaPosition(engine(), kSource, 60000);
    if (endReadsPaused)
        engine()->setMediaPlayState(kSource, true);
    const QString expected = next == "b" ? b : c;
    // The first file set after the end is b when b can play; otherwise it is "disable", before c
    // is loaded again.
    QTRY_COMPARE(named("setMediaFile").value(0), QStringLiteral("clips,") + (next == "b" ? b : "disable"));
    QTRY_COMPARE(fileOf(), expected);
    // The next file starts from 0 and plays, and the list itself is not changed.
    QCOMPARE(engine()->getMediaPosition(kSource), 0);
    QVERIFY(!engine()->getMediaPlayState(kSource));
    QCOMPARE(playlistOf(), QStringList({a, b, c}).join('?'));
    // The row of the new current file takes the current-row background.
    QTRY_VERIFY(rows().at(next == "b" ? 1 : 2)->styleSheet().contains("#eef9fd"));
}

void tst_CMediaSettingWindow::singleModeStopsAndReplays()
{
    const QString a = file("a.mp4");
    const QString b = file("b.mp4");
    prepareSource({a, b}, a, true);
    open();
    // From the list mode the constructor sets, one press gives the single-file mode (see
    // construction).
    child<QToolButton>("toolButton_mode")->click();
    Ctl::setMediaPosition(engine(), kSource, 60000);

    // The end of the file stops the window.
    QTRY_COMPARE(fileOf(), QStringLiteral("disable"));
    QVERIFY(child<QToolButton>("toolButton_play")->styleSheet().contains("media_play_nor.png"));
    QTRY_VERIFY(engine()->getMediaPlayState(kSource));

    // Play loads the file again and plays it from its beginning.
    clearCalls();
    child<QToolButton>("toolButton_play")->click();
    // Play first unloads and then reloads the same file, which restarts it from 0.
    QCOMPARE(named("setMediaFile").mid(0, 2), QStringList({"clips,disable", "clips," + a}));
    QCOMPARE(fileOf(), a);
    QCOMPARE(engine()->getMediaPosition(kSource), 0);
    QVERIFY(!engine()->getMediaPlayState(kSource));
    QVERIFY(child<QToolButton>("toolButton_play")->styleSheet().contains("media_stop_nor.png"));
}

void tst_CMediaSettingWindow::progress_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("total");

    // Times show as minutes:seconds: 50 s as 00:50 and 200 s as 03:20.
    QTest::newRow("50 s of 200 s") << qint64(200000) << qint64(50000) << 25 << "00:50" << "03:20";
    // 23400 x 100000 is past the 32-bit range.
    QTest::newRow("6 h 30 min of 7 h") << qint64(25200000) << qint64(23400000) << 92 << "390:00" << "420:00";
}

void tst_CMediaSettingWindow::progress()
{
    QFETCH(qint64, duration);
    QFETCH(qint64, position);
    QFETCH(int, value);
    QFETCH(QString, current);
    QFETCH(QString, total);

    const QString a = file("long.mp4");
    // The length is set for the file path before the source loads it, so the window reads it from
    // the engine.
    Ctl::setMediaDuration(engine(), a.toStdString(), duration);
    prepareSource({a}, a, true);
    Ctl::setMediaPosition(engine(), kSource, position);
    open();
    auto *slider = child<CustomSlider>("horizontalSlider_playProcess");
    // The window fills the slider some time after opening, so the value is awaited rather than
    // read at once.
    QTRY_COMPARE(slider->value(), value);
    QCOMPARE(child<QLabel>("lcdNumber_curTime")->text(), current);
    QCOMPARE(child<QLabel>("lcdNumber_totalTime")->text(), total);
}

void tst_CMediaSettingWindow::unplayableFileIsTold()
{
    // The engine has no length for the file: it could not open or decode it.
    const QString a = file("broken.mp4");
    // Never written, so the second entry is missing as well as without a length.
    const QString gone = m_data.filePath(QStringLiteral("media/gone.mp4"));
    Ctl::setMediaDuration(engine(), a.toStdString(), 0);
    Ctl::setMediaDuration(engine(), gone.toStdString(), 0);
    prepareSource({a, gone}, a, true);
    open();
    // Only the current file is told at first, although neither entry can be played.
    QTRY_COMPARE(shownBoxes().size(), 1);
    // The long path may be wrapped.
    const QString told = shownBoxes().first();
    // With an empty %1, the translated text gives just its fixed part to search for.
    QVERIFY2(told.contains(QObject::tr("This file cannot be played:\n%1").arg(QString()))
                 && told.contains(QStringLiteral("broken.mp4")),
             qPrintable(told));
    // The unplayable current file leaves the source paused.
    QVERIFY(engine()->getMediaPlayState(kSource));
    QCOMPARE(rows().first()->findChild<QLabel *>("fileInvalidLabel")->text(), QObject::tr("invalid file"));
    // Told once, not at every refresh.
    QTest::qWait(1000);
    QCOMPARE(shownBoxes().size(), 1);
    // The notice stays on screen without going through the answer hook.
    QVERIFY(m_boxes.isEmpty());

    // Once per file: the presenter goes to another file that cannot be
    // played, and back.
    QTest::mouseClick(shownBox()->findChild<QPushButton *>("okButton"), Qt::LeftButton);
    QTRY_VERIFY(shownBoxes().isEmpty());
    // A double click on a row makes its file current, and that file is then told in turn.
    QTest::mouseDClick(rows().at(1), Qt::LeftButton);
    QTRY_COMPARE(shownBoxes().size(), 1);
    // Line breaks are removed before the path is searched for, since a long path may be wrapped.
    QVERIFY2(QString(shownBoxes().first()).remove(QLatin1Char('\n')).contains(gone), qPrintable(shownBoxes().first()));
    QCOMPARE(rows().at(1)->findChild<QLabel *>("fileInvalidLabel")->text(), QObject::tr("file not exists"));
    QTest::mouseClick(shownBox()->findChild<QPushButton *>("okButton"), Qt::LeftButton);
    QTRY_VERIFY(shownBoxes().isEmpty());
    // Going back to the first file: it was told already, so no notice may come again.
    QTest::mouseDClick(rows().first(), Qt::LeftButton);
    QTRY_COMPARE(fileOf(), a);
    QTest::qWait(1000);
    QVERIFY2(shownBoxes().isEmpty(), qPrintable(shownBoxes().join(QLatin1Char('\n'))));
    QVERIFY(m_boxes.isEmpty());
}

void tst_CMediaSettingWindow::noticeLeavesTheWindowUsable_data()
{
    QTest::addColumn<bool>("answered");

    QTest::newRow("notice answered, then the window closed") << true;
    QTest::newRow("window closed with the notice up") << false;
}

void tst_CMediaSettingWindow::noticeLeavesTheWindowUsable()
{
    // The program runs the window modally in its overlay. While the notice
    // of an unplayable file is up, the window answers the presenter's
    // clicks, the notice takes its own, and it goes with the window: none
    // stays above the main window for the next question (going live).
    QFETCH(bool, answered);

    const QString a = file("broken.mp4");
    Ctl::setMediaDuration(engine(), a.toStdString(), 0);
    prepareSource({a, file("b.mp4")}, a, true);
    // Room on the screen beside the window, as a main window larger than it leaves.
    QWidget mainWindow;
    // A main window larger than the media window, so the notice has room beside it.
    mainWindow.setGeometry(QRect(QPoint(), QSize(640, 560)));
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    auto *overlay = new CModalMessageBox(&mainWindow);
    // As the program does it: the window is the overlay's dialog and a child of it, so QPointer
    // sees it deleted with the overlay.
    QPointer<CMediaSettingWindow> window = new CMediaSettingWindow(overlay, QString::fromUtf8(kSource));
    QVERIFY(overlay->setDialog(window));
    window->showSourceProperties(2, QString::fromUtf8(kSource));

    // The checks run after exec() returns; inside the timer lambda a failing QVERIFY would only
    // leave the lambda, so results are only recorded there.
    QPointer<KivMessageBox> notice;
    bool found = false;
    bool onTop = true;
    QStringList covered;
    QString listAfterClear = QStringLiteral("not cleared");
    bool noticeHidden = false;
    // A zero-delay timer runs once overlay->exec() has started its loop, which is where the
    // program shows the window.
    QTimer::singleShot(0, window, [&] {
        // Waits up to 5 s for the notice of the unplayable current file.
        found = QTest::qWaitFor([&] { return (notice = shownBox()) != nullptr; }, 5000);
        if (found) {
            onTop = notice->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            const QRect noticeArea = notice->frameGeometry();
            // Each listed control whose global rectangle meets the notice's frame counts as
            // covered.
            for (const char *name : {"closeBtn", "toolButton_play", "toolButton_clear", "listWidget"}) {
                auto *control = window->findChild<QWidget *>(QLatin1String(name));
                if (noticeArea.intersects(QRect(control->mapToGlobal(QPoint()), control->size())))
                    covered << QLatin1String(name);
            }
            // Clicked through the window system: while the notice is up, the clear must still
            // reach the window, which listAfterClear checks.
            userClick(window->findChild<QRadioButton *>("toolButton_clear"));
            listAfterClear = playlistOf();
            if (answered) {
                userClick(notice->findChild<QPushButton *>("okButton"));
                // The notice may already be deleted after OK, so a null pointer counts as hidden
                // too.
                noticeHidden = notice.isNull() || notice->isHidden();
            }
        }
        // Closed whatever was found, so that the test goes on.
        userClick(window->findChild<QPushButton *>("closeBtn"));
        // If the close click was held back, reject() still ends overlay->exec().
        if (window && window->isVisible())
            window->reject();
    });
    // Closing the window ends the overlay's loop with result 0.
    QCOMPARE(overlay->exec(), 0);
    flushDeletes();
    // A box run in a loop of its own held the window until it was answered.
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
    QVERIFY(found);
    QVERIFY(!onTop);
    QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QLatin1Char(' '))));
    QCOMPARE(listAfterClear, QString());
    QCOMPARE(noticeHidden, answered);
    // Whether answered or not, no notice may outlive the window.
    QVERIFY(shownBoxes().isEmpty());
    delete overlay;
}

void tst_CMediaSettingWindow::seeking()
{
    const QString a = file("a.mp4");
    Ctl::setMediaDuration(engine(), a.toStdString(), 200000);
    prepareSource({a}, a, true);
    Ctl::setMediaPosition(engine(), kSource, 10000);
    open();
    auto *slider = child<CustomSlider>("horizontalSlider_playProcess");
    // The total time shows once the window has read the length, before the slider is moved.
    QTRY_COMPARE(child<QLabel>("lcdNumber_totalTime")->text(), QStringLiteral("03:20"));

    // Released at 33 of 99: 200 x 33 / 99 seconds.
    clearCalls();
    // A drag done by hand: down, moved to 33, released; the seek is sent at the release only.
    slider->setSliderDown(true);
    slider->setSliderPosition(33);
    slider->setSliderDown(false);
    QCOMPARE(named("seekMedia").size(), 1);
    QCOMPARE(named("seekMedia").first().section(',', 0, 0), QStringLiteral("clips"));
    // The call record keeps six digits.
    QCOMPARE(named("seekMedia").first().section(',', 1), QStringLiteral("66.6667"));
    QCOMPARE(engine()->getMediaPosition(kSource), 66);

    // A press jumps to the pressed point and seeks there at once.
    clearCalls();
    // A press at a quarter of the width, left of 33 on a range of 99.
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() / 4, slider->height() / 2));
    QVERIFY(slider->value() < 33);
    QCOMPARE(named("seekMedia").size(), 1);
    // The seek target in seconds matches the value the slider jumped to, 200 × value / 99.
    QVERIFY(qAbs(named("seekMedia").first().section(',', 1).toDouble() - 200.0 * slider->value() / 99) < 0.001);
    // Released so that the slider is not left pressed.
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() / 4, slider->height() / 2));
}

void tst_CMediaSettingWindow::emptyEntryShowsAsMissing()
{
    const QString a = file("a.mp4");
    const QString b = file("b.mp4");
    engine()->addSource(kSource, Vela::SourceMedia);
    // Two '?' in a row give an empty middle entry, so three rows are shown.
    engine()->setMediaPlaylist(kSource, (a + "??" + b).toUtf8().constData());
    open();
    QCOMPARE(rows().size(), 3);
    QCOMPARE(rows().at(1)->filePath(), QString());
    QCOMPARE(rows().at(1)->findChild<QLabel *>("fileInvalidLabel")->text(), QStringLiteral("file not exists"));
    // The entry after the empty one is still read as a valid file.
    QCOMPARE(rows().at(2)->findChild<QLabel *>("fileInvalidLabel")->text(), QString());
}

void tst_CMediaSettingWindow::rowsAndBars_data()
{
    QTest::addColumn<bool>("documentMode");
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<bool>("bar");
    QTest::addColumn<bool>("pictureButton");

    // The bottom bar shows only in the live layout with an empty list.
    QTest::newRow("live, empty list") << false << false << true << false;
    QTest::newRow("live, files") << false << true << false << false;
    QTest::newRow("document, empty list") << true << false << false << false;
    // Only in the document layout with files does the audio row offer a picture button.
    QTest::newRow("document, files") << true << true << false << true;
}

void tst_CMediaSettingWindow::rowsAndBars()
{
    QFETCH(bool, documentMode);
    QFETCH(bool, withFiles);
    QFETCH(bool, bar);
    QFETCH(bool, pictureButton);

    setDocumentMode(documentMode);
    // The upper-case MP3 extension still counts as audio; no current file is set.
    if (withFiles)
        prepareSource({file("song.MP3"), file("clip.mp4")}, QString(), false);
    open();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(!child<QFrame>("frame_bottom")->isHidden(), bar);
    if (!withFiles)
        return;
    // Only an audio file in a document layout offers a picture.
    for (mediaPlayWidget *row : rows()) {
        // Each row gets an Enter event before its picture button is checked.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(row, &enter);
    }
    QCOMPARE(!rows().at(0)->findChild<QToolButton *>("toolButton_picture_setting")->isHidden(), pictureButton);
    // The video row never offers the picture button.
    QVERIFY(rows().at(1)->findChild<QToolButton *>("toolButton_picture_setting")->isHidden());
}

void tst_CMediaSettingWindow::pictureSetting()
{
    setDocumentMode(true);
    const QString picture = file("cover.png");
    prepareSource({file("song.mp3")}, QString(), false);
    open();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    clearCalls();
    m_answer = QStringList{picture};
    rows().first()->findChild<QToolButton *>("toolButton_picture_setting")->click();
    // Set on the document layouts' media source, whatever this window edits.
    QCOMPARE(named("setMediaPicture"), QStringList{"meida," + picture});
    // A cancelled dialog sets no picture, so the call count stays at one.
    m_answer.clear();
    rows().first()->findChild<QToolButton *>("toolButton_picture_setting")->click();
    QCOMPARE(named("setMediaPicture").size(), 1);
}

void tst_CMediaSettingWindow::picturesLoad()
{
    // Every picture the window's and its rows' styles name, in each state.
    prepareSource({file("a.mp4")}, QString(), false);
    open();
    QString styles;
    // Styles of all child widgets as they stand in the current state.
    for (QWidget *widget : m_window->findChildren<QWidget *>())
        styles += widget->styleSheet();
    // Every state of the play and mode icons is named as well, since one state shows only some of
    // them: 5 words × 3 looks is 15 paths.
    for (const char *word : {"media_play", "media_stop", "single", "single_recycle", "media_recycle"})
        for (const char *look : {"nor", "hov", "disabled"})
            styles += QStringLiteral("url(:/settings/Resources/settings/%1_%2.png)").arg(word, look);
    QSet<QString> paths;
    // Takes the text inside each url(...) and trims it; the set drops duplicates.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("url\\(([^)]+)\\)")).globalMatch(styles);
    while (it.hasNext())
        paths.insert(it.next().captured(1).trimmed());
    // At least 27 distinct pictures, the 15 above included.
    QVERIFY(paths.size() >= 27);
    for (const QString &path : paths)
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
}

void tst_CMediaSettingWindow::destruction_data()
{
    QTest::addColumn<bool>("documentMode");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<bool>("keptWhileOpen");
    QTest::addColumn<bool>("kept");

    // Close alone returns 0; the source stays while the overlay lives and goes with it.
    QTest::newRow("close button") << false << QStringList{"closeBtn"} << QList<int>{0} << true << false;
    // After ok returns 1, a later close keeps the source for good.
    QTest::newRow("ok, then close button") << false << QStringList{"pushButton_ok", "closeBtn"} << QList<int>{1, 0}
                                           << true << true;
    // Cancel removes the new source at once.
    QTest::newRow("cancel") << false << QStringList{"pushButton_cancel"} << QList<int>{0} << false << false;
    QTest::newRow("ok, then cancel") << false << QStringList{"pushButton_ok", "pushButton_cancel"}
                                     << QList<int>{1, 0} << true << true;
    // In the document layout, closing keeps the source.
    QTest::newRow("document layout, close button") << true << QStringList{"closeBtn"} << QList<int>{0} << true
                                                   << true;
}

void tst_CMediaSettingWindow::destruction()
{
    QFETCH(bool, documentMode);
    QFETCH(QStringList, presses);
    QFETCH(QList<int>, results);
    QFETCH(bool, keptWhileOpen);
    QFETCH(bool, kept);

    setDocumentMode(documentMode);
    QWidget mainWindow;
    mainWindow.resize(900, 600);
    mainWindow.show();
    auto *overlay = new CModalMessageBox(&mainWindow);
    QPointer<CMediaSettingWindow> window = new CMediaSettingWindow(overlay, QString::fromUtf8(kSource));
    QVERIFY(overlay->setDialog(window));
    window->showSourceProperties(2, QString::fromUtf8(kSource));
    // Opening the window created the source in the engine.
    QVERIFY(engine()->hasSource(kSource));

    for (int i = 0; i < presses.size(); ++i) {
        const QString button = presses.at(i);
        // The click runs inside exec()'s loop; button and window are captured by reference and are
        // still alive while exec() runs.
        QTimer::singleShot(0, window, [&] { window->findChild<QPushButton *>(button)->click(); });
        // The result of each exec() is compared with its row: 1 for ok, 0 otherwise.
        QCOMPARE(overlay->exec(), results.at(i));
    }
    QCOMPARE(engine()->hasSource(kSource), keptWhileOpen);

    // Only a window never accepted takes its new source with it.
    delete overlay;
    // The window is a child of the overlay and goes with it.
    QVERIFY(window.isNull());
    QCOMPARE(engine()->hasSource(kSource), kept);
}

void tst_CMediaSettingWindow::noEngineCallsAfterRelease()
{
    // A kept window whose poll still runs when the engine goes.
    const QString a = file("a.mp4");
    prepareSource({a}, a, true);
    open();
    m_window->show();
    // The controller is held past the window, so both live on after the engine is released.
    auto controller = m_window->controller();
    CBroadcastEngine::releaseEngine();
    QVERIFY(!CBroadcastEngine::engine());
    // Half a second for the window's poll to run with no engine; the test checks only that these
    // steps finish without a crash.
    QTest::qWait(500);
    m_window.reset();
    controller.reset();
}

QTEST_MAIN(tst_CMediaSettingWindow)
#include "tst_CMediaSettingWindow.moc"
