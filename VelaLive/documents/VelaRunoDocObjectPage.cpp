#include "VelaRunoDocObjectPage.h"

#include "BaseItem.h"
#include "CRoomInfo.h"
#include "DocumentCache.h"
#include "DrawData.h"
#include "EngineClock.h"
#include "FilePathNames.h"
#include "PlotScene.h"
#include "VelaRunoMessage.h"
#include "VelaRunoPageChangeRequest.h"
#include "VelaRunoPageDrawRequest.h"
#include "VelaRunoPixmap.h"

#include <QDebug>
#include <QFile>
#include <QPainter>

namespace {

int g_nextSerial = 0;

// "animation_change": the step of a slide that the viewers' player shows.
struct AnimationChangeRequest : VelaRunoSerialiZation
{
    QJsonObject value;

    QByteArray build() const override { return buildEnvelope(value); }
};

void sendDrawRequest(const QString &fileName, int page, const QByteArray &data)
{
    VelaRunoPageDrawRequest request;
    request.action = QStringLiteral("draw");
    request.time = VelaRunoDocObjectPage::messageTime();
    request.value.fileName = fileName;
    request.value.page = page;
    request.value.data = data;
    VelaRunoIoMessageSendBin("draw", request.build());
}

} // namespace

VelaRunoDocObjectPage::VelaRunoDocObjectPage(QObject *parent)
    : QObject(parent)
    , m_serial(g_nextSerial++)
{
    m_thumbnailPathByState = {{0, QString()},
                              {1, QStringLiteral(":/newMac/Resources/newMac/docbuttonOperate.png")},
                              {6, QStringLiteral(":/newMac/Resources/newMac/docBtnDowning.png")},
                              {7, QStringLiteral(":/newMac/Resources/newMac/docBtnDownFail.png")}};
    m_drawingBoardPathByState = {{0, QString()}, {1, QString()}, {6, QString()}, {7, QString()}};
}

VelaRunoDocObjectPage::~VelaRunoDocObjectPage()
{
    qDeleteAll(m_doneRecords);
    qDeleteAll(m_undoneRecords);
    delete m_scene;
}

QString VelaRunoDocObjectPage::drawingBoardPath() const
{
    return m_drawingBoardPathByState.value(m_state);
}

QString VelaRunoDocObjectPage::thumbnailPath() const
{
    return m_thumbnailPathByState.value(m_state);
}

QString VelaRunoDocObjectPage::url() const
{
    return m_url;
}

QString VelaRunoDocObjectPage::docId() const
{
    return m_docId;
}

QString VelaRunoDocObjectPage::pageNumberText() const
{
    return QString::number(m_pageNumber);
}

QImage VelaRunoDocObjectPage::composeImage(bool plain)
{
    if (imageBytes.isEmpty()) {
        QFile file(m_useSDK ? slideStillOf(m_drawingBoardFile) : m_drawingBoardFile);
        if (file.open(QIODevice::ReadOnly)) {
            imageBytes = file.readAll();
            file.close();
        }
    }
    QImage image = QImage::fromData(imageBytes);
    qDebug() << "composeImage" << image.size();
    if (plain || image.isNull())
        return image;
    // Pictures with a colour table cannot be painted on.
    if (image.format() < QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    for (VelaRunoPixmap *record : qAsConst(m_doneRecords))
        record->paint(image.rect(), &painter);
    return image;
}

void VelaRunoDocObjectPage::setUrl(const QString &url, const QString &fileName, int totalPage)
{
    if (m_state != 0)
        return;
    m_url = url;
    m_docId = fileParentName(url);
    m_pageNumber = fileBaseNameOf(url).toInt();
    m_fileName = fileName;
    m_totalPage = totalPage;
    setState(1);
}

void VelaRunoDocObjectPage::setState(int state)
{
    m_state = state;
    if (wantThumbnailSignal)
        emit sigShowThumbnail(this, m_thumbnailPathByState.value(state));
    if (wantDrawingBoardSignal)
        emit sigShowDrawingBoard(this, m_drawingBoardPathByState.value(state));
}

void VelaRunoDocObjectPage::slotDownLoadEnd(bool ok)
{
    if (m_state == 6)
        setState(ok ? 5 : 1);
}

PlotScene *VelaRunoDocObjectPage::plotScene()
{
    if (!m_scene)
        m_scene = new PlotScene(this);
    return m_scene;
}

QSize VelaRunoDocObjectPage::flashImageSize() const
{
    const QImage still(slideStillOf(m_drawingBoardFile));
    return still.isNull() ? QSize() : still.size();
}

VelaRunoPixmap *VelaRunoDocObjectPage::newRecord(const QSize &overlaySize, bool text)
{
    if (!m_baseSize.isValid()) {
        const QImage picture(m_drawingBoardFile);
        if (!picture.isNull())
            m_baseSize = picture.size();
    }
    // Slide records scale shapes to the overlay, texts to the still picture.
    if (m_useSDK)
        m_baseSize = text ? flashImageSize() : overlaySize;
    auto *record = new VelaRunoPixmap(m_baseSize.width(), m_baseSize.height(), this);
    record->setDocId(m_docId);
    record->setPageNum(m_pageNumber);
    return record;
}

void VelaRunoDocObjectPage::keepRecord(VelaRunoPixmap *record, bool built)
{
    if (!built) {
        delete record;
        return;
    }
    m_doneRecords.append(record);
    sendDraw(record);
}

void VelaRunoDocObjectPage::drawLines(const QList<QPoint> &points, const QSize &size, int penWidth,
                                      const QColor &color)
{
    VelaRunoPixmap *record = newRecord(size, false);
    keepRecord(record, record->drawLines(points, size, penWidth, color));
}

void VelaRunoDocObjectPage::drawRect(const QRect &rect, const QSize &size, int penWidth, const QColor &color)
{
    VelaRunoPixmap *record = newRecord(size, false);
    keepRecord(record, record->drawRect(rect.x(), rect.y(), rect.width(), rect.height(), size, penWidth, color));
}

void VelaRunoDocObjectPage::drawEllipse(const QRect &rect, const QSize &size, int penWidth, const QColor &color)
{
    VelaRunoPixmap *record = newRecord(size, false);
    keepRecord(record,
               record->drawEllipse(rect.x(), rect.y(), rect.width(), rect.height(), size, penWidth, color));
}

void VelaRunoDocObjectPage::drawText(const QRect &rect, const QString &text, const QColor &color, int fontSize)
{
    VelaRunoPixmap *record = newRecord(QSize(), true);
    keepRecord(record, record->drawText(rect, text, color, fontSize));
}

void VelaRunoDocObjectPage::undo()
{
    if (m_useSDK) {
        if (m_doneRecords.isEmpty())
            return;
        m_undoneRecords.append(m_doneRecords.takeLast());
    }
    sendPageCommand(DrawData::Undo);
}

bool VelaRunoDocObjectPage::redo()
{
    if (m_undoneRecords.isEmpty())
        return false;
    VelaRunoPixmap *record = m_undoneRecords.takeLast();
    m_doneRecords.append(record);
    sendDraw(record);
    return true;
}

void VelaRunoDocObjectPage::clearDrawings()
{
    m_undoneRecords.append(m_doneRecords);
    m_doneRecords.clear();
    sendClearPage();
}

bool VelaRunoDocObjectPage::hitTest(const QSize &viewSize, const QPoint &point)
{
    const QRect box(point - QPoint(3, 3), point + QPoint(3, 3));
    for (int i = m_doneRecords.size() - 1; i >= 0; --i) {
        if (!m_doneRecords.at(i)->hitTest(viewSize, box))
            continue;
        if (i != m_selectedIndex) {
            if (m_selectedIndex >= 0 && m_selectedIndex < m_doneRecords.size())
                m_doneRecords.at(m_selectedIndex)->setSelected(false);
            m_selectedIndex = i;
        }
        return true;
    }
    if (m_selectedIndex >= 0 && m_selectedIndex < m_doneRecords.size())
        m_doneRecords.at(m_selectedIndex)->setSelected(false);
    m_selectedIndex = -1;
    return false;
}

void VelaRunoDocObjectPage::deleteSelected()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= m_doneRecords.size())
        return;
    VelaRunoPixmap *record = m_doneRecords.at(m_selectedIndex);
    record->setSelected(false);
    m_undoneRecords.append(record);
    sendDeleteDrawing(record->drawId());
    m_doneRecords.removeAt(m_selectedIndex);
    m_selectedIndex = -1;
}

void VelaRunoDocObjectPage::releaseDrawings()
{
    qDeleteAll(m_doneRecords);
    m_doneRecords.clear();
    qDeleteAll(m_undoneRecords);
    m_undoneRecords.clear();
    // An index left behind would select a later drawing never pointed at.
    m_selectedIndex = -1;
    if (m_scene)
        m_scene->clearAllItems();
}

bool VelaRunoDocObjectPage::documentGateOpen()
{
    CRoomInfo *room = CRoomInfo::instance();
    if (room->openHostMode())
        return room->liveStatus() && room->docHost();
    return room->publishing();
}

bool VelaRunoDocObjectPage::streamGateOpen()
{
    CRoomInfo *room = CRoomInfo::instance();
    return room->openHostMode() ? room->streamHost() : room->publishing();
}

int VelaRunoDocObjectPage::messageTime()
{
    CRoomInfo *room = CRoomInfo::instance();
    return room->openHostMode() ? engineClockSeconds() : static_cast<int>(room->recordElapsed());
}

void VelaRunoDocObjectPage::sendPageChange()
{
    if (!documentGateOpen())
        return;
    const QImage picture = composeImage(true);
    VelaRunoPageChangeRequest request;
    request.action = QStringLiteral("page_change");
    request.time = messageTime();
    request.value.fileName = m_fileName;
    request.value.totalPage = m_totalPage;
    request.value.url = m_useSDK ? slideStillOf(url()) : url();
    request.value.page = m_pageNumber;
    request.value.docid = docId();
    request.value.useSDK = m_useSDK;
    request.value.width = picture.width();
    request.value.height = picture.height();
    request.value.pageTitle = m_pageTitle;
    VelaRunoIoMessageSendBin("page_change", request.build());
}

void VelaRunoDocObjectPage::sendAnimationChange(int step, int page)
{
    if (!streamGateOpen())
        return;
    AnimationChangeRequest request;
    request.action = QStringLiteral("animation_change");
    request.time = messageTime();
    request.value = {{QStringLiteral("docid"), docId()}, {QStringLiteral("step"), step}, {QStringLiteral("page"), page}};
    VelaRunoIoMessageSendBin("animation_change", request.build());
}

void VelaRunoDocObjectPage::sendDraw(QObject *item)
{
    if (!item || !documentGateOpen())
        return;
    QByteArray data;
    if (auto *boardItem = qobject_cast<BaseItem *>(item))
        data = boardItem->serialize();
    else if (auto *record = qobject_cast<VelaRunoPixmap *>(item))
        data = record->drawData();
    else
        return;
    sendDrawRequest(m_fileName, m_pageNumber, data);
}

void VelaRunoDocObjectPage::sendPageCommand(int type)
{
    if (documentGateOpen())
        sendDrawRequest(m_fileName, m_pageNumber,
                        DrawData::compact(DrawData::pageCommand(DrawData::Type(type), m_pageNumber, m_docId)));
}

void VelaRunoDocObjectPage::sendClearPage()
{
    sendPageCommand(DrawData::ClearPage);
}

void VelaRunoDocObjectPage::sendDeleteDrawing(const QString &drawId)
{
    if (drawId.isEmpty() || !documentGateOpen())
        return;
    sendDrawRequest(m_fileName, m_pageNumber,
                    DrawData::compact(DrawData::deleteCommand(drawId, m_docId, m_pageNumber)));
}

void VelaRunoDocObjectPage::sendClearPagesByDocId(const QString &docId)
{
    if (documentGateOpen())
        sendDrawRequest(m_fileName, 0, DrawData::compact(DrawData::documentCommand(DrawData::ClearPages, docId)));
}

void VelaRunoDocObjectPage::sendClearAll()
{
    if (streamGateOpen())
        sendDrawRequest(QStringLiteral("0"), 0, DrawData::compact(DrawData::clearAllCommand(m_docId)));
}
