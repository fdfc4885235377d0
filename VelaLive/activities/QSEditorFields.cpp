/*
 * Helpers for the questionnaire editor's line edits: a test for whitespace-only text, the normal
 * and error style sheets, a length cut that keeps surrogate pairs whole, and the steps that mark a
 * failed field and show a tool tip saying why it failed.
 */
#include "QSEditorFields.h"

#include "GEosObserverScheduler.h"

#include <QLineEdit>
#include <QToolTip>

bool isBlankText(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Only space, tab and line feed count as blank; a carriage return or any other character makes
    // the text not blank.
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            return false;
    }
    return true;
}

QString normalFieldStyle(int width)
{
    return QStringLiteral(
               "QLineEdit{border: 1px solid #d5d6da;border-radius:1px;width:331px;height:22px;background-color:#ffffff;}QLineEdit:hover{border: 1px solid #658cd9;width:%1px;height:22px;background-color:#ffffff;}")
        .arg(width);
}

QString errorFieldStyle(int width)
{
    return QStringLiteral(
               "QLineEdit{ width:%1;height:22;border: 1px solid #f47669;border-radius:1px;background-color:#ffffff;}")
        .arg(width);
}

QString cutText(const QString &text, int limit)
{
    if (text.size() <= limit)
        return text;
    int length = limit;
    // With limit 3 and a surrogate pair at positions 2 and 3, position 2 is a high surrogate, so
    // only two characters are kept.
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

void markBadField(QLineEdit *field, QWidget *scrollTarget, int width)
{
    field->setFocus();
    if (scrollTarget)
        GEosNotify("EnsureWidgetVisable", {QVariant::fromValue<QWidget *>(scrollTarget)});
    // Delivered before it returns, so the error style below stays.
    GEosNotify("ResetLineEditBorder", {});
    field->setStyleSheet(errorFieldStyle(width));
}

void showFieldTip(QLineEdit *field, const QString &emptyTip, const QString &blankTip)
{
    const QString text = field->text();
    const QPoint corner = field->mapToGlobal(QPoint(0, 0));
    // Empty is tested first, since isBlankText is false for an empty text.
    if (text.isEmpty())
        QToolTip::showText(corner, emptyTip);
    else if (isBlankText(text))
        QToolTip::showText(corner, blankTip);
}
