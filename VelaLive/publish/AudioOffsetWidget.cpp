/*
 * A settings dialog on the shadow base. It links each offset slider and spin box both ways, and
 * every spin box change goes to the broadcast engine as that source's sync offset. Showing the
 * dialog reads the offsets back from the engine. The two check boxes start from saved settings; on
 * change they set the engine and save. After a noise-suppression change that box stays disabled
 * until nsTimer fires once.
 */
#include "AudioOffsetWidget.h"

#include "AudioSourceNames.h"
#include "CBroadcastEngine.h"
#include "CSettings.h"
#include "ui_AudioOffsetWidget.h"

#include <climits>

namespace {


// Taken as an int; values beyond the int range stay at its ends.
int offsetOf(IBroadcastEngine* engine, const char* source)
{
    // An engine value of 5,000,000,000 comes back as INT_MAX.
    return int(qBound<qint64>(INT_MIN, engine->getAudioSyncOffset(source), INT_MAX));
}

void setOffset(const char* source, int value)
{
    // Nothing is sent while no engine exists.
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setAudioSyncOffset(source, qint64(value));
}

} // namespace

AudioOffsetWidget::AudioOffsetWidget(QWidget* parent)
    : ShadowDialogBase(parent)
    , ui(new Ui_AudioOffsetWidget)
{
    ui->setupUi(this);

    setUpTitleBar(ui->titlebar, tr("audioOffsetSettings"));

    // The two-way links stop after one round, since setValue with the current value emits nothing.
    connect(ui->horizontalSlider_mic, &QSlider::valueChanged, ui->spinBox_mic, &QSpinBox::setValue);
    connect(ui->spinBox_mic, QOverload<int>::of(&QSpinBox::valueChanged), ui->horizontalSlider_mic, &QSlider::setValue);
    connect(ui->horizontalSlider_speaker, &QSlider::valueChanged, ui->spinBox_speaker, &QSpinBox::setValue);
    connect(ui->spinBox_speaker, QOverload<int>::of(&QSpinBox::valueChanged), ui->horizontalSlider_speaker,
            &QSlider::setValue);

    // Slider moves reach the engine only through the spin box, so each source has a single sender.
    connect(ui->spinBox_mic, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [](int value) { setOffset(AudioSourceNames::kMicrophone, value); });
    connect(ui->spinBox_speaker, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [](int value) { setOffset(AudioSourceNames::kSpeaker, value); });

    // Both boxes are set before their handlers are connected, so opening the
    // dialog changes nothing.
    loadNoiseSuppression();
    connect(ui->checkBox_ns, &QCheckBox::stateChanged, this, &AudioOffsetWidget::setNoiseSuppression);
    ui->checkBox_os_audio_capture->setChecked(
        CSettings::instance()->value(QStringLiteral("Audio/OSAudioCapture"), true).toBool());
    connect(ui->checkBox_os_audio_capture, &QCheckBox::stateChanged, this, &AudioOffsetWidget::setOSAudioCapture);
}

AudioOffsetWidget::~AudioOffsetWidget()
{
    nsTimer.stop();
    delete ui;
}

void AudioOffsetWidget::loadNoiseSuppression()
{
    // Noise suppression defaults to off when nothing is saved; system-sound capture defaults to
    // on.
    ui->checkBox_ns->setChecked(CSettings::instance()->value(QStringLiteral("Audio/NoiseSuppression"), false).toBool());
}

void AudioOffsetWidget::on_checkBox_ns_stateChanged(int)
{
}

void AudioOffsetWidget::showEvent(QShowEvent* event)
{
    ShadowDialogBase::showEvent(event);
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    // The spin boxes clamp to their range; a clamped value goes back to the engine.
    ui->spinBox_mic->setValue(offsetOf(engine, AudioSourceNames::kMicrophone));
    ui->spinBox_speaker->setValue(offsetOf(engine, AudioSourceNames::kSpeaker));
}

void AudioOffsetWidget::setNoiseSuppression(int state)
{
    ui->checkBox_ns->setEnabled(false);
    const bool on = state == Qt::Checked;
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setNoiseSuppression(on);
    CSettings::instance()->setValue(QStringLiteral("Audio/NoiseSuppression"), on);
    // UniqueConnection stops repeated changes from adding one more connection each time.
    connect(&nsTimer, &QTimer::timeout, this, &AudioOffsetWidget::enableNoiseSuppressionBox, Qt::UniqueConnection);
    // Restarting the timer on each change counts the second from the latest change.
    nsTimer.start(1000);
}

void AudioOffsetWidget::setOSAudioCapture(int state)
{
    const bool on = state == Qt::Checked;
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setOSAudioCapture(on);
    CSettings::instance()->setValue(QStringLiteral("Audio/OSAudioCapture"), on);
}

void AudioOffsetWidget::enableNoiseSuppressionBox()
{
    // Stopped here so it fires only once per change.
    nsTimer.stop();
    ui->checkBox_ns->setEnabled(true);
}
