/*
 * These tests check the overlay's text box. The box stays hidden until showAt() places it, grows
 * line by line with typed or pasted text, and recolours all of its text. Once it would grow past
 * 100 pixels wide it takes no further characters, and takeText() hands out its contents. Each test
 * gets a fresh, shown 800 x 600 parent holding the box at 20 px in red, and cleanup deletes the
 * parent and the box with it.
 */
#include "VelaRunoTextInputWidget.h"

#include <QFocusEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

// The colours of every character of the box's text.
QSet<QRgb> textColours(const QTextEdit &box)
{
    // The colours are gathered as a set, so a one-element set means every character shares that
    // colour.
    QSet<QRgb> colours;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().isValid())
                colours.insert(it.fragment().charFormat().foreground().color().rgb());
        }
    }
    return colours;
}

} // namespace

// The text box of the slide overlay's text tool.
class tst_VelaRunoTextInputWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensEmptyAndFitsItsFont();
    void growsWithItsText();
    void recoloursAllOfItsText();
    void keepsTheTextTypedFirstWhenTooWide();
    void cutsAtTheFirstCharacterThatDoesNotFit_data();
    void cutsAtTheFirstCharacterThatDoesNotFit();
    void takingEmptiesAndHides_data();
    void takingEmptiesAndHides();
    void losingFocusKeepsTheText();

private:
    // The parent of the box; deleting it in cleanup also deletes m_box and any probe box made on
    // it.
    QWidget *m_overlay = nullptr;
    VelaRunoTextInputWidget *m_box = nullptr;
};

void tst_VelaRunoTextInputWidget::init()
{
    m_overlay = new QWidget;
    m_overlay->resize(800, 600);
    // The parent is shown because a child widget counts as visible only when its parent is visible
    // too.
    m_overlay->show();
    m_box = new VelaRunoTextInputWidget(m_overlay);
    m_box->setInputFontSize(20);
    m_box->setInputColor(Qt::red);
}

void tst_VelaRunoTextInputWidget::cleanup()
{
    delete m_overlay;
}

void tst_VelaRunoTextInputWidget::opensEmptyAndFitsItsFont()
{
    QVERIFY(!m_box->isVisible());
    m_box->showAt(QPoint(120, 80));
    QVERIFY(m_box->isVisible());
    QCOMPARE(m_box->pos(), QPoint(120, 80));
    QVERIFY(m_box->toPlainText().isEmpty());
    // Even empty, the box is already tall enough for one line of the 20 px font.
    QVERIFY2(m_box->height() >= 28, qPrintable(QString::number(m_box->height())));
    QVERIFY(m_box->width() >= 10);
    QCOMPARE(m_box->currentFont().pixelSize(), 20);
    QCOMPARE(m_box->currentFont().family(), QStringLiteral("微软雅黑"));
}

void tst_VelaRunoTextInputWidget::growsWithItsText()
{
    m_box->showAt(QPoint(10, 10));
    QTest::keyClicks(m_box, QStringLiteral("ab"));
    const QSize oneLine = m_box->size();
    QTest::keyClicks(m_box, QStringLiteral("cd"));
    QVERIFY(m_box->width() > oneLine.width());
    // More characters on the same line widen the box but keep its height.
    QCOMPARE(m_box->height(), oneLine.height());

    QTest::keyClick(m_box, Qt::Key_Return);
    QTest::keyClicks(m_box, QStringLiteral("e"));
    const int lineHeight = QFontMetrics(m_box->currentFont()).lineSpacing();
    // A new line adds one line spacing of the current font, allowing 2 px for rounding.
    QVERIFY2(qAbs(m_box->height() - oneLine.height() - lineHeight) <= 2,
             qPrintable(QStringLiteral("%1 -> %2, line %3").arg(oneLine.height()).arg(m_box->height()).arg(lineHeight)));
    QCOMPARE(m_box->toPlainText(), QStringLiteral("abcd\ne"));
}

void tst_VelaRunoTextInputWidget::recoloursAllOfItsText()
{
    m_box->showAt(QPoint(10, 10));
    QTest::keyClicks(m_box, QStringLiteral("abc"));
    QCOMPARE(textColours(*m_box), QSet<QRgb>{QColor(Qt::red).rgb()});
    // setInputColor recolours text that was already typed and leaves the text itself unchanged.
    m_box->setInputColor(Qt::blue);
    QCOMPARE(m_box->toPlainText(), QStringLiteral("abc"));
    QCOMPARE(textColours(*m_box), QSet<QRgb>{QColor(Qt::blue).rgb()});
    // Text typed after the change takes the new colour as well.
    QTest::keyClicks(m_box, QStringLiteral("d"));
    QCOMPARE(textColours(*m_box), QSet<QRgb>{QColor(Qt::blue).rgb()});
}

void tst_VelaRunoTextInputWidget::keepsTheTextTypedFirstWhenTooWide()
{
    m_box->showAt(QPoint(10, 10));
    const QString typed = QStringLiteral("the quick brown fox jumps over the lazy dog");
    QTest::keyClicks(m_box, typed);
    const QString kept = m_box->toPlainText();
    QVERIFY(!kept.isEmpty());
    // The sentence is wider than the box may grow, so only its start is kept.
    QVERIFY2(kept.size() < typed.size(), qPrintable(kept));
    // A blank adds no width at the end of a line, so one may follow the cut.
    QVERIFY2(typed.startsWith(kept.trimmed()), qPrintable(kept));
    // 100 px is the widest the box may become.
    QVERIFY2(m_box->width() <= 100, qPrintable(QString::number(m_box->width())));
    // Nothing more fits: further keys change nothing.
    QTest::keyClicks(m_box, QStringLiteral("xyz"));
    QCOMPARE(m_box->toPlainText(), kept);
}

void tst_VelaRunoTextInputWidget::cutsAtTheFirstCharacterThatDoesNotFit_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::newRow("typed at 72 px") << 72 << QStringLiteral("Hello") << false;
    QTest::newRow("pasted at 72 px") << 72 << QStringLiteral("Hello") << true;
    // The rows cover typed and pasted input, text with line breaks, and single lines far longer
    // than can fit.
    QTest::newRow("pasted lines") << 20 << QStringLiteral("ab\ncdefghijklmnopqrstuvwxyz\nxyz") << true;
    QTest::newRow("pasted line of 1,000") << 20 << QString(1000, QLatin1Char('w')) << true;
    QTest::newRow("pasted line of 4,000") << 20 << QString(4000, QLatin1Char('w')) << true;
}

void tst_VelaRunoTextInputWidget::cutsAtTheFirstCharacterThatDoesNotFit()
{
    QFETCH(int, pixels);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    m_box->setInputFontSize(pixels);
    m_box->showAt(QPoint(10, 10));
    if (pasted)
        m_box->insertPlainText(text);
    else
        QTest::keyClicks(m_box, text);
    const QString kept = m_box->toPlainText();
    QVERIFY(!kept.isEmpty());
    QVERIFY2(kept.size() < text.size() && text.startsWith(kept), qPrintable(kept));
    QVERIFY2(m_box->width() <= 100, qPrintable(QString::number(m_box->width())));
    // One character more does not fit: a box given it keeps the same text.
    VelaRunoTextInputWidget probe(m_overlay);
    probe.setInputFontSize(pixels);
    probe.showAt(QPoint(10, 200));
    probe.insertPlainText(text.left(kept.size() + 1));
    QCOMPARE(probe.toPlainText(), kept);
}

void tst_VelaRunoTextInputWidget::takingEmptiesAndHides_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");

    QTest::newRow("text") << "板书" << true;
    QTest::newRow("empty") << "" << false;
}

void tst_VelaRunoTextInputWidget::takingEmptiesAndHides()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);

    m_box->showAt(QPoint(40, 30));
    m_box->insertPlainText(text);
    const QSize boxSize = m_box->size();
    QSize size;
    QString out;
    QPoint offset;
    // takeText returns true only when there was text, and it fills in the size, the text and the
    // offset either way.
    QCOMPARE(m_box->takeText(size, out, offset), taken);
    QCOMPARE(out, text);
    QCOMPARE(size, boxSize);
    // The offset is (5,5) in both rows.
    QCOMPARE(offset, QPoint(5, 5));
    // Taking both hides the box and empties it, even when it held nothing.
    QVERIFY(!m_box->isVisible());
    QVERIFY(m_box->toPlainText().isEmpty());
}

void tst_VelaRunoTextInputWidget::losingFocusKeepsTheText()
{
    m_box->showAt(QPoint(10, 10));
    QTest::keyClicks(m_box, QStringLiteral("keep"));
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    // Losing focus, as on a click elsewhere, neither hides the box nor drops its text.
    QApplication::sendEvent(m_box, &out);
    QVERIFY(m_box->isVisible());
    QCOMPARE(m_box->toPlainText(), QStringLiteral("keep"));
}

QTEST_MAIN(tst_VelaRunoTextInputWidget)
#include "tst_VelaRunoTextInputWidget.moc"
