// Label: widget
#include "CBoardCast.h"

#include "CRedFrame.h"
#include "SendRecorder.h"
#include "VelaRunoMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

// Test class for the broadcast dialog. Every slot builds its own Dialog on the stack, so no
// widget, text or signal count carries over from one test to the next.
class tst_CBoardCast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void send_data();
    void send();
    void lengthWatch();
    void clicksPassTheFrame();
    void placeholder();
    void cancel();

private:
    // Owns a shown CBoardCast and finds its children by object name on each call. A lookup
    // therefore reflects the widget tree as it is at that moment, and returns null when no child
    // has that name.
    struct Dialog
    {
        Dialog()
        {
            // The widget is shown because QWidget::isVisible is true only when every ancestor is
            // visible too. The frame checks below would always fail on a hidden dialog.
            widget.resize(335, 210);
            widget.show();
        }
        QTextEdit *edit() const { return widget.findChild<QTextEdit *>(QStringLiteral("textEdit")); }
        QLabel *hint() const { return widget.findChild<QLabel *>(QStringLiteral("label_4")); }
        // The frame has no meta-object of its own, so it is found by its C++ type.
        CRedFrame *frame() const
        {
            // Only direct children of the edit are searched, so a frame placed deeper, for example
            // inside the viewport, would not be found. Null means no frame has been made yet, and
            // the tests treat that as no frame shown.
            for (QWidget *child : edit()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (auto *frame = dynamic_cast<CRedFrame *>(child))
                    return frame;
            }
            return nullptr;
        }
        void press(const char *name) const
        {
            // With no position given, QTest::mouseClick presses the left button at the centre of
            // the button named by the row.
            QTest::mouseClick(widget.findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
        }
        CBoardCast widget;
    };
};

void tst_CBoardCast::initTestCase()
{
    // Sends go through the hub, as in the program.
    QVERIFY(VelaRunoMessage::instance());
}

void tst_CBoardCast::send_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent"); // null: nothing sent
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("cleared");

    // U+4E2D fits in one UTF-16 unit, so this string has size() 100, the longest text the rows
    // expect to go out.
    const QString hundred(100, QChar(0x4e2d));
    QTest::newRow("exactly 100") << hundred << hundred << "" << false;
    // 101 units: no send and no close. The hint is set, the frame is shown, and the text stays in
    // the edit.
    QTest::newRow("101") << hundred + "x" << QString() << "Maximum 100 characters" << false;
    QTest::newRow("empty") << "" << QString() << "boardcast not allow empty" << true;
    // Text made only of blanks and line breaks is refused like empty text, and the edit is
    // expected to be emptied.
    QTest::newRow("blanks and line breaks") << "  \n \n" << QString() << "boardcast not allow empty" << true;
    // A lone tab is not treated as blank: it is sent as it stands.
    QTest::newRow("a tab is text") << "\t" << "\t" << "" << false;
    // Line breaks are dropped from the content that goes out.
    QTest::newRow("two lines go out as one") << "first\nsecond" << "firstsecond" << "" << false;
    // 95 letters plus 10 line breaks are 105 typed units. The frame and hint show because 105
    // exceeds the limit, yet the 95 letters are still sent and the text stays.
    QTest::newRow("line breaks do not count") << QString(95, 'a') + QString(10, '\n') << QString(95, 'a')
                                              << "Maximum 100 characters" << false;
    // Markup and quotes travel as plain text. Escaping the quotes is left to the JSON writer.
    QTest::newRow("markup stays text") << "<b>\"x\"</b>" << "<b>\"x\"</b>" << "" << false;
}

void tst_CBoardCast::send()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QFETCH(QString, hint);
    QFETCH(bool, cleared);

    // Created before the press, so the send the press triggers falls within the recorder's
    // lifetime.
    SendRecorder sends;
    Dialog dialog;
    QSignalSpy closing(&dialog.widget, &CBoardCast::closeAllWindow);
    dialog.edit()->setPlainText(typed);
    dialog.press("pushButton_sure");

    QCOMPARE(dialog.hint()->text(), hint);
    // The && keeps a not-yet-made frame as "not shown". The frame is expected exactly when the
    // typed size passes kMaxLength, e.g. 105 in the line-break row.
    QCOMPARE(dialog.frame() && dialog.frame()->isVisible(), typed.size() > CBoardCast::kMaxLength);
    QCOMPARE(dialog.edit()->toPlainText().isEmpty(), cleared || typed.isEmpty());
    // A refused send must neither send nor ask to close.
    if (sent.isNull()) {
        QVERIFY(sends.sends().isEmpty());
        QCOMPARE(closing.count(), 0);
        return;
    }
    QCOMPARE(sends.actions(), QStringList{"broadcast_msg"});
    const QJsonObject expected{{"action", "broadcast_msg"}, {"value", QJsonObject{{"content", sent}}}};
    // The payload is compared as compact JSON text. QJsonObject writes keys in sorted order, so
    // the comparison does not depend on the order they were inserted.
    QCOMPARE(sends.sends().at(0).payload,
             QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)));
    // A successful send closes the dialog exactly once.
    QCOMPARE(closing.count(), 1);
}

void tst_CBoardCast::lengthWatch()
{
    Dialog dialog;
    // Setting the text alone, with no button press, is expected to show the frame over the whole
    // edit at (0,0) and set the hint.
    dialog.edit()->setPlainText(QString(101, 'a'));
    QVERIFY(dialog.frame());
    QVERIFY(dialog.frame()->isVisible());
    QCOMPARE(dialog.frame()->geometry(), QRect(QPoint(0, 0), dialog.edit()->size()));
    QCOMPARE(dialog.hint()->text(), QStringLiteral("Maximum 100 characters"));

    QTextCursor cursor = dialog.edit()->textCursor();
    cursor.movePosition(QTextCursor::End);
    // Deleting one character brings the text back to 100. The frame hides and the hint clears, so
    // 100 itself is within the limit.
    cursor.deletePreviousChar();
    QVERIFY(dialog.frame()->isHidden());
    QVERIFY(dialog.hint()->text().isEmpty());
}

void tst_CBoardCast::clicksPassTheFrame()
{
    Dialog dialog;
    // The click below goes through the window handle, so the window must be exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog.widget));
    dialog.edit()->setPlainText(QString(120, 'a'));
    QVERIFY(dialog.frame()->isVisible());
    QTextCursor end = dialog.edit()->textCursor();
    end.movePosition(QTextCursor::End);
    // The cursor is put at the end so that a later cursor position of 0 can only come from the
    // click.
    dialog.edit()->setTextCursor(end);

    // A cursor at position 0 gives the first character's rectangle in viewport coordinates. It is
    // mapped to the top-level widget and clicked through the window, so whatever lies on top
    // there, such as the frame, receives it first.
    const QPoint start = dialog.edit()->cursorRect(QTextCursor(dialog.edit()->document())).center();
    QTest::mouseClick(dialog.widget.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      dialog.edit()->viewport()->mapTo(&dialog.widget, start));
    // QTRY_COMPARE waits because the window-level click may be delivered later. Position 0 shows
    // the click passed through the frame to the text.
    QTRY_COMPARE(dialog.edit()->textCursor().position(), 0);
}

void tst_CBoardCast::placeholder()
{
    Dialog dialog;
    QCOMPARE(dialog.edit()->placeholderText(), QStringLiteral("input boardcast content"));
    // The focus events are sent straight to the edit, so real focus never changes; only the edit's
    // handling of the events is tested.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(dialog.edit(), &in);
    QVERIFY(dialog.edit()->placeholderText().isEmpty());
    dialog.edit()->setPlainText(QStringLiteral("x"));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(dialog.edit(), &out);
    // Focus out with text present leaves the placeholder empty.
    QVERIFY(dialog.edit()->placeholderText().isEmpty());
    dialog.edit()->clear();
    QCoreApplication::sendEvent(dialog.edit(), &out);
    // Focus out on an empty edit puts the placeholder back.
    QCOMPARE(dialog.edit()->placeholderText(), QStringLiteral("input boardcast content"));
}

void tst_CBoardCast::cancel()
{
    SendRecorder sends;
    Dialog dialog;
    QSignalSpy closing(&dialog.widget, &CBoardCast::closeAllWindow);
    dialog.edit()->setPlainText(QStringLiteral("not sent"));
    // Cancel closes even with text typed, and sends nothing.
    dialog.press("pushButton_cancel");
    QCOMPARE(closing.count(), 1);
    QVERIFY(sends.sends().isEmpty());
}

QTEST_MAIN(tst_CBoardCast)
#include "tst_CBoardCast.moc"
