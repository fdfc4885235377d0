#pragma once

#include "MediaWindowEntry.h"

#include <VelaTypes.h>

#include <QString>
#include <QVariantList>
#include <QWidget>

class QLabel;
class QListWidgetItem;
class QPushButton;
class VisibilityCheckBox;

// One row of the live-scene source list: the visibility eye, the name and
// the properties, up, down and delete buttons of one engine source.
class VisibilityItemWidget : public QWidget
{
    Q_OBJECT

public:
    // A media source that plays a network address arrives as kind 3.
    VisibilityItemWidget(Vela::VelaSourceType kind, const QString &name, QWidget *parent);

    QString sourceName() const;
    Vela::VelaSourceType sourceKind() const;
    void setListItem(QListWidgetItem *item);
    // The panel's table of kept media windows, which the row shares.
    void setMediaWindows(MediaWindows *windows);

signals:
    // The scene's order or membership changed.
    void signalSourceAction();
    void signalSourceRemove(const QString &sourceName);

public slots:
    void delSource();
    void moveDown();
    void moveUp();
    void moveToTop();
    void moveToBottom();
    void fitToScreen();
    void stretchToScreen();
    void loadProperites();
    void VisibilityClicked(int state);
    void showProperites(const QString &name);
    void slotShowProperites(const QVariantList &args);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void move(int op, bool announce);

    Vela::VelaSourceType m_kind;
    QString m_name;
    VisibilityCheckBox *m_visibility = nullptr;
    QLabel *m_nameLabel = nullptr;
    QPushButton *m_upButton = nullptr;
    QPushButton *m_downButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_propertiesButton = nullptr;
    QListWidgetItem *m_listItem = nullptr;
    MediaWindows *m_mediaWindows = nullptr;
};
