#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

// The questionnaire window.
class CQSMainWidget : public QWidget
{
    Q_OBJECT

public:
    // Breaks the text into consecutive pieces, each narrower than width pixels
    // in the font; the pieces in order make up the text.
    static QStringList splitTextByWidth(QString text, QFont font, int width);
};
