#pragma once

#include "DocSourceMenuItem.h"

#include <VelaTypes.h>

#include <QList>
#include <QString>
#include <QWidget>

class QMenu;

// The content of the side-source menu of the document layouts: one radio row
// per kind of side source. It reports a pick only when the kind changes, and
// a settings click with whether that row is the current pick.
class DocSourceMenuWidget : public QWidget
{
    Q_OBJECT

public:
    // Puts itself into the menu through a widget action.
    explicit DocSourceMenuWidget(QMenu *parent);

signals:
    void sourceChange(Vela::VelaSourceType type, QString srcName);
    void showSourceSettingWnd(Vela::VelaSourceType type, QString srcName, bool isSelectedSource);

public slots:
    // Picks the camera row, as the presenter's click would.
    void slotShowVideoDevice();

private:
    void onSourceSelected(Vela::VelaSourceType type, const QString &srcName);
    void onSourceSettingClicked(Vela::VelaSourceType type, const QString &srcName);

    QList<DocSourceEntry> m_entries;
    QList<DocSourceMenuItem *> m_rows;
    Vela::VelaSourceType m_currentKind = Vela::SourceNone;
};
