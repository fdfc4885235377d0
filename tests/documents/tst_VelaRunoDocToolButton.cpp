/*
 * Drives VelaRunoDocToolButton on a 300x200 window that init creates and cleanup deletes together
 * with its child button. clickWithPopup polls every 10 ms for the active QMenu while the click is
 * being handled, runs the test's checks on that pop-up, then closes it. Announcements turns each
 * of the button's four signals into text in the order they arrive, and the tests compare that list
 * with an expected sequence. Values no widget offers are fed to the slots directly through
 * QMetaObject::invokeMethod.
 */
#include "VelaRunoDocLineBtn.h"
#include "VelaRunoDocToolButton.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

QString colourText(const QColor &colour)
{
    // HexArgb text includes alpha, so #ffff000f is opaque #ff000f; every expected colour is
    // written in this form.
    return colour.name(QColor::HexArgb);
}

// Stands for the board: counts the presses it receives.
class PressCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    // Counts each press that reaches the board; pressBesideThePopupReachesTheBoard checks that
    // closing the pop-up does not swallow it.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Every announcement of the button, in order.
class Announcements : public QObject
{
public:
    explicit Announcements(VelaRunoDocToolButton *button)
    {
        // Each signal becomes 'mode', 'font', 'line' or 'colour' followed by its value, so
        // expected lists read in emission order.
        connect(button, &VelaRunoDocToolButton::paintInputModel, this,
                [this](INPUTMODE mode) { list << QStringLiteral("mode %1").arg(mode); });
        connect(button, &VelaRunoDocToolButton::paintPenSize, this,
                [this](int size) { list << QStringLiteral("font %1").arg(size); });
        connect(button, &VelaRunoDocToolButton::lineSize, this,
                [this](int size) { list << QStringLiteral("line %1").arg(size); });
        connect(button, &VelaRunoDocToolButton::paintColorSize, this,
                [this](const QColor &colour) { list << QStringLiteral("colour %1").arg(colourText(colour)); });
    }

    QStringList list;
};

// Clicks the button and, once its pop-up is open, runs inside on it and
// closes it again; the click returns only when the pop-up has closed.
bool clickWithPopup(VelaRunoDocToolButton *button, const std::function<void(QMenu *)> &inside)
{
    // Set only when a pop-up was found, so a click that never opens one returns false and the
    // QVERIFY around it fails.
    bool opened = false;
    QTimer poll;
    poll.setInterval(10);
    // The first tick that finds an active QMenu stops the timer, so inside runs once per click.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        opened = true;
        inside(menu);
        // Closing here lets the click return even when inside left the pop-up open.
        menu->close();
    });
    poll.start();
    QTest::mouseClick(button, Qt::LeftButton);
    return opened;
}

template <typename T>
QList<T *> visibleChildren(QWidget *parent)
{
    // findChildren searches recursively, and isVisibleTo(parent) drops widgets hidden in the
    // pop-up; this way the text tool's width buttons, which exist but are hidden, are not counted.
    QList<T *> found;
    for (T *child : parent->findChildren<T *>()) {
        if (child->isVisibleTo(parent))
            found << child;
    }
    return found;
}

} // namespace

// A drawing tool of the document tool bar: what a click announces, its
// pop-up with colours and widths or font sizes, and what each choice sends.
class tst_VelaRunoDocToolButton : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstClickAnnouncesTheTool();
    void popup_data();
    void popup();
    void colours_data();
    void colours();
    void lineWidths_data();
    void lineWidths();
    void fontSizeFromTheBox();
    void fontSizeTexts_data();
    void fontSizeTexts();
    void choicesOutsideTheLists();
    void pressBesideThePopupReachesTheBoard();

private:
    VelaRunoDocToolButton *makeButton(int mode);

    QWidget *m_window = nullptr;
};

void tst_VelaRunoDocToolButton::init()
{
    m_window = new QWidget;
    m_window->resize(300, 200);
    m_window->move(50, 50);
}

void tst_VelaRunoDocToolButton::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

VelaRunoDocToolButton *tst_VelaRunoDocToolButton::makeButton(int mode)
{
    auto *button = new VelaRunoDocToolButton(m_window);
    // A 28-pixel square at (10,10); firstClickAnnouncesTheTool expects the pop-up 28 pixels below
    // its corner.
    button->setGeometry(10, 10, 28, 28);
    button->setInputMode(mode);
    m_window->show();
    return button;
}

void tst_VelaRunoDocToolButton::firstClickAnnouncesTheTool()
{
    VelaRunoDocToolButton *button = makeButton(INPUT_PEN);
    QVERIFY(button->isCheckable());
    Announcements heard(button);
    QPoint at;
    // The first click on a pen button sends mode, font size, line size and colour in that order:
    // mode 2, then the defaults 24, 2 and #ff000f.
    QVERIFY(clickWithPopup(button, [&](QMenu *menu) { at = menu->pos(); }));
    QCOMPARE(heard.list, (QStringList{QStringLiteral("mode 2"), QStringLiteral("font 24"), QStringLiteral("line 2"),
                                      QStringLiteral("colour #ffff000f")}));
    // The pop-up opens 28 pixels below the button's top-left corner.
    QCOMPARE(at, button->mapToGlobal(QPoint(0, 28)));

    heard.list.clear();
    // emitCurrentSettings repeats all four announcements, mode first.
    button->emitCurrentSettings();
    QCOMPARE(heard.list.size(), 4);
    QCOMPARE(heard.list.first(), QStringLiteral("mode 2"));
}

// The first press on the board after the tool was chosen closes the pop-up
// and still starts the drawing.
void tst_VelaRunoDocToolButton::pressBesideThePopupReachesTheBoard()
{
    auto *board = new PressCounter(m_window);
    // The board lies below the button, where the press can land outside the pop-up.
    board->setGeometry(50, 100, 200, 90);
    VelaRunoDocToolButton *button = makeButton(INPUT_PEN);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    const QPoint onBoard = board->geometry().center();
    QVERIFY(clickWithPopup(button, [&](QMenu *menu) {
        QVERIFY(!menu->geometry().contains(m_window->mapToGlobal(onBoard)));
        // The press is sent to the window rather than to the board widget, so it is routed from
        // the press position like a real press.
        QTest::mousePress(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, onBoard);
        QVERIFY(!menu->isVisible());
    }));
    // The press that closed the pop-up still reaches the board exactly once.
    QTRY_COMPARE(board->presses, 1);
    QTest::mouseRelease(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, onBoard);
}

void tst_VelaRunoDocToolButton::popup_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("widthButtons");
    QTest::addColumn<bool>("fontSizes");

    // The four shape tools show three width buttons and no size box; the text tool shows the size
    // box and no width buttons.
    QTest::newRow("pen") << int(INPUT_PEN) << 3 << false;
    QTest::newRow("ellipse") << int(INPUT_ELLIPSE) << 3 << false;
    QTest::newRow("rectangle") << int(INPUT_RECT) << 3 << false;
    QTest::newRow("line") << int(INPUT_LINE) << 3 << false;
    QTest::newRow("text") << int(INPUT_TEXT) << 0 << true;
}

void tst_VelaRunoDocToolButton::popup()
{
    QFETCH(int, mode);
    QFETCH(int, widthButtons);
    QFETCH(bool, fontSizes);

    VelaRunoDocToolButton *button = makeButton(mode);
    QVERIFY(clickWithPopup(button, [&](QMenu *menu) {
        QCOMPARE(menu->objectName(), QStringLiteral("menuWidget"));
        // A 280x40 pop-up around 278x38 content leaves a one-pixel margin on each side.
        QCOMPARE(menu->size(), QSize(280, 40));
        auto *content = menu->findChild<QWidget *>(QStringLiteral("menuCustomWidget"));
        QVERIFY(content);
        QCOMPARE(content->size(), QSize(278, 38));
        auto *rule = menu->findChild<QLabel *>(QStringLiteral("lineLabel"));
        QVERIFY(rule);
        QCOMPARE(rule->size(), QSize(1, 16));

        // Seven colour swatches in every mode, the first checked by default.
        const QList<QToolButton *> swatches = visibleChildren<QToolButton>(content);
        QCOMPARE(swatches.size(), 7);
        QVERIFY(swatches.first()->isChecked());
        for (QToolButton *swatch : swatches)
            QCOMPARE(swatch->size(), QSize(14, 14));

        const QList<VelaRunoDocLineBtn *> widths = visibleChildren<VelaRunoDocLineBtn>(content);
        QCOMPARE(widths.size(), widthButtons);
        for (int i = 0; i < widths.size(); ++i) {
            // Width buttons are numbered from 1, only the first is checked, and each uses its own
            // line_selected image.
            QCOMPARE(widths.at(i)->index(), i + 1);
            QCOMPARE(widths.at(i)->size(), QSize(14, 14));
            QCOMPARE(widths.at(i)->isChecked(), i == 0);
            QVERIFY(widths.at(i)->styleSheet().contains(QStringLiteral(":/newMac/line_selected_%1").arg(i + 1)));
        }

        const QList<QComboBox *> boxes = visibleChildren<QComboBox>(content);
        QCOMPARE(boxes.size(), fontSizes ? 1 : 0);
        if (fontSizes) {
            QComboBox *sizes = boxes.first();
            QStringList items;
            for (int i = 0; i < sizes->count(); ++i)
                items << sizes->itemText(i);
            QCOMPARE(items, (QStringList{QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("24"),
                                         QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"),
                                         QStringLiteral("56")}));
            // Text starts at 24, the same size the first click announces.
            QCOMPARE(sizes->currentText(), QStringLiteral("24"));
            QCOMPARE(sizes->width(), 65);
            auto *picture = content->findChild<QPushButton *>(QStringLiteral("font_size"));
            QVERIFY(picture);
            QCOMPARE(picture->size(), QSize(20, 20));
        }
    }));
}

void tst_VelaRunoDocToolButton::colours_data()
{
    QTest::addColumn<int>("swatch");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("first") << 0 << QColor(QStringLiteral("#ff000f"));
    QTest::newRow("third") << 2 << QColor(QStringLiteral("#09adef"));
    // The sixth swatch is given as explicit opaque black; every chosen colour must have alpha 255,
    // as checked after the choice.
    QTest::newRow("sixth, opaque black") << 5 << QColor(0, 0, 0, 255);
    QTest::newRow("seventh") << 6 << QColor(QStringLiteral("#999999"));
}

void tst_VelaRunoDocToolButton::colours()
{
    QFETCH(int, swatch);
    QFETCH(QColor, colour);

    VelaRunoDocToolButton *button = makeButton(INPUT_RECT);
    Announcements heard(button);
    QVERIFY(clickWithPopup(button, [&](QMenu *menu) {
        heard.list.clear();
        const QList<QToolButton *> swatches = visibleChildren<QToolButton>(menu);
        QTest::mouseClick(swatches.at(swatch), Qt::LeftButton);
        QVERIFY(swatches.at(swatch)->isChecked());
        // The choice closes the pop-up, so the next drag reaches the board.
        QVERIFY(!menu->isVisible());
    }));
    // A swatch sends its colour and then repeats the mode, 4 for the rectangle tool.
    QCOMPARE(heard.list, (QStringList{QStringLiteral("colour %1").arg(colourText(colour)), QStringLiteral("mode 4")}));
    QCOMPARE(button->currentColor(), colour);
    QCOMPARE(button->currentColor().alpha(), 255);
}

void tst_VelaRunoDocToolButton::lineWidths_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("width");

    // Positions 1, 2 and 3 give widths 2, 4 and 8.
    QTest::newRow("first") << 1 << 2;
    QTest::newRow("second") << 2 << 4;
    QTest::newRow("third") << 3 << 8;
}

void tst_VelaRunoDocToolButton::lineWidths()
{
    QFETCH(int, position);
    QFETCH(int, width);

    VelaRunoDocToolButton *button = makeButton(INPUT_LINE);
    Announcements heard(button);
    QVERIFY(clickWithPopup(button, [&](QMenu *menu) {
        heard.list.clear();
        QTest::mouseClick(visibleChildren<VelaRunoDocLineBtn>(menu).at(position - 1), Qt::LeftButton);
        QVERIFY(!menu->isVisible());
    }));
    // The width is announced before the mode, 5 for the line tool.
    QCOMPARE(heard.list, (QStringList{QStringLiteral("line %1").arg(width), QStringLiteral("mode 5")}));
    QCOMPARE(button->currentLineSize(), width);
}

void tst_VelaRunoDocToolButton::fontSizeFromTheBox()
{
    VelaRunoDocToolButton *button = makeButton(INPUT_TEXT);
    Announcements heard(button);
    QVERIFY(clickWithPopup(button, [&](QMenu *menu) {
        heard.list.clear();
        // Index 4 of the list 15, 20, 24, 28, 36 ... picks 36 without a click, and that change
        // alone closes the pop-up.
        visibleChildren<QComboBox>(menu).first()->setCurrentIndex(4);
        QVERIFY(!menu->isVisible());
    }));
    QCOMPARE(heard.list, (QStringList{QStringLiteral("font 36"), QStringLiteral("mode 6")}));
    QCOMPARE(button->currentFontSize(), 36);
}

void tst_VelaRunoDocToolButton::fontSizeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");

    QTest::newRow("a size") << QStringLiteral("48") << 48;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    // Zero passes through unchanged, while a negative value or text that is not a number falls
    // back to 15, the first size in the list.
    QTest::newRow("negative") << QStringLiteral("-3") << 15;
    QTest::newRow("not a number") << QStringLiteral("large") << 15;
}

void tst_VelaRunoDocToolButton::fontSizeTexts()
{
    QFETCH(QString, text);
    QFETCH(int, size);

    VelaRunoDocToolButton *button = makeButton(INPUT_TEXT);
    Announcements heard(button);
    // Called by name with a QString, as the box's text would arrive; invokeMethod returns false if
    // no such slot takes that argument.
    QVERIFY(QMetaObject::invokeMethod(button, "fontSizeSelected", Q_ARG(QString, text)));
    QCOMPARE(heard.list, (QStringList{QStringLiteral("font %1").arg(size), QStringLiteral("mode 6")}));
}

void tst_VelaRunoDocToolButton::choicesOutsideTheLists()
{
    VelaRunoDocToolButton *button = makeButton(INPUT_PEN);
    Announcements heard(button);
    // Index 6 is the last swatch, #999999; -1 falls back to the first colour; line index 7 gives
    // width 0. Each call still repeats the pen mode, 2.
    QVERIFY(QMetaObject::invokeMethod(button, "colorSelected", Q_ARG(int, 6)));
    QVERIFY(QMetaObject::invokeMethod(button, "colorSelected", Q_ARG(int, -1)));
    QVERIFY(QMetaObject::invokeMethod(button, "lineSelected", Q_ARG(int, 7)));
    QCOMPARE(heard.list, (QStringList{QStringLiteral("colour #ff999999"), QStringLiteral("mode 2"),
                                      QStringLiteral("colour #ffff000f"), QStringLiteral("mode 2"),
                                      QStringLiteral("line 0"), QStringLiteral("mode 2")}));
}

QTEST_MAIN(tst_VelaRunoDocToolButton)
#include "tst_VelaRunoDocToolButton.moc"
