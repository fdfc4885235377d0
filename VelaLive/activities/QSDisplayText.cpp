/*
 * Helpers that show questionnaire texts: a fixed font, a one-line summary of a multi-line text, an
 * escaped tool tip, and a label that is always plain text.
 */
#include "QSDisplayText.h"

#include <QLabel>
#include <QTextDocument>

QFont questionnaireFont(bool bold)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    font.setBold(bold);
    return font;
}

QString firstLineShown(const QStringList &lines)
{
    if (lines.isEmpty())
        return QString();
    // For lines "a" and "b" this gives "a..."; a single line comes back unchanged.
    return lines.size() > 1 ? lines.first() + QStringLiteral("...") : lines.first();
}

QString linesToolTip(const QStringList &lines)
{
    const QString text = lines.join(QLatin1Char('\n'));
    // A tool tip that looks like markup would be rendered as such.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text);
}

QLabel *plainLabel(const QString &text, const QString &styleSheet, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Set before the text, so text that looks like markup is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(styleSheet);
    label->setText(text);
    return label;
}
