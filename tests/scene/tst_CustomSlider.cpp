// Label: widget
#include "CustomSlider.h"

#include <QSignalSpy>
#include <QtTest>

class tst_CustomSlider : public QObject
{
    Q_OBJECT

private slots:
    void pressJumpsToThePoint_data();
    void pressJumpsToThePoint();
};

// Expected values follow minimum + (maximum - minimum) * x / 200 on the 200-pixel-wide slider,
// truncated: three quarters gives 99 x 0.75 = 74.25, so 74, and the negative range gives -10 + 20
// x 50 / 200 = -5.
void tst_CustomSlider::pressJumpsToThePoint_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("value");

    // 99 x 0.5 = 49.5, cut towards zero.
    QTest::newRow("middle") << 0 << 99 << 100 << 49;
    QTest::newRow("left end") << 0 << 99 << 0 << 0;
    QTest::newRow("three quarters") << 0 << 99 << 150 << 74;
    QTest::newRow("offset range") << 10 << 20 << 100 << 15;
    QTest::newRow("negative range") << -10 << 10 << 50 << -5;
}

void tst_CustomSlider::pressJumpsToThePoint()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, x);
    QFETCH(int, value);

    CustomSlider slider;
    slider.setOrientation(Qt::Horizontal);
    slider.setRange(minimum, maximum);
    // The slider starts at its maximum, which no row expects, so a press that left the value alone
    // would fail.
    slider.setValue(maximum);
    slider.setFixedSize(200, 20);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy clicked(&slider, &CustomSlider::costomSliderClicked);

    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    QCOMPARE(slider.value(), value);
    // costomSliderClicked fires once on the press and not again on the release.
    QCOMPARE(clicked.count(), 1);
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(tst_CustomSlider)
#include "tst_CustomSlider.moc"
