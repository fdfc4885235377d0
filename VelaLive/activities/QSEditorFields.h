#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// What the questionnaire editor and its rows share about their text fields.

// The most the editor lets a questionnaire hold; a file holding more was
// not made by it.
namespace QSLimits {
constexpr int kMaxQuestions = 20;
constexpr int kMaxOptions = 10;
constexpr int kTitleLength = 100;
constexpr int kTextLength = 300;
} // namespace QSLimits

// True for a text of nothing but spaces, tabs and line feeds; false for an
// empty text, which callers tell apart first.
bool isBlankText(const QString &text);

// The style of a field in its normal and in its error state; width in pixels.
QString normalFieldStyle(int width);
QString errorFieldStyle(int width);

// The first limit characters of the text, one fewer when the limit would
// split a surrogate pair.
QString cutText(const QString &text, int limit);

// Marks a field whose check failed: it takes the focus, the editor is asked
// to scroll to scrollTarget (none when null) and to reset every field, and
// the field gets the error style.
void markBadField(QLineEdit *field, QWidget *scrollTarget, int width);

// Tells at the field's corner why its text fails; nothing once it is valid.
void showFieldTip(QLineEdit *field, const QString &emptyTip, const QString &blankTip);
