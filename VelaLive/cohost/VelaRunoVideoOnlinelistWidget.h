#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class VelaRunoVideoOnlinelistWidget;
}

// One row of the co-host lists: a role icon, the person's name, a short time
// text and one button. In a request row the button accepts the request and
// then hangs the co-host up; in a speaker row it is a volume toggle. The row
// keeps no co-hosting state: it reports clicks and its owner decides.
class VelaRunoVideoOnlinelistWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VelaRunoVideoOnlinelistWidget(QWidget *parent = nullptr);
    ~VelaRunoVideoOnlinelistWidget() override;

    // The own id hides the button for good.
    void setUserId(const QString &id);
    void setNameAndRole(const QString &name, const QString &role);
    // Call before setUserId: the own row then hides the toggle again.
    void setVolumeMode(bool on);
    void setAcceptDisabled(bool disabled);
    void setTimeText(const QString &text);

    // The picture of a role text; unknown roles are students.
    static QString roleIcon(const QString &role);

    QString userId;
    QString userName;
    QString requestType;

signals:
    void sigHideOtherAcceptButton(bool accepted, QString userId);
    void sigHandlePushStream(QString userId, QString userName, QString requestType, bool accepted);
    void sigAudioChange(bool soundOn, QString userId);

protected slots:
    void slotAccept();
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    Ui::VelaRunoVideoOnlinelistWidget *ui;
    bool accepted = false;
    bool volumeMode = false;
    bool ownRow = false;
};
