/*
 * Drives the bottom strip from two sources: a 500 ms timer that asks the engine for its status
 * values and queues them back to updateValue, and the engine's publish signals that switch it
 * between idle and live. startUpdate records the start time and shows the live labels, and each
 * later refresh while live rewrites the time, speed and dropped frames and sends notifyPts. Bus
 * messages from the room set the people count and the disconnection note. A CPU load of 100% over
 * ten refreshes in a row raises a warning.
 */
#include "CStatusBar.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "ui_CStatusBar.h"

#include <QDateTime>
#include <QGridLayout>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

#include <cstring>

namespace {

// The engine ends each text within its array; never read past it.
template <size_t N>
QString engineText(const char (&text)[N])
{
    // strnlen stops at the first zero byte or at N, whichever comes first; a char[16] with no zero
    // in it gives all 16 bytes instead of reading beyond the array.
    return QString::fromUtf8(text, int(strnlen(text, N)));
}

} // namespace

CStatusBar::CStatusBar(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::CStatusBar)
{
    ui->setupUi(this);
    setNote(ui->label_INFO, QString());
    setNote(ui->label_ROOM, QString());
    m_pollTimer = new QTimer(this);
    // Registered before any queued invokeMethod carries the struct to updateValue; a queued call
    // needs the type known to the meta-type system.
    qRegisterMetaType<Vela::StatusBarValue>("Vela::StatusBarValue");
    connect(m_pollTimer, &QTimer::timeout, this, &CStatusBar::pollStatusValues);
    setLiveLabelsVisible(false);
    // Polling starts at once, before any live, so the CPU figure shows from the start; startUpdate
    // only restarts the timer if something stopped it.
    m_pollTimer->start(500);
    CBroadcastEngine* adapter = CBroadcastEngine::instance();
    // Queued, so the slots run from this widget's event loop whatever thread emits the signal.
    connect(adapter, &CBroadcastEngine::signalStartPublish, this, &CStatusBar::startUpdate, Qt::QueuedConnection);
    connect(adapter, &CBroadcastEngine::signalStopPublish, this, &CStatusBar::stopUpdate, Qt::QueuedConnection);
    // Never a silent fallback: the presenter sees that nothing real goes out.
    auto showFallback = [this](const QString& reason) {
        setNote(ui->label_INFO, QObject::tr("libobs did not start: the broadcast is a stand-in"));
        ui->label_INFO->setToolTip(reason);
    };
    connect(adapter, &CBroadcastEngine::signalBackendFallback, this, showFallback, Qt::QueuedConnection);
    // A fallback that happened before this bar existed has no signal left to deliver, so it is
    // checked once here.
    if (!adapter->backendFallback().isEmpty())
        showFallback(adapter->backendFallback());

    m_userName = CRoomInfo::instance()->userName();
    const QFontMetrics metrics = fontMetrics();
    const int labelWidth = ui->labelUserName->width();
    // A name as wide as the label or wider is cut with an ellipsis to 30 pixels less than the
    // label, leaving room for the state words that liveText appends.
    if (metrics.horizontalAdvance(m_userName) >= labelWidth)
        m_userName = metrics.elidedText(m_userName, Qt::ElideRight, labelWidth - 30);
    ui->labelUserName->setText(liveText(QT_TRANSLATE_NOOP("QObject", " ready to live"), QT_TRANSLATE_NOOP("QObject", " ready to teach")));
    // Nobody is counted until the room first says otherwise.
    ui->onlinePeopleCount->setText(QStringLiteral("0"));
    GEosSubscribe("userCount", this, SLOT(setUserCount(const QVariantList &)));
    GEosSubscribe("roomConnected", this, SLOT(setRoomConnected(const QVariantList &)));
    m_cpuFullCount = 0;
}

CStatusBar::~CStatusBar()
{
    m_pollTimer->stop();
    delete ui;
}

int CStatusBar::elapsedSeconds() const
{
    return m_elapsedSeconds;
}

void CStatusBar::setInfoLabelsVisible(bool visible)
{
    ui->label_CPU->setVisible(visible);
    ui->labelUserName->setVisible(visible);
    ui->label_6->setVisible(visible);
}

void CStatusBar::setLiveLabelsVisible(bool visible)
{
    // Speed and dropped texts are cleared on hiding, so the next live does not show the last one's
    // figures before its first refresh.
    if (!visible) {
        ui->label_DROP->clear();
        ui->label_SPEED->clear();
    }
    ui->label_TIME->setVisible(visible);
    ui->label_SPEED->setVisible(visible);
    ui->label_DROP->setVisible(visible);
}

void CStatusBar::setNarrow(bool narrow)
{
    QGridLayout* grid = ui->gridLayout_17;
    for (QWidget* label : {ui->labelUserName, ui->label_TIME, ui->label_DROP, ui->label_SPEED, ui->label_CPU,
                           ui->label_INFO, ui->label_ROOM})
        grid->removeWidget(label);
    // The labels and the count layout are all taken out first, so the same grid can be filled
    // again in either arrangement without leaving a widget in two cells.
    grid->removeItem(ui->horizontalLayout_13);
    // A layout taken out keeps its parent, and a layout with one cannot be added.
    ui->horizontalLayout_13->setParent(nullptr);
    grid->removeItem(ui->horizontalSpacer);
    // At its own width: a wider column leaves the count beside its word.
    grid->addLayout(ui->horizontalLayout_13, 0, 0, Qt::AlignLeft);
    // Narrow: row 0 holds the count, the time and the spacer, and row 1 holds dropped frames and
    // speed in columns 0 and 1. Wide: everything sits on row 0 across columns 0 to 6.
    if (narrow) {
        grid->addWidget(ui->label_TIME, 0, 1);
        grid->addItem(ui->horizontalSpacer, 0, 2);
        grid->addWidget(ui->label_DROP, 1, 0);
        grid->addWidget(ui->label_SPEED, 1, 1);
        // Hidden in the mini client; placed where they take no room.
        grid->addWidget(ui->labelUserName, 1, 3);
        grid->addWidget(ui->label_CPU, 1, 4);
    } else {
        grid->addWidget(ui->labelUserName, 0, 1);
        grid->addWidget(ui->label_TIME, 0, 2);
        grid->addItem(ui->horizontalSpacer, 0, 3);
        grid->addWidget(ui->label_DROP, 0, 4);
        grid->addWidget(ui->label_SPEED, 0, 5);
        grid->addWidget(ui->label_CPU, 0, 6);
    }
    // The notes span the columns in use: a spanned column counts as used,
    // with its spacing, even when nothing shows in it.
    const int notesRow = narrow ? 2 : 1;
    // Wide, the notes start at row 1 across columns 0 to 6; narrow, they start at row 2 across
    // columns 0 to 2, leaving out the hidden labels in columns 3 and 4.
    const int columns = narrow ? 3 : 7;
    grid->addWidget(ui->label_INFO, notesRow, 0, 1, columns);
    grid->addWidget(ui->label_ROOM, notesRow + 1, 0, 1, columns);
}

void CStatusBar::setNote(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

QString CStatusBar::formatDuration(int seconds)
{
    const int hours = seconds / 3600;
    const int minutes = (seconds / 60) % 60;
    const int rest = seconds % 60;
    // Hours take three digits from 100 on, and the width is only a minimum, so 1000 hours still
    // shows all four digits. Example: 3725 s is 1 h, 2 min, 5 s, shown as 01:02:05; 360000 s gives
    // 100:00:00.
    const int hourWidth = hours / 100 != 0 ? 3 : 2;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, hourWidth, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(rest, 2, 10, QLatin1Char('0'));
}

void CStatusBar::pollStatusValues()
{
    Vela::StatusBarValue value;
    // Zeroed first, so any field the engine leaves unset reads as zero: no CPU figure and empty
    // speed and dropped texts.
    std::memset(&value, 0, sizeof value);
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    // With no engine yet, nothing is queued and the labels keep what they show.
    if (!engine)
        return;
    engine->getStatusBarValue(&value);
    // Queued to this object rather than called directly, so the labels change on a later pass of
    // its event loop.
    QMetaObject::invokeMethod(this, "updateValue", Qt::QueuedConnection, Q_ARG(Vela::StatusBarValue, value));
}

void CStatusBar::setUserCount(const QVariantList& list)
{
    // An empty message leaves the count as it is.
    if (list.isEmpty())
        return;
    ui->onlinePeopleCount->setText(QString::number(list.at(0).toInt(), 10));
}

void CStatusBar::startUpdate(int result)
{
    // A nonzero result is a failed start: the bar stays idle and nothing is reset.
    if (result != 0)
        return;
    m_live = true;
    // Seconds since the epoch; updateValue gets the running time by subtracting this from the
    // current time.
    m_startTime = QDateTime::currentDateTime().toTime_t();
    m_elapsedSeconds = 0;
    if (!m_pollTimer->isActive())
        m_pollTimer->start(500);
    // Sent at once, so subscribers see the live begin without waiting up to 500 ms for the first
    // refresh.
    GEosNotify("notifyPts", QVariantList());
    setLiveLabelsVisible(true);
    ui->labelUserName->setText(liveText(QT_TRANSLATE_NOOP("QObject", "living"), QT_TRANSLATE_NOOP("QObject", "teaching")));
}

void CStatusBar::stopUpdate()
{
    m_live = false;
    // The poll timer keeps running, so the CPU figure stays current after the live ends.
    m_elapsedSeconds = 0;
    setLiveLabelsVisible(false);
    ui->labelUserName->setText(liveText(QT_TRANSLATE_NOOP("QObject", "lived"), QT_TRANSLATE_NOOP("QObject", "teached")));
}

void CStatusBar::updateValue(Vela::StatusBarValue value)
{
    // A clock set back must not turn the running time into a huge number.
    const qint64 elapsed = qint64(QDateTime::currentDateTime().toTime_t()) - qint64(m_startTime);
    m_elapsedSeconds = int(qBound<qint64>(0, elapsed, INT_MAX));
    // A zero reading counts as no reading and leaves the label's last figure in place.
    if (value.cpuPercent != 0.0)
        ui->label_CPU->setText(QStringLiteral("CPU: %1 %").arg(QString::number(value.cpuPercent, 'f', 2)));
    // Ten exactly-full readings in a row, about five seconds at the 500 ms poll, raise one warning
    // and start the count again; any lower reading resets it.
    if (value.cpuPercent == 100.0) {
        if (++m_cpuFullCount == 10) {
            GEosNotify("showCpuWaringMsg", QVariantList());
            m_cpuFullCount = 0;
        }
    } else {
        m_cpuFullCount = 0;
    }
    // While idle only the CPU part shows; the elapsed seconds above still update but are not
    // displayed.
    if (!m_live)
        return;
    ui->label_SPEED->setText(QStringLiteral("%1").arg(engineText(value.speedText)));
    ui->label_TIME->setText(formatDuration(m_elapsedSeconds));
    ui->label_DROP->setText(QStringLiteral("%1: %2").arg(QObject::tr("dropped"), engineText(value.droppedText)));
    GEosNotify("notifyPts", QVariantList());
}

void CStatusBar::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Drawing PE_Widget through the style lets a style-sheet background apply to this plain
    // QWidget subclass.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.setPen(QColor(QStringLiteral("#e3ebfd")));
    // A one-pixel line along the top edge, inset by one pixel at each end, drawn over the
    // background.
    painter.drawLine(1, 0, width() - 2, 0);
    QWidget::paintEvent(event);
}

QString CStatusBar::liveText(const char* videoWord, const char* lessonWord) const
{
    // Both words are marked with QT_TRANSLATE_NOOP in the QObject context, so tr here finds their
    // translations; document mode picks the lesson word.
    return m_userName + QObject::tr(CRoomInfo::instance()->isDocumentMode() ? lessonWord : videoWord);
}

void CStatusBar::setRoomConnected(const QVariantList& list)
{
    // A missing or false first element counts as disconnected; a missing second element reads as
    // an empty reason and so gives the reconnecting note.
    const bool connected = !list.isEmpty() && list.first().toBool();
    QString note;
    // Signed in elsewhere, the room does not come back by itself.
    if (!connected)
        note = list.value(1).toString() == QLatin1String("kick_out")
                   ? QObject::tr("Room disconnected: signed in elsewhere")
                   : QObject::tr("Room disconnected, reconnecting...");
    // While connected the note is empty, and setNote hides its row.
    setNote(ui->label_ROOM, note);
}
