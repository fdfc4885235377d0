/*
 * The content of the side-source menu. It stacks one DocSourceMenuItem per kind, five in all, in a
 * single exclusive button group, and puts itself into the parent menu through a QWidgetAction. A
 * row pick goes through onSourceSelected, which drops a pick of the kind already held. A settings
 * click passes on whether its row's kind is the held one. The "showVideoDevice" notification picks
 * the camera row as a click would.
 */
#include "DocSourceMenuWidget.h"

#include "GEosObserverScheduler.h"

#include <QButtonGroup>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

DocSourceMenuWidget::DocSourceMenuWidget(QMenu *parent)
    : QWidget(parent)
{
    // The labels are also the sources' engine names; the manager names the
    // camera with the same call.
    m_entries = {DocSourceEntry(Vela::SourceCamera, QObject::tr("vedio")),
                 DocSourceEntry(Vela::SourcePicture, QObject::tr("ImageInput")),
                 DocSourceEntry(Vela::SourceMedia, QObject::tr("meida")),
                 DocSourceEntry(Vela::SourceArea, QObject::tr("areaCapture")),
                 DocSourceEntry(Vela::SourceMonitor, QObject::tr("desktopCapture"))};

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(0);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < m_entries.size(); ++i) {
        auto *row = new DocSourceMenuItem(this);
        // Only the row where i equals size − 1, the desktop row, is marked last, so it alone draws
        // no bottom line.
        row->setUp(m_entries.at(i), group, i == m_entries.size() - 1);
        layout->addWidget(row);
        m_rows << row;
        connect(row, &DocSourceMenuItem::sourceSelected, this, &DocSourceMenuWidget::onSourceSelected);
        connect(row, &DocSourceMenuItem::sourceSettingClicked, this, &DocSourceMenuWidget::onSourceSettingClicked);
    }
    // The height holds the five 29 px rows (145 px) and the 2 px top and bottom margins.
    setFixedSize(130, 150);

    // Without a parent menu the widget is built but never added to any menu.
    if (parent) {
        auto *action = new QWidgetAction(parent);
        action->setDefaultWidget(this);
        parent->addAction(action);
    }
    GEosSubscribe("showVideoDevice", this, SLOT(slotShowVideoDevice()));
}

void DocSourceMenuWidget::slotShowVideoDevice()
{
    // The first entry is the camera, so this selects it, and sourceChange follows unless the
    // camera is already held.
    if (!m_rows.isEmpty())
        m_rows.first()->select();
}

void DocSourceMenuWidget::onSourceSelected(Vela::VelaSourceType type, const QString &srcName)
{
    // m_currentKind starts as SourceNone, so the first pick always goes through; picking the held
    // kind again emits nothing.
    if (type == m_currentKind)
        return;
    m_currentKind = type;
    emit sourceChange(type, srcName);
}

void DocSourceMenuWidget::onSourceSettingClicked(Vela::VelaSourceType type, const QString &srcName)
{
    // The flag lets the manager tell the settings of the held source from those of a kind not yet
    // switched to.
    emit showSourceSettingWnd(type, srcName, type == m_currentKind);
}
