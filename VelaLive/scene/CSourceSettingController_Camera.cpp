// The camera's editor: device, resolution, colour key and its own sound.

#include "CSourceSettingController.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>

namespace {

// Only a stored similarity other than this value is written back to the engine, unchanged, while
// the editor is built.
const int kDefaultSimilarity = 400;
// This is the widest resolution offered. An entry whose text before 'x' parses to a larger number
// is dropped, so "2560x1440" is left out, while "1280x720" and entries that do not parse stay.
const int kMaxResolutionWidth = 1920;
// This is how long the Conf button stays disabled after a click, in milliseconds; during that time
// further clicks do nothing.
const int kConfigButtonPauseMs = 1500;

// Shows or hides a group of rows together. Every pointer in the list must be non-null.
void setVisible(std::initializer_list<QWidget *> widgets, bool visible)
{
    for (QWidget *widget : widgets)
        widget->setVisible(visible);
}

} // namespace

// Lays the camera out on the grid by cell: row 0 holds the device and its Conf button (column 3),
// row 1 the resolution, row 2 the colour-key switch, rows 3 and 4 the key colour and similarity,
// row 5 the own-sound switch, and rows 6 and 7 the sound device and output. The list order differs
// from the row order; the host places each widget by its cell.
void CSourceSettingController::buildCameraEditor()
{
    // A rebuild after a device change starts from an empty list, so the old entries are not laid
    // out a second time.
    m_widgets.clear();
    const QByteArray name = sourceName();
    // The property object is made once and kept across rebuilds, so the settings changeDevice
    // wrote are what the rebuilt rows read.
    if (!m_videoProperty)
        m_videoProperty = VideoSourceProperty::create(name.constData(), true);
    VideoSourceProperty &property = *m_videoProperty;
    IBroadcastEngine *e = engine();
    const QByteArray filter = m_filterName.toUtf8();

    addLabel(QPoint(0, 0), QObject::tr("VideoCaptureDevice"));
    auto *devices = new QComboBox(m_owner);
    QString currentDevice;
    property.getCurrentDevice([&currentDevice](const char *, const char *id) { currentDevice = QString::fromUtf8(id); });
    property.enumDevices([devices](const char *deviceName, const char *id) {
        devices->addItem(QString::fromUtf8(deviceName), QString::fromUtf8(id));
        return true;
    });
    // Devices are matched by id, exactly and case-sensitively. Without a match, the combo stays on
    // its first device, which is shown but not written.
    const int device = devices->findData(currentDevice, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (device >= 0)
        devices->setCurrentIndex(device);
    // activated fires only on a user's choice, never on the setCurrentIndex above, so building the
    // rows does not change the device.
    connect(devices, QOverload<int>::of(&QComboBox::activated), this,
            [this, devices](int index) { changeDevice(devices->itemData(index).toString()); });
    append(QPoint(0, 1), devices);

    auto *configure = new QPushButton(QObject::tr("Conf"), m_owner);
    connect(configure, &QPushButton::clicked, this, [this, configure] {
        if (m_owner)
            m_videoProperty->showDeviceConfig(static_cast<uint64_t>(m_owner->winId()));
        configure->setEnabled(false);
        // Bound to the button: a rebuild that deleted it cancels the re-enable.
        QTimer::singleShot(kConfigButtonPauseMs, configure, [configure] { configure->setEnabled(true); });
    });
    append(QPoint(0, 3), configure);

    buildResolutionRow();

    // A missing colour-key filter is added switched off, so the camera shows unkeyed until the box
    // below is checked.
    if (!e->hasSourceFilter(name.constData(), filter.constData())) {
        e->addSourceFilter(name.constData(), filter.constData());
        e->setFilterEnabled(name.constData(), filter.constData(), false);
    }
    const bool filterEnabled = e->isFilterEnabled(name.constData(), filter.constData());
    const QString color = QString::fromUtf8(e->getColorKeyColor(name.constData(), filter.constData()));
    const int similarity = e->getColorKeySimilarity(name.constData(), filter.constData());

    auto *filterCheck = new QCheckBox(QObject::tr("video_filter"), m_owner);
    m_videoFilterCheck = filterCheck;
    append(QPoint(2, 1), filterCheck);

    QLabel *colorLabel = addLabel(QPoint(3, 0), QObject::tr("key color"));
    auto *colors = new QComboBox(m_owner);
    colors->addItem(QObject::tr("green"), QStringLiteral("green"));
    colors->addItem(QObject::tr("blue"), QStringLiteral("blue"));
    connect(colors, QOverload<int>::of(&QComboBox::activated), this, [this, colors, filter](int index) {
        if (IBroadcastEngine *engineNow = engine())
            engineNow->setColorKeyColor(sourceName().constData(), filter.constData(),
                                        colors->itemData(index).toString().toUtf8().constData());
    });
    if (!color.isEmpty())
        colors->setCurrentIndex(color == QLatin1String("green") ? 0 : 1);
    append(QPoint(3, 1), colors);

    if (similarity != kDefaultSimilarity)
        e->setColorKeySimilarity(name.constData(), filter.constData(), similarity);
    QLabel *similarityLabel = addLabel(QPoint(4, 0), QObject::tr("Similarity"));
    auto *similarityBox = new QSpinBox(m_owner);
    similarityBox->setRange(0, 1000);
    // The value is set before valueChanged is connected, so building writes nothing back.
    similarityBox->setValue(similarity);
    connect(similarityBox, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, filter](int value) {
        if (IBroadcastEngine *engineNow = engine())
            engineNow->setColorKeySimilarity(sourceName().constData(), filter.constData(), value);
    });
    append(QPoint(4, 1), similarityBox);

    // The box is checked before stateChanged is connected, so the initial state neither writes to
    // the engine nor resizes the owner.
    filterCheck->setChecked(filterEnabled);
    setVisible({colorLabel, colors, similarityLabel, similarityBox}, filterEnabled);
    connect(filterCheck, &QCheckBox::stateChanged, this,
            [this, filter, colorLabel, colors, similarityLabel, similarityBox](int state) {
                if (IBroadcastEngine *engineNow = engine())
                    engineNow->setFilterEnabled(sourceName().constData(), filter.constData(), state != Qt::Unchecked);
                setVisible({colorLabel, colors, similarityLabel, similarityBox}, state != Qt::Unchecked);
                updateOwnerHeight();
            });

    const bool customAudio = property.isCustomAudioDevice();
    QLabel *audioLabel = addLabel(QPoint(6, 0), QObject::tr("UseCustomAudioDevice"));
    audioLabel->setVisible(customAudio);
    auto *audioDevices = new QComboBox(m_owner);
    QString currentAudio;
    property.getCurrentAudioDevice([&currentAudio](const char *, const char *id) { currentAudio = QString::fromUtf8(id); });
    property.enumAudioDevices([audioDevices](const char *deviceName, const char *id) {
        audioDevices->addItem(QString::fromUtf8(deviceName), QString::fromUtf8(id));
        return true;
    });
    // This is connected before the selection below is made, so the chosen device reaches the
    // property during the build. Index -1, an empty selection, is ignored.
    connect(audioDevices, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, audioDevices](int index) {
        if (index != -1)
            m_videoProperty->setAudioDevice(audioDevices->itemData(index).toString().toUtf8().constData());
    });
    const int audio = audioDevices->findData(currentAudio, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (audio >= 0) {
        audioDevices->setCurrentIndex(audio);
    } else {
        // An unlisted device: the first listed one is written.
        audioDevices->setCurrentIndex(-1);
        // The first addItem already made index 0 current, so the detour through -1 is what makes
        // currentIndexChanged fire for 0. With no devices, both calls leave -1 and nothing is
        // written.
        audioDevices->setCurrentIndex(0);
    }
    audioDevices->setVisible(customAudio);
    append(QPoint(6, 1), audioDevices);

    QLabel *outputLabel = addLabel(QPoint(7, 0), QObject::tr("UseCustomAudioOutput"));
    outputLabel->setVisible(customAudio);
    auto *outputs = new QComboBox(m_owner);
    outputs->addItem(QObject::tr("OutputToDirectSound"), 1);
    outputs->addItem(QObject::tr("OutputToWave"), 2);
    connect(outputs, QOverload<int>::of(&QComboBox::activated), this, [this, outputs](int index) {
        m_videoProperty->setAudioOutputMode(outputs->itemData(index).toInt());
    });
    // An unknown stored mode leaves DirectSound (data 1) selected, and the line after stores it: a
    // mode of 0 is read, not found, and replaced by 1.
    const int output = outputs->findData(property.getAudioOutputMode());
    if (output >= 0)
        outputs->setCurrentIndex(output);
    property.setAudioOutputMode(outputs->currentData().toInt());
    outputs->setVisible(customAudio);
    append(QPoint(7, 1), outputs);

    auto *audioCheck = new QCheckBox(QObject::tr("CustomAudioDevice"), m_owner);
    m_customAudioCheck = audioCheck;
    audioCheck->setChecked(customAudio);
    connect(audioCheck, &QCheckBox::stateChanged, this,
            [this, audioLabel, audioDevices, outputLabel, outputs](int state) {
                // Visibility follows what the property reports after the write, not the box's
                // state.
                m_videoProperty->setCustomAudioDevice(state == Qt::Checked);
                setVisible({audioLabel, audioDevices, outputLabel, outputs}, m_videoProperty->isCustomAudioDevice());
                updateOwnerHeight();
            });
    append(QPoint(5, 1), audioCheck);

    if (m_sourceCreated) {
        e->setSourceState(name.constData(), true);
        e->setSourceState(name.constData(), false);
    }
    // This runs once both check boxes are stored; before that, updateOwnerHeight returns without
    // resizing.
    updateOwnerHeight();
    createPreviewWidget();
}

void CSourceSettingController::buildResolutionRow()
{
    VideoSourceProperty &property = *m_videoProperty;
    addLabel(QPoint(1, 0), QObject::tr("Resolution"));
    auto *combo = new QComboBox(m_owner);
    m_resolutionCombo = combo;
    const QString current = QString::fromUtf8(property.getResolution());
    // Index 0 stands for the device's default, and every other entry for a fixed size carried as
    // its text.
    combo->addItem(tr("default"), tr("default"));
    property.enumResolutions([combo](const char *resolution) {
        const QString text = QString::fromUtf8(resolution);
        bool isNumber = false;
        const int width = text.section(QLatin1Char('x'), 0, 0).toInt(&isNumber);
        if (!isNumber || width <= kMaxResolutionWidth)
            combo->addItem(text, text);
        return true;
    });
    // There are three outcomes. A stored size that is not listed turns the custom size off and
    // shows default. A listed size is selected only when the custom size is on. A listed size with
    // the custom size off stays on default.
    const int found = combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0) {
        property.setCustomResolution(false);
        combo->setCurrentIndex(0);
    } else if (property.isCustomResolution()) {
        combo->setCurrentIndex(found);
    }
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, combo](int index) {
        // Choosing default only turns the custom size off; the stored size is left untouched.
        if (index == 0) {
            m_videoProperty->setCustomResolution(false);
            return;
        }
        m_videoProperty->setCustomResolution(true);
        m_videoProperty->setResolution(combo->itemData(index).toString().toUtf8().constData());
    });
    append(QPoint(1, 1), combo);
}

void CSourceSettingController::changeDevice(const QString &deviceId)
{
    // The device is set first, then the custom size and sound are turned off, and only then is the
    // signal emitted. The rebuild it leads to in the window therefore reads the new device's
    // defaults.
    m_videoProperty->setDevice(deviceId.toUtf8().constData(), true);
    m_videoProperty->setCustomResolution(false);
    m_videoProperty->setCustomAudioDevice(false);
    emit signalUpdateProperties();
}

void CSourceSettingController::updateOwnerHeight()
{
    // Each pointer is guarded, so a call after any of the three has gone does nothing.
    if (!m_videoFilterCheck || !m_customAudioCheck || !m_owner)
        return;
    // The number of checked boxes, 0 to 2, picks the height. With only the colour key checked it
    // is 1, giving 430 in document mode and 455 otherwise.
    const int checked = int(m_videoFilterCheck->isChecked()) + int(m_customAudioCheck->isChecked());
    static const int documentHeights[] = {360, 430, 510};
    static const int liveHeights[] = {390, 455, 535};
    m_owner->setFixedHeight(CRoomInfo::instance()->isDocumentMode() ? documentHeights[checked] : liveHeights[checked]);
}
