#pragma once

#include "QSQuestionnaireDataManager.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class CQSOneTitleItem;
class CQSWaitingDialog;
class KivDialog;

namespace Ui {
class QSMainWidget;
}

// The questionnaire window: a modal dialog listing every questionnaire of the
// running program, with new, import and export, and on each row publish,
// stop, statistics, preview, edit and delete. It tells the rest of the
// program on the bus when a questionnaire goes live or stops.
class CQSMainWidget : public QWidget
{
    Q_OBJECT

public:
    // The one questionnaire window, built on the first call and kept until the
    // program ends.
    static CQSMainWidget* instance();
    ~CQSMainWidget() override;

    // The process's one questionnaire list, shared with every questionnaire view.
    QSharedPointer<QS::QuestionnaireDataManager> dataManager() const;

    // Refreshes the list and runs the window modally; returns once the
    // presenter closed it.
    void showMainDialog();

    // The broadcast no longer carries the published questionnaire: stops it,
    // marking it stopped whatever the service answers, and refreshes the list.
    // A questionnaire still on its way out is stopped as soon as it is
    // published, and never shows as live.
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
    // Rebuilds the rows of the questionnaire list and their enabled states.
    void updateQuestionnaireList();

private slots:
    void slotDeleteCurQuestionnaire(const QString& localId);
    void slotEditCurQuestionnaire(const QString& localId);
    void slotPreviewCurQuestionnaire(const QString& localId);
    void slotPublishedCurQuestionnaire(const QString& localId);
    void slotStaticsCurQuestionnaire(const QString& localId);
    void slotAbortedCurQuestionnaire(const QString& localId);
    void slotOpenCreatedQuestionnaire();
    void importQuestionnaires();
    void exportQuestionnaires();

private:
    CQSMainWidget();

    void initConnections();
    // The hosting dialog and its waiting overlay under the main window; made
    // again when the main window took the old ones with it.
    void ensureHostDialog();
    void hostDialogDestroyed();

    void clearTitleItems();
    void buildTitleItems(const QList<QSharedPointer<QS::Questionnaire>>& questionnaires);
    void updateTitleItemsEnabled();
    void setTitleItemsEnabled(bool enabled);
    void updateExportButton();

    void onPublishResult(const QSharedPointer<QS::Questionnaire>& questionnaire, bool ok, const QString& message);
    void onStopResult(const QSharedPointer<QS::Questionnaire>& questionnaire, bool ok, const QString& message);
    // The list's side of a publish or stop: the row is locked from the
    // request until its result is applied or refused.
    QSharedPointer<QS::Questionnaire> beginRequest(QSet<QString>& running, const QString& localId);
    void endRequest(QSet<QString>& running, const QSharedPointer<QS::Questionnaire>& questionnaire, int state);
    void requestRefused(QSet<QString>& running, const QString& localId, const QString& message);
    // The broadcast ended while the questionnaire went live: the publish
    // ends here and the questionnaire is stopped.
    void publishOvertaken(const QSharedPointer<QS::Questionnaire>& questionnaire);
    // Stops a live questionnaire whatever the service answers.
    void stopLive(const QSharedPointer<QS::Questionnaire>& questionnaire);
    void showWaiting(const QString& text);
    void hideWaiting();
    // A request of the list for the questionnaire runs or its result is not
    // applied yet.
    bool isBusy(const QString& localId) const;

    // Puts the view into the sub-dialog, sizes it and places it (beside the
    // list: moved by (20, 50) from the list's own dialog; otherwise over that
    // dialog, covering it), runs it modally and destroys it with the view
    // afterwards.
    void runSubDialog(KivDialog* dialog, QWidget* view, const QSize& size, bool besideList);
    KivDialog* createSubDialog();
    QPoint subDialogPosition(bool besideList) const;

    Ui::QSMainWidget* m_ui = nullptr;
    QList<CQSOneTitleItem*> m_titleItems;
    // Guarded: the main window owns the dialog and may go first.
    QPointer<KivDialog> m_hostDialog;
    QSharedPointer<QS::QuestionnaireDataManager> m_dataManager;
    QPointer<CQSWaitingDialog> m_waitingDialog;
    QSet<QString> m_publishing;
    QSet<QString> m_stopping;
    // The broadcast ended while a publish was on its way.
    bool m_stopWhenPublished = false;
};
