#pragma once

#include "QSQuestion.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>

class CQSOneQuestionItem;
class KivDialog;

namespace Ui {
class CreatedForm;
}

// The questionnaire editor: a title and up to 20 question blocks, checked
// and written into the shared questionnaire list on saving. It lives in a
// KivDialog of its own and takes over that dialog's close button, so that
// unsaved changes are never dropped without asking.
class CQSCreatedWiget : public QWidget
{
    Q_OBJECT

public:
    // parent: the hosting KivDialog. An empty local id opens a new
    // questionnaire; an unknown one opens empty and saves under that id.
    CQSCreatedWiget(QWidget *parent, const QString &localId);
    ~CQSCreatedWiget() override;

    // Whether anything was changed since the editor opened.
    bool isModified() const;

signals:
    // The questionnaire was saved; sent just before sigCloseAllWindow().
    void sigCreatedFinish();
    // The editor is done; the host closes the dialog.
    void sigCloseAllWindow();

private slots:
    void slotEnsureWidgetVisable(const QVariantList &args);
    void slotSaveBtnClicked();
    void slotDelayAdjust();
    void slotDeleteCurQuestionItem();
    void slotResetLineEditBorder(const QVariantList &args);
    void slotCloseBtnClicked();
    void slotBackBtnClicked();

private:
    void initConnect();
    void initData();
    void addQuestionItem(int type);
    void addQuestionItem(const QSharedPointer<QS::Question> &question);
    void insertQuestionItem(CQSOneQuestionItem *item);
    void updateState();
    void updateSaveBtnState();
    void updateAddBtnState();
    bool checkInput();
    void saveQuestionnaire();
    void closeAfterPrompt(const QString &text, const QString &title);

    Ui::CreatedForm *m_ui = nullptr;
    // Guarded: the widget may go before its scroll runs.
    QPointer<QWidget> m_pendingWidget;
    QList<CQSOneQuestionItem *> m_items;
    QString m_localId;
    QPointer<KivDialog> m_dialog;
    bool m_modified = false;
};
