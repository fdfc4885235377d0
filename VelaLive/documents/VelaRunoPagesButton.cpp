/*
 * A page thumbnail button that paints the page's picture inside a frame with a small numbered tab.
 * While the page's state shows it is still being fetched, the button polls itself with a 20 ms
 * repaint timer. A "docPageDownloading" notice naming this page, or refreshDocImage, restarts the
 * timer, and painting stops it on a finished or idle state. Hover tools appear on entry and hide
 * on exit: a refresh tool for finished document pages, and add and remove tools on the
 * whiteboard's last button.
 */
#include "VelaRunoPagesButton.h"

#include "DocumentCache.h"
#include "GEosObserverScheduler.h"
#include "VelaRunoDocObjectPage.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QToolButton>

namespace {

const int kRepaintMs = 20;

// A page file is removed only where it exists, has content and lies in the cache.
void removePageFile(const QString &path)
{
    const QString file = singleSlashed(path);
    const QFileInfo info(file);
    if (info.exists() && info.size() != 0 && isInsideDocumentCache(file))
        QFile::remove(file);
}

} // namespace

// A button is a whiteboard button only when its text is exactly "WhiteBorad"; otherwise the text
// serves as the picture path until a page is set.
VelaRunoPagesButton::VelaRunoPagesButton(const QString &text, int index, QWidget *parent)
    : QPushButton(parent)
    , m_whiteBoard(text == QLatin1String("WhiteBorad"))
    , m_index(index)
    , m_path(text)
{
    setCheckable(true);
    // Each timeout only schedules a repaint; paintEvent decides whether polling goes on.
    connect(&m_repaintTimer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
    setMouseTracking(true);
    buildTools();
    GEosSubscribe("docPageDownloading", this, SLOT(slotRestartTimer(const QVariantList &)));
}

QToolButton *VelaRunoPagesButton::makeTool(const QString &normalImage, const QString &hoverImage)
{
    auto *tool = new QToolButton(this);
    tool->setFixedSize(20, 20);
    tool->hide();
    const QString normal = QStringLiteral(
        "QToolButton{background: transparent; border: 0px; border-radius: 0px; width:20px; height: 20px;border-image:url(");
    tool->setStyleSheet(normal + normalImage + QStringLiteral(")}\t\t\t\t\t\t\t\t QToolButton:hover{border-image:url(")
                        + hoverImage + QStringLiteral(")}"));
    return tool;
}

void VelaRunoPagesButton::buildTools()
{
    m_refreshTool = makeTool(QStringLiteral(":/newMac/Resources/newMac/freshDocBtn.png"),
                             QStringLiteral(":/newMac/Resources/newMac/freshDocBtn_hove.png"));
    m_addTool = makeTool(QStringLiteral(":/newMac/Resources/newMac/add_nor.png"),
                         QStringLiteral(":/newMac/Resources/newMac/add_hov.png"));
    m_removeTool = makeTool(QStringLiteral(":/newMac/Resources/newMac/remove_nor.png"),
                            QStringLiteral(":/newMac/Resources/newMac/remove_hov.png"));
    connect(m_refreshTool, &QToolButton::clicked, this, &VelaRunoPagesButton::refreshDocImage);
    connect(m_addTool, &QToolButton::clicked, this, &VelaRunoPagesButton::sigAddWhiteBoardPage);
    connect(m_removeTool, &QToolButton::clicked, this, &VelaRunoPagesButton::sigRemoveWhiteBoardPage);
}

void VelaRunoPagesButton::startRepainting()
{
    // Starting only when idle keeps repeated paints from pushing the next timeout back.
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start(kRepaintMs);
}

void VelaRunoPagesButton::enterEvent(QEvent *event)
{
    QPushButton::enterEvent(event);
    const int w = width();
    const int h = height();
    if (m_whiteBoard) {
        // Only the last whiteboard button shows tools: with index 3 just the add tool, and from
        // index 4 both add and remove.
        if (!m_last)
            return;
        if (m_index > 3) {
            m_removeTool->move(w - 28, h - 28);
            m_removeTool->show();
        }
        if (m_index > 2) {
            m_addTool->move(w - 28, 8);
            m_addTool->show();
        }
        return;
    }
    // Refresh is offered only on an unchecked page in state 5.
    if (m_page && m_page->state() == 5 && !isChecked() && m_refreshTool) {
        m_refreshTool->move(w - 28, 8);
        m_refreshTool->show();
    }
}

void VelaRunoPagesButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_refreshTool->hide();
    m_addTool->hide();
    m_removeTool->hide();
}

void VelaRunoPagesButton::refreshDocImage()
{
    if (!m_page)
        return;
    // State 6 makes paintEvent keep the timer running until the fetch ends.
    m_page->setState(6);
    m_repaintTimer.start(kRepaintMs);
    // The old files are removed first so that the fetched ones replace them.
    removePageFile(m_page->thumbnailFile());
    removePageFile(m_page->drawingBoardFile());
    const QString url = m_page->url();
    // SDK pages fetch two files, the slide still and the url itself; other pages fetch only the
    // url.
    if (m_page->isUseSDK()) {
        m_page->httpGet(slideStillOf(url), 11, 10);
        m_page->httpGet(url, 10, 10);
    } else {
        m_page->httpGet(url, 11, 10);
    }
}

void VelaRunoPagesButton::slotRestartTimer(const QVariantList &varList)
{
    if (varList.isEmpty() || !m_page)
        return;
    // The notice carries a page's address as an integer; only the notice naming this button's page
    // restarts polling.
    if (varList.first().toLongLong() != qlonglong(reinterpret_cast<quintptr>(m_page.data())))
        return;
    m_repaintTimer.start(kRepaintMs);
    // Cleared so that the next finished state sends its first-page notice again.
    m_firstPageNoticeSent = false;
}

void VelaRunoPagesButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    painter.setPen(QPen(QColor(isChecked() ? QStringLiteral("#88c1f2") : QStringLiteral("#e7e7e7")), 4));
    painter.drawRect(0, 0, w, h);

    if (m_page) {
        // The path is re-read on every paint, so a thumbnail that appears later is picked up.
        m_path = m_page->thumbnailPath();
        if (m_page->isUseSDK())
            m_path = slideStillOf(m_path);
    }
    QPixmap picture;
    QString tab;
    if (m_whiteBoard) {
        tab = tr("白板%1").arg(m_index);
        picture.load(QStringLiteral(":/newMac/Resources/newMac/whiteBoard.png"));
    } else {
        picture.load(m_path);
        tab = QString::number(m_index);
        switch (m_page ? m_page->state() : 0) {
        case 1:
        case 6:
            startRepainting();
            break;
        case 2:
        case 3:
            // In states 2 and 3, the picture is replaced by the page's state-6 thumbnail.
            picture.load(m_page->thumbnailPathByState(6));
            startRepainting();
            break;
        case 4:
        case 5:
            // The notice goes out once per finished fetch, and only for page number 0.
            if (!m_firstPageNoticeSent) {
                m_firstPageNoticeSent = true;
                if (m_page->pageNumber() == 0)
                    GEosNotify("updateDoccumentThumnail", QVariantList());
            }
            m_repaintTimer.stop();
            break;
        default:
            // Nothing will change by itself for a new or failed page.
            m_repaintTimer.stop();
            break;
        }
    }
    painter.drawPixmap(QRect(2, 2, w - 4, h - 4), picture);

    const QFontMetrics metrics = painter.fontMetrics();
    // The tab is at least 15 px wide and widens when its text is wider, as a long whiteboard label
    // is.
    const QRect tabRect(2, h - 15, qMax(15, metrics.horizontalAdvance(tab)), 15);
    painter.setPen(Qt::NoPen);
    painter.fillRect(tabRect, QColor(isChecked() ? QStringLiteral("#88c1f2") : QStringLiteral("#eaeaea")));
    painter.setPen(isChecked() ? QColor(Qt::white) : QColor(QStringLiteral("#666666")));
    painter.drawText(tabRect, Qt::AlignCenter, tab);
}
