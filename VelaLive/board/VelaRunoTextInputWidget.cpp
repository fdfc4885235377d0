#include "VelaRunoTextInputWidget.h"

#include <QDebug>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>

namespace {

const QString kBoxStyle = QStringLiteral("background-color:transparent; border: 1px dashed black;");

} // namespace

VelaRunoTextInputWidget::VelaRunoTextInputWidget(QWidget *parent)
    : QTextEdit(parent)
{
    hide();
    // With no room at all, its scroll ranges give the extent of the text.
    measureEdit = new QTextEdit(parent);
    measureEdit->resize(0, 0);
    measureEdit->show();
    setReadOnly(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QTextEdit::textChanged, this, &VelaRunoTextInputWidget::slotTxtChange);
    setLineWrapMode(QTextEdit::NoWrap);
    measureEdit->setLineWrapMode(QTextEdit::NoWrap);
    setStyleSheet(kBoxStyle);
    measureEdit->setStyleSheet(kBoxStyle);
}

VelaRunoTextInputWidget::~VelaRunoTextInputWidget()
{
    delete measureEdit;
}

void VelaRunoTextInputWidget::showAt(const QPoint &position)
{
    move(position);
    show();
    clear();
    setTextColor(m_textColor);
    setFont(m_font);
    setCurrentFont(m_font);
    measureEdit->clear();
    measureEdit->setTextColor(m_textColor);
    measureEdit->setFont(m_font);
    measureEdit->setCurrentFont(m_font);
    qDebug() << "text box height" << height();
    resize(qMax(10, measureEdit->horizontalScrollBar()->maximum()),
           qMax(m_font.pixelSize() + 8, measureEdit->verticalScrollBar()->maximum() + 2));
    setFocus();
}

void VelaRunoTextInputWidget::setInputColor(const QColor &color)
{
    m_textColor = color;
    setTextColor(color);
    reapplyFormat();
}

void VelaRunoTextInputWidget::setInputFontSize(int pixels)
{
    QFont font = currentFont();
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
    const QString text = toPlainText();
    QSignalBlocker blocker(this);
    clear();
    setTextColor(m_textColor);
    setCurrentFont(m_font);
    insertPlainText(text);
    blocker.unblock();
    slotTxtChange();
}

bool VelaRunoTextInputWidget::takeText(QSize &size, QString &text, QPoint &offset)
{
    qDebug() << "size:" << this->size();
    size = this->size();
    text = toPlainText();
    clear();
    hide();
    offset = QPoint(5, 5);
    return !text.isEmpty();
}

void VelaRunoTextInputWidget::slotTxtChange()
{
    measureEdit->clear();
    measureEdit->setMaximumSize(0, 0);
    measureEdit->setPlainText(toPlainText());
    qDebug() << measureEdit->horizontalScrollBar()->maximum() << measureEdit->verticalScrollBar()->maximum()
             << "max:" << m_maxSize;
    if (measureEdit->horizontalScrollBar()->maximum() > m_maxSize.width()) {
        qDebug() << "before delete :" << toPlainText();
        cutToWidth();
        qDebug() << "end    delete :" << toPlainText();
        measureEdit->setPlainText(toPlainText());
    }
    resize(measureEdit->horizontalScrollBar()->maximum(), measureEdit->verticalScrollBar()->maximum());
    repaint();
    qDebug() << "text box size" << size();
}

void VelaRunoTextInputWidget::cutToWidth()
{
    QSignalBlocker blocker(this);
    QTextCursor cursor = textCursor();
    while (measureEdit->horizontalScrollBar()->maximum() > m_maxSize.width() && !toPlainText().isEmpty()) {
        if (cursor.atStart())
            cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
        measureEdit->setPlainText(toPlainText());
    }
    setTextCursor(cursor);
}

void VelaRunoTextInputWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
}
