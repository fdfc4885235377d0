/*
 * Tests the tool bar under the document page. init gives each case a new bar, shown and made the
 * active window after the room's open-host flag is turned off. Heard, built within each case,
 * records every signal the bar emits as a short line of text in emit order, so a case compares one
 * QStringList. Input reaches the bar as mouse clicks, standard key sequences, typing in the page
 * box, and GEosNotify calls by name. The page box shows "current/total", shows the current page
 * alone while focused, and emits a jump only for a page in range.
 */
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "VelaRunoDocControls.h"
#include "VelaRunoDocToolButton.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Every signal of the tool bar, in order.
class Heard : public QObject
{
public:
    // Connected with itself as receiver, so recording stops when it goes out of scope. Signals
    // emitted before it is built are not recorded, which lets cases set things up first.
    explicit Heard(VelaRunoDocControls *bar)
    {
        connect(bar, &VelaRunoDocControls::paintInputModel, this,
                [this](INPUTMODE mode) { list << QStringLiteral("mode %1").arg(mode); });
        connect(bar, &VelaRunoDocControls::paintPenSize, this,
                [this](int size) { list << QStringLiteral("font %1").arg(size); });
        connect(bar, &VelaRunoDocControls::paintColorSize, this,
                [this](const QColor &colour) { list << QStringLiteral("colour %1").arg(colour.name()); });
        connect(bar, &VelaRunoDocControls::lineSize, this,
                [this](int size) { list << QStringLiteral("line %1").arg(size); });
        connect(bar, &VelaRunoDocControls::sigCancelLast, this, [this] { list << QStringLiteral("undo"); });
        connect(bar, &VelaRunoDocControls::sigRedoLast, this, [this] { list << QStringLiteral("redo"); });
        connect(bar, &VelaRunoDocControls::sigClean, this, [this] { list << QStringLiteral("clean"); });
        connect(bar, &VelaRunoDocControls::signalPageLeft, this, [this] { list << QStringLiteral("left"); });
        connect(bar, &VelaRunoDocControls::signalPageRight, this, [this] { list << QStringLiteral("right"); });
        connect(bar, &VelaRunoDocControls::signalZoomCommand, this,
                [this](ZoomType type) { list << QStringLiteral("zoom %1").arg(type); });
        connect(bar, &VelaRunoDocControls::sigJumpToPage, this,
                [this](int page) { list << QStringLiteral("jump %1").arg(page); });
        connect(bar, &VelaRunoDocControls::sigHideOrShowBottomWidget, this,
                [this] { list << QStringLiteral("bottom"); });
    }

    // One entry per signal, such as "mode 7", "zoom 1", "jump 10" or "undo".
    QStringList list;
};

// Feeds the room singleton a login result with only openHostMode set, e.g. {"openHostMode":1} for
// true. This state is global, so init resets it to off for every case.
void setOpenHost(bool openHost)
{
    CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"openHostMode":%1})").arg(openHost ? 1 : 0));
}

} // namespace

// The tool bar under the document page: its tools, buttons and keys become
// signals; the page-number box shows "current/total" and jumps to a page.
class tst_VelaRunoDocControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startState();
    void everyPictureIsThere();
    void pageBox_data();
    void pageBox();
    void pageTextWithoutSlash();
    void focusOutShowsThePageAgain();
    void eraserAndTheZoomControls();
    void zoomControlsAnnounceTheCheckedTool();
    void buttons_data();
    void buttons();
    void keys_data();
    void keys();
    void penControls_data();
    void penControls();
    void doubleClickTogglesTheBottom();

private:
    // Finds a child of the bar by object name; gives null if there is none.
    template <typename T>
    T *child(const char *name) const
    {
        return m_bar->findChild<T *>(QLatin1String(name));
    }
    // Gives the page box the keyboard; it then shows the current page alone, selected.
    bool focusPageBox();

    VelaRunoDocControls *m_bar = nullptr;
};

void tst_VelaRunoDocControls::init()
{
    setOpenHost(false);
    m_bar = new VelaRunoDocControls;
    m_bar->show();
    // The bar must be the active window for focus and key sequences to reach it; the case fails if
    // activation never comes.
    QApplication::setActiveWindow(m_bar);
    QVERIFY(QTest::qWaitForWindowActive(m_bar));
}

void tst_VelaRunoDocControls::cleanup()
{
    delete m_bar;
    // Nulled so no later code is left holding the deleted bar.
    m_bar = nullptr;
}

bool tst_VelaRunoDocControls::focusPageBox()
{
    QLineEdit *box = child<QLineEdit>("pageNumEdit");
    box->setFocus();
    // The text before the first '/', e.g. "3" from "3/10" or "0" from "0/0"; text with no slash is
    // taken whole.
    const QString current = box->text().section(QLatin1Char('/'), 0, 0);
    // Focus arrives through events, so the wait ends only once the box has focus and its selection
    // is exactly the current page.
    return QTest::qWaitFor([&] { return box->hasFocus() && box->selectedText() == current; });
}

void tst_VelaRunoDocControls::startState()
{
    QCOMPARE(m_bar->objectName(), QStringLiteral("DocToolBar"));
    // A fixed 716×40, with the height locked to 40 at both bounds.
    QCOMPARE(m_bar->size(), QSize(716, 40));
    QCOMPARE(m_bar->minimumHeight(), 40);
    QCOMPARE(m_bar->maximumHeight(), 40);
    QLineEdit *box = child<QLineEdit>("pageNumEdit");
    QCOMPARE(box->text(), QStringLiteral("0/0"));
    QCOMPARE(box->height(), 22);
    QCOMPARE(box->width(), box->fontMetrics().horizontalAdvance(QStringLiteral("0/0")) + 12);
    // The pen is the tool checked at start.
    QVERIFY(child<VelaRunoDocToolButton>("penBtn")->isChecked());
    const QList<QPair<const char *, int>> tools{
        {"penBtn", INPUT_PEN}, {"circleBtn", INPUT_ELLIPSE}, {"rectBtn", INPUT_RECT}, {"lineBtn", INPUT_LINE},
        {"textBtn", INPUT_TEXT}};
    for (const auto &tool : tools) {
        VelaRunoDocToolButton *button = child<VelaRunoDocToolButton>(tool.first);
        QVERIFY(button);
        // Each tool button carries its INPUT_* mode and is 28×28.
        QCOMPARE(button->inputMode(), tool.second);
        QCOMPARE(button->size(), QSize(28, 28));
    }
    // The eraser is a checkable plain push button, not one of the tool buttons.
    QVERIFY(child<QPushButton>("eraseButton")->isCheckable());
    QCOMPARE(m_bar->currentPageNumber(), 0);
    QCOMPARE(m_bar->totalPageCount(), 0);
}

void tst_VelaRunoDocControls::everyPictureIsThere()
{
    // The form's pictures and those of the tools' pop-ups.
    QStringList paths{QStringLiteral(":/newMac/color_selected"),
                      QStringLiteral(":/newMac/Resources/newMac/font_size_selected.png")};
    // Three line widths, each with a normal and a selected picture, make 6; with the two above
    // that is 8.
    for (int i = 1; i <= 3; ++i)
        paths << QStringLiteral(":/newMac/line_%1").arg(i) << QStringLiteral(":/newMac/line_selected_%1").arg(i);
    // Captures what lies between "url(" and the first ")" after it.
    const QRegularExpression url(QStringLiteral(R"(url\(([^)]+)\))"));
    auto matches = url.globalMatch(m_bar->styleSheet());
    while (matches.hasNext())
        paths << matches.next().captured(1);
    // The 8 fixed paths plus 29 found in the bar's style sheet.
    QCOMPARE(paths.size(), 8 + 29);
    // Every path must load; a missing one is named in the failure.
    for (const QString &path : paths)
        QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    // The zoom-in button shows the "narrow" pictures, zoom-out the "enlarge" ones.
    QVERIFY(m_bar->styleSheet().contains(QStringLiteral("QPushButton#zoomInBtn{border:none;border-radius:0px;"
                                                        "border-image:url(:/newMac/Resources/newMac/narrow.png);}")));
    QVERIFY(m_bar->styleSheet().contains(QStringLiteral("QPushButton#zoomOutBtn{border:none;border-radius:0px;"
                                                        "border-image:url(:/newMac/Resources/newMac/enlarge.png);}")));
}

void tst_VelaRunoDocControls::pageBox_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("heard");

    // With no pages the box keeps "0/0", yet typing 0 still emits a jump to 0.
    QTest::newRow("no pages, 0") << QString() << QStringLiteral("0") << QStringList{QStringLiteral("jump 0")};
    QTest::newRow("ten pages, 10") << QStringLiteral("3/10") << QStringLiteral("10")
                                   << QStringList{QStringLiteral("jump 10")};
    // With ten pages, 0 and 11 fall outside 1 to 10, so Return emits nothing.
    QTest::newRow("ten pages, 0 is not a page") << QStringLiteral("3/10") << QStringLiteral("0") << QStringList();
    QTest::newRow("ten pages, 11 is not a page") << QStringLiteral("3/10") << QStringLiteral("11") << QStringList();
}

void tst_VelaRunoDocControls::pageBox()
{
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QStringList, heard);

    // Rows with no text keep the box's starting "0/0".
    if (!shown.isEmpty())
        m_bar->pageNumberLabelShow(shown);
    QLineEdit *box = child<QLineEdit>("pageNumEdit");
    const QString before = box->text();
    QVERIFY(focusPageBox());
    // Built after focusing, so only the typing and Return are recorded.
    Heard signals_(m_bar);
    // Focusing selected the current page, so typing replaces it.
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(signals_.list, heard);
    // After a jump the box loses focus and shows its earlier text, e.g. "3/10" rather than
    // "10/10".
    if (!heard.isEmpty()) {
        // The jump takes the keyboard away; the page strip shows the new page later.
        QVERIFY(!box->hasFocus());
        QCOMPARE(box->text(), before);
    }
}

void tst_VelaRunoDocControls::pageTextWithoutSlash()
{
    m_bar->pageNumberLabelShow(QStringLiteral("3/10"));
    QLineEdit *box = child<QLineEdit>("pageNumEdit");
    QCOMPARE(box->text(), QStringLiteral("3/10"));
    // Plus 8 here, against plus 12 in the start state.
    QCOMPARE(box->width(), box->fontMetrics().horizontalAdvance(QStringLiteral("3/10")) + 8);
    // Text with no slash is shown as given, and the current page and total keep the last parsed
    // values, 3 and 10.
    m_bar->pageNumberLabelShow(QStringLiteral("loading"));
    QCOMPARE(box->text(), QStringLiteral("loading"));
    QCOMPARE(box->width(), box->fontMetrics().horizontalAdvance(QStringLiteral("loading")) + 8);
    QCOMPARE(m_bar->currentPageNumber(), 3);
    QCOMPARE(m_bar->totalPageCount(), 10);
}

void tst_VelaRunoDocControls::focusOutShowsThePageAgain()
{
    m_bar->pageNumberLabelShow(QStringLiteral("3/10"));
    QLineEdit *box = child<QLineEdit>("pageNumEdit");
    QVERIFY(focusPageBox());
    QCOMPARE(box->text(), QStringLiteral("3"));
    Heard signals_(m_bar);
    QTest::keyClicks(box, QStringLiteral("7"));
    QCOMPARE(box->text(), QStringLiteral("7"));
    // Losing focus discards the typed "7", restores "3/10" and emits no jump.
    box->clearFocus();
    QCOMPARE(box->text(), QStringLiteral("3/10"));
    QVERIFY(signals_.list.isEmpty());
}

void tst_VelaRunoDocControls::eraserAndTheZoomControls()
{
    Heard signals_(m_bar);
    // Checking the eraser unchecks all five drawing tools and emits one mode signal with value 7.
    QTest::mouseClick(child<QPushButton>("eraseButton"), Qt::LeftButton);
    QVERIFY(child<QPushButton>("eraseButton")->isChecked());
    for (const char *tool : {"penBtn", "circleBtn", "rectBtn", "lineBtn", "textBtn"})
        QVERIFY(!child<VelaRunoDocToolButton>(tool)->isChecked());
    QCOMPARE(signals_.list, QStringList{QStringLiteral("mode 7")});

    // False hides the divider and the zoom frame; true shows them again.
    GEosNotify("setZoomWidgetVisible", QVariantList{false});
    QVERIFY(child<QLabel>("line_2")->isHidden());
    QVERIFY(child<QFrame>("zoomFrame")->isHidden());
    GEosNotify("setZoomWidgetVisible", QVariantList{true});
    QVERIFY(!child<QLabel>("line_2")->isHidden());
    QVERIFY(!child<QFrame>("zoomFrame")->isHidden());
    // An empty argument list is sent too. The three calls add two "mode 7" entries between them,
    // and no font, line or colour entries while the eraser is checked.
    GEosNotify("setZoomWidgetVisible", QVariantList());
    QCOMPARE(signals_.list, (QStringList{QStringLiteral("mode 7"), QStringLiteral("mode 7"), QStringLiteral("mode 7")}));
}

void tst_VelaRunoDocControls::zoomControlsAnnounceTheCheckedTool()
{
    // Checked before Heard exists, so any signal from setChecked is not recorded.
    child<VelaRunoDocToolButton>("textBtn")->setChecked(true);
    Heard signals_(m_bar);
    GEosNotify("setZoomWidgetVisible", QVariantList{true});
    // With the text tool checked, showing the zoom controls announces mode, font size, line width
    // and colour in that order.
    QCOMPARE(signals_.list, (QStringList{QStringLiteral("mode 6"), QStringLiteral("font 24"),
                                         QStringLiteral("line 2"), QStringLiteral("colour #ff000f")}));
}

void tst_VelaRunoDocControls::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("heard");

    // Each zoom button sends its ZoomType as an int: 1, 2 and 3.
    QTest::newRow("zoom in") << QStringLiteral("zoomInBtn") << QStringLiteral("zoom 1");
    QTest::newRow("zoom out") << QStringLiteral("zoomOutBtn") << QStringLiteral("zoom 2");
    QTest::newRow("reset") << QStringLiteral("resetBtn") << QStringLiteral("zoom 3");
    QTest::newRow("undo") << QStringLiteral("undoBtn") << QStringLiteral("undo");
    QTest::newRow("redo") << QStringLiteral("redoBtn") << QStringLiteral("redo");
    QTest::newRow("clear") << QStringLiteral("clearBtn") << QStringLiteral("clean");
    QTest::newRow("previous page") << QStringLiteral("leftShiftBtn") << QStringLiteral("left");
    QTest::newRow("next page") << QStringLiteral("rightShiftBtn") << QStringLiteral("right");
}

void tst_VelaRunoDocControls::buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, heard);

    Heard signals_(m_bar);
    QTest::mouseClick(m_bar->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(signals_.list, QStringList{heard});
}

void tst_VelaRunoDocControls::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("heard");

    // Standard keys map to whatever the platform binds; Up turns to the previous page like Left,
    // and Down to the next like Right.
    QTest::newRow("zoom in") << int(QKeySequence::ZoomIn) << QStringLiteral("zoom 1");
    QTest::newRow("zoom out") << int(QKeySequence::ZoomOut) << QStringLiteral("zoom 2");
    QTest::newRow("undo") << int(QKeySequence::Undo) << QStringLiteral("undo");
    QTest::newRow("redo") << int(QKeySequence::Redo) << QStringLiteral("redo");
    QTest::newRow("left") << int(QKeySequence::MoveToPreviousChar) << QStringLiteral("left");
    QTest::newRow("up") << int(QKeySequence::MoveToPreviousLine) << QStringLiteral("left");
    QTest::newRow("right") << int(QKeySequence::MoveToNextChar) << QStringLiteral("right");
    QTest::newRow("down") << int(QKeySequence::MoveToNextLine) << QStringLiteral("right");
}

void tst_VelaRunoDocControls::keys()
{
    QFETCH(int, key);
    QFETCH(QString, heard);

    Heard signals_(m_bar);
    // Sent to the bar itself, not to any child.
    QTest::keySequence(m_bar, QKeySequence(QKeySequence::StandardKey(key)));
    QCOMPARE(signals_.list, QStringList{heard});
}

void tst_VelaRunoDocControls::penControls_data()
{
    QTest::addColumn<bool>("openHost");

    QTest::newRow("open-host room") << true;
    QTest::newRow("other room") << false;
}

void tst_VelaRunoDocControls::penControls()
{
    QFETCH(bool, openHost);

    setOpenHost(openHost);
    auto *tools = child<QFrame>("plotToolWidget");
    // False hides the pen tools only in an open-host room; elsewhere they stay, and true always
    // shows them.
    GEosNotify("showPenControlWidget", QVariantList{false});
    QCOMPARE(tools->isHidden(), openHost);
    GEosNotify("showPenControlWidget", QVariantList{true});
    QVERIFY(!tools->isHidden());
}

void tst_VelaRunoDocControls::doubleClickTogglesTheBottom()
{
    Heard signals_(m_bar);
    // A double-click at (480, 20), inside the 716×40 bar, toggles the bottom area with exactly one
    // signal.
    QTest::mouseDClick(m_bar, Qt::LeftButton, Qt::NoModifier, QPoint(480, 20));
    QCOMPARE(signals_.list, QStringList{QStringLiteral("bottom")});
}

QTEST_MAIN(tst_VelaRunoDocControls)
#include "tst_VelaRunoDocControls.moc"
