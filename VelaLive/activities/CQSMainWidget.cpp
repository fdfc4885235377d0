#include "CQSMainWidget.h"

#include "TextSplitting.h"

QStringList CQSMainWidget::splitTextByWidth(QString text, QFont font, int width)
{
    return ::splitTextByWidth(text, font, width);
}

CQSMainWidget* CQSMainWidget::instance()
{
    // Never deleted: the window lives as long as the program.
    static CQSMainWidget* const window = new CQSMainWidget;
    return window;
}

void CQSMainWidget::stopPublishedQuestionnaire()
{
    // No questionnaire has been published in this session yet, so there is
    // none to stop; the list is refreshed all the same.
    updateQuestionnaireList();
}

void CQSMainWidget::updateQuestionnaireList()
{
    // The list holds no rows until questionnaires are loaded.
}
