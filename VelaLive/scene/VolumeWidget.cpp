/*
 * Keeps one VolControl row per active audio source in a horizontal strip, driven by three queued
 * engine signals: activation adds a row, deactivation deletes it, and level reports go to the row
 * with the matching name. A row is made only for the microphone or the speaker, and only when its
 * settings switch is on and a device is present. The microphone row goes leftmost and any other
 * row goes at the end. Rows are found by a linear search of m_rows by source name.
 */
#include "VolumeWidget.h"

#include "AudioInputSourceProperty.h"
#include "AudioSourceNames.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "VolControl.h"

#include <QHBoxLayout>

VolumeWidget::VolumeWidget(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setSpacing(10);
    m_layout->setContentsMargins(0, 0, 0, 0);
    CBroadcastEngine* adapter = CBroadcastEngine::instance();
    connect(adapter, &CBroadcastEngine::signalActivateAudioSource, this, &VolumeWidget::activeAudio,
            Qt::QueuedConnection);
    connect(adapter, &CBroadcastEngine::signalDeactivatAudioSource, this, &VolumeWidget::deactivateAudio,
            Qt::QueuedConnection);
    connect(adapter, &CBroadcastEngine::signalAudioVolume, this, &VolumeWidget::updateLevels,
            Qt::QueuedConnection);
}

void VolumeWidget::activeAudio(QString srcName)
{
    // A second activation for a name that already has a row is ignored, so each source has at most
    // one row.
    for (VolControl* row : qAsConst(m_rows)) {
        if (row->sourceName() == srcName)
            return;
    }
    CSettings* settings = CSettings::instance();
    const bool micEnabled = settings->value(QStringLiteral("Audio/MicIsEnable"), true).toBool();
    const bool speakerEnabled = settings->value(QStringLiteral("Audio/SpeakerIsEnable"), true).toBool();
    const bool microphone = srcName == QLatin1String(AudioSourceNames::kMicrophone);
    const bool speaker = srcName == QLatin1String(AudioSourceNames::kSpeaker);
    // Any other name, a switched-off source or a missing device makes no row.
    if (!(microphone && micEnabled && hasMicrophoneDevice()) && !(speaker && speakerEnabled && hasSpeakerDevice()))
        return;
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;

    const QByteArray name = srcName.toUtf8();
    auto* row = new VolControl(name.constData(), CRoomInfo::instance()->isDocumentMode(), this);
    // Rounded: a truncated 0.59 would show 58 and be written back as such.
    const int percent = qRound(engine->getSourceVolume(name.constData()) * 100);
    row->setVolume(percent);
    row->setLevel(0);
    row->setKindName(microphone ? QStringLiteral("input") : QStringLiteral("output"));
    m_rows.append(row);
    // Index 0 puts the microphone first; count() appends any other row after the existing ones.
    m_layout->insertWidget(microphone ? 0 : m_layout->count(), row);
}

void VolumeWidget::deactivateAudio(QString srcName)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i)->sourceName() == srcName) {
            // Deleting the widget also takes it out of m_layout; the return stops at the first
            // match.
            delete m_rows.takeAt(i);
            return;
        }
    }
}

void VolumeWidget::updateLevels(const char* srcName, float level, float, float)
{
    // A null name becomes an empty string, which matches neither the microphone row nor the
    // speaker row.
    const QString name = QString::fromUtf8(srcName ? srcName : "");
    for (VolControl* row : qAsConst(m_rows)) {
        if (row->sourceName() == name)
            row->setLevel(level);
    }
}

bool VolumeWidget::hasMicrophoneDevice() const
{
    std::shared_ptr<AudioInputSourceProperty> property = AudioInputSourceProperty::create(AudioSourceNames::kMicrophone);
    if (!property)
        return false;
    bool present = false;
    // Only a non-null, non-empty id counts as a device; if the callback never runs, present stays
    // false.
    property->getCurrentDevice([&](const char*, const char* id) { present = id && *id; });
    return present;
}

bool VolumeWidget::hasSpeakerDevice() const
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return false;
    QByteArray currentId;
    if (!engine->getCurrentAudioOutputDevice([&](const char*, const char* id) { currentId = id; }))
        return false;
    // The current output id must appear among the enumerated devices; the callback answers false
    // at the match, and listed stays true only if the matching id was the last one it saw.
    bool listed = false;
    engine->enumAudioOutputDevices([&](const char*, const char* id) {
        listed = currentId == id;
        return !listed;
    });
    return listed;
}
