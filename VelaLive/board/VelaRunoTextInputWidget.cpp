/*
 * Runs the text tool's input box together with a hidden measuring twin. Each text change copies
 * the text into the measuring edit, which is kept at zero size. Its scroll ranges then give the
 * pixel extent of the text. When that extent is wider than m_maxSize, cutToWidth trims the text
 * and m_full blocks further growth. The box is then resized to the measured extent. Callers set
 * the colour and font size, open the box with showAt, and take the text with takeText, which also
 * empties and hides the box.
 */
#include "VelaRunoTextInputWidget.h"

#include <QDebug>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Both edits get the same style, so their borders and margins match and the measured extent fits
// the visible box.
const QString kBoxStyle = QStringLiteral("background-color:transparent; border: 1px dashed black;");

} // namespace

VelaRunoTextInputWidget::VelaRunoTextInputWidget(QWidget *parent)
    : QTextEdit(parent)
{
    // The box stays hidden until showAt places it.
    hide();
    // With no room at all, its scroll ranges give the extent of the text.
    measureEdit = new QTextEdit(parent);
    // The measuring edit is a sibling under the same parent, not a child of this box, so it needs
    // the explicit delete in the destructor.
    measureEdit->resize(0, 0);
    measureEdit->show();
    setReadOnly(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QTextEdit::textChanged, this, &VelaRunoTextInputWidget::slotTxtChange);
    // With no wrapping in either edit, a long line widens the text rather than breaking. The
    // horizontal scroll maximum is then the width of the widest line.
    setLineWrapMode(QTextEdit::NoWrap);
    measureEdit->setLineWrapMode(QTextEdit::NoWrap);
    setStyleSheet(kBoxStyle);
    measureEdit->setStyleSheet(kBoxStyle);
}

VelaRunoTextInputWidget::~VelaRunoTextInputWidget()
{
    // measureEdit is a QPointer. If the parent destroyed it first, the pointer is null and this
    // delete does nothing.
    delete measureEdit;
}

void VelaRunoTextInputWidget::showAt(const QPoint &position)
{
    move(position);
    show();
    // The box is cleared after it is shown, so every opening starts empty in the stored colour and
    // font.
    clear();
    setTextColor(m_textColor);
    setFont(m_font);
    setCurrentFont(m_font);
    measureEdit->clear();
    measureEdit->setTextColor(m_textColor);
    measureEdit->setFont(m_font);
    measureEdit->setCurrentFont(m_font);
    qDebug() << "text box height" << height();
    // The measuring edit was just cleared, so these maxima are those of empty text. The box is at
    // least 10 wide and at least font pixel size plus 8 tall; a 20-pixel font gives a 28-pixel
    // minimum height.
    resize(qMax(10, measureEdit->horizontalScrollBar()->maximum()),
           qMax(m_font.pixelSize() + 8, measureEdit->verticalScrollBar()->maximum() + 2));
    setFocus();
}

void VelaRunoTextInputWidget::setInputColor(const QColor &color)
{
    m_textColor = color;
    setTextColor(color);
    // setTextColor only affects text typed next, so the existing text is set again to recolour it.
    reapplyFormat();
}

void VelaRunoTextInputWidget::setInputFontSize(int pixels)
{
    QFont font = currentFont();
    // The family is fixed here. Only the pixel size comes from the caller, and the measuring edit
    // gets the same font so its measurements match.
    font.setFamily(QStringLiteral("微软雅黑"));
    font.setPixelSize(pixels);
    m_font = font;
    setFont(font);
    setCurrentFont(font);
    measureEdit->setFont(font);
    measureEdit->setCurrentFont(font);
    reapplyFormat();
}

void VelaRunoTextInputWidget::reapplyFormat()
{
    // The same text in another size is measured afresh.
    m_full = false;
    setTextQuietly(toPlainText());
    slotTxtChange();
}

bool VelaRunoTextInputWidget::takeText(QSize &size, QString &text, QPoint &offset)
{
    qDebug() << "size:" << this->size();
    // The size is read before clear() and hide(), so it is the size of the box as it held the
    // text.
    size = this->size();
    text = toPlainText();
    clear();
    hide();
    offset = QPoint(5, 5);
    return !text.isEmpty();
}

void VelaRunoTextInputWidget::slotTxtChange()
{
    const QString text = toPlainText();
    // Once a character did not fit, what is typed after it is dropped too,
    // however narrow: the box keeps the text as typed up to that character.
    if (m_full && text.size() > m_kept.size()) {
        setTextQuietly(m_kept);
        return;
    }
    // An equal length (a re-format of the same text) keeps the box full. A shorter text means
    // something was deleted, so m_full is cleared and typing can grow the text again.
    m_full = m_full && text.size() == m_kept.size();
    measureEdit->clear();
    // Pinning the edit at zero size makes its scroll maxima equal the full width and height of the
    // text.
    measureEdit->setMaximumSize(0, 0);
    measureEdit->setPlainText(text);
    const int width = measureEdit->horizontalScrollBar()->maximum();
    qDebug() << width << measureEdit->verticalScrollBar()->maximum() << "max:" << m_maxSize;
    if (width > m_maxSize.width()) {
        qDebug() << "before delete :" << text;
        cutToWidth(text, width);
        m_full = true;
        qDebug() << "end    delete :" << toPlainText();
        // The measuring edit gets the cut text, so the resize below uses the extent after the cut.
        measureEdit->setPlainText(toPlainText());
    }
    m_kept = toPlainText();
    // The box takes the measured extent as its size, so it grows and shrinks with its text.
    resize(measureEdit->horizontalScrollBar()->maximum(), measureEdit->verticalScrollBar()->maximum());
    repaint();
    qDebug() << "text box size" << size();
}

void VelaRunoTextInputWidget::cutToWidth(const QString &text, int measuredWidth)
{
    // One layout per line, once: the box adds its margins to the widest
    // line, and the text is cut where a line first passes what remains.
    const QStringList lines = text.split(QLatin1Char('\n'));
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    qreal widest = 0;
    for (const QString &line : lines) {
        auto layout = std::make_unique<QTextLayout>(line, m_font);
        layout->beginLayout();
        QTextLine textLine = layout->createLine();
        layout->endLayout();
        if (textLine.isValid())
            widest = qMax(widest, textLine.naturalTextWidth());
        layouts.push_back(std::move(layout));
    }
    // measuredWidth includes the box's margins. Subtracting the widest line leaves those margins,
    // and room is what is left of the limit for text. Example: limit 100, measured 130, widest
    // 118.4 (ceil 119) gives margins of 11 and a room of 89.
    const qreal room = m_maxSize.width() - (measuredWidth - std::ceil(widest));
    int kept = 0;
    for (const auto &layout : layouts) {
        const QTextLine textLine = layout->lineAt(0);
        const int length = layout->text().size();
        if (textLine.isValid() && textLine.naturalTextWidth() > room) {
            // xToCursor can land on a character whose right edge is past room. Stepping back until
            // cursorToX is within room keeps only characters that fit completely.
            int fits = textLine.xToCursor(room, QTextLine::CursorBetweenCharacters);
            while (fits > 0 && textLine.cursorToX(fits) > room)
                --fits;
            kept += fits;
            break;
        }
        // The +1 counts the newline removed by split. Example: "ab\ncdefg" with 3 characters
        // fitting on the second line keeps 3 + 3 = 6, giving "ab\ncde".
        kept += length + 1;
    }
    // When no line is cut, the last line's +1 runs one past the text, so qMin caps it. For "ab",
    // kept is 3 and the result is "ab".
    setTextQuietly(text.left(qMin(kept, text.size())));
}

void VelaRunoTextInputWidget::setTextQuietly(const QString &text)
{
    // Blocking signals keeps this change from re-entering slotTxtChange.
    QSignalBlocker blocker(this);
    clear();
    // The colour and font are set after clear() and before inserting, so the inserted text takes
    // them.
    setTextColor(m_textColor);
    setCurrentFont(m_font);
    insertPlainText(text);
}

void VelaRunoTextInputWidget::focusOutEvent(QFocusEvent *event)
{
    // Calling the QWidget base skips QTextEdit's own focus-out handling.
    QWidget::focusOutEvent(event);
}
