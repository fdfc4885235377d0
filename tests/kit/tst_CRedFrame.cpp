// Label: widget
#include "CRedFrame.h"

#include <QTextEdit>
#include <QtTest>

class tst_CRedFrame : public QObject
{
    Q_OBJECT

private slots:
    void paintsOutline_data();
    void paintsOutline();
    void clicksReachTheInput();
};

namespace {
// The outline colour the frame must paint.
const QColor kOrange(QStringLiteral("#F17F1B"));

// A text edit of 200 x 80 with the frame over it, as the inputs place it.
struct FramedInput
{
    // The frame is a child of the input and covers it; rightInset sets how far in from the input's
    // right side the frame's right edge sits.
    explicit FramedInput(int rightInset)
        : frame(new CRedFrame(&input, rightInset))
    {
        // With a white, borderless input, every pixel that isn't outline reads as white.
        input.setStyleSheet(QStringLiteral("QTextEdit{background:white;border:0px;}"));
        input.setFixedSize(200, 80);
        frame->setGeometry(0, 0, input.width(), input.height());
        frame->show();
    }
    QTextEdit input;
    CRedFrame *frame;
};
} // namespace

void tst_CRedFrame::paintsOutline_data()
{
    QTest::addColumn<int>("inset");
    QTest::newRow("dialog inputs") << 1;
    QTest::newRow("inputs with a scroll bar") << 9;
}

void tst_CRedFrame::paintsOutline()
{
    QFETCH(int, inset);
    FramedInput framed(inset);
    const QImage image = framed.input.grab().toImage();
    // With inset 1 the right edge is x 199, the last column; with 9 it is x 191, which leaves
    // columns 192 to 199 for a scroll bar.
    const int right = 200 - inset;
    const int bottom = 80 - 1;

    QCOMPARE(image.pixelColor(0, 0), kOrange);
    QCOMPARE(image.pixelColor(100, 0), kOrange);
    QCOMPARE(image.pixelColor(0, 40), kOrange);
    QCOMPARE(image.pixelColor(100, bottom), kOrange);
    QCOMPARE(image.pixelColor(right, 40), kOrange);
    // Inside, the input shows through; right of the frame the strip stays clear.
    QCOMPARE(image.pixelColor(100, 40), QColor(Qt::white));
    QCOMPARE(image.pixelColor(right - 1, 40), QColor(Qt::white));
    // Checked only when there is room to the right of the frame; inset 1 leaves none.
    if (right + 1 < 200)
        QVERIFY(image.pixelColor(right + 1, 40) != kOrange);
}

void tst_CRedFrame::clicksReachTheInput()
{
    FramedInput framed(9);
    framed.input.setPlainText(QStringLiteral("first line"));
    framed.input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&framed.input));
    QTextCursor start = framed.input.textCursor();
    start.movePosition(QTextCursor::End);
    // The cursor starts at the end so that a click at the start makes a visible change.
    framed.input.setTextCursor(start);

    // A click through the window system lands on the input below the frame.
    const QPoint onText = framed.input.cursorRect(QTextCursor(framed.input.document())).center();
    // childAt finds the viewport at that point, not the frame lying over it.
    QCOMPARE(framed.input.childAt(onText), framed.input.viewport());
    // Sent through the window handle so it takes the platform path; the point is mapped from
    // viewport to input coordinates.
    QTest::mouseClick(framed.input.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      framed.input.viewport()->mapTo(&framed.input, onText));
    // Position 0 is the start of the first line, where the click landed.
    QTRY_COMPARE(framed.input.textCursor().position(), 0);
}

QTEST_MAIN(tst_CRedFrame)
#include "tst_CRedFrame.moc"
