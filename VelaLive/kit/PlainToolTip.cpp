#include "PlainToolTip.h"

#include <QTextDocument>

QString plainToolTip(const QString &text)
{
    // An empty text hides the tool tip; an escaped empty paragraph would not.
    if (text.isEmpty())
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
