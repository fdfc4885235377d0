/*
 * Builds the main live window. The constructor picks a layout template from the room's type, loads
 * the saved scenes, places the template in the body, and connects the message hub, the engine
 * adapter and the bus topics to its slots. The order matters: the template and the first-run
 * resolution come before the scenes, and the stored settings are applied last, so a saved output
 * size takes over from the default. It also reports system details to the engine, keeps the
 * machine awake with a timer and reacts to audio device changes.
 */
#include "MainWindow.h"

#include "CBroadcastEngine.h"
#include "CMMNotificationClient.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "CSuspensionWidget.h"
#include "CSystemSettingWindow.h"
#include "GEosObserverScheduler.h"
#include "KeepAwake.h"
#include "SystemReport.h"
#include "Template1.h"
#include "Template2.h"
#include "Template3.h"
#include "Template4.h"
#include "Template5.h"
#include "Template6.h"
#include "VelaRunoMessage.h"
#include "ui_MainWindow.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QUrl>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowTitle(QObject::tr("Live"));
    qDebug() << "before load time: " << QDateTime::currentDateTime();

    // The first call of the process creates the hub; its page loads once the
    // windows shown by then are painted.
    VelaRunoMessage* hub = VelaRunoMessage::instance();
    connect(hub, &VelaRunoMessage::sigSocketIO_switchStream, this, &MainWindow::slotSocketIO_switchStream);
    connect(hub, &VelaRunoMessage::sigSocketIO_switchDoc, this, &MainWindow::slotSocketIO_switchDoc);
    connect(hub, &VelaRunoMessage::sigMsg_toStartPublish, this, &MainWindow::slotMsg_toStartPublish);
    connect(hub, &VelaRunoMessage::sigMsg_toStopPublish, this, &MainWindow::slotMsg_toStopPublish);
    connect(hub, &VelaRunoMessage::sigKickOut, this, &MainWindow::slotMsg_KickOut);
    connect(ui->widgetTitle, &VelaRunoWidgetTitle::showMaxSize, this, &MainWindow::setMaxBtnIcon);

    // buildTemplate leaves m_pTemplate null for an unknown type, and the body layout then stays
    // empty.
    buildTemplate();
    applyResolutionDefault();
    loadScene();
    CSystemSettingWindow::applyAudioDevices();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(1, 0, 0, 0);
    body->setSpacing(0);
    if (m_pTemplate)
        body->addWidget(m_pTemplate);
    ui->mainWidget->setLayout(body);

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setWindowOpacity(0.9999998807907104);
    showVersionAndRoomName();

    m_pSuspensionWidget = new CSuspensionWidget(this);
    GEosSubscribe("updateSuspentionWidgetPos", this, SLOT(slotUpdateSuspentionWidgetPos(const QVariantList &)));
    m_pSuspensionWidget->hide();

    connectEngineAdapter();
    subscribeBus();
    connect(&m_delayResizeTimer, &QTimer::timeout, this, &MainWindow::slotDelayResize);
    m_hostTipTimer = new QTimer(this);
    m_hostTipTimer->setObjectName(QStringLiteral("hostTipTimer"));
    connect(m_hostTipTimer, &QTimer::timeout, this, &MainWindow::showHostNotice);

    // CRoomInfo gets a handler that calls back into this window; the destructor clears it before
    // the window goes away.
    CRoomInfo::instance()->setMainWindow(this, this);
    CRoomInfo::instance()->suspensionTextHandler = [this](const QString& text) { showSuspensionText(text); };
    setMinimumSize(1200, 700);
    setWindowOpacity(0.9999998807907104);
    setMouseTracking(true);
    installEventFilter(this);
    reportSystemInfo();
    ui->miniClientBtn->setCheckable(true);
    GEosSubscribe("resizeRenderSize", this, SLOT(slotResizeRenderSize(const QVariantList &)));
    // Passing false starts the keep-awake timer for as long as the window lives.
    setSystemSleepEnable(false);

    m_pNotificationClient = new CMMNotificationClient(this);
    connect(m_pNotificationClient, &CMMNotificationClient::signalAudioDeviceUpdate, this, &MainWindow::slotUpdateAudioDevice);
    m_pNotificationClient->registerNotificationCallback();

    // Low-delay mode sets a key-frame interval of 1, but only when create returns an object.
    if (CRoomInfo::instance()->openLowDelayMode()) {
        if (std::shared_ptr<VideoEncodeParam> param = VideoEncodeParam::create())
            param->setKeyframeInterval(1);
    }
    CSystemSettingWindow::applyDesktopOptimization();
    CSystemSettingWindow::applyResolution();
    CSystemSettingWindow::applyRecording();
    CSystemSettingWindow::applyEncoderDefaults();
}

MainWindow::~MainWindow()
{
    // Cleared first, because the handler captures this window and would outlive it inside
    // CRoomInfo.
    CRoomInfo::instance()->suspensionTextHandler = nullptr;
    // The template is deleted here, before ui, rather than left to the parent's deletion of its
    // children.
    delete m_pTemplate;
    m_pTemplate = nullptr;
    delete ui;
}

void MainWindow::buildTemplate()
{
    // Types 5 and 100 share Template5, and only type 1 hides the mini-client button; any other
    // type is logged and gets no template.
    switch (CRoomInfo::instance()->templateType()) {
    case 1:
        m_pTemplate = new Template1(this);
        ui->miniClientBtn->hide();
        break;
    case 2:
        m_pTemplate = new Template2(this);
        break;
    case 3:
        m_pTemplate = new Template3(this);
        break;
    case 4:
        m_pTemplate = new Template4(this);
        break;
    case 5:
    case 100:
        m_pTemplate = new Template5(this);
        break;
    case 6:
        m_pTemplate = new Template6(this);
        break;
    default:
        qWarning() << "no layout for template type" << CRoomInfo::instance()->templateType();
        break;
    }
}

// A first run (no stored output size) starts small; a stored size is applied
// by the settings appliers at the end of the constructor.
void MainWindow::applyResolutionDefault()
{
    // Any non-empty stored resolution skips the defaults.
    if (!CSettings::instance()->value(QStringLiteral("EncodeParam/Resolution"), QString()).toString().isEmpty())
        return;
    const bool document = CRoomInfo::instance()->isDocumentMode();
    // Document mode starts at 320x240 and video mode at 400x300, both on a 1200x900 base; the
    // area-capture rectangle gets the same output size even when there is no engine.
    const int width = document ? 320 : 400;
    const int height = document ? 240 : 300;
    if (IBroadcastEngine* engine = CBroadcastEngine::engine()) {
        engine->setOutputResolution(width, height);
        engine->setBaseResolution(1200, 900);
    }
    GEosNotify("setAreaCaptureRect", QVariantList{width, height});
}

void MainWindow::loadScene()
{
    // The data path with a trailing slash, as UTF-8 bytes; folder lives through every call that
    // uses its data.
    const QByteArray folder = (CSettings::dataPath() + QLatin1Char('/')).toUtf8();
    IBroadcastEngine* engine = CBroadcastEngine::engine();
    if (engine)
        engine->loadScene(folder.constData(), 0);
    // Scene 0 is loaded in both modes. Document mode then adds the template scene and the layout
    // menu, and video mode adds scene 1.
    if (CRoomInfo::instance()->isDocumentMode()) {
        if (engine)
            engine->loadTemplateScene(folder.constData());
        initLayoutMenu();
        GEosSubscribe("showMainWindow", this, SLOT(slotShowMainWindows(const QVariantList &)));
    } else {
        if (engine)
            engine->loadScene(folder.constData(), 1);
        ui->toolButtonChangeLayout->hide();
        CRoomInfo::instance()->setLayoutVideoMain(-1);
    }
}

void MainWindow::showVersionAndRoomName()
{
    QString version;
    QString title;
    // The same version file the login window reads; when it is missing the engine gets an empty
    // version while the title shows the fixed text.
    QFile file(QStringLiteral("version"));
    if (file.open(QIODevice::ReadOnly)) {
        version = QString::fromUtf8(file.readAll());
        version.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char(' '));
        title = QStringLiteral("V ") + version;
        file.close();
    } else {
        title = QObject::tr("V 4.7.0 ");
    }
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setClientVersion(version.toUtf8().constData());
    title += QObject::tr("  roomName\uFF1A ") + CRoomInfo::instance()->roomName();
    ui->labelRoomName->setText(title);
    ui->labelRoomName->setObjectName(QStringLiteral("roomName"));
}

void MainWindow::connectEngineAdapter()
{
    CBroadcastEngine* adapter = CBroadcastEngine::instance();
    // All queued, so the slots run from this window's event loop; the reconnect prompt closes on a
    // stream timeout as well as on a stop.
    connect(adapter, &CBroadcastEngine::signalReconnectStream, this, &MainWindow::slotReconnectStream, Qt::QueuedConnection);
    connect(adapter, &CBroadcastEngine::signalReconnectStreamSuccess, this, &MainWindow::slotReconnectStreamSuccess,
            Qt::QueuedConnection);
    connect(adapter, &CBroadcastEngine::signalStreamTimeout, this, &MainWindow::slotCloseReconnectPromptBox,
            Qt::QueuedConnection);
    connect(adapter, &CBroadcastEngine::signalStopPublish, this, &MainWindow::slotCloseReconnectPromptBox,
            Qt::QueuedConnection);
}

void MainWindow::subscribeBus()
{
    GEosSubscribe("VolumeMuteChanged", this, SLOT(VolumeMuteChanged(const QVariantList &)));
    GEosSubscribe("VideoChanged", this, SLOT(VideoChanged(const QVariantList &)));
    GEosSubscribe("StopPublish", this, SLOT(setVisibleSsuspensionWidget(const QVariantList &)));
    GEosSubscribe("notifyPts", this, SLOT(pts()));
    GEosSubscribe("refreshMainWindow", this, SLOT(refreshMainWindow()));
    GEosSubscribe("showCpuWaringMsg", this, SLOT(showCpuWaringMsg()));
    GEosSubscribe("showPushNetworkMsg", this, SLOT(showPushNetworkMsg(const QVariantList &)));
    GEosSubscribe("showRecordStopMsg", this, SLOT(showRecordStopMsg(const QVariantList &)));
}

void MainWindow::reportSystemInfo()
{
    const QString os = systemProductName() + systemCurrentBuild();
    qDebug() << os << QUrl::toPercentEncoding(os);
    // Spaces are removed from the processor name, and the figures are appended with no separators,
    // e.g. "PhysicalCores:4LogicalCores:8PhysicalMemory:16384uMB" for 4 and 8 cores with 16 GiB.
    QString cpu = processorName().remove(QLatin1Char(' '));
    qDebug() << cpu;
    appendCpuCores(cpu);
    appendPhysicalMemory(cpu);
    qDebug() << QUrl::toPercentEncoding(cpu);
    // The OS text is sent percent-encoded and the CPU text as plain UTF-8.
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setSystemInfo(QUrl::toPercentEncoding(os).constData(), cpu.toUtf8().constData());
}

void MainWindow::appendCpuCores(QString& cpu) const
{
    int physical = 0;
    int logical = 0;
    // Nothing is appended when the core counts cannot be read.
    if (processorCoreCounts(&physical, &logical))
        cpu += QStringLiteral("PhysicalCores:%1LogicalCores:%2").arg(physical).arg(logical);
}

void MainWindow::appendPhysicalMemory(QString& cpu) const
{
    const qint64 bytes = physicalMemoryBytes();
    // Bytes divided by 1048576 give whole mebibytes, rounded down; a zero or negative reading
    // appends nothing.
    if (bytes > 0)
        cpu += QStringLiteral("PhysicalMemory:%1uMB").arg(bytes / 1048576);
}

void MainWindow::setSystemSleepEnable(bool enable)
{
    // true does nothing, so a timer started by an earlier false call keeps running; each false
    // call adds one more timer.
    if (enable)
        return;
    // The window owns the timer: the machine stays awake while it is open.
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("keepAwakeTimer"));
    // keepSystemAwake runs every 30 seconds, and the timer and its connection end with the window.
    connect(timer, &QTimer::timeout, timer, [] { keepSystemAwake(); });
    timer->start(30000);
}

void MainWindow::onHttpReply(bool, int, const QByteArray&, qint64)
{
}
