/*
 * Hosts an ActiveX control, named by kPlayerControl, that plays TestPPT2SWF.swf from the working
 * folder and is fed each page's movie file as a comma-separated list of byte values. Calls go out
 * as XML invoke requests through CallFunction. The player answers through FlashCall with qtGoNext,
 * qtSetStep or qtGoFilp, which set the atFirstStep and readyToTurn flags read by the page-turning
 * checks. The widget sizes itself to the page picture within the ancestor named flashAreaWidget
 * and announces its screen rectangle. If the control cannot be created, a hint with an installer
 * download link is shown instead.
 */
#include "flashViewWidget.h"

#include "GEosObserverScheduler.h"
#include "ServiceAddress.h"
#include "VelaRunoPaintWidget.h"
#include "ui_LoadFailedHintWidget.h"

#include <QAxWidget.h>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <QUrl>

namespace {

const QString kPlayerControl = QStringLiteral("{d27cdb6e-ae6d-11cf-96b8-444553540000}");

QString invoke(const QString &function, const QString &arguments = QString())
{
    if (arguments.isNull())
        return QStringLiteral("<invoke name=\"%1\" returntype=\"xml\"></invoke>").arg(function);
    return QStringLiteral("<invoke name=\"%1\" returntype=\"xml\"><arguments>%2</arguments></invoke>")
        .arg(function, arguments);
}

} // namespace

flashViewWidget::flashViewWidget(QWidget *parent)
    : QWidget(parent)
{
    GEosSubscribe("refreshMaskData", this, SLOT(freshPaintWidget(QVariantList)));
    GEosSubscribe("adjustFlashRect", this, SLOT(adjustFlashRect(QVariantList)));
    initAxWidget();
}

flashViewWidget::~flashViewWidget()
{
    // A control never put into the layout has no parent to delete it.
    if (axWidget && !axWidget->parent())
        delete axWidget;
    delete hintUi;
}

QString flashViewWidget::playerMoviePath()
{
    return QDir::current().absoluteFilePath(QStringLiteral("TestPPT2SWF.swf"));
}

QString flashViewWidget::installerUrl()
{
    return readServiceAddress("VELALIVE_DOWNLOAD_HOST", QStringLiteral("Service/DownloadHost"),
                              QStringLiteral("http://127.0.0.1:18640"))
           + QStringLiteral("/live/tools/install_flash_player_ax.exe");
}

bool flashViewWidget::initAxWidget()
{
    // Created without a parent; attachControl gives it one later through the layout.
    axWidget = new QAxWidget;
    if (!axWidget->setControl(kPlayerControl)) {
        // On failure the control is discarded and the load-failed hint is built on this widget
        // instead.
        axWidget->deleteLater();
        hintUi = new Ui::LoadFailedHintWidget;
        hintUi->setupUi(this);
        connect(hintUi->downloadBtn, &QPushButton::clicked, this,
                [] { QDesktopServices::openUrl(QUrl(installerUrl())); });
        QFont font = hintUi->downloadBtn->font();
        font.setUnderline(true);
        hintUi->downloadBtn->setFont(font);
        flashAvailable = false;
        axWidget = nullptr;
        return false;
    }
    flashAvailable = true;
    axWidget->dynamicCall("LoadMovie(long,string)", 0, playerMoviePath());
    connect(axWidget, &QAxWidget::FSCommand, this, &flashViewWidget::flashAction);
    connect(axWidget, &QAxWidget::FlashCall, this, &flashViewWidget::flashCallQtMethod);
    // Kept hidden and sizeless until attachControl places it.
    axWidget->resize(0, 0);
    axWidget->hide();
    return true;
}

void flashViewWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    painter.end();
    // Attachment is deferred to the first paint after attachPending is set.
    if (attachPending && flashAvailable) {
        attachPending = false;
        // Outside the paint: the layout change asks for a new one.
        QTimer::singleShot(1, this, &flashViewWidget::attachControl);
    }
    QWidget::paintEvent(event);
}

void flashViewWidget::attachControl()
{
    if (!axWidget) {
        attachPending = true;
        return;
    }
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(axWidget);
    axWidget->show();
    setLayout(layout);
    adjustFlashRect();
}

void flashViewWidget::reloadMovie()
{
    if (!axWidget)
        return;
    axWidget->clear();
    // Setting the control again after clear restarts the player before the movie is loaded anew.
    axWidget->setControl(kPlayerControl);
    axWidget->dynamicCall("LoadMovie(long,string)", 0, playerMoviePath());
}

QVariant flashViewWidget::callFunction(const QString &request)
{
    return axWidget ? axWidget->dynamicCall("CallFunction(string)", request) : QVariant();
}

QString flashViewWidget::fileToByteList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug("file open error");
        return QString();
    }
    const QByteArray bytes = file.readAll();
    QByteArray text;
    // Up to three digits and a comma per byte; for example, bytes 0x46 0x57 become "70,87".
    text.reserve(bytes.size() * 4);
    for (int i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text.append(',');
        text.append(QByteArray::number(static_cast<unsigned char>(bytes.at(i))));
    }
    return QString::fromLatin1(text);
}

int flashViewWidget::parseStepNumber(const QString &request)
{
    QDomDocument document(QStringLiteral("mydocument"));
    document.setContent(request);
    // Only the first-child chain under the root is walked, not siblings: <a><number>3</number></a>
    // gives 3, while a number element after another child is not found and the result is -1.
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.firstChild()) {
        if (node.isElement() && node.toElement().tagName() == QLatin1String("number"))
            return node.firstChild().toText().data().toInt(nullptr, 10);
    }
    return -1;
}

void flashViewWidget::goFilp()
{
    if (!currentPage || !flashAvailable)
        return;
    // The movie is reloaded before each page file is sent, and both flags are reset for the new
    // start.
    reloadMovie();
    const QString bytes = fileToByteList(currentPage->flashMovieFile());
    // With an unreadable file the byte string is empty, and an empty <string> element is still
    // sent.
    if (axWidget)
        callFunction(invoke(QStringLiteral("goFilp"), QStringLiteral("<string>%1</string>").arg(bytes)));
    atFirstStep = true;
    readyToTurn = false;
}

void flashViewWidget::showPage(VelaRunoDocObjectPage *page)
{
    // The current page stays unchanged when the page is refused.
    if (!flashAvailable || !page || !page->isUseSDK()) {
        GEosNotify("showPaintWidget", QVariantList{false});
        return;
    }
    currentPage = page;
    goFilp();
    adjustFlashRect();
    if (paintWidget)
        paintWidget->slotShowPage(page);
    page->sendPageChange();
}

bool flashViewWidget::canGoNextPage()
{
    if (readyToTurn)
        return true;
    // The player answers through FlashCall while this call runs.
    const QVariant reply = callFunction(invoke(QStringLiteral("canGoNext")));
    qDebug() << "canGoNext" << reply.toBool();
    // The reply value is only logged; the answer is the flag as it stands after the call.
    return readyToTurn;
}

bool flashViewWidget::canGoPreviousPage()
{
    if (atFirstStep)
        return true;
    // Past the first step, going back means replaying the page from its start and announcing step
    // 0 instead of turning the page.
    goFilp();
    if (currentPage)
        currentPage->sendAnimationChange(0, currentPage->pageNumber());
    return false;
}

void flashViewWidget::setPaintWidget(VelaRunoPaintWidget *widget)
{
    paintWidget = widget;
}

void flashViewWidget::clearPageDrawings()
{
    if (!currentPage)
        return;
    // Order: clear all, clear the page, then re-announce the page; after that the paint overlay is
    // given no page.
    currentPage->sendClearAll();
    currentPage->sendClearPage();
    currentPage->sendPageChange();
    if (paintWidget)
        paintWidget->slotShowPage(nullptr);
}

void flashViewWidget::flashAction(QString command, QString args)
{
    qDebug() << "FSCommand" << command << args;
}

void flashViewWidget::flashCallQtMethod(QString request)
{
    qDebug() << "FlashCall" << request;
    // The request is matched by substring in this order, so one naming several methods takes the
    // first branch.
    if (request.contains(QLatin1String("qtGoNext"))) {
        callFunction(invoke(QStringLiteral("goNext")));
    } else if (request.contains(QLatin1String("qtSetStep"))) {
        atFirstStep = false;
        // A request without a number element sends step -1.
        const int step = parseStepNumber(request);
        if (currentPage)
            currentPage->sendAnimationChange(step, currentPage->pageNumber());
    } else if (request.contains(QLatin1String("qtGoFilp"))) {
        readyToTurn = true;
    }
}

void flashViewWidget::adjustFlashRect(QVariantList)
{
    if (!currentPage)
        return;
    QWidget *area = parentWidget();
    while (area && area->objectName() != QLatin1String("flashAreaWidget"))
        area = area->parentWidget();
    if (!area)
        return;
    const QSize picture = currentPage->composeImage(true).size();
    // An unreadable page picture or a folded area has no fit: keep the last one.
    if (picture.isEmpty() || area->size().isEmpty())
        return;
    const float sx = float(double(area->width()) / picture.width());
    const float sy = float(double(area->height()) / picture.height());
    // The smaller ratio keeps the whole picture visible: an 800 x 600 area and a 1000 x 600
    // picture give 0.8 and 1.0, so 0.8 and a size of 800 x 480.
    scaleFactor = sx < sy ? sx : sy;
    emit scaleFactorChange(scaleFactor);
    setFixedHeight(int(picture.height() * scaleFactor));
    setFixedWidth(int(picture.width() * scaleFactor));
    // Posted after the resize so that the announced rectangle has the new size.
    QTimer::singleShot(1, this, &flashViewWidget::postWidgetPos);
}

void flashViewWidget::freshPaintWidget(QVariantList)
{
    // A hidden widget announces nothing.
    if (isVisible())
        postWidgetPos();
}

void flashViewWidget::postWidgetPos()
{
    const QPoint global = mapToGlobal(QPoint(0, 0));
    GEosNotify("refreshDocWidgetPos", QVariantList{global.x(), global.y(), width(), height()});
}
