/*
 * Routes each file and folder picker either to an installed answer function or to the matching
 * QFileDialog static function. Every public picker first asks answered(), which consults the one
 * answer function shared by all calls. Only when none is installed does the real dialog open.
 * answered() trims the answer to one path for the single-choice pickers and sets the selected
 * filter from the chosen path through filterOf().
 */
#include "KivFileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// A function-local static, so the shared answer exists on first use whatever the order of static
// initialisation.
KivFileDialog::AnswerFunction &answerFunction()
{
    static KivFileDialog::AnswerFunction answer;
    return answer;
}

// The entry of a "Text (*.txt);;Any (*)" filter whose patterns match the
// file name, as the dialog reports the filter a chosen file came through;
// the first entry when none matches.
QString filterOf(const QString &filter, const QString &path)
{
    const QStringList entries = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        return QString();
    // Captures the text inside the trailing parentheses. For "Text (*.txt);;Any (*)" and a chosen
    // b.md, "*.txt" fails the wildcard match, so "Any (*)" is returned. An entry without
    // parentheses is used whole as its pattern list.
    static const QRegularExpression patterns(QStringLiteral("\\(([^)]*)\\)\\s*$"));
    const QString name = QFileInfo(path).fileName();
    for (const QString &entry : entries) {
        const QRegularExpressionMatch m = patterns.match(entry);
        const QString list = m.hasMatch() ? m.captured(1) : entry;
        if (QDir::match(list.split(QLatin1Char(' '), Qt::SkipEmptyParts), name))
            return entry;
    }
    return entries.first();
}
}

void KivFileDialog::setAnswerFunction(AnswerFunction answer)
{
    answerFunction() = std::move(answer);
}

bool KivFileDialog::answered(Kind kind, const QString &caption, const QString &dir, const QString &filter,
                             QString *selectedFilter, QStringList *chosen)
{
    const AnswerFunction &answer = answerFunction();
    if (!answer)
        return false;
    *chosen = answer(kind, caption, dir, filter);
    // The single-choice pickers keep only the first answered path.
    if (kind != OpenFiles && chosen->size() > 1)
        *chosen = chosen->mid(0, 1);
    // A cancelled dialog leaves the caller's filter as it was.
    if (selectedFilter && !chosen->isEmpty())
        *selectedFilter = filterOf(filter, chosen->first());
    // True even for an empty answer: a cancel then gives an empty result and no real dialog opens.
    return true;
}

QString KivFileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter, QString *selectedFilter,
                                       QFileDialog::Options options)
{
    QStringList chosen;
    // chosen.value(0) gives an empty string when the answer was a cancel.
    if (answered(OpenFile, caption, dir, filter, selectedFilter, &chosen))
        return chosen.value(0);
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter, options);
}

QStringList KivFileDialog::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                            const QString &filter, QString *selectedFilter,
                                            QFileDialog::Options options)
{
    QStringList chosen;
    if (answered(OpenFiles, caption, dir, filter, selectedFilter, &chosen))
        return chosen;
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter, options);
}

QString KivFileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter, QString *selectedFilter,
                                       QFileDialog::Options options)
{
    QStringList chosen;
    if (answered(SaveFile, caption, dir, filter, selectedFilter, &chosen))
        return chosen.value(0);
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter, options);
}

QString KivFileDialog::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir,
                                            QFileDialog::Options options)
{
    QStringList chosen;
    if (answered(ExistingDirectory, caption, dir, QString(), nullptr, &chosen))
        return chosen.value(0);
    return QFileDialog::getExistingDirectory(parent, caption, dir, options);
}
