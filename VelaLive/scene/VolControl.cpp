/*
 * A volume control for one audio source: a mute box next to a slider. Slider changes, shortcut
 * steps and mute toggles all restart one 300 ms single-shot timer. When it fires,
 * slotSliderReleased applies the slider value plus the microphone boost to the engine and keeps
 * the mute box in line with zero. The microphone gets a wider slider range, Ctrl+Shift+Up/Down
 * shortcuts and a boost that goes past the slider's end. Every mute change is posted as
 * "VolumeMuteChanged" with the source name. setLevel draws the live level as a gradient on the
 * slider's filled part.
 */
#include "VolControl.h"

#include "AudioSourceNames.h"
#include "CBroadcastEngine.h"
#include "GEosObserverScheduler.h"

#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>

namespace {

const int kSliderMaximum = 100;
// The microphone slider ends at 110, and the boost can add up to 90 more, so it can be set as high
// as 200.
const int kMicSliderMaximum = 110;
const int kMaxBoost = 90;
// A run of changes less than 300 ms apart reaches the engine once, after the last one.
const int kApplyDelayMs = 300;
// The level stays below 1, so the gradient's second stop, level + 0.001, never goes past 1.
const float kMaxLevel = 0.999f;

const char* const kMuteBoxStyle =
    "QCheckBox#output::indicator, QCheckBox#input::indicator { width: 20px; height: 20px; }"
    "QCheckBox#output::indicator:unchecked { border-image: url(:/newMac/Resources/newMac/volume.png); }"
    "QCheckBox#output::indicator:unchecked:hover { border-image: url(:/newMac/Resources/newMac/volume_hover.png); }"
    "QCheckBox#output::indicator:checked { border-image: url(:/newMac/Resources/newMac/volume_Disable.png); }"
    "QCheckBox#output::indicator:checked:hover { border-image: url(:/newMac/Resources/newMac/volume_Disable_hover.png); }"
    "QCheckBox#input::indicator:unchecked { border-image: url(:/newMac/Resources/newMac/audioVol.png); }"
    "QCheckBox#input::indicator:unchecked:hover { border-image: url(:/newMac/Resources/newMac/audioVol_hover.png); }"
    "QCheckBox#input::indicator:checked { border-image: url(:/newMac/Resources/newMac/audioVol_Disable.png); }"
    "QCheckBox#input::indicator:checked:hover { border-image: url(:/newMac/Resources/newMac/audioVol_Disable_hover.png); }";

// %1 is the level, %2 the level + 0.001: blue up to the level, grey after it.
const char* const kDocumentLevelStyle =
    "QSlider::groove:horizontal { border: 1px solid #ffffff;background: white;height: 2px}"
    "QSlider::sub-page:horizontal{background: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:0,"
    "stop:0 #44A9FF , stop:%1 #44A9FF, stop:%2 #bbbbbb, stop:1 #bbbbbb);}"
    "QSlider::add-page:horizontal{background: #bbbbbb;}"
    "QSlider::handle:horizontal{background:qradialgradient(spread:pad,cx:0.5,cy:0.5,radius:0.5,fx:0.5,fy:0.5,"
    "stop:0.6 #FFFFFF,stop:0.7 #5facee);width: 8px;margin-top:-3px;margin-bottom:-3px;border-radius:4px;height:1px;} ";
const char* const kLevelStyle =
    "QSlider::groove:horizontal { border: 1px solid #ffffff;background: white;height: 2px;}"
    "QSlider::sub-page:horizontal{background: qlineargradient(spread:repeat, x1:0, y1:0, x2:1, y2:0,"
    "stop:0 #40A9FF , stop:%1 #44A9FF, stop:%2 #bbbbbb, stop:1 #bbbbbb);}"
    "QSlider::add-page:horizontal{background: #bbbbbb;}"
    "QSlider::handle:horizontal{background:qradialgradient(spread:pad,cx:0.5,cy:0.5,radius:0.5,fx:0.5,fy:0.5,"
    "stop:0.6 #FFFFFF,stop:0.7 #5facee);width: 8px;margin-top:-3px;margin-bottom:-3px;border-radius:4px;height:1px;} ";

} // namespace

// A null source name is taken as an empty one.
VolControl::VolControl(const char* sourceName, bool documentMode, QWidget* parent)
    : QWidget(parent)
    , m_sourceName(QString::fromUtf8(sourceName ? sourceName : ""))
    , m_documentMode(documentMode)
    , m_muteBox(new QCheckBox(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    m_slider->setObjectName(QStringLiteral("littleSlider"));
    m_muteBox->setMinimumWidth(20);
    m_slider->setFixedWidth(120);
    m_muteBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_muteBox);
    row->addWidget(m_slider);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(row);
    setStyleSheet(QStringLiteral("background: transparent;"));

    connect(m_slider, &QSlider::valueChanged, this, &VolControl::slotValueChanged);
    connect(m_muteBox, &QCheckBox::stateChanged, this, &VolControl::slotMuteStateChange);
    m_applyTimer.setSingleShot(true);
    // The timer's timeout, not the slider's release, applies the volume.
    connect(&m_applyTimer, &QTimer::timeout, this, &VolControl::slotSliderReleased);

    m_slider->setRange(0, kSliderMaximum);
    // Only the source named kMicrophone gets the 110 range, the shortcuts and the key filter.
    if (isMicrophone()) {
        m_slider->setRange(0, kMicSliderMaximum);
        auto* up = new QShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Up), this);
        up->setContext(Qt::WindowShortcut);
        connect(up, &QShortcut::activated, this, &VolControl::volumeUp);
        auto* down = new QShortcut(QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Down), this);
        down->setContext(Qt::WindowShortcut);
        connect(down, &QShortcut::activated, this, &VolControl::volumeDown);
        // The keyboard drives the microphone only through the shortcuts.
        m_slider->installEventFilter(this);
    }
}

QString VolControl::sourceName() const
{
    return m_sourceName;
}

bool VolControl::isMicrophone() const
{
    return m_sourceName == QLatin1String(AudioSourceNames::kMicrophone);
}

void VolControl::setKindName(const QString& name)
{
    // The object name selects the output or input rules in kMuteBoxStyle.
    m_muteBox->setObjectName(name);
    m_muteBox->setFixedSize(20, 20);
    m_muteBox->setStyleSheet(QLatin1String(kMuteBoxStyle));
    if (m_documentMode) {
        m_slider->setFixedWidth(60);
    } else {
        m_slider->setFixedWidth(44);
        setFixedWidth(75);
    }
}

void VolControl::setLevel(float level)
{
    // Levels below 0, and NaN, draw as 0.
    if (!(level >= 0.0f))
        level = 0.0f;
    // For example, a level of 0.5 gives gradient stops at 0.5 and 0.501: blue up to half, grey
    // after.
    if (level > kMaxLevel)
        level = kMaxLevel;
    const QString style = QLatin1String(m_documentMode ? kDocumentLevelStyle : kLevelStyle);
    m_slider->setStyleSheet(style.arg(QString::number(double(level), 'g', 6),
                                      QString::number(double(level) + 0.001, 'g', 6)));
}

void VolControl::postMuteChanged(bool muted)
{
    GEosNotify("VolumeMuteChanged", QVariantList{muted, m_sourceName});
}

void VolControl::setMutedQuietly(bool muted)
{
    // Disconnecting keeps setChecked from running slotMuteStateChange, which would move the slider
    // and post the change again.
    disconnect(m_muteBox, &QCheckBox::stateChanged, this, &VolControl::slotMuteStateChange);
    m_muteBox->setChecked(muted);
    connect(m_muteBox, &QCheckBox::stateChanged, this, &VolControl::slotMuteStateChange);
}

void VolControl::restartApplyTimer()
{
    // start restarts a running timer, so only the last of several quick changes is applied.
    m_applyTimer.start(kApplyDelayMs);
}

void VolControl::slotValueChanged(int value)
{
    // Any slider change drops the boost: with the slider at 110 and a boost of 5, stepping down to
    // 109 applies 109, not 114.
    m_boost = 0;
    qDebug() << "value change" << value;
    restartApplyTimer();
}

void VolControl::slotSliderReleased()
{
    const int value = m_slider->value();
    // Raising the slider above 0 unmutes, and reaching 0 mutes; both go through setMutedQuietly,
    // so they do not loop back here.
    if (value > 0 && m_muteBox->isChecked()) {
        setMutedQuietly(false);
        postMuteChanged(false);
    }
    if (value == 0) {
        setMutedQuietly(true);
        postMuteChanged(true);
    }
    // For example, a microphone at 110 with a boost of 20 is set to 130.
    const int volume = value + m_boost;
    qDebug() << "current value" << volume;
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    const QByteArray name = m_sourceName.toUtf8();
    engine->setSourceVolume(name.constData(), volume);
    // Media sources always play at the desktop sound's volume.
    if (engine->getSourceType(name.constData()) != Vela::SourceSound)
        return;
    // The walk ends at the first index that reports SourceNone or an empty or null name.
    for (int index = 0;; ++index) {
        const Vela::VelaSourceType kind = engine->getSourceTypeAt(index);
        const char* source = engine->getSourceNameAt(index);
        if (kind == Vela::SourceNone || !source || !*source)
            break;
        if (kind == Vela::SourceMedia)
            engine->setSourceVolume(source, volume);
    }
}

void VolControl::slotMuteStateChange(int s)
{
    if (s == Qt::Checked) {
        // The value before muting is kept for unmuting. The move to 0 restarts the timer, so the
        // engine later receives volume 0 through slotSliderReleased.
        m_savedVolume = m_slider->value();
        m_slider->setValue(0);
        postMuteChanged(true);
    } else {
        m_slider->setValue(m_savedVolume);
        postMuteChanged(false);
    }
}

void VolControl::volumeUp()
{
    qDebug() << "micVolumeChanged +1";
    // Below its end the slider takes the step, and its change restarts the timer. At its end the
    // boost grows instead, up to 90, and the timer is restarted here because the slider does not
    // move.
    if (m_slider->value() < m_slider->maximum()) {
        m_slider->setValue(m_slider->value() + 1);
        return;
    }
    if (m_boost < kMaxBoost)
        ++m_boost;
    restartApplyTimer();
}

void VolControl::volumeDown()
{
    qDebug() << "micVolumeChanged -1";
    // Stepping down spends the boost before it moves the slider.
    if (m_boost > 0) {
        --m_boost;
        restartApplyTimer();
        return;
    }
    if (m_slider->value() > 0)
        m_slider->setValue(m_slider->value() - 1);
}

// The first element chooses the direction: true steps up, false steps down. Other sources ignore
// it.
void VolControl::slotMicValueChange(QVariantList varList)
{
    if (!isMicrophone() || varList.isEmpty())
        return;
    if (varList.first().toBool())
        volumeUp();
    else
        volumeDown();
}

void VolControl::setVolume(int percent)
{
    // For example, 150 sets a boost of 40 with the slider at 110. The slider moves without its
    // signal, which would clear the boost, and the volume is applied at once instead of after the
    // timer.
    if (isMicrophone() && percent > kMicSliderMaximum) {
        m_boost = qMin(percent - kMicSliderMaximum, kMaxBoost);
        disconnect(m_slider, &QSlider::valueChanged, this, &VolControl::slotValueChanged);
        m_slider->setValue(kMicSliderMaximum);
        connect(m_slider, &QSlider::valueChanged, this, &VolControl::slotValueChanged);
        slotSliderReleased();
    } else {
        // If the slider already holds this value, no change signal fires and nothing new is
        // applied.
        m_slider->setValue(percent);
    }
    const bool muted = percent == 0;
    setMutedQuietly(muted);
    if (!muted)
        m_savedVolume = percent;
    // The third element, false, is added only here, next to the muted flag and the name that the
    // other posts carry.
    GEosNotify("VolumeMuteChanged", QVariantList{muted, m_sourceName, false});
}

bool VolControl::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses on the microphone slider are swallowed, so only the shortcuts change it from the
    // keyboard.
    if (watched == m_slider && event->type() == QEvent::KeyPress)
        return true;
    return QWidget::eventFilter(watched, event);
}
