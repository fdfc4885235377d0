#pragma once

#include "QSQuestion.h"

#include <QSharedPointer>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace Ui {
class PreviewForm;
}

// One questionnaire read-only, laid out as a viewer sees it: the title, then
// every question with its number, type and text and the options of choice
// questions, the correct ones in bold. Built once; later changes of the
// questionnaire do not show.
class CQSPreviewWidget : public QWidget
{
    Q_OBJECT

public:
    // parent: the KivDialog hosting the preview, which gets the title; may be
    // null.
    CQSPreviewWidget(const QString &localId, QWidget *parent);
    ~CQSPreviewWidget() override;

private:
    void buildQuestion(const QSharedPointer<QS::Question> &question);
    QWidget *buildOption(const QSharedPointer<QS::Option> &option, QWidget *questionBlock);

    Ui::PreviewForm *m_ui = nullptr;
    QString m_localId;
    QWidget *m_hostDialog = nullptr;
};
