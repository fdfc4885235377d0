// Label: widget
#include "mediaPlayWidget.h"

#include <QEvent>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

namespace {

// Sends a synthetic Enter or Leave event synchronously, which is what drives the row's hover-only
// buttons.
void hover(QWidget &widget, bool inside)
{
    QEvent event(inside ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

// Finds a named descendant of type T and returns null when none matches.
template <typename T>
T *child(const QWidget &row, const char *name)
{
    return row.findChild<T *>(QLatin1String(name));
}

} // namespace

class tst_mediaPlayWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void looks_data();
    void looks();
    void buttons_data();
    void buttons();
    void fileName_data();
    void fileName();
    void actions_data();
    void actions();
};

void tst_mediaPlayWidget::initTestCase()
{
    // A freshly built row is 340x28 and has an empty path until setData is called.
    mediaPlayWidget row;
    QCOMPARE(row.size(), QSize(340, 28));
    QVERIFY(row.filePath().isEmpty());
}

void tst_mediaPlayWidget::looks_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("hint");

    // Row colours alternate by index parity, with odd indexes white and even ones #f9f9f9,
    // whatever the state is. Missing and invalid rows also get grey text and a hint, and a current
    // row (state 3) overrides the parity colour with #eef9fd.
    QTest::newRow("first row") << 0 << 1 << "#ffffff" << "#333333" << "";
    QTest::newRow("second row") << 0 << 2 << "#f9f9f9" << "#333333" << "";
    QTest::newRow("third row") << 0 << 3 << "#ffffff" << "#333333" << "";
    QTest::newRow("missing, fourth") << 1 << 4 << "#f9f9f9" << "#999999" << "file not exists";
    QTest::newRow("invalid, fifth") << 2 << 5 << "#ffffff" << "#999999" << "invalid file";
    QTest::newRow("current, second") << 3 << 2 << "#eef9fd" << "#1c7fd3" << "";
    QTest::newRow("current, first") << 3 << 1 << "#eef9fd" << "#1c7fd3" << "";
}

void tst_mediaPlayWidget::looks()
{
    QFETCH(int, state);
    QFETCH(int, index);
    QFETCH(QString, background);
    QFETCH(QString, color);
    QFETCH(QString, hint);

    QWidget list;
    // The dark parent background means a row that failed to paint its own style sheet would show
    // the parent's colour at the sampled pixel.
    list.setStyleSheet(QStringLiteral("background:#000080;"));
    auto *row = new mediaPlayWidget(&list);
    row->setData(QStringLiteral("/media/a.mp4"), index, state, true);
    QCOMPARE(row->styleSheet(), QStringLiteral("QWidget{ background:%1; }").arg(background));
    QVERIFY2(child<QLabel>(*row, "label")->styleSheet().contains("color:" + color), qPrintable(color));
    auto *hintLabel = child<QLabel>(*row, "fileInvalidLabel");
    QCOMPARE(hintLabel->text(), hint);
    // The hint label must be hidden exactly when the expected hint is empty.
    QCOMPARE(hintLabel->isHidden(), hint.isEmpty());

    // Painted in a list, the row shows the background of its style sheet.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(row->grab().toImage().pixelColor(2, 2).name(), background);
}

void tst_mediaPlayWidget::buttons_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("noPictureSetting");
    QTest::addColumn<QString>("shown");

    // The buttons show only while hovered. A current row drops play, passing false for
    // noPictureSetting adds the picture button, and missing or invalid rows show no buttons even
    // on hover.
    QTest::newRow("normal") << 0 << true << "play delete";
    QTest::newRow("normal, audio in a document layout") << 0 << false << "picture play delete";
    QTest::newRow("current") << 3 << true << "delete";
    QTest::newRow("current, audio in a document layout") << 3 << false << "picture delete";
    QTest::newRow("missing") << 1 << false << "";
    QTest::newRow("invalid") << 2 << false << "";
}

void tst_mediaPlayWidget::buttons()
{
    QFETCH(int, state);
    QFETCH(bool, noPictureSetting);
    QFETCH(QString, shown);

    mediaPlayWidget row;
    row.setData(QStringLiteral("/media/a.mp3"), 1, state, noPictureSetting);
    // Lists the visible buttons space-joined in the fixed order picture, play, delete, so the
    // result matches the shown column word for word.
    auto visible = [&row] {
        QStringList names;
        if (!child<QToolButton>(row, "toolButton_picture_setting")->isHidden())
            names << "picture";
        if (!child<QToolButton>(row, "toolButton_play")->isHidden())
            names << "play";
        if (!child<QToolButton>(row, "toolButton_delete")->isHidden())
            names << "delete";
        return names.join(' ');
    };
    QCOMPARE(visible(), QString());
    hover(row, true);
    QCOMPARE(visible(), shown);
    hover(row, false);
    QCOMPARE(visible(), QString());
}

void tst_mediaPlayWidget::fileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("elided");

    QTest::newRow("short") << "/home/t/视频/课程.mp4" << u8"课程.mp4" << false;
    // The 80-character name is expected to exceed the label's width and be elided.
    QTest::newRow("long") << "/media/" + QString(80, 'w') + ".mp4" << QString(80, 'w') + ".mp4" << true;
    // Backslashes are not treated as separators here, so the whole string is expected as the name.
    QTest::newRow("backslashes") << "C:\\media\\a.mp4" << "C:\\media\\a.mp4" << false;
    QTest::newRow("markup") << "/media/<i>a & b<i>.mp4" << "<i>a & b<i>.mp4" << false;
}

void tst_mediaPlayWidget::fileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(bool, elided);

    mediaPlayWidget row;
    row.setData(path, 1, 0, true);
    auto *label = child<QLabel>(row, "label");
    QCOMPARE(row.filePath(), path);
    // The tool tip shows the name as written, never as markup.
    QTextDocument shown;
    shown.setHtml(label->toolTip());
    // A tool tip that looks like rich text is rendered to plain text before comparing, so escaped
    // markup still has to read back as the literal name; otherwise the raw tip is compared.
    QCOMPARE(Qt::mightBeRichText(label->toolTip()) ? shown.toPlainText() : label->toolTip(), name);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    const QFontMetrics metrics(row.font());
    // The shown text must fit within 200 pixels in the row's font, whether or not it was elided.
    QVERIFY(metrics.horizontalAdvance(label->text()) <= 200);
    if (elided) {
        // An elided name ends in a single ellipsis character, and what comes before it must be a
        // prefix of the full name.
        QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(name.startsWith(label->text().chopped(1)));
    } else {
        QCOMPARE(label->text(), name);
    }
}

void tst_mediaPlayWidget::actions_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("emitted");
    QTest::addColumn<int>("stateAfter");

    // The play button emits start and makes the row current (state 3), delete leaves a current row
    // current, and the picture button leaves state 0 unchanged.
    QTest::newRow("play button") << 0 << "play" << "start" << 3;
    QTest::newRow("delete button") << 3 << "delete" << "delete" << 3;
    QTest::newRow("picture button") << 0 << "picture" << "picture" << 0;
    // A row the engine cannot play still starts on a double click.
    QTest::newRow("double click, missing file") << 1 << "double click" << "start" << 1;
}

void tst_mediaPlayWidget::actions()
{
    QFETCH(int, state);
    QFETCH(QString, action);
    QFETCH(QString, emitted);
    QFETCH(int, stateAfter);

    mediaPlayWidget row;
    const QString path = QStringLiteral("/media/a.mp4");
    // Index 2 means any non-current row carries the #f9f9f9 background, which the final style
    // check relies on.
    row.setData(path, 2, state, false);
    QSignalSpy start(&row, &mediaPlayWidget::sigStartPlay);
    QSignalSpy remove(&row, &mediaPlayWidget::sigDeleteFile);
    QSignalSpy picture(&row, &mediaPlayWidget::sigPictureSettingClicked);

    if (action == "play")
        child<QToolButton>(row, "toolButton_play")->click();
    else if (action == "delete")
        child<QToolButton>(row, "toolButton_delete")->click();
    else if (action == "picture")
        child<QToolButton>(row, "toolButton_picture_setting")->click();
    else
        QTest::mouseDClick(&row, Qt::LeftButton);

    QCOMPARE(start.count(), emitted == "start" ? 1 : 0);
    QCOMPARE(remove.count(), emitted == "delete" ? 1 : 0);
    QCOMPARE(picture.count(), emitted == "picture" ? 1 : 0);
    // The first signal argument must be the row's full path, not just its displayed name.
    if (!start.isEmpty())
        QCOMPARE(start.first().first().toString(), path);
    if (!remove.isEmpty())
        QCOMPARE(remove.first().first().toString(), path);
    // The row shows its state in its colours.
    const QString expectedStyle = stateAfter == 3 ? "#eef9fd" : "#f9f9f9";
    QVERIFY2(row.styleSheet().contains(expectedStyle), qPrintable(row.styleSheet()));
}

QTEST_MAIN(tst_mediaPlayWidget)
#include "tst_mediaPlayWidget.moc"
