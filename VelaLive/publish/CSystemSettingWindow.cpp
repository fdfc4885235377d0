/*
 * Builds the settings dialog from the stored settings and hands each value to the broadcast engine
 * as it is read: audio formats, microphone and speaker, output resolution by 4:3, 16:9 or custom
 * shape, video bitrate, frame rate, local recording and desktop optimisation. Most controls apply
 * and store their value as soon as they change; the video bitrate and the custom size are checked
 * and committed only in closeEvent, which ignores the close while either is out of range. Shape
 * and resolution changes go through selectResolution, which refills the list, sets the engine's
 * sizes and posts the capture rectangle. reject sends every dismissal through close() so the close
 * checks run.
 */
#include "CSystemSettingWindow.h"

#include "AudioOffsetWidget.h"
#include "AudioSourceNames.h"
#include "CBroadcastEngine.h"
#include "CLogger.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "GEosObserverScheduler.h"
#include "KivFileDialog.h"
#include "KivMessageBox.h"
#include "ui_CSystemSettingWindow.h"

#include <AudioInputSourceProperty.h>
#include <VideoEncodeParam.h>

#include <QCloseEvent>
#include <QIntValidator>
#include <QRegExpValidator>
#include <QScreen>

namespace {


// Accepts 101 to 4999 inclusive; "100", "5000", an empty or non-numeric text all fail, though the
// field validators let 0 to 5000 be typed.
bool isCustomSide(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 101 && value <= 4999;
}

// Sets a check box without running the handlers connected to it.
void setCheckedQuietly(QAbstractButton* box, bool checked)
{
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

} // namespace

CSystemSettingWindow::CSystemSettingWindow(QWidget* parent)
    : ShadowDialogBase(parent)
    , ui(new Ui_CSystemSettingWindow)
{
    ui->setupUi(this);
    // May yield null; every use below checks it first.
    encodeParam = VideoEncodeParam::create();

    setUpTitleBar(ui->titlebar, tr("settings"));

    ui->lineEdit_cx->setValidator(new QIntValidator(0, 5000, this));
    ui->lineEdit_cy->setValidator(new QIntValidator(0, 5000, this));
    // The filter restores the stored custom size when a side field loses focus with either side
    // invalid.
    ui->lineEdit_cx->installEventFilter(this);
    ui->lineEdit_cy->installEventFilter(this);
    // No more than four digits can be typed; shorter entries pass as intermediate input.
    ui->lineEdit_Vbitrate->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{4}"), Qt::CaseSensitive, QRegExp::RegExp), this));

    connect(ui->comboBox_mic, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { on_comboBox_mic_activated(index); });
    connect(ui->comboBox_speaker, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { on_comboBox_speaker_activated(index); });

    initDesktopOptimization();
    // The global callback lets other code resize this window; the destructor clears it so it never
    // reaches a deleted window.
    g_settingResizeCallback = [this](bool show) { resizeForBitrateRow(show); };
    // Document mode skips the shape buttons and the audio bitrate list, fixes the audio bitrate at
    // 64 and hides the video bitrate row.
    if (CRoomInfo::instance()->isDocumentMode()) {
        initRecording();
        if (IBroadcastEngine* engine = CBroadcastEngine::engine())
            engine->setAudioBitrate(64);
        resizeForBitrateRow(false);
    } else {
        initVideoRatio();
        initRecording();
        initAudioBitrate();
        resizeForBitrateRow(true);
    }
    initSampleRate();
    initAudioChannels();
    fillMicList();
    fillSpeakerList();
    // fillResolutionList, run from here, re-checks a shape button from EncodeParam/Proportion, so
    // that setting overrides the one initVideoRatio applied.
    selectResolution();
    initVideoBitrate();
    initFrameRate();
    initDocumentOption();

    setObjectName(QStringLiteral("setting"));
    logSettings();

    // buttonClicked fires only on user clicks, not on the setChecked calls made during
    // initialisation.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->radioButton_4_3),
                                    static_cast<QAbstractButton*>(ui->radioButton_16_9),
                                    static_cast<QAbstractButton*>(ui->radioButtonCustom)})
        buttonGroup.addButton(button);
    connect(&buttonGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CSystemSettingWindow::on_buttonGroup_buttonToggled);

    // The audio format rows stay invisible, though their lists are filled and applied.
    for (QWidget* widget : {static_cast<QWidget*>(ui->label_4), static_cast<QWidget*>(ui->label_5),
                            static_cast<QWidget*>(ui->label_6), static_cast<QWidget*>(ui->comboBox_Abitrate),
                            static_cast<QWidget*>(ui->comboBox_channel), static_cast<QWidget*>(ui->comboBox_samplerate)})
        widget->hide();
    setFocusPolicy(Qt::ClickFocus);
}

CSystemSettingWindow::~CSystemSettingWindow()
{
    g_settingResizeCallback = nullptr;
    delete ui;
}

void CSystemSettingWindow::resizeForBitrateRow(bool show)
{
    // Document mode always hides the bitrate row at 422x582; otherwise the row adds 60 pixels, 542
    // against 482.
    if (CRoomInfo::instance()->isDocumentMode()) {
        ui->label_10->hide();
        ui->lineEdit_Vbitrate->hide();
        setFixedSize(422, 582);
        return;
    }
    ui->label_10->setVisible(show);
    ui->lineEdit_Vbitrate->setVisible(show);
    setFixedSize(422, show ? 542 : 482);
}

void CSystemSettingWindow::setLiveState(bool live)
{
    // The fixed shapes are selectable only while idle and with desktop optimisation off.
    const bool shapesFree = !live && !ui->checkBox_optimization->isChecked();
    ui->radioButton_4_3->setEnabled(shapesFree);
    ui->radioButton_16_9->setEnabled(shapesFree);
    for (QWidget* widget : {static_cast<QWidget*>(ui->lineEdit_Vbitrate), static_cast<QWidget*>(ui->comboBox_resolution),
                            static_cast<QWidget*>(ui->checkBox_isSave), static_cast<QWidget*>(ui->spinBox_frameRate),
                            static_cast<QWidget*>(ui->checkBox_optimization), static_cast<QWidget*>(ui->lineEdit_cx),
                            static_cast<QWidget*>(ui->lineEdit_cy), static_cast<QWidget*>(ui->radioButtonCustom)})
        widget->setEnabled(!live);
    ui->label_prompt->setVisible(live);
    // checkBox_isSave was just enabled as !live, so this follows its check while idle and is false
    // while live.
    ui->pushButton_select->setEnabled(ui->checkBox_isSave->isEnabled() ? ui->checkBox_isSave->isChecked() : !live);
}

// Initialisers

void CSystemSettingWindow::initDesktopOptimization()
{
    const bool optimise = setting(QStringLiteral("EncodeParam/DesktopOpt"), false).toBool();
    setCheckedQuietly(ui->checkBox_optimization, optimise);
    ui->radioButton_4_3->setEnabled(!optimise);
    ui->radioButton_16_9->setEnabled(!optimise);
    ui->checkBox_optimization->setToolTip(
        tr("Improve desktop sharing live quality, non desktop sharing live not to enable"));
}

void CSystemSettingWindow::initVideoRatio()
{
    // A non-zero stored ratio picks 4:3; zero or a missing value picks 16:9.
    if (setting(QStringLiteral("EncodeParam/VideoRatio"), 0).toInt() != 0)
        ui->radioButton_4_3->setChecked(true);
    else
        ui->radioButton_16_9->setChecked(true);
}

void CSystemSettingWindow::initRecording()
{
    // The stored path is shown and sent to the engine only when local recording is on.
    const bool use = setting(QStringLiteral("Record/Use"), false).toBool();
    const QString path = setting(QStringLiteral("Record/Path"), QString()).toString();
    setCheckedQuietly(ui->checkBox_isSave, use);
    ui->pushButton_select->setEnabled(use);
    ui->lineEdit_path->setEnabled(use);
    if (!use)
        return;
    ui->lineEdit_path->setText(path);
    if (IBroadcastEngine* engine = CBroadcastEngine::engine()) {
        engine->setLocalRecordEnabled(true);
        engine->setLocalRecordFolder(path.toUtf8().constData());
    }
}

namespace {

struct FormatEntry {
    const char* text;
    int value;
};

using FormatSetter = void (IBroadcastEngine::*)(int);

void applyFormat(FormatSetter setter, int value)
{
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        (engine->*setter)(value);
}

// Fills one audio format list; the stored value, when listed, becomes current
// and goes to the engine.
void initFormatList(QComboBox* list, std::initializer_list<FormatEntry> entries, const QVariant& stored,
                    FormatSetter setter)
{
    for (const FormatEntry& entry : entries)
        list->addItem(CSystemSettingWindow::tr(entry.text), entry.value);
    // When the stored value is not listed, the first entry stays current and nothing is sent; a
    // stored sample rate of 32000 leaves 22.05KHz shown and the engine untouched.
    const int index = list->findData(stored.toInt(), Qt::UserRole, Qt::MatchExactly);
    if (index < 0)
        return;
    list->setCurrentIndex(index);
    applyFormat(setter, list->itemData(index).toInt());
}

// The chosen entry's value goes to the engine, then to the settings.
void commitFormat(const QComboBox* list, FormatSetter setter, const QString& key)
{
    const int value = list->currentData().toInt();
    applyFormat(setter, value);
    CSettings::instance()->setValue(key, value);
}

} // namespace

void CSystemSettingWindow::initAudioBitrate()
{
    initFormatList(ui->comboBox_Abitrate, {{QT_TR_NOOP("64"), 64}},
                   setting(QStringLiteral("EncodeParam/AudioBitrate"), 64), &IBroadcastEngine::setAudioBitrate);
}

void CSystemSettingWindow::initSampleRate()
{
    initFormatList(ui->comboBox_samplerate,
                   {{QT_TR_NOOP("22.05KHz"), 22050}, {QT_TR_NOOP("44.1KHz"), 44100}, {QT_TR_NOOP("48KHz"), 48000}},
                   setting(QStringLiteral("EncodeParam/AudioSampleRate"), 44100), &IBroadcastEngine::setAudioSampleRate);
}

void CSystemSettingWindow::initAudioChannels()
{
    initFormatList(ui->comboBox_channel, {{QT_TR_NOOP("Stereo"), 2}, {QT_TR_NOOP("Mono"), 1}},
                   setting(QStringLiteral("EncodeParam/AudioChannel"), 2), &IBroadcastEngine::setAudioChannels);
}

void CSystemSettingWindow::fillMicList()
{
    ui->comboBox_mic->clear();
    ui->comboBox_mic->addItem(tr("disabled"));
    // The property is created once and reused when the list is refilled.
    if (!micProperty)
        micProperty = AudioInputSourceProperty::create(AudioSourceNames::kMicrophone);
    if (!micProperty)
        return;
    QString currentId;
    micProperty->getCurrentDevice([&](const char*, const char* id) { currentId = QString::fromUtf8(id); });
    // addDevice always returns true, so every device is offered.
    micProperty->enumDevices([this](const char* name, const char* id) { return addDevice(ui->comboBox_mic, name, id); });
    // When the current id is not listed, entry 0, "disabled", stays selected.
    selectDevice(ui->comboBox_mic, currentId);
}

void CSystemSettingWindow::fillSpeakerList()
{
    ui->comboBox_speaker->clear();
    ui->comboBox_speaker->addItem(tr("disabled"));
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    QString currentId;
    engine->getCurrentAudioOutputDevice([&](const char*, const char* id) { currentId = QString::fromUtf8(id); });
    engine->enumAudioOutputDevices([this](const char* name, const char* id) {
        return addDevice(ui->comboBox_speaker, name, id);
    });
    // With the speaker stored as disabled, the list stays on entry 0 even if the engine has a
    // current device.
    if (setting(QStringLiteral("Audio/SpeakerIsEnable"), true).toBool())
        selectDevice(ui->comboBox_speaker, currentId);
}

bool CSystemSettingWindow::addDevice(QComboBox* list, const char* name, const char* id)
{
    // Names that isDefaultDevice accepts are left out of the list.
    if (!isDefaultDevice(name))
        list->addItem(QString::fromUtf8(name), QString::fromUtf8(id));
    return true;
}

void CSystemSettingWindow::selectDevice(QComboBox* list, const QString& id)
{
    // Entry 0 is "disabled", which names no device.
    for (int i = 1; i < list->count(); ++i) {
        if (list->itemData(i).toString() == id) {
            list->setCurrentIndex(i);
            return;
        }
    }
}

QString CSystemSettingWindow::storedCustomResolution() const
{
    // Defaults to the screen size, for example "1920x1080"; without a screen QSize() gives
    // "-1x-1".
    const QSize screenSize = screen() ? screen()->size() : QSize();
    return setting(QStringLiteral("EncodeParam/CustomResolution"),
                   QStringLiteral("%1x%2").arg(screenSize.width()).arg(screenSize.height()))
        .toString();
}

void CSystemSettingWindow::fillCustomFields(const QString& resolution)
{
    const QSize sides = resolutionSides(resolution);
    ui->lineEdit_cx->setText(QString::number(sides.width()));
    ui->lineEdit_cy->setText(QString::number(sides.height()));
}

void CSystemSettingWindow::selectResolution()
{
    fillResolutionList();
    QString stored = setting(QStringLiteral("EncodeParam/Resolution"), QString()).toString();
    if (stored.isEmpty())
        stored = setting(QStringLiteral("EncodeParam/Resolution"), QStringLiteral("320x240")).toString();
    // The stored text must match an entry exactly, case included.
    const int found = ui->comboBox_resolution->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // The custom fields are refilled from the stored custom size whatever shape is checked.
    fillCustomFields(storedCustomResolution());

    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (ui->radioButton_4_3->isChecked() || ui->radioButton_16_9->isChecked()) {
        QComboBox* list = ui->comboBox_resolution;
        // When the stored text is missing, the index from before the last shape change is used,
        // else the last, smallest size; with a room bitrate below 700 and no index the 4:3 list
        // picks 320x240.
        if (found >= 0)
            list->setCurrentIndex(found);
        else if (list->count() > 0)
            list->setCurrentIndex(lastResolutionIndex == -1 ? list->count() - 1 : lastResolutionIndex);
        if (list->count() > 0) {
            const QSize sides = resolutionSides(list->currentText());
            if (engine)
                engine->setOutputResolution(sides.width(), sides.height());
            GEosNotify("setAreaCaptureRect", QVariantList{sides.width(), sides.height()});
        }
    } else if (ui->radioButtonCustom->isChecked() && !ui->lineEdit_cx->text().isEmpty()
               && !ui->lineEdit_cy->text().isEmpty()) {
        GEosNotify("setAreaCaptureRect",
                   QVariantList{ui->lineEdit_cx->text().toInt(), ui->lineEdit_cy->text().toInt()});
    }
    applyVideoEncodeParam();
    GEosNotify("changeSettings", QVariantList());
}

void CSystemSettingWindow::fillResolutionList()
{
    const QString proportion = setting(QStringLiteral("EncodeParam/Proportion"), QStringLiteral("43")).toString();
    // Any stored value other than "169" or "43" checks the custom button.
    const bool custom = proportion != QLatin1String("169") && proportion != QLatin1String("43");
    if (proportion == QLatin1String("169"))
        ui->radioButton_16_9->setChecked(true);
    else if (proportion == QLatin1String("43"))
        ui->radioButton_4_3->setChecked(true);
    else
        ui->radioButtonCustom->setChecked(true);
    ui->comboBox_resolution->setVisible(!custom);
    ui->widget_custom->setVisible(custom);

    // A room bitrate of 700 or more keeps the largest size in the list; the base canvas stays that
    // largest size either way, for example 1280x720 for 16:9 at bitrate 500.
    const bool large = CRoomInfo::instance()->bitrate() >= 700;
    QStringList sizes;
    QString largest;
    if (ui->radioButton_4_3->isChecked()) {
        sizes = QStringList{QStringLiteral("960x720"), QStringLiteral("640x480"), QStringLiteral("320x240")};
        largest = sizes.first();
    } else {
        sizes = QStringList{QStringLiteral("1280x720"), QStringLiteral("854x480"), QStringLiteral("426x240")};
        largest = sizes.first();
    }
    if (!large)
        sizes.removeFirst();
    ui->comboBox_resolution->clear();
    ui->comboBox_resolution->addItems(sizes);

    // Only the exact value "custom" replaces the canvas with the stored custom size and empties
    // the list; another unknown value keeps the list, hidden.
    if (proportion == QLatin1String("custom")) {
        const QString customSize = setting(QStringLiteral("EncodeParam/CustomResolution"), QString()).toString();
        if (!customSize.isEmpty())
            largest = customSize;
        ui->comboBox_resolution->clear();
    }
    const QSize canvas = resolutionSides(largest);
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setBaseResolution(canvas.width(), canvas.height());
    applyVideoEncodeParam();
}

void CSystemSettingWindow::initVideoBitrate()
{
    // The stored bitrate, 450 by default, is capped by the room's maximum: stored 1200 in a room
    // of 800 shows 800.
    const int bitrate = qMin(setting(QStringLiteral("EncodeParam/VideoBitrate"), 450).toInt(),
                             CRoomInfo::instance()->bitrate());
    ui->lineEdit_Vbitrate->setText(QString::number(bitrate));
    applyVideoEncodeParam();
}

void CSystemSettingWindow::initFrameRate()
{
    // Set before the connection below, so this initial value is neither sent back nor stored.
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        ui->spinBox_frameRate->setValue(engine->getFrameRate());
    // Kept like the size: the next start applies it again.
    connect(ui->spinBox_frameRate, QOverload<int>::of(&QSpinBox::valueChanged), this, [](int fps) {
        if (IBroadcastEngine* engine = CBroadcastEngine::engine())
            engine->setFrameRate(fps);
        store(QStringLiteral("EncodeParam/FrameRate"), fps);
    });
}

void CSystemSettingWindow::initDocumentOption()
{
    if (!CRoomInfo::instance()->isDocumentMode()) {
        ui->docLine->hide();
        ui->doucumentLabel->hide();
        ui->Checkbox_convert2FlashPPT->hide();
    }
    // Checked before the connection below, so reading the setting does not write it again.
    ui->Checkbox_convert2FlashPPT->setChecked(setting(QStringLiteral("Document/PPT2Flash"), 0).toInt() != 0);
    connect(ui->Checkbox_convert2FlashPPT, &QCheckBox::stateChanged, this,
            [](int state) { store(QStringLiteral("Document/PPT2Flash"), state == Qt::Checked ? 1 : 0); });
}

void CSystemSettingWindow::logSettings()
{
    CLogger::settingLog(QStringLiteral("audioBitrate: ") + QString::number(ui->comboBox_Abitrate->currentData().toInt()));
    CLogger::settingLog(QStringLiteral("audioSampleRate: ")
                        + QString::number(ui->comboBox_samplerate->currentData().toInt()));
    CLogger::settingLog(QStringLiteral("channel: ") + QString::number(ui->comboBox_channel->currentData().toInt()));
    CLogger::settingLog(QStringLiteral("mic: ") + ui->comboBox_mic->itemText(0));
    CLogger::settingLog(QStringLiteral("speaker: ") + ui->comboBox_speaker->itemText(0));
    CLogger::settingLog(QStringLiteral("videoRatio: ")
                        + (ui->radioButton_4_3->isChecked() ? QStringLiteral("4:3") : QStringLiteral("16:9")));
    CLogger::settingLog(QStringLiteral("videoBitrate: ") + ui->lineEdit_Vbitrate->text());
    CLogger::settingLog(QStringLiteral("resolution: ") + ui->comboBox_resolution->currentText());
    CLogger::settingLog(QStringLiteral("end\n"));
}

// Slots

void CSystemSettingWindow::on_comboBox_Abitrate_activated(int)
{
    commitFormat(ui->comboBox_Abitrate, &IBroadcastEngine::setAudioBitrate, QStringLiteral("EncodeParam/AudioBitrate"));
}

void CSystemSettingWindow::on_comboBox_samplerate_activated(int)
{
    commitFormat(ui->comboBox_samplerate, &IBroadcastEngine::setAudioSampleRate,
                 QStringLiteral("EncodeParam/AudioSampleRate"));
}

void CSystemSettingWindow::on_comboBox_channel_activated(int)
{
    commitFormat(ui->comboBox_channel, &IBroadcastEngine::setAudioChannels, QStringLiteral("EncodeParam/AudioChannel"));
}

void CSystemSettingWindow::on_comboBox_mic_activated(int index, bool)
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    // Entry 0 is "disabled", whose data is empty.
    const QString name = ui->comboBox_mic->itemText(index);
    const QString id = ui->comboBox_mic->itemData(index).toString();
    // Without an engine nothing is stored; the "disabled" entry removes the microphone source.
    if (index == 0) {
        store(QStringLiteral("Audio/MicIsEnable"), false);
        engine->removeSource(AudioSourceNames::kMicrophone);
        GEosNotify("MicDisabled", QVariantList());
        return;
    }
    store(QStringLiteral("Audio/MicIsEnable"), true);
    engine->setAudioInputDevice(AudioSourceNames::kMicrophone, name.toUtf8().constData(), id.toUtf8().constData());
    GEosNotify("MicEnabled", QVariantList());
    // The post carries the new microphone name and the speaker list's current text.
    GEosNotify("MicChanged", QVariantList{name, ui->comboBox_speaker->currentText()});
}

void CSystemSettingWindow::on_comboBox_speaker_activated(int index, bool)
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (!engine)
        return;
    const QString name = ui->comboBox_speaker->itemText(index);
    const QString id = ui->comboBox_speaker->itemData(index).toString();
    if (index == 0) {
        store(QStringLiteral("Audio/SpeakerIsEnable"), false);
        engine->removeSource(AudioSourceNames::kSpeaker);
        GEosNotify("SpeakerDisabled", QVariantList());
    } else {
        store(QStringLiteral("Audio/SpeakerIsEnable"), true);
        engine->setAudioOutputDevice(AudioSourceNames::kSpeaker, name.toUtf8().constData(), id.toUtf8().constData());
        GEosNotify("SpeakerEnabled", QVariantList());
        GEosNotify("SpeakerChanged", QVariantList{ui->comboBox_mic->currentText(), name});
    }
    // Media sources play to the chosen speaker, the "disabled" entry included.
    const QByteArray device = name.toUtf8();
    engine->enumSources([engine, &device](Vela::VelaSourceType kind, const char* source) {
        if (kind == Vela::SourceMedia)
            engine->setMediaAudioDevice(source, device.constData());
        // Returning true goes on through every source.
        return true;
    });
}

void CSystemSettingWindow::on_lineEdit_Vbitrate_textChanged(const QString&)
{
}

void CSystemSettingWindow::on_comboBox_resolution_activated(int)
{
    const QString text = ui->comboBox_resolution->currentText();
    // Applied and stored at once, unlike the custom size, which waits for the close.
    const QSize sides = resolutionSides(text);
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setOutputResolution(sides.width(), sides.height());
    store(QStringLiteral("EncodeParam/Resolution"), text);
    GEosNotify("setAreaCaptureRect", QVariantList{sides.width(), sides.height()});
    applyVideoEncodeParam();
    GEosNotify("changeSettings", QVariantList());
}

void CSystemSettingWindow::on_buttonGroup_buttonToggled(QAbstractButton* button)
{
    // Remembered before the refill; with "640x480" stored at index 0 and a room bitrate below 700,
    // a switch to 16:9 finds no match and picks index 0, "854x480".
    if (ui->comboBox_resolution->count() > 0)
        lastResolutionIndex = ui->comboBox_resolution->currentIndex();
    QString proportion = QStringLiteral("custom");
    if (button == ui->radioButton_16_9)
        proportion = QStringLiteral("169");
    else if (button == ui->radioButton_4_3)
        proportion = QStringLiteral("43");
    store(QStringLiteral("EncodeParam/Proportion"), proportion);
    const bool custom = proportion == QLatin1String("custom");
    ui->comboBox_resolution->setVisible(!custom);
    ui->widget_custom->setVisible(custom);

    selectResolution();
    const QString current = ui->comboBox_resolution->currentText();
    if (!current.isEmpty())
        store(QStringLiteral("EncodeParam/Resolution"), current);
    // The engine applies its video settings once the new shape and size are in place.
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->applyVideoSettings();
}

void CSystemSettingWindow::on_lineEdit_path_returnPressed()
{
    const QString path = ui->lineEdit_path->text();
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setLocalRecordFolder(path.toUtf8().constData());
    store(QStringLiteral("Record/Path"), path);
}

void CSystemSettingWindow::on_pushButton_select_clicked()
{
    const QString folder = KivFileDialog::getExistingDirectory(
        nullptr, tr("Select Save Directory"), QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // A cancelled picker clears the folder; the field keeps its text for a later close.
    if (!folder.isEmpty())
        ui->lineEdit_path->setText(folder);
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setLocalRecordFolder(folder.toUtf8().constData());
    // The result is stored even when the picker was cancelled.
    store(QStringLiteral("Record/Path"), folder);
}

void CSystemSettingWindow::on_checkBox_isSave_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    ui->lineEdit_path->setEnabled(on);
    ui->pushButton_select->setEnabled(on);
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (engine)
        engine->setLocalRecordEnabled(on);
    store(QStringLiteral("Record/Use"), on);
    // The path field's current text goes to the engine and the settings on both check and uncheck.
    const QString path = ui->lineEdit_path->text();
    if (engine)
        engine->setLocalRecordFolder(path.toUtf8().constData());
    store(QStringLiteral("Record/Path"), path);
}

void CSystemSettingWindow::on_audioOffsetBtn_clicked()
{
    // Runs modally on the stack and is destroyed when exec returns.
    AudioOffsetWidget offsets(this);
    offsets.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    offsets.setAttribute(Qt::WA_TranslucentBackground);
    offsets.exec();
}

void CSystemSettingWindow::videoDeviceActive()
{
    // The source is looked up by the translated camera name.
    cameraSourceName = tr("camara");
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->showSourceProperties(cameraSourceName.toUtf8().constData());
}

void CSystemSettingWindow::on_llineEdit_cx_textChanged(const QString&)
{
}

void CSystemSettingWindow::on_lineEdit_cy_textChanged(const QString& text)
{
    // A height of three or more digits and at least 481, such as "720", shows the bitrate row
    // through the callback.
    if (text.size() >= 3 && text.toInt() >= 481 && g_settingResizeCallback)
        g_settingResizeCallback(true);
}

void CSystemSettingWindow::on_checkBox_optimization_stateChanged(int state)
{
    const bool on = state == Qt::Checked;
    // Either way the shape becomes custom through the toggle handler, which stores "custom" and
    // reselects the resolution.
    on_buttonGroup_buttonToggled(ui->radioButtonCustom);
    ui->radioButton_4_3->setEnabled(!on);
    ui->radioButton_16_9->setEnabled(!on);
    if (on) {
        const QSize screenSize = screen() ? screen()->size() : QSize();
        ui->lineEdit_cx->setText(QString::number(screenSize.width()));
        ui->lineEdit_cy->setText(QString::number(screenSize.height()));
        // setValue runs the frame-rate connection, so 5 fps is sent to the engine and stored.
        ui->spinBox_frameRate->setValue(5);
        if (encodeParam)
            setDesktopEncoding(*encodeParam);
    } else {
        const QString customSize = storedCustomResolution();
        fillCustomFields(customSize);
        ui->spinBox_frameRate->setValue(15);
        if (encodeParam) {
            // Rate control 0 above 480 lines and 1 otherwise: a stored 1280x720 gives 0; the
            // keyframe interval is 2, or 1 in low-delay mode.
            encodeParam->setRateControl(resolutionSides(customSize).height() > 480 ? 0 : 1);
            encodeParam->setKeyframeInterval(2);
            if (CRoomInfo::instance()->openLowDelayMode())
                encodeParam->setKeyframeInterval(1);
            encodeParam->setPreset("veryfast");
        }
    }
    store(QStringLiteral("EncodeParam/DesktopOpt"), on);
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setDesktopOptimization(on);
}

void CSystemSettingWindow::slotUpdateAudioDevice()
{
    fillMicList();
}

// Events

void CSystemSettingWindow::showEvent(QShowEvent* event)
{
    ShadowDialogBase::showEvent(event);
    CRoomInfo* room = CRoomInfo::instance();
    // Controls are locked while publishing, unless the room is in open host mode and this client
    // is not the stream host.
    setLiveState(room->publishing() && (!room->openHostMode() || room->streamHost()));
}

bool CSystemSettingWindow::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == ui->lineEdit_cx || watched == ui->lineEdit_cy) && event->type() == QEvent::FocusOut
        && !(isCustomSide(ui->lineEdit_cx->text()) && isCustomSide(ui->lineEdit_cy->text())))
        fillCustomFields(storedCustomResolution());
    // Returning false lets every event go on to the watched field.
    return false;
}

void CSystemSettingWindow::closeEvent(QCloseEvent* event)
{
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    // A room maximum below 100 admits no bitrate at all; the field is then
    // not committed rather than keeping the dialog from ever closing.
    const int roomMaximum = CRoomInfo::instance()->bitrate();
    if (!CRoomInfo::instance()->isDocumentMode() && roomMaximum >= 100) {
        bool ok = false;
        const int bitrate = ui->lineEdit_Vbitrate->text().toInt(&ok);
        // With a room maximum of 800, typing 900 shows the "more than 800" message; 50 or an empty
        // field shows "less than 100".
        if (ok && bitrate >= 100 && bitrate <= roomMaximum) {
            if (encodeParam)
                encodeParam->setVideoBitrate(bitrate);
            store(QStringLiteral("EncodeParam/VideoBitrate"), bitrate);
        } else {
            KivMessageBox::information(ok && bitrate >= 100
                                           ? tr("Video bitrate cannot be more than ") + QString::number(roomMaximum)
                                           : tr("Video bitrate cannot be less than 100!"));
            // Ignoring the event keeps the dialog open for a correction.
            event->ignore();
            return;
        }
    }

    const QString path = ui->lineEdit_path->text();
    if (engine)
        engine->setLocalRecordFolder(path.toUtf8().constData());
    store(QStringLiteral("Record/Path"), path);

    // The custom size is committed only while the custom button is checked and enabled, which is
    // never while live.
    if (ui->radioButtonCustom->isChecked() && ui->radioButtonCustom->isEnabled()) {
        const QString text = QStringLiteral("%1x%2").arg(ui->lineEdit_cx->text(), ui->lineEdit_cy->text());
        if (!isCustomSide(ui->lineEdit_cx->text()) || !isCustomSide(ui->lineEdit_cy->text())) {
            KivMessageBox::information(text + tr(" is invalid resolution!"));
            event->ignore();
            return;
        }
        const int width = ui->lineEdit_cx->text().toInt();
        const int height = ui->lineEdit_cy->text().toInt();
        store(QStringLiteral("EncodeParam/CustomResolution"), text);
        if (engine) {
            int cx = 0;
            int cy = 0;
            // The output and base sizes are set only when they differ from the engine's.
            engine->getOutputResolution(&cx, &cy);
            if (cx != width || cy != height)
                engine->setOutputResolution(width, height);
            engine->getBaseResolution(&cx, &cy);
            if (cx != width || cy != height)
                engine->setBaseResolution(width, height);
            // Only document mode applies the video settings at once here.
            if (CRoomInfo::instance()->isDocumentMode())
                engine->applyVideoSettings();
        }
        GEosNotify("setAreaCaptureRect", QVariantList{width, height});
        GEosNotify("udpateMaxVideoBitrate", QVariantList());
    }

    applyVideoEncodeParam();
    // Raised around the base close so a reject() reached during it goes to the base dialog instead
    // of calling close() again.
    m_closing = true;
    ShadowDialogBase::closeEvent(event);
    m_closing = false;
}

void CSystemSettingWindow::reject()
{
    // Escape and other dismissals go through close(), so the bitrate and size checks can still
    // keep the dialog open.
    if (m_closing)
        ShadowDialogBase::reject();
    else
        close();
}
