/*
 * Builds the property editor widgets for one engine source and binds each widget live to an engine
 * getter and setter, so a change reaches the engine at once. createPropertyWidgets must come
 * first: it records the name and kind, creates the source if the engine lacks it, marks it as
 * being edited and picks a builder by kind. The widgets are parented to the owner and collected
 * with grid cells for a host to lay out. A preview widget is attached to the engine once it
 * becomes visible. Destruction detaches the preview and ends editing. A source this controller
 * created is removed only through closeSource.
 */
#include "CSourceSettingController.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "KivFileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <string>

namespace {

const int kPreviewRetryMs = 200;

// The stream schemes the engine plays, compared with their case.
bool isStreamUrl(const QString &url)
{
    static const QStringList schemes = {QStringLiteral("http://"), QStringLiteral("rtmp://"),
                                        QStringLiteral("rtsp://"), QStringLiteral("https://"),
                                        QStringLiteral("rtp://")};
    // Everything up to the first "//" and the "//" itself; a text without it keeps only its first character.
    return schemes.contains(url.left(url.indexOf(QStringLiteral("//")) + 2));
}

} // namespace

CSourceSettingController::CSourceSettingController(QObject *parent, QWidget *owner)
    : QObject(parent)
    , m_kind(11)
    , m_filterName(QStringLiteral("filter"))
    , m_owner(owner)
{
    // Registering the type lets a combo item's QVariant data carry a Handler2 pointer, which
    // slotComboBoxActive reads back.
    qRegisterMetaType<QSharedPointer<Handler2>>("QSharedPointer<CSourceSettingController::Handler2>");
}

CSourceSettingController::~CSourceSettingController()
{
    // The widgets belong to the host by now.
    m_widgets.clear();
    // An empty name means no source was ever bound, or ensureSource failed, so no engine call is
    // made.
    if (m_name.isEmpty() || !engine())
        return;
    if (m_previewMade)
        slotRemoveSourcePreview();
    else
        engine()->setSourceEditing(sourceName().constData(), false);
}

QString CSourceSettingController::pictureFileFilter()
{
    return QObject::tr("All formats (*.bmp *.tga *.png *.jpeg *.jpg *.gif);;BMP Files (*.bmp);;Targa Files "
                       "(*.tga);;PNG Files (*.png);;JPEG Files (*.jpeg *.jpg);;GIF Files (*.gif)");
}

QString CSourceSettingController::windowStyleSheet()
{
    QFile file(QStringLiteral(":/res/Resources/velalive.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void CSourceSettingController::bindMediaToOutputDevice()
{
    IBroadcastEngine *e = engine();
    // Expects a non-null engine. The device name is copied into a string, and a null name becomes
    // empty, before every source is enumerated. Each media source gets that device, and returning
    // true keeps the enumeration going.
    e->getCurrentAudioOutputDevice([e](const char *deviceName, const char *) {
        const std::string device = deviceName ? deviceName : "";
        e->enumSources([e, &device](Vela::VelaSourceType kind, const char *source) {
            if (kind == Vela::SourceMedia)
                e->setMediaAudioDevice(source, device.c_str());
            return true;
        });
    });
}

IBroadcastEngine *CSourceSettingController::engine()
{
    return CBroadcastEngine::engine();
}

QByteArray CSourceSettingController::sourceName() const
{
    return m_name.toUtf8();
}

CSourceSettingController::PropertyWidgets CSourceSettingController::createPropertyWidgets(int kind,
                                                                                           const QString &name)
{
    // An empty name returns the current list and changes nothing.
    if (name.isEmpty())
        return m_widgets;
    m_name = name;
    m_kind = kind;
    if (!ensureSource()) {
        // Clearing the name keeps the destructor from touching a source that does not exist.
        m_name.clear();
        return m_widgets;
    }
    // Kinds without a builder get only the editing flag and return with no widgets. The list is
    // never cleared, so a second call appends to the widgets of the first.
    engine()->setSourceEditing(sourceName().constData(), true);
    switch (kind) {
    case 1:
        buildPictureEditor();
        break;
    case 2:
        buildMediaEditor();
        break;
    case 3:
        buildStreamEditor();
        break;
    case 4:
        buildMonitorEditor();
        break;
    case 5:
        buildWindowEditor();
        break;
    case 6:
        buildCameraEditor();
        break;
    case 9:
        buildAreaEditor();
        break;
    default:
        break;
    }
    return m_widgets;
}

QWidget *CSourceSettingController::previewWidget() const
{
    return m_previewWidget;
}

bool CSourceSettingController::isSourceCreated() const
{
    return m_sourceCreated;
}

void CSourceSettingController::closeSource()
{
    if (m_sourceCreated && engine())
        engine()->removeSource(sourceName().constData());
}

void CSourceSettingController::removeSourcePreview()
{
    if (engine())
        engine()->removeSourcePreview(sourceName().constData());
}

bool CSourceSettingController::ensureSource()
{
    IBroadcastEngine *e = engine();
    const QByteArray name = sourceName();
    // Looks the name up by linear scan until the engine returns null. An existing source returns
    // true without setting m_sourceCreated, so closeSource never removes a source this controller
    // did not add.
    for (int i = 0;; ++i) {
        const char *existing = e->getSourceNameAt(i);
        if (!existing)
            break;
        if (name == existing)
            return true;
    }
    const auto kind = static_cast<Vela::VelaSourceType>(m_kind);
    const int result = CRoomInfo::instance()->isDocumentMode() ? e->addTemplateSource(name.constData(), kind)
                                                               : e->addSource(name.constData(), kind);
    // A negative result from the engine counts as failure.
    if (result < 0)
        return false;
    m_sourceCreated = true;
    return true;
}

void CSourceSettingController::slotSetSourcePreview()
{
    IBroadcastEngine *e = engine();
    if (!e)
        return;
    if (!m_previewWidget || !m_previewWidget->isVisible()) {
        QTimer::singleShot(kPreviewRetryMs, this, &CSourceSettingController::slotSetSourcePreview);
        return;
    }
    const qreal ratio = m_previewWidget->devicePixelRatioF();
    // Sizes are in device pixels, rounded. Example: 300x200 at ratio 1.25 gives 375x250.
    e->addSourcePreview(sourceName().constData(), m_previewWidget->winId(), qRound(m_previewWidget->width() * ratio),
                        qRound(m_previewWidget->height() * ratio));
}

void CSourceSettingController::slotRemoveSourcePreview()
{
    IBroadcastEngine *e = engine();
    if (!e)
        return;
    e->removeSourcePreview(sourceName().constData());
    e->setSourceEditing(sourceName().constData(), false);
}

void CSourceSettingController::slotVideoActivate()
{
    IBroadcastEngine *e = engine();
    if (!e)
        return;
    const bool wasActive = e->isSourceActive(sourceName().constData());
    e->setSourceActive(sourceName().constData(), !wasActive);
    if (auto *button = qobject_cast<QPushButton *>(sender()))
        button->setText(wasActive ? QObject::tr("active") : QObject::tr("cannel active"));
}

void CSourceSettingController::slotComboBoxActive(int)
{
    auto *combo = qobject_cast<QComboBox *>(sender());
    IBroadcastEngine *e = engine();
    if (!combo || !e)
        return;
    const auto handler = combo->currentData().value<QSharedPointer<Handler2>>();
    // The setter stored in the current item's data gets the item's shown text.
    if (handler && handler->setter)
        handler->setter(*e, sourceName().constData(), combo->currentText().toUtf8().constData());
}

void CSourceSettingController::append(const QPoint &cell, QWidget *widget)
{
    m_widgets.append(qMakePair(cell, widget));
}

QLabel *CSourceSettingController::addLabel(const QPoint &cell, const QString &text)
{
    auto *label = new QLabel(text, m_owner);
    append(cell, label);
    return label;
}

QCheckBox *CSourceSettingController::addCheckProperty(const QPoint &cell, const QString &text, BoolGetter getter,
                                                      BoolSetter setter)
{
    auto *box = new QCheckBox(text, m_owner);
    // The initial state is set before the signal is connected, so loading it does not write back
    // to the engine.
    box->setChecked((engine()->*getter)(sourceName().constData()));
    connect(box, &QCheckBox::stateChanged, this, [this, setter](int state) {
        if (IBroadcastEngine *e = engine())
            (e->*setter)(sourceName().constData(), state == Qt::Checked);
    });
    append(cell, box);
    return box;
}

void CSourceSettingController::selectAndWrite(QComboBox *combo, int found, const TextSetter &setter)
{
    // A match selects that item. With no match but a non-empty list, the first shown item is
    // written, so the engine agrees with the display. Example: a monitor missing from the list
    // leaves item 0 selected and makes item 0 the engine's monitor.
    if (found >= 0)
        combo->setCurrentIndex(found);
    else if (combo->count() == 0)
        return;
    // Setting the index in code does not emit activated, so the engine is written here directly.
    setter(*engine(), sourceName().constData(), combo->currentText().toUtf8().constData());
}

QComboBox *CSourceSettingController::addIndexedCombo(const QPoint &cell,
                                                     const char *(IBroadcastEngine::*enumerator)(int),
                                                     TextGetter getter, TextSetter setter)
{
    auto *combo = new QComboBox(m_owner);
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, combo, setter](int) {
        if (IBroadcastEngine *e = engine())
            setter(*e, sourceName().constData(), combo->currentText().toUtf8().constData());
    });
    IBroadcastEngine *e = engine();
    // Items are filled by index until the enumerator returns null, and the current value is
    // matched by exact, case-sensitive text.
    for (int i = 0;; ++i) {
        const char *text = (e->*enumerator)(i);
        if (!text)
            break;
        combo->addItem(QString::fromUtf8(text));
    }
    const QString current = QString::fromUtf8((e->*getter)(sourceName().constData()));
    selectAndWrite(combo, combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive), setter);
    append(cell, combo);
    return combo;
}

QComboBox *CSourceSettingController::addCallableCombo(
    const QPoint &cell, TextGetter current, const std::function<void(IBroadcastEngine &, PairCallback)> &enumeration,
    TextSetter setter)
{
    auto *combo = new QComboBox(m_owner);
    connect(combo, QOverload<int>::of(&QComboBox::activated), this, [this, combo, setter](int) {
        if (IBroadcastEngine *e = engine())
            setter(*e, sourceName().constData(), combo->currentText().toUtf8().constData());
    });
    IBroadcastEngine *e = engine();
    // Each reported pair becomes an item that shows the text and holds the value as data; the
    // current value is matched against that data.
    enumeration(*e, [combo](const char *text, const char *value) {
        combo->addItem(QString::fromUtf8(text), QString::fromUtf8(value));
        return true;
    });
    const QString value = QString::fromUtf8((e->*current)(sourceName().constData()));
    selectAndWrite(combo, combo->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive), setter);
    append(cell, combo);
    return combo;
}

QWidget *CSourceSettingController::createPreviewWidget()
{
    // The owner keeps it until a host lays it out and takes it over, so a
    // preview no host shows goes with the owner.
    auto *widget = new QWidget(m_owner);
    m_previewWidget = widget;
    m_previewMade = true;
    // The first attachment attempt waits one retry period, and slotSetSourcePreview keeps retrying
    // until a host has shown the widget.
    QTimer::singleShot(kPreviewRetryMs, this, &CSourceSettingController::slotSetSourcePreview);
    return widget;
}

void CSourceSettingController::buildPictureEditor()
{
    addLabel(QPoint(0, 0), QObject::tr("ImageInput"));
    auto *field = new QLineEdit(m_owner);
    field->setReadOnly(true);
    field->setText(QString::fromUtf8(engine()->getImageFile(sourceName().constData(), 0)));
    append(QPoint(0, 1), field);
    auto *button = new QPushButton(QObject::tr("File"), m_owner);
    connect(button, &QPushButton::clicked, this, [this, field] {
        // A cancelled dialog returns an empty path, which is ignored and leaves both the engine
        // and the field as they were.
        const QString path = KivFileDialog::getOpenFileName(nullptr, QObject::tr("Open File"), QString(),
                                                            pictureFileFilter());
        if (path.isEmpty() || !engine())
            return;
        engine()->setImageFile(sourceName().constData(), path.toUtf8().constData());
        field->setText(path);
    });
    append(QPoint(0, 2), button);
    createPreviewWidget();
}

void CSourceSettingController::buildMediaEditor()
{
    bindMediaToOutputDevice();
    IBroadcastEngine *e = engine();
    const QByteArray name = sourceName();
    // Each value is read from the engine and written back unchanged. The media editor adds no
    // widgets besides the preview.
    e->setMediaSaveFlag(name.constData(), e->getMediaSaveFlag(name.constData()));
    e->setSourceVisible(name.constData(), e->isSourceVisible(name.constData()));
    createPreviewWidget();
}

void CSourceSettingController::buildStreamEditor()
{
    addLabel(QPoint(0, 0), QObject::tr("Input: "));
    addLabel(QPoint(1, 0), QString());
    auto *field = new QLineEdit(m_owner);
    field->setText(QString::fromUtf8(engine()->getStreamUrl(sourceName().constData())));
    connect(field, &QLineEdit::editingFinished, this, [this, field] {
        const QString url = field->text();
        // A URL without one of the accepted schemes is not sent to the engine, and the field keeps
        // the typed text.
        if (isStreamUrl(url) && engine())
            engine()->setStreamUrl(sourceName().constData(), url.toUtf8().constData());
    });
    append(QPoint(0, 1), field);
    createPreviewWidget();
}

void CSourceSettingController::buildMonitorEditor()
{
    addLabel(QPoint(0, 0), QObject::tr("MonitorCapture"));
    addIndexedCombo(QPoint(0, 1), &IBroadcastEngine::getMonitorAt, &IBroadcastEngine::getCaptureMonitor,
                    [](IBroadcastEngine &e, const char *name, const char *text) { e.setCaptureMonitor(name, text); });
    addCheckProperty(QPoint(1, 1), QObject::tr("CaptureCursor"), &IBroadcastEngine::getCaptureCursor,
                     &IBroadcastEngine::setCaptureCursor);
    addCheckProperty(QPoint(2, 1), QObject::tr("Compatibility"), &IBroadcastEngine::getCaptureCompatibility,
                     &IBroadcastEngine::setCaptureCompatibility);
    createPreviewWidget();
}

void CSourceSettingController::buildWindowEditor()
{
    addLabel(QPoint(0, 0), QObject::tr("WindowCapture"));
    // Window choices come from the engine's enumeration as text and value pairs, so matching and
    // selection go by the value.
    addCallableCombo(
        QPoint(0, 1), &IBroadcastEngine::getCaptureWindow,
        [](IBroadcastEngine &e, PairCallback report) { e.enumCaptureWindows(std::move(report)); },
        [](IBroadcastEngine &e, const char *name, const char *text) { e.setCaptureWindow(name, text); });
    addCheckProperty(QPoint(1, 1), QObject::tr("CaptureCursor"), &IBroadcastEngine::getCaptureCursor,
                     &IBroadcastEngine::setCaptureCursor);
    addCheckProperty(QPoint(2, 1), QObject::tr("Compatibility"), &IBroadcastEngine::getCaptureCompatibility,
                     &IBroadcastEngine::setCaptureCompatibility);
    createPreviewWidget();
}

void CSourceSettingController::buildAreaEditor()
{
    addLabel(QPoint(0, 0), QObject::tr("    "));
    // The area editor has only the cursor and compatibility checks, with no source selector.
    addCheckProperty(QPoint(0, 1), QObject::tr("capture"), &IBroadcastEngine::getCaptureCursor,
                     &IBroadcastEngine::setCaptureCursor);
    addCheckProperty(QPoint(1, 1), QObject::tr("Compatibility"), &IBroadcastEngine::getCaptureCompatibility,
                     &IBroadcastEngine::setCaptureCompatibility);
    createPreviewWidget();
}
