// Label: widget
#include "CRoundProcesseBar.h"

#include <QImage>
#include <QPaintEvent>
#include <QtMath>
#include <QtTest>

namespace {
const QRgb kOrange = qRgb(0xff, 0x72, 0x50);
const QRgb kGrey = qRgb(0xdd, 0xdd, 0xdd);

// A point of the ring, clockwise from twelve o'clock.
QPoint onRing(int degrees)
{
    const double a = qDegreesToRadians(double(degrees));
    return QPoint(qRound(45 + 40 * qSin(a)), qRound(45 - 40 * qCos(a)));
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 12 && qAbs(qGreen(a) - qGreen(b)) < 12 && qAbs(qBlue(a) - qBlue(b)) < 12;
}

class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

// The roll call's ring, painted and read back pixel by pixel.
class tst_CRoundProcesseBar : public QObject
{
    Q_OBJECT

private slots:
    void sector_data();
    void sector();
    void paintsBeforeReturning();
};

void tst_CRoundProcesseBar::sector_data()
{
    QTest::addColumn<QString>("text");
    // The share of the ring that is orange, in degrees clockwise from twelve.
    QTest::addColumn<int>("orangeDegrees");

    QTest::newRow("0") << "0" << 0;
    QTest::newRow("50: the right half") << "50" << 180;
    QTest::newRow("66.7: about 240 degrees") << "66.7" << 240;
    QTest::newRow("100: the whole ring") << "100" << 360;
    QTest::newRow("no number: no sector") << "n/a" << 0;
}

void tst_CRoundProcesseBar::sector()
{
    QFETCH(QString, text);
    QFETCH(int, orangeDegrees);

    CRoundProcesseBar ring;
    QCOMPARE(ring.size(), QSize(90, 90));
    ring.setPercentText(text);
    const QImage image = ring.grab().toImage();

    for (int degrees = 15; degrees < 360; degrees += 30) {
        // Keep off the sector's edges.
        if (qAbs(degrees - orangeDegrees) < 10)
            continue;
        const QRgb pixel = image.pixel(onRing(degrees));
        const QRgb expected = degrees < orangeDegrees ? kOrange : kGrey;
        QVERIFY2(near(pixel, expected), qPrintable(QStringLiteral("%1 degrees: %2").arg(degrees).arg(pixel, 8, 16)));
    }
    // The white middle leaves a ring 10 px wide.
    QVERIFY(near(image.pixel(45, 18), qRgb(255, 255, 255)));
    QVERIFY(near(image.pixel(45, 12), qRgb(255, 255, 255)));

    // The share is written in the ring's orange above the middle.
    int written = 0;
    for (int y = 28; y < 44; ++y) {
        for (int x = 15; x < 75; ++x)
            written += near(image.pixel(x, y), kOrange) ? 1 : 0;
    }
    QVERIFY(written > 10);
}

void tst_CRoundProcesseBar::paintsBeforeReturning()
{
    CRoundProcesseBar ring;
    ring.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ring));
    PaintCounter counter;
    ring.installEventFilter(&counter);
    ring.setPercentText(QStringLiteral("12.5"));
    QCOMPARE(counter.paints, 1);
    QCOMPARE(ring.percentText(), QStringLiteral("12.5"));
}

QTEST_MAIN(tst_CRoundProcesseBar)
#include "tst_CRoundProcesseBar.moc"
