/*
 * Builds and runs the card of one document: a thumbnail label filling the card, a translucent
 * title band with the type icon and elided name laid over its bottom, and a close button in the
 * top-right corner. The card watches its own events and those of the thumbnail label. Painting the
 * label draws the document's status picture, painting the card starts or stops the busy indicator
 * by status, and entering or leaving shows or hides the close button. A 200 ms timer keeps
 * repainting until a status picture path appears, and the document's signals feed in status and
 * progress.
 */
#include "VelaRunoDOCObjectView.h"

#include "KivCustomWaitingBox.h"
#include "KivMessageBox.h"
#include "PlainToolTip.h"

#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both the card and its thumbnail have this size; the title band, 28 pixels high at y 84, ends on
// the bottom edge at 112.
const QSize kCardSize(194, 112);

// The type icon's picture prefix; applyIconStyle appends "_unSelected" when the card is not
// selected, so an unselected PDF card uses ":/newMac/pdf_unSelected". Types not listed get an
// empty prefix.
QString iconPrefixOf(int docType)
{
    switch (docType) {
    case VelaRunoDocObject::Pdf:
        return QStringLiteral(":/newMac/pdf");
    case VelaRunoDocObject::Word:
        return QStringLiteral(":/newMac/word");
    case VelaRunoDocObject::Slides:
        return QStringLiteral(":/newMac/ppt");
    case VelaRunoDocObject::WhiteBoard:
        return QStringLiteral(":/newMac/whiteBoard");
    case VelaRunoDocObject::Picture:
        return QStringLiteral(":/newMac/img");
    default:
        return QString();
    }
}

} // namespace

VelaRunoDOCObjectView::VelaRunoDOCObjectView(VelaRunoDocObject *doc, QWidget *parent)
    : QWidget(parent)
    , m_doc(doc)
{
    setFixedSize(kCardSize);
    // Whiteboards get no busy indicator and no filter on the card itself, so for them the card's
    // paint, enter and leave branches never run and the close button is never shown.
    const bool whiteBoard = doc && doc->docType() == VelaRunoDocObject::WhiteBoard;
    m_iconPrefix = iconPrefixOf(doc ? doc->docType() : VelaRunoDocObject::Other);
    if (!whiteBoard) {
        m_busyIndicator = new KivCustomWaitingBox(this);
        installEventFilter(this);
    }
    buildView();
    // The thumbnail is drawn from the filter on the label's paint event rather than by setting a
    // pixmap on the label.
    m_thumbnailLabel->installEventFilter(this);
    m_typeIcon->installEventFilter(this);
    if (doc) {
        connect(doc, &VelaRunoDocObject::sigViewStatusChanged, this, &VelaRunoDOCObjectView::doDocStatusChanged);
        connect(doc, &VelaRunoDocObject::sigViewSetErrorMessageShow, this,
                &VelaRunoDOCObjectView::doDocSetErrorMessageShow);
        connect(doc, &VelaRunoDocObject::sigViewSetThumbnail, this, &VelaRunoDOCObjectView::doDocSetThumbnail);
        connect(doc, &VelaRunoDocObject::sigViewSetUploadButtonShow, this,
                &VelaRunoDOCObjectView::doDocSetUploadButtonShow);
        connect(doc, &VelaRunoDocObject::sigViewSetRemoveButtonShow, this,
                &VelaRunoDOCObjectView::doDocRemoveButtonShow);
        connect(doc, &VelaRunoDocObject::sigViewSetUploadProcess, this, &VelaRunoDOCObjectView::doDocSetUploadProcess);
        connect(doc, &VelaRunoDocObject::sigViewSetDownloadProcess, this,
                &VelaRunoDOCObjectView::doDocSetDownloadProcess);
    }
    // Repaints every 200 ms so both filters run while the document is busy; paintThumbnail stops
    // the timer once the status gives a picture path, and from then on repaints come from status
    // changes.
    connect(&m_repaintTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
    m_repaintTimer.start(200);
}

void VelaRunoDOCObjectView::buildView()
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_thumbnailLabel = new QLabel(this);
    m_thumbnailLabel->setObjectName(QStringLiteral("thumbnailLabel"));
    m_thumbnailLabel->setFixedSize(kCardSize);
    layout->addWidget(m_thumbnailLabel);

    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFixedSize(20, 20);
    m_closeButton->hide();
    // Top-right corner, x = 194 - 20 = 174; the button is not in the layout, so it floats above
    // the thumbnail.
    m_closeButton->move(m_thumbnailLabel->width() - 20, -1);
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton{background: transparent; border: 0px; border-radius: 0px; width:20px; "
                       "height: 20px;border-image:url(:/newMac/Resources/newMac/docClose_normal.png)}")
        + QStringLiteral("\t\t\t\t\t\t\t\t QPushButton:hover{border-image:url(:/newMac/Resources/newMac/docClose.png)}"));

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 10, 0);
    m_typeIcon = new QLabel(m_titleBar);
    m_typeIcon->setObjectName(QStringLiteral("typeIcon"));
    m_typeIcon->setFixedSize(28, 28);
    titleLayout->addWidget(m_typeIcon, 0, Qt::AlignLeft);

    // completeBaseName drops only the last suffix: "plan.v2.pdf" shows as "plan.v2".
    const QString name = m_doc ? QFileInfo(m_doc->displayName()).completeBaseName() : QString();
    m_nameLabel = new QLabel(m_titleBar);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    // Plain text, so a name containing markup is shown as typed.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFixedSize(kCardSize.width() - 50, 28);
    m_nameLabel->setStyleSheet(QStringLiteral("QLabel{background: transparent;color:#ffffff;text-align:left;}"));
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label is 194 - 50 = 144 pixels wide and the name is elided to 134 of them; the tool tips
    // carry the full name.
    m_nameLabel->setText(fontMetrics().elidedText(name, Qt::ElideRight, m_nameLabel->width() - 10));
    m_nameLabel->setToolTip(plainToolTip(name));
    m_thumbnailLabel->setToolTip(plainToolTip(name));
    titleLayout->addWidget(m_nameLabel);

    m_titleBar->setFixedSize(kCardSize.width(), 28);
    m_titleBar->setStyleSheet(QStringLiteral("QWidget{background:rgba(51,51,51,150); color: white;}"));
    // The band stays outside the layout and is placed over the thumbnail's bottom 28 pixels.
    m_titleBar->setGeometry(0, 84, 196, 28);
    applyIconStyle();
    connect(m_closeButton, &QPushButton::clicked, this, &VelaRunoDOCObjectView::doCloseDoc);
}

// Rebuilt from m_selected on each call, so it runs after the prefix is set and again on every
// selection change.
void VelaRunoDOCObjectView::applyIconStyle()
{
    const QString style = m_selected ? QStringLiteral("QLabel{background: transparent; border-image:url(%1)}")
                                     : QStringLiteral("QLabel{background: transparent; border-image:url(%1_unSelected)}");
    m_typeIcon->setStyleSheet(style.arg(m_iconPrefix));
}

void VelaRunoDOCObjectView::setSelected(bool selected)
{
    m_selected = selected;
    applyIconStyle();
}

bool VelaRunoDOCObjectView::retryFailedUpload()
{
    // Only a failed document qualifies; moving it back to the local-only status makes the document
    // schedule its upload again 20 ms later.
    if (!m_doc || m_doc->getDocViewStatus() != VELARUNODOCOBJECTSTATUS_FAILED)
        return false;
    m_doc->setStatus(VELARUNODOCOBJECTSTATUS_LOCALHAS_SERVERNOT);
    return true;
}

bool VelaRunoDOCObjectView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        // The busy indicator runs until the document is ready or has failed and is restarted if
        // the status leaves those two; checking isRunning first keeps each repaint from signalling
        // it again.
        if (event->type() == QEvent::Paint && m_busyIndicator && m_doc) {
            const int status = m_doc->getDocViewStatus();
            const bool settled = status == VELARUNODOCOBJECTSTATUS_READY || status == VELARUNODOCOBJECTSTATUS_FAILED;
            if (settled && m_busyIndicator->isRunning())
                emit m_busyIndicator->end();
            else if (!settled && !m_busyIndicator->isRunning())
                emit m_busyIndicator->start();
        } else if (event->type() == QEvent::Leave) {
            m_closeButton->hide();
        } else if (event->type() == QEvent::Enter) {
            // The close button is offered only for a ready document whose delete has not been sent
            // yet.
            if (m_doc && m_doc->getDocViewStatus() == VELARUNODOCOBJECTSTATUS_READY && !m_doc->isDeletePending())
                m_closeButton->show();
        }
    } else if (watched == m_thumbnailLabel && event->type() == QEvent::Paint) {
        paintThumbnail();
    }
    // The base filter returns false, so every watched object still gets its own events after these
    // steps.
    return QWidget::eventFilter(watched, event);
}

void VelaRunoDOCObjectView::paintThumbnail()
{
    if (!m_doc)
        return;
    QString path = m_doc->statusImage();
    // SDK slide documents carry a movie path; their still picture has the same path with "swf"
    // made "jpg".
    if (m_doc->useSDK())
        path.replace(QStringLiteral("swf"), QStringLiteral("jpg"));
    // No picture yet: the timer keeps running, so the next repaint tries again.
    if (path.isEmpty())
        return;
    // The timer stops as soon as a path exists, even when the picture at it cannot be loaded.
    m_repaintTimer.stop();
    const QPixmap picture(path);
    if (picture.isNull())
        return;
    QPainter painter(m_thumbnailLabel);
    // The picture is stretched to 194 x 112 without keeping its aspect ratio.
    painter.drawPixmap(QRect(QPoint(0, 0), kCardSize), picture);
}

void VelaRunoDOCObjectView::doDocStatusChanged(ENUM_VELARUNODOCOBJECTSTATUS status)
{
    m_status = status;
    // The repaint lets the card filter restart or end the busy indicator for the new status.
    update();
}

void VelaRunoDOCObjectView::doDocSetErrorMessageShow(QString)
{
}

void VelaRunoDOCObjectView::doDocSetThumbnail(QString strFileName)
{
    m_thumbnailPath = strFileName;
}

void VelaRunoDOCObjectView::doDocSetUploadButtonShow(bool)
{
}

void VelaRunoDOCObjectView::doDocRemoveButtonShow(bool)
{
}

void VelaRunoDOCObjectView::doDocSetUploadProcess(float percent)
{
    // Progress arrives as a fraction: an upload of 512 of 2048 bytes gives 0.25.
    if (m_busyIndicator)
        m_busyIndicator->setProgress(percent, false);
}

void VelaRunoDOCObjectView::doDocSetDownloadProcess(float percent)
{
    if (m_busyIndicator)
        m_busyIndicator->setProgress(percent, true);
}

void VelaRunoDOCObjectView::doCloseDoc()
{
    // A confirmed close is still deleting: its reply removes this card.
    if (m_doc && m_doc->isDeletePending())
        return;
    // Queued before asking, so the selection update is sent whether or not the delete is
    // confirmed.
    QTimer::singleShot(50, this, [this] { emit sigUpdateSelectedItem(); });
    // Without a document the picture wording is used.
    const bool picture = !m_doc || m_doc->docType() == VelaRunoDocObject::Picture;
    const QString text = picture ? tr("are you sure to delete this picture?") : tr("are you sure to delete this docment?");
    // The card may be deleted while the question runs.
    const QPointer<VelaRunoDOCObjectView> self(this);
    const int answer = KivMessageBox::question(text, nullptr, QString(), false, false);
    // The question blocks; nothing more happens when the card was destroyed meanwhile or the
    // answer is anything but Ok.
    if (!self || answer != KivMessageBox::Ok)
        return;
    m_closeButton->hide();
    qDebug() << "################VelaRunoDOCObjectView::doCloseDoc()##############";
    // The card does not remove itself here; the listener of this signal acts on the document.
    emit sigRemoveDocObject(m_doc);
}
