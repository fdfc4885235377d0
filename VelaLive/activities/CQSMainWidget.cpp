#include "CQSMainWidget.h"

#include "KivMessageBox.h"
#include "TextSplitting.h"

namespace {
int runMessageBox(QWidget* parent, int type, const QString& text, const QString& okText,
                  const QString& cancelText, const QString& title)
{
    KivMessageBox box(parent);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.setMessageType(type);
    box.setText(text);
    box.setTitle(title);
    if (parent) {
        const QRect area(parent->mapToGlobal(QPoint(0, 0)), parent->size());
        QRect frame = box.geometry();
        frame.moveCenter(area.center());
        box.move(frame.topLeft());
    }
    if (!okText.isEmpty())
        box.setOkButtonText(okText);
    if (!cancelText.isEmpty())
        box.setCancelButtonText(cancelText);
    box.raise();
    return box.exec();
}
}

QStringList CQSMainWidget::splitTextByWidth(QString text, QFont font, int width)
{
    return ::splitTextByWidth(text, font, width);
}

CQSMainWidget::CQSMainWidget()
    : m_dataManager(QS::createQuestionnaireDataManager())
{
}

CQSMainWidget* CQSMainWidget::instance()
{
    // Never deleted: the window lives as long as the program.
    static CQSMainWidget* const window = new CQSMainWidget;
    return window;
}

QSharedPointer<QS::QuestionnaireDataManager> CQSMainWidget::dataManager() const
{
    return m_dataManager;
}

int CQSMainWidget::questionBox(QWidget* parent, const QString& text, const QString& okText,
                               const QString& cancelText, const QString& title)
{
    return runMessageBox(parent, KivMessageBox::Question, text, okText, cancelText, title);
}

void CQSMainWidget::promptBox(QWidget* parent, const QString& text, const QString& okText, const QString& title)
{
    runMessageBox(parent, KivMessageBox::Information, text, okText, QString(), title);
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
