/*
 * The slide player control as a plain widget that records every call and runs a small page
 * protocol itself. setControl accepts only the player's id while installed. LoadMovie marks a
 * movie as loaded and resets the page. CallFunction parses the request XML: goFilp decodes a page
 * movie from a comma-separated byte list into a step count and a picture, and canGoNext and goNext
 * walk the steps and answer through FlashCall. paintEvent fits the picture into the widget and
 * draws one dot per step. Each instance is in a shared list from construction to destruction.
 */
#include "QAxWidget.h"

#include "QAxWidgetPrivate.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Compared case-insensitively in setControl.
const QString kPlayerControl = QStringLiteral("{d27cdb6e-ae6d-11cf-96b8-444553540000}");

// The name of an ExternalInterface request and its first string argument.
struct Request
{
    QString name;
    QString argument;
};

Request parseRequest(const QString &text)
{
    Request request;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("invoke"))
            request.name = xml.attributes().value(QLatin1String("name")).toString();
        else if (xml.name() == QLatin1String("string") && request.argument.isNull())
            request.argument = xml.readElementText();
    }
    return request;
}

// The page movie from its bytes written as decimals separated by ",".
QByteArray decodeByteList(const QString &text)
{
    QByteArray bytes;
    // Empty text gives no bytes, rather than splitting into one unparseable value.
    if (text.isEmpty())
        return bytes;
    const QStringList values = text.split(QLatin1Char(','));
    bytes.reserve(values.size());
    for (const QString &value : values) {
        bool ok = false;
        const int byte = value.toInt(&ok);
        // Non-numbers and values outside 0..255 are skipped silently: "72,300,x,10" gives the two
        // bytes 72 and 10.
        if (ok && byte >= 0 && byte <= 255)
            bytes.append(char(byte));
    }
    return bytes;
}

// Our page movies are a few header lines, an empty line and the page's
// picture; the header names the animation steps as "steps=N". Other movies
// have neither steps nor picture.
struct Movie
{
    int steps = 0;
    QImage picture;
};

Movie parseMovie(const QByteArray &bytes)
{
    static const QRegularExpression pattern(QStringLiteral("steps=(\\d+)"));
    // The header is everything before the first blank line; with no blank line the whole input is
    // header and there is no picture.
    const int end = bytes.indexOf("\n\n");
    const QByteArray header = end < 0 ? bytes : bytes.left(end);
    Movie movie;
    // Latin-1 maps every byte to a character, and only the first match counts: "steps=3\n\n"
    // followed by image bytes gives 3 steps.
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header));
    movie.steps = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (end >= 0)
        movie.picture = QImage::fromData(bytes.mid(end + 2));
    return movie;
}

} // namespace

// Controls start out installed until a test turns this off.
bool QAxWidget::Private::installed = true;
QList<QAxWidget *> QAxWidget::Private::controls;


QAxWidget::QAxWidget(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    QAxWidget::Private::controls.append(this);
}

QAxWidget::~QAxWidget()
{
    QAxWidget::Private::controls.removeOne(this);
}

bool QAxWidget::setControl(const QString &control)
{
    // Recorded before any check, so refused calls also show up in the call log.
    d->calls.append({QStringLiteral("setControl"), {control}});
    // A refused call leaves any control chosen earlier in place.
    if (!QAxWidget::Private::installed || control.compare(kPlayerControl, Qt::CaseInsensitive) != 0)
        return false;
    d->control = control;
    return true;
}

void QAxWidget::clear()
{
    d->calls.append({QStringLiteral("clear"), {}});
    // The call log, level and movie path are kept; only the control and the page are reset.
    d->control.clear();
    d->movieLoaded = false;
    d->steps = 0;
    d->step = 0;
    d->picture = QImage();
    update();
}

QVariant QAxWidget::dynamicCall(const char *function, const QVariant &var1, const QVariant &var2)
{
    const QString name = QString::fromLatin1(function);
    d->calls.append({name, {var1, var2}});
    // Without a chosen control, calls are logged and do nothing else.
    if (d->control.isEmpty())
        return QVariant();
    // Only the level and path are kept; no file is read, and the page stays empty until goFilp
    // supplies one.
    if (name == QLatin1String("LoadMovie(long,string)")) {
        d->level = var1.toInt();
        d->moviePath = var2.toString();
        d->movieLoaded = true;
        d->steps = 0;
        d->step = 0;
        d->picture = QImage();
        update();
        return QVariant();
    }
    if (name == QLatin1String("CallFunction(string)"))
        return callFunction(var1.toString());
    return QVariant();
}

QVariant QAxWidget::callFunction(const QString &text)
{
    if (!d->movieLoaded)
        return QVariant();
    const Request request = parseRequest(text);
    // The "<null/>" text is the ExternalInterface form of an empty reply.
    if (request.name == QLatin1String("goFilp")) {
        const Movie movie = parseMovie(decodeByteList(request.argument));
        d->steps = movie.steps;
        d->picture = movie.picture;
        d->step = 0;
        update();
        return QStringLiteral("<null/>");
    }
    if (request.name == QLatin1String("canGoNext")) {
        // The callback is emitted before the value is returned, so the caller sees FlashCall while
        // its call is still running. With 2 steps and step 2, it sends qtGoFilp and returns true.
        const bool stepsLeft = d->step < d->steps;
        callBack(stepsLeft ? QStringLiteral("qtGoNext") : QStringLiteral("qtGoFilp"));
        return !stepsLeft;
    }
    if (request.name == QLatin1String("goNext")) {
        // At the last step nothing changes and nothing is sent, but the reply is still "<null/>".
        if (d->step < d->steps) {
            ++d->step;
            update();
            callBack(QStringLiteral("qtSetStep"), QStringLiteral("<number>%1</number>").arg(d->step));
        }
        return QStringLiteral("<null/>");
    }
    return QVariant();
}

void QAxWidget::callBack(const QString &name, const QString &arguments)
{
    // The name and arguments are inserted as given, without escaping.
    emit FlashCall(QStringLiteral("<invoke name=\"%1\" returntype=\"xml\"><arguments>%2</arguments></invoke>")
                       .arg(name, arguments));
}

void QAxWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!d->movieLoaded)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!d->picture.isNull()) {
        // Scaled to fit with the aspect ratio kept, then centred.
        const QSize fitted = d->picture.size().scaled(size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), fitted);
        target.moveCenter(rect().center());
        painter.drawImage(target, d->picture);
    }
    if (d->steps <= 0)
        return;
    // One dot per animation step, filled up to the step played.
    const int size = 8;
    const int gap = 6;
    // For 3 steps: 3 × 8 + 2 × 6 = 36 pixels wide, centred, with the dots' tops 16 pixels above
    // the bottom edge.
    const int total = d->steps * size + (d->steps - 1) * gap;
    int x = (width() - total) / 2;
    const int y = height() - 2 * size;
    for (int i = 1; i <= d->steps; ++i, x += size + gap) {
        painter.setPen(QColor(76, 165, 241));
        // Dots 1 to the current step are filled; the rest are outlines.
        painter.setBrush(i <= d->step ? QColor(76, 165, 241) : QColor(Qt::transparent));
        painter.drawEllipse(x, y, size, size);
    }
}
