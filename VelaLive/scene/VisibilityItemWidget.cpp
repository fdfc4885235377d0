/*
 * One row of the live-scene source list, bound to one engine source by name and kind. Its buttons
 * call the engine directly: they move the source in the stack, set its visibility or remove it
 * after asking the presenter. Moves and removals emit signalSourceAction so the list can refresh.
 * Properties open in one of two ways. A media source uses the panel's shared table of kept
 * windows, which needs setMediaWindows. Any other kind gets a one-off SourcePropertiesBox. Event
 * filters on the row and its label cut the name to fit and show the eye of a visible source only
 * under the pointer.
 */
#include "VisibilityItemWidget.h"

#include "CBroadcastEngine.h"
#include "CMediaSettingWindow.h"
#include "CModalMessageBox.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "SourcePropertiesBox.h"
#include "VisibilityCheckBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

VisibilityItemWidget::VisibilityItemWidget(Vela::VelaSourceType kind, const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_name(name)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 2, 5, 2);

    auto *container = new QWidget(this);
    auto *containerLayout = new QHBoxLayout(container);
    containerLayout->setSpacing(0);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    container->setMinimumSize(25, 16);
    m_visibility = new VisibilityCheckBox(container);
    m_visibility->setMaximumSize(16, 16);
    m_visibility->setMinimumSize(25, 18);
    containerLayout->addWidget(m_visibility);
    layout->addWidget(container);

    // The name takes the room the buttons leave and is cut to it with "…":
    // a long name must not push the buttons out of the row.
    m_nameLabel = new QLabel(this);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setText(name);
    m_nameLabel->setToolTip(name);
    // Ignored lets the layout shrink the label below its text width; the eventFilter then cuts the
    // text to fit.
    m_nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Each resize of the label reaches eventFilter, which elides the name to the new width.
    m_nameLabel->installEventFilter(this);
    layout->addWidget(m_nameLabel, 1);

    const auto button = [this, layout](const char *objectName) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(objectName));
        b->setMaximumSize(22, 22);
        layout->addWidget(b);
        return b;
    };
    m_propertiesButton = button("propertiesBtn");
    m_upButton = button("upBtn");
    m_downButton = button("downBtn");
    m_deleteButton = button("delBtn");
    setStyleSheet(QStringLiteral(
        "background: transparent;font-family:HiraginoSansGB-W3 'Microsoft YaHei';font-size:12px;color:#333333;"));

    // Every row receives each "loadProperties" notice; slotShowProperites keeps only the one that
    // names this row.
    GEosSubscribe("loadProperties", this, SLOT(slotShowProperites(const QVariantList &)));
    connect(m_visibility, SIGNAL(stateChanged(int)), this, SLOT(VisibilityClicked(int)));
    connect(m_upButton, &QPushButton::clicked, this, &VisibilityItemWidget::moveUp);
    connect(m_downButton, &QPushButton::clicked, this, &VisibilityItemWidget::moveDown);
    connect(m_deleteButton, &QPushButton::clicked, this, &VisibilityItemWidget::delSource);
    connect(m_propertiesButton, &QPushButton::clicked, this, &VisibilityItemWidget::loadProperites);

    // A visible source shows its eye only under the pointer; a hidden one always.
    bool visible = true;
    // Without an engine the source is treated as visible.
    if (IBroadcastEngine *engine = CBroadcastEngine::engine())
        visible = engine->isSourceVisible(name.toUtf8().constData());
    // Signals are blocked, so setting the initial state does not run VisibilityClicked and write
    // the same value back to the engine.
    m_visibility->blockSignals(true);
    m_visibility->setChecked(visible);
    m_visibility->blockSignals(false);
    m_visibility->setVisible(!visible);
    // The row's own Enter and Leave events reach eventFilter, which shows and hides the eye of a
    // visible source.
    installEventFilter(this);
}

QString VisibilityItemWidget::sourceName() const
{
    return m_name;
}

Vela::VelaSourceType VisibilityItemWidget::sourceKind() const
{
    return m_kind;
}

void VisibilityItemWidget::setListItem(QListWidgetItem *item)
{
    m_listItem = item;
}

void VisibilityItemWidget::setMediaWindows(MediaWindows *windows)
{
    m_mediaWindows = windows;
}

bool VisibilityItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameLabel && event->type() == QEvent::Resize) {
        // The text is always cut from the full m_name, not from the shown text, so widening the
        // row brings the hidden characters back. Returning false lets the label handle the resize
        // too.
        m_nameLabel->setText(m_nameLabel->fontMetrics().elidedText(m_name, Qt::ElideRight, m_nameLabel->width()));
        return false;
    }
    // This applies only while the box is checked; the eye of a hidden source stays shown, and its
    // events pass on unchanged.
    if (watched == this && m_visibility->isChecked()) {
        if (event->type() == QEvent::Enter) {
            m_visibility->show();
            return true;
        }
        if (event->type() == QEvent::Leave) {
            m_visibility->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// op is one of the Vela move values and goes to the engine unchanged. announce decides whether the
// list is told to refresh.
void VisibilityItemWidget::move(int op, bool announce)
{
    if (IBroadcastEngine *engine = CBroadcastEngine::engine())
        engine->moveSource(m_name.toUtf8().constData(), op);
    if (announce)
        emit signalSourceAction();
}

void VisibilityItemWidget::moveUp()
{
    move(Vela::MoveUp, true);
}

void VisibilityItemWidget::moveDown()
{
    move(Vela::MoveDown, true);
}

void VisibilityItemWidget::moveToTop()
{
    move(Vela::MoveTop, true);
}

void VisibilityItemWidget::moveToBottom()
{
    move(Vela::MoveBottom, true);
}

void VisibilityItemWidget::fitToScreen()
{
    // Fit and stretch pass false, so they emit no signalSourceAction.
    move(Vela::MoveFitKeepAspect, false);
}

void VisibilityItemWidget::stretchToScreen()
{
    move(Vela::MoveStretch, false);
}

void VisibilityItemWidget::VisibilityClicked(int state)
{
    if (IBroadcastEngine *engine = CBroadcastEngine::engine())
        engine->setSourceVisible(m_name.toUtf8().constData(), state == Qt::Checked);
}

void VisibilityItemWidget::delSource()
{
    QString text = tr("ConfirmRemove.Text");
    // The translated text carries the "$1" mark, which is replaced by the source name.
    text.replace(QLatin1String("$1"), m_name);
    const QString name = m_name;
    // The modal question runs an event loop in which the row may be destroyed. After it, only the
    // copied name is used, and the signal is emitted only if the guard still holds the row.
    QPointer<VisibilityItemWidget> self(this);
    if (KivMessageBox::question(text, this, QString(), false, false) != KivMessageBox::Ok)
        return;
    IBroadcastEngine *engine = CBroadcastEngine::engine();
    // With no engine nothing is removed and no removal is notified.
    if (!engine)
        return;
    engine->removeSource(name.toUtf8().constData());
    // Other parts learn of the removal by name through "notifyRemoveSource".
    GEosNotify("notifyRemoveSource", QVariantList{name});
    if (self)
        emit signalSourceAction();
}

void VisibilityItemWidget::loadProperites()
{
    // A row with no kind or no name opens nothing.
    if (m_kind == Vela::SourceNone || m_name.isEmpty())
        return;
    // Media windows are kept in the shared table and reused; any other kind builds and runs a new
    // window on each click.
    if (m_kind == Vela::SourceMedia)
        showProperites(m_name);
    else
        runSourcePropertiesBox(m_kind, m_name);
}

void VisibilityItemWidget::showProperites(const QString &name)
{
    // Only this row's own media source is handled, and only once the panel has handed over its
    // table.
    if (m_kind != Vela::SourceMedia || name != m_name || !m_mediaWindows)
        return;
    bool reused = false;
    MediaWindowEntry *entry = MediaWindowEntry::keptOrNew(*m_mediaWindows, name, &reused);
    // A reused window is loaded again so it shows the source's current properties; a new one was
    // already loaded by create.
    if (reused)
        entry->window->showSourceProperties(m_kind, name);
    // The entry may be deleted while the window runs, so nothing after run touches it.
    entry->run();
}

void VisibilityItemWidget::slotShowProperites(const QVariantList &args)
{
    // The preview asks for every media source; one that plays a network
    // address is listed as a stream, so its row opens what its own button does.
    if (!args.isEmpty() && args.first().toString() == m_name)
        loadProperites();
}
