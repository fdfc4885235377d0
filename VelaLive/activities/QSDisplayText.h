#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// What the questionnaire list, preview and statistics share about showing
// questionnaire texts. Those texts may come from an imported file, so they
// are always shown as plain text, never as markup.

// The 12-pixel "微软雅黑" font the questionnaire views measure their lines in.
QFont questionnaireFont(bool bold = false);

// The first line, followed by "..." when more lines follow.
QString firstLineShown(const QStringList &lines);

// A tool tip showing the lines one under the other, as typed; empty when
// there is no text.
QString linesToolTip(const QStringList &lines);

// A plain-text label with the text and the style sheet.
QLabel *plainLabel(const QString &text, const QString &styleSheet, QWidget *parent = nullptr);
