/*
 * Builds whiteboard pages: each is a plain white picture, saved as a JPEG in a per-process
 * temporary folder and registered as the page's drawing-board file.
 */
#include "VelaRunoDocWhiteBoard.h"

#include <QTemporaryDir>

namespace {

// One private folder per process, removed at exit: the shared temporary
// folder would let another user plant or read the page file.
QString whiteBoardFolder()
{
    // Created on the first call and removed with its contents when the static is destroyed at
    // exit; if it cannot be made, the path is empty.
    static QTemporaryDir folder;
    return folder.isValid() ? folder.path() : QString();
}

} // namespace

VelaRunoDocWhiteBoard::VelaRunoDocWhiteBoard(QObject *parent)
    : VelaRunoDocObjectPage(parent)
{
    setObjectName(QStringLiteral("whiteBarod"));
    setFileName(QStringLiteral("WhiteBorad"));
    setUseSDK(false);
}

QString VelaRunoDocWhiteBoard::thumbnailPath() const
{
    return QString();
}

QString VelaRunoDocWhiteBoard::url() const
{
    return m_url;
}

QString VelaRunoDocWhiteBoard::pageNumberText() const
{
    return QString::number(m_pagePosition);
}

void VelaRunoDocWhiteBoard::setUrl(const QString &, const QString &fileName, int)
{
    m_givenFileName = fileName;
}

void VelaRunoDocWhiteBoard::makeWhiteImage()
{
    QPixmap picture(1000, 600);
    picture.fill(Qt::white);
    const QString folder = whiteBoardFolder();
    // Every page writes the same file name; with no folder, the page keeps an empty file path and
    // only the in-memory picture.
    const QString path = folder.isEmpty() ? QString() : QStringLiteral("%1/WhiteBoard.jpg").arg(folder);
    if (!path.isEmpty())
        picture.save(path);
    setDrawingBoardFile(path);
    setDrawingBoardPathByState(5, path);
    clearImageBytes();
    m_whiteImage = picture;
}
