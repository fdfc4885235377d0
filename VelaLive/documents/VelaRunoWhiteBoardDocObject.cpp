/*
 * Builds the whiteboard document: a READY document with a fresh random id and three white pages.
 * Pages can be added and removed at the end, and a broadcast clears its drawings.
 */
#include "VelaRunoWhiteBoardDocObject.h"

#include "DrawData.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoDocWhiteBoard.h"
#include "VelaRunoMessage.h"
#include "VelaRunoPageDrawRequest.h"

#include <QCoreApplication>
#include <QUuid>

VelaRunoWhiteBoardDocObject::VelaRunoWhiteBoardDocObject(QObject *)
    : VelaRunoDocObject(nullptr)
{
    // A new UUID per object keeps two whiteboards' ids from clashing.
    setDocId(QUuid::createUuid().toString());
    setName(QStringLiteral("WhiteBorad"));
    setStatus(VELARUNODOCOBJECTSTATUS_READY);
    for (int i = 0; i < 3; ++i)
        addPage();
}

QString VelaRunoWhiteBoardDocObject::statusImage() const
{
    return QStringLiteral(":/newMac/Resources/newMac/docWhiteBoard.png");
}

QString VelaRunoWhiteBoardDocObject::displayName() const
{
    return QCoreApplication::translate("VelaRunoWhiteBoardDocObject", "白板");
}

void VelaRunoWhiteBoardDocObject::addPage()
{
    auto *page = new VelaRunoDocWhiteBoard(this);
    page->setWantDrawingBoardSignal(true);
    page->makeWhiteImage();
    page->setState(5);
    page->setDocId(docId());
    // Page number, list position and total differ: the third page gets number 3, position 2 and
    // total 3, and after a removal and an add the number goes on to 4.
    page->setPageNumber(nextPageNumber());
    page->setPagePosition(content()->pages().size());
    content()->appendPage(page);
    page->setTotalPage(content()->pages().size());
}

void VelaRunoWhiteBoardDocObject::removeLastPage()
{
    if (content()->pages().size() <= 1)
        return;
    VelaRunoDocObjectPage *page = content()->takeLastPage();
    // The remembered page must never be one that is going away.
    if (currentPage() == page)
        setCurrentPage(content()->pages().last());
    page->deleteLater();
}

void VelaRunoWhiteBoardDocObject::sendClearDocument()
{
    VelaRunoPageDrawRequest request;
    request.action = QStringLiteral("draw");
    request.time = VelaRunoDocObjectPage::messageTime();
    request.value.fileName = QStringLiteral("WhiteBorad");
    // The clear names the whole document by id, so page is always 0.
    request.value.page = 0;
    request.value.data = DrawData::compact(DrawData::documentCommand(DrawData::ClearDocument, docId()));
    VelaRunoIoMessageSendBin("draw", request.build());
}
