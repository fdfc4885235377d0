#pragma once

// What the drawing board tests share: a presenter signed into the local
// service's room, pages over real picture files, mouse input through a view's
// viewport, and the "draw" data objects the board sent.

#include "BaseItem.h"
#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "LocalService.h"
#include "PlotScene.h"
#include "PlotView.h"
#include "RoomSession.h"
#include "SendRecorder.h"
#include "TestDataDir.h"
#include "VelaRunoDocObjectPage.h"
#include "VelaRunoMessage.h"
#include "WebTestCase.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>

namespace BoardFixture {

inline const QString &room()
{
    static const QString id = QStringLiteral("demo-room");
    return id;
}

// The login reply of the room's presenter, as the session keeps it.
inline QJsonObject &loginReply()
{
    static QJsonObject reply;
    return reply;
}

inline bool channelConnected()
{
    return VelaRunoMessage::instance()->isChannelConnected();
}

// Signs the presenter into the room and makes the hub, whose channel then
// connects while the event loop runs.
inline bool signIn(const LocalService &service)
{
    loginReply() = signInAtService(service, room(), QStringLiteral("teacher01"), QStringLiteral("demo"));
    if (!loginReply().contains(QStringLiteral("user")))
        return false;
    CBroadcastEngine::instance();
    VelaRunoMessage::instance();
    return true;
}

// The room as the board's gates read it: publishing, or in an open-host room
// live and holding (or not) the document.
inline void setRoom(bool openHost, bool docHost)
{
    QJsonObject reply = loginReply();
    reply.insert(QStringLiteral("openHostMode"), openHost ? 1 : 0);
    reply.insert(QStringLiteral("live"), QJsonObject{{QStringLiteral("status"), 1}});
    CRoomInfo *info = CRoomInfo::instance();
    info->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
    info->setDocHost(docHost);
    info->setPublishing(true);
}

// A white picture of the size, written to the file.
inline bool writePicture(const QString &path, const QSize &size)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture.save(path);
}

// Starts the local service, signs the presenter in, and writes the 1000 x 600
// page picture the board tests draw on.
inline bool openBoardRoom(LocalService &service, const TestDataDir &data, QString *picture)
{
    if (!data.isValid() || !service.start() || !signIn(service))
        return false;
    *picture = data.filePath(QStringLiteral("room/doc/1.png"));
    return writePicture(*picture, QSize(1000, 600));
}

inline PlotView *shownView(const QSize &size)
{
    auto *view = new PlotView;
    view->resize(size);
    view->show();
    return view;
}

// Page number of document "doc" over the picture file (which may not exist).
inline VelaRunoDocObjectPage *imagePage(QObject *parent, const QString &picture, int number,
                                        const QString &doc = QStringLiteral("doc"))
{
    auto *page = new VelaRunoDocObjectPage(parent);
    page->setUrl(QStringLiteral("http://docs.example/image/room/%1/%2.png").arg(doc).arg(number),
                 QStringLiteral("Lesson.pdf"), 12);
    page->setDrawingBoardFile(picture);
    return page;
}

// Shows the board at a scale that maps viewport pixels onto board points
// exactly, as the view's fitted scale does not; the board takes the view's
// scale as the view gives it.
inline void setExactScale(QGraphicsView *view, PlotScene *board, qreal scale)
{
    view->setTransform(QTransform::fromScale(scale, scale));
    board->setViewMatrix(view->transform());
}

// Shows the page in the view at the exact scale 1; answers its board.
inline PlotScene *showAtExactScale(PlotView *view, VelaRunoDocObjectPage *page)
{
    view->showPage(page);
    setExactScale(view, page->plotScene(), 1);
    return page->plotScene();
}

// The drawings on the board, finished or not.
inline int drawingCount(PlotScene *board)
{
    int count = 0;
    for (QGraphicsItem *item : board->items()) {
        if (qobject_cast<BaseItem *>(item->toGraphicsObject()))
            ++count;
    }
    return count;
}

// Runs the deletions that were left for the event loop.
inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline QPoint viewportPoint(QGraphicsView *view, const QPointF &boardPoint)
{
    return view->mapFromScene(boardPoint);
}

inline void mouse(QGraphicsView *view, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *viewport = view->viewport();
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(viewport, &event);
}

inline void press(QGraphicsView *view, const QPointF &boardPoint, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(view, QEvent::MouseButtonPress, viewportPoint(view, boardPoint), button, button);
    mouse(view, QEvent::MouseButtonRelease, viewportPoint(view, boardPoint), button, Qt::NoButton);
}

// The pointer moves over the board without a button.
inline void hover(QGraphicsView *view, const QPointF &boardPoint)
{
    mouse(view, QEvent::MouseMove, viewportPoint(view, boardPoint), Qt::NoButton, Qt::NoButton);
}

// A left drag through the pointer positions (board points): press at the
// first, a move to each further one, release at the last.
inline void drag(QGraphicsView *view, const QList<QPointF> &path, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    mouse(view, QEvent::MouseButtonPress, viewportPoint(view, path.first()), Qt::LeftButton, Qt::LeftButton,
          modifiers);
    for (int i = 1; i < path.size(); ++i)
        mouse(view, QEvent::MouseMove, viewportPoint(view, path.at(i)), Qt::NoButton, Qt::LeftButton, modifiers);
    mouse(view, QEvent::MouseButtonRelease, viewportPoint(view, path.last()), Qt::LeftButton, Qt::NoButton,
          modifiers);
}

// Pointer positions whose pen-cursor tip (8 screen pixels left and below)
// lies on the board points.
inline QList<QPointF> underTip(const QList<QPointF> &boardPoints, qreal scale)
{
    QList<QPointF> path;
    for (const QPointF &p : boardPoints)
        path << p + QPointF(8, -8) / scale;
    return path;
}

inline QJsonObject json(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The data objects of the "draw" actions sent, in order.
inline QList<QJsonObject> drawsOf(const SendRecorder &sends)
{
    QList<QJsonObject> draws;
    for (const SendRecorder::Send &s : sends.named(QStringLiteral("draw")))
        draws << json(s.payload).value(QStringLiteral("value")).toObject().value(QStringLiteral("data")).toObject();
    return draws;
}

// Waits until the room's channel reports itself connected.
inline bool waitForChannel()
{
    return WebTestCase::waitUntil([] { return channelConnected(); });
}

} // namespace BoardFixture
