#pragma once

#include "QSQuestionnaireDataManager.h"

#include <QFont>
#include <QSharedPointer>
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

    // The process's one questionnaire list, shared with every questionnaire view.
    QSharedPointer<QS::QuestionnaireDataManager> dataManager() const;

    // Stops the questionnaire that is published now, then refreshes the list.
    void stopPublishedQuestionnaire();

    // A modal box with the text, an OK and a Cancel button, centred on the
    // parent; empty button texts keep the box's own. Returns 1024 for OK and
    // 4194304 for Cancel.
    static int questionBox(QWidget* parent, const QString& text, const QString& okText,
                           const QString& cancelText, const QString& title);
    // A modal box with the text and one OK button, centred on the parent.
    static void promptBox(QWidget* parent, const QString& text, const QString& okText, const QString& title);

    // The kit's splitTextByWidth: consecutive pieces, each narrower than
    // width pixels in the font, that in order make up the text.
    static QStringList splitTextByWidth(QString text, QFont font, int width);

public slots:
    // Rebuilds the rows of the questionnaire list.
    void updateQuestionnaireList();

private:
    CQSMainWidget();

    QSharedPointer<QS::QuestionnaireDataManager> m_dataManager;
};
