#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTextEdit>

// The text box of the paint overlay's text tool: transparent with a dashed
// outline, opened where the user clicks, growing with its text, and handing
// the text over when the overlay commits it.
class VelaRunoTextInputWidget : public QTextEdit
{
    Q_OBJECT

public:
    explicit VelaRunoTextInputWidget(QWidget *parent);
    ~VelaRunoTextInputWidget() override;

    // Opens the box empty at the position (in the parent's pixels).
    void showAt(const QPoint &position);
    // Recolours all of the text.
    void setInputColor(const QColor &color);
    void setInputFontSize(int pixels);
    // Hands out the box's size and text and where its text begins (5, 5),
    // then empties and hides the box; true when there was text.
    bool takeText(QSize &size, QString &text, QPoint &offset);

public slots:
    void slotTxtChange();

protected:
    // Losing the focus neither closes the box nor hands its text over.
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Sets the text again, so that all of it takes the current colour and font.
    void reapplyFormat();
    // Keeps the text up to the first character that passes the width limit;
    // measuredWidth is the measuring box's width of the whole text.
    void cutToWidth(const QString &text, int measuredWidth);
    // Sets the text in the box's colour and font without a change signal.
    void setTextQuietly(const QString &text);

    QPointer<QTextEdit> measureEdit;
    QColor m_textColor;
    QFont m_font;
    QSize m_maxSize{100, 100};
    // The text as last accepted, and whether a character was cut from it.
    QString m_kept;
    bool m_full = false;
};
