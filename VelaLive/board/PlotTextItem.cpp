/*
 * Places one line of text. The first press opens an InputTextItem editor at the pointer. The text
 * is committed when the editor loses focus, caught by a scene event filter on the editor, or when
 * the board is pressed anywhere, caught by the filter PlotScene installs on the scene. Either way
 * finished is set and the editor is hidden. An empty text is dropped through
 * sigItemIsValid(false); otherwise the text is reported valid and sent.
 */
#include "PlotTextItem.h"

#include "InputTextItem.h"
#include "PlotScene.h"

#include <QDebug>
#include <QEvent>
#include <QGraphicsSceneMouseEvent>
#include <QJsonObject>
#include <QPainter>
#include <QTextOption>

PlotTextItem::PlotTextItem(PlotScene *scene, QGraphicsItem *parent)
    : BaseItem(scene, parent)
    , font(QStringLiteral("微软雅黑"))
{
    // This size holds only until addDrawing hands over the board's font.
    font.setPixelSize(20);
}

PlotTextItem::~PlotTextItem()
{
    if (editor)
        editor->deleteLater();
}

void PlotTextItem::setFont(const QFont &font)
{
    this->font = font;
}

void PlotTextItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (editor)
        return;
    editor = new InputTextItem(this);
    editor->setFlag(QGraphicsItem::ItemClipsToShape);
    anchor = event->pos();
    editor->origin = anchor;
    editor->setDefaultTextColor(color);
    editor->setFont(font);
    editor->setTextInteractionFlags(Qt::TextEditorInteraction);
    // This lets sceneEventFilter see the editor's FocusOut.
    editor->installSceneEventFilter(this);
    qDebug() << "PlotTextItem::mousePressEvent pos" << event->pos();
    editor->setPos(event->pos());
    editor->setFocus(Qt::OtherFocusReason);
    QGraphicsItem::mousePressEvent(event);
    // The press opened this text: nothing below takes it.
    event->accept();
    // Later presses pass by this item, so clicking elsewhere reaches the scene filter instead of
    // opening a second editor.
    setAcceptedMouseButtons(Qt::NoButton);
}

bool PlotTextItem::sceneEventFilter(QGraphicsItem *watched, QEvent *event)
{
    if (watched != editor)
        return false;
    // Once committed, the filter removes itself and swallows the event that reached it.
    if (finished) {
        editor->removeSceneEventFilter(this);
        event->ignore();
        return true;
    }
    if (event->type() != QEvent::FocusOut)
        return false;
    text = editor->toPlainText();
    editor->removeSceneEventFilter(this);
    layoutText();
    editor->hide();
    if (text.isEmpty()) {
        emit sigItemIsValid(false);
    } else {
        emit sigItemIsValid(true);
        send();
    }
    return true;
}

bool PlotTextItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != boardScene)
        return false;
    if (finished) {
        boardScene->removeEventFilter(this);
        return false;
    }
    if (event->type() != QEvent::GraphicsSceneMousePress)
        return false;
    qDebug() << "scene GraphicsSceneMousePress event to filter  ";
    // Returning true consumes the committing press, so it never reaches PlotScene::mousePressEvent
    // and starts no new drawing.
    if (editor) {
        boardScene->removeEventFilter(this);
        text = editor->toPlainText();
        prepareGeometryChange();
        finished = true;
        if (text.isEmpty()) {
            emit sigItemIsValid(false);
            editor->hide();
            editor->removeSceneEventFilter(this);
        } else {
            emit sigItemIsValid(true);
            layoutText();
            editor->hide();
            send();
        }
    }
    event->accept();
    return true;
}

void PlotTextItem::layoutText()
{
    prepareGeometryChange();
    // The box is the editor's position shifted 4 px right and down, at the editor's size.
    box = QRectF(editor->pos() + QPointF(4, 4), editor->boundingRect().size());
    finished = true;
}

QByteArray PlotTextItem::serialize()
{
    const float width = boardWidth();
    const float height = boardHeight();
    qDebug() << "PlotTextItem::serialize pixel size" << font.pixelSize();
    const QJsonObject draw{
        {QStringLiteral("x"), QString::number((float(box.left()) + 2) / width, 'f', 6)},
        {QStringLiteral("y"), QString::number((float(box.top()) + 3) / height, 'f', 6)},
        {QStringLiteral("width"), QString::number(box.width(), 'f', 6)},
        {QStringLiteral("height"), QString::number(box.height(), 'f', 6)},
        {QStringLiteral("label"), QString::fromUtf8(text.toUtf8())},
        {QStringLiteral("size"), font.pixelSize()}};
    return shapeObject(5, draw);
}

bool PlotTextItem::hitTest(const QRectF &eraserBox)
{
    const bool hit = box.intersects(eraserBox);
    setHighlighted(hit);
    return hit;
}

QRectF PlotTextItem::boundingRect() const
{
    // Before the commit the item covers the whole board; afterwards it covers only the text box,
    // clipped to the board.
    if (!boardScene)
        return QRectF();
    if (finished)
        return box.intersected(boardRect());
    return boardRect();
}

void PlotTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setPen(pen);
    painter->setFont(font);
    painter->setBrush(Qt::NoBrush);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    painter->drawText(box, text, option);
    painter->restore();
}
