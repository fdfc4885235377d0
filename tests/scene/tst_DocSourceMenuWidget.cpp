// Label: widget
#include "DocSourceMenuWidget.h"

#include "DocSourceMenuItem.h"
#include "GEosObserverScheduler.h"

#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

const QStringList kLabels{"vedio", "ImageInput", "meida", "areaCapture", "desktopCapture"};
// Source kind each row reports, index-aligned with kLabels; for example row 3, "areaCapture",
// reports kind 9.
const QList<int> kKinds{6, 1, 2, 9, 4};

// The menu as the manager builds it, with what its content reports.
struct Menu {
    QMenu menu;
    // Declared after menu, so the menu exists when this initializer runs; the menu owns the
    // content as its parent and deletes it with the Menu.
    DocSourceMenuWidget *content = new DocSourceMenuWidget(&menu);
    // Each sourceChange as "kind name", in the order reported.
    QStringList changes;
    // Each showSourceSettingWnd as "kind name current", the flag written as 0 or 1 as the settings
    // test data expects.
    QStringList settings;

    Menu()
    {
        QObject::connect(content, &DocSourceMenuWidget::sourceChange, [this](Vela::VelaSourceType kind, QString name) {
            changes << QStringLiteral("%1 %2").arg(int(kind)).arg(name);
        });
        QObject::connect(content, &DocSourceMenuWidget::showSourceSettingWnd,
                         [this](Vela::VelaSourceType kind, QString name, bool current) {
                             settings << QStringLiteral("%1 %2 %3").arg(int(kind)).arg(name).arg(current);
                         });
    }

    // Row indexes rely on the order findChildren returns, which rowsAndSizes checks against
    // kLabels.
    QList<DocSourceMenuItem *> rows() const { return content->findChildren<DocSourceMenuItem *>(); }
    // The row's radio is the child named "menu"; at() asserts on a row index outside 0 to 4.
    QRadioButton *radio(int row) const { return rows().at(row)->findChild<QRadioButton *>(QStringLiteral("menu")); }
    QPushButton *gear(int row) const
    {
        return rows().at(row)->findChild<QPushButton *>(QStringLiteral("docSourceSettingBtn"));
    }
    void click(int row) const { QTest::mouseClick(radio(row), Qt::LeftButton); }

    // Shown as the manager shows it, without the nested loop.
    bool popUp()
    {
        // popup returns at once; waiting for exposure is what makes the later isVisible checks on
        // gears meaningful.
        menu.popup(QPoint(100, 100));
        return QTest::qWaitForWindowExposed(&menu);
    }
};

// A synthetic Enter or Leave followed by a synchronous repaint, because the rows settle gear
// visibility while painting.
void hover(QWidget *row, bool in)
{
    QEvent event(in ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(row, &event);
    row->repaint();
}

// Expected sheet of a row's radio when not hovered; only the last row drops the bottom border.
QString restingStyle(bool last)
{
    return last ? QStringLiteral("QRadioButton#menu{background:#ffffff;font-family:\"微软雅黑\";}")
                : QStringLiteral("QRadioButton#menu{background:#ffffff;border:0px;border-bottom:1px solid #e3ebfd;"
                                 "font-family:\"微软雅黑\";}");
}

// Same as restingStyle with the hover background.
QString hoveredStyle(bool last)
{
    return last ? QStringLiteral("QRadioButton#menu{background:#E7F2FA;font-family:\"微软雅黑\";}")
                : QStringLiteral("QRadioButton#menu{background:#E7F2FA;border:0px;border-bottom:1px solid #e3ebfd;"
                                 "font-family:\"微软雅黑\";}");
}

} // namespace

class tst_DocSourceMenuWidget : public QObject
{
    Q_OBJECT

private slots:
    void rowsAndSizes()
    {
        Menu m;
        // Five rows of 29 px take 145 px of the 150 px content height.
        QCOMPARE(m.content->size(), QSize(130, 150));
        QCOMPARE(m.content->parentWidget(), &m.menu);
        QCOMPARE(m.rows().size(), 5);
        QStringList labels;
        for (int row = 0; row < 5; ++row) {
            labels << m.radio(row)->text();
            QCOMPARE(m.rows().at(row)->size(), QSize(130, 29));
            // The radio is 2 px narrower than its 130 px row.
            QCOMPARE(m.radio(row)->size(), QSize(128, 29));
            QCOMPARE(m.gear(row)->size(), QSize(22, 22));
        }
        QCOMPARE(labels, kLabels);
        // One pick at a time.
        m.click(1);
        // Each radio sits in its own row widget, so Qt's sibling auto-exclusivity cannot explain
        // this; the menu itself must clear the old pick.
        m.click(3);
        QVERIFY(!m.radio(1)->isChecked());
        QVERIFY(m.radio(3)->isChecked());
    }

    void firstPickReportsRepeatDoesNot_data()
    {
        QTest::addColumn<int>("row");
        // One data row per menu row, named by its label.
        for (int row = 0; row < 5; ++row)
            QTest::newRow(qPrintable(kLabels.at(row))) << row;
    }

    void firstPickReportsRepeatDoesNot()
    {
        QFETCH(int, row);
        Menu m;
        m.click(row);
        // For example row 2 expects "2 meida".
        const QString change = QStringLiteral("%1 %2").arg(kKinds.at(row)).arg(kLabels.at(row));
        QCOMPARE(m.changes, QStringList{change});
        m.click(row);
        // Clicking the already picked row reports nothing more.
        QCOMPARE(m.changes, QStringList{change});
        // Another row reports, and coming back reports again.
        const int other = (row + 1) % 5;
        m.click(other);
        m.click(row);
        // First pick, other pick, return pick: three reports.
        QCOMPARE(m.changes.size(), 3);
        QCOMPARE(m.changes.last(), change);
    }

    void showVideoDevicePicksTheCamera()
    {
        Menu m;
        m.click(2);
        // A broadcast with no arguments moves the pick to row 0 and reports kind 6, after the
        // earlier report for row 2.
        GEosNotify("showVideoDevice", QVariantList());
        QCOMPARE(m.changes, (QStringList{"2 meida", "6 vedio"}));
        QVERIFY(m.radio(0)->isChecked());
        // isVisibleTo the row, not isVisible, since this menu is never popped up.
        QVERIFY(m.gear(0)->isVisibleTo(m.rows().at(0)));
        // With the camera current it checks the row again and reports nothing.
        GEosNotify("showVideoDevice", QVariantList());
        QCOMPARE(m.changes.size(), 2);
        QVERIFY(m.radio(0)->isChecked());
    }

    void settingsClickTellsWhetherCurrent_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("reported");
        // Current -1 means no pick is made first, so the flag reported is 0.
        QTest::newRow("nothing picked yet") << -1 << 0 << "6 vedio 0";
        QTest::newRow("the current row") << 3 << 3 << "9 areaCapture 1";
        QTest::newRow("another row") << 3 << 1 << "1 ImageInput 0";
        QTest::newRow("last row while current") << 4 << 4 << "4 desktopCapture 1";
    }

    void settingsClickTellsWhetherCurrent()
    {
        QFETCH(int, current);
        QFETCH(int, clicked);
        QFETCH(QString, reported);
        Menu m;
        QVERIFY(m.popUp());
        if (current >= 0)
            m.click(current);
        // The gear only shows on a hovered or picked row, so the row is hovered before its gear is
        // clicked.
        hover(m.rows().at(clicked), true);
        QVERIFY(m.gear(clicked)->isVisible());
        QTest::mouseClick(m.gear(clicked), Qt::LeftButton);
        QCOMPARE(m.settings, QStringList{reported});
    }

    void rowStyles_data()
    {
        QTest::addColumn<int>("row");
        for (int row = 0; row < 5; ++row)
            QTest::newRow(qPrintable(kLabels.at(row))) << row;
    }

    void rowStyles()
    {
        QFETCH(int, row);
        const bool last = row == 4;
        Menu m;
        QVERIFY(m.popUp());
        QCOMPARE(m.radio(row)->styleSheet(), restingStyle(last));
        hover(m.rows().at(row), true);
        QCOMPARE(m.radio(row)->styleSheet(), hoveredStyle(last));
        hover(m.rows().at(row), false);
        QCOMPARE(m.radio(row)->styleSheet(), restingStyle(last));
        // Only the last row's sheet lacks border-bottom, resting or hovered.
        QCOMPARE(m.radio(row)->styleSheet().contains(QLatin1String("border-bottom")), !last);
    }

    // The gear shows on the hovered row and on the picked row only.
    void settingsButtonVisibility()
    {
        Menu m;
        QVERIFY(m.popUp());
        for (int row = 0; row < 5; ++row) {
            // Each row is repainted first because visibility is settled during paint.
            m.rows().at(row)->repaint();
            QVERIFY(!m.gear(row)->isVisible());
        }
        DocSourceMenuItem *row = m.rows().at(1);
        hover(row, true);
        QVERIFY(m.gear(1)->isVisible());
        // On a 130 px row the gear starts at x 103 and ends at 125, 5 px from the right edge; 22
        // px in a 29 px row leaves 3 px above and 4 below.
        QCOMPARE(m.gear(1)->geometry(), QRect(row->width() - 27, 3, 22, 22));
        hover(row, false);
        QVERIFY(!m.gear(1)->isVisible());

        m.click(2);
        // Leaving the picked row keeps its gear shown.
        hover(m.rows().at(2), false);
        QVERIFY(m.gear(2)->isVisible());
        QCOMPARE(m.gear(2)->geometry(), QRect(m.rows().at(2)->width() - 27, 3, 22, 22));
        // Once another row is picked the old one hides its gear at the next paint.
        m.click(0);
        m.rows().at(2)->repaint();
        QVERIFY(!m.gear(2)->isVisible());
        QVERIFY(m.gear(0)->isVisible());
    }
};

QTEST_MAIN(tst_DocSourceMenuWidget)
#include "tst_DocSourceMenuWidget.moc"
