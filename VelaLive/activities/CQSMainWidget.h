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
    // The one questionnaire window, built on the first call and kept until the
    // program ends.
    static CQSMainWidget* instance();

    // Stops the questionnaire that is published now, then refreshes the list.
    void stopPublishedQuestionnaire();

    // The kit's splitTextByWidth: consecutive pieces, each narrower than
    // width pixels in the font, that in order make up the text.
    static QStringList splitTextByWidth(QString text, QFont font, int width);

public slots:
    // Rebuilds the rows of the questionnaire list.
    void updateQuestionnaireList();
};
