// Label: widget
// The speak panel's open button as the right-hand panel sets it.
#include "VelaRunoFlashWidget.h"

#include <QPushButton>
#include <QtTest>

class tst_VelaRunoFlashWidget : public QObject
{
    Q_OBJECT

private slots:
    void openButtonState_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("colour");
        QTest::newRow("open, enabled") << true << true << "open" << "#5FACEE";
        QTest::newRow("open, disabled") << true << false << "open" << "#82BEF1";
        QTest::newRow("close, enabled") << false << true << "closeLM" << "#EF9F59";
        QTest::newRow("close, disabled") << false << false << "closeLM" << "#F2B178";
    }

    void openButtonState()
    {
        QFETCH(bool, open);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        QFETCH(QString, colour);
        VelaRunoFlashWidget panel;
        panel.show();
        auto* button = panel.findChild<QPushButton*>(QStringLiteral("pushButton"));
        panel.setOpenButtonState(!open, !enabled);
        panel.setOpenButtonState(open, enabled);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->isEnabled(), enabled);
        // The button shows the colour of its state.
        const QImage look = button->grab().toImage();
        QCOMPARE(look.pixelColor(1, 1), QColor(colour));
    }
};

QTEST_MAIN(tst_VelaRunoFlashWidget)
#include "tst_VelaRunoFlashWidget.moc"
