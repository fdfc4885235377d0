#pragma once

#include "QSQuestionnaire.h"

#include <QFrame>
#include <QSharedPointer>
#include <QString>

namespace Ui {
class titleItem;
}

// One row of the questionnaire list: the title on one line and the buttons
// that the questionnaire's state allows. A snapshot of the questionnaire as it
// was when the row was built; the list rebuilds its rows on every change. The
// row does nothing itself: each button emits its signal with the local id.
class CQSOneTitleItem : public QFrame
{
    Q_OBJECT

public:
    // plainRow false tints the row.
    CQSOneTitleItem(QSharedPointer<QS::Questionnaire> questionnaire, bool plainRow, QWidget *parent);
    ~CQSOneTitleItem() override;

    void setPublishEnabled(bool enabled);
    // While a request for the questionnaire runs, publish, stop, edit and
    // delete are disabled; the publish button stays disabled as long as
    // either this or setPublishEnabled says so.
    void setBusy(bool busy);
    const QString &localId() const;

signals:
    void sigDeleteCurQuestionnaire(QString localId);
    void sigAbortedCurQuestionnaire(QString localId);
    void sigEditCurQuestionnaire(QString localId);
    void sigPreviewCurQuestionnaire(QString localId);
    void sigStaticsCurQuestionnaire(QString localId);
    void sigPublishedCurQuestionnaire(QString localId);

private:
    void initConnections();
    void layoutTitle();
    void showButtonsForState();
    void updatePublishButton();

    int m_state = QS::Created;
    bool m_plainRow = true;
    QString m_title;
    QString m_localId;
    Ui::titleItem *m_ui = nullptr;
    bool m_publishEnabled = true;
    bool m_busy = false;
};
