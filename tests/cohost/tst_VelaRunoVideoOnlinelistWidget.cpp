// Label: widget
// One row of the co-host lists: its role icon, its name, the request button
// with its two states and the speaker row's volume toggle, and the hover rules.
#include "VelaRunoVideoOnlinelistWidget.h"

#include "CRoomInfo.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
// The viewer id that initTestCase puts into CRoomInfo through a login reply; ownRow gives a row
// this id to make it the viewer's own row.
const QString kOwnId = QStringLiteral("teacher02");
}

// Each test builds a fresh row, drives it through its public setters, synthetic Enter and Leave
// events and real mouse clicks, then checks the children it finds by object name and the signals
// it emits.
class tst_VelaRunoVideoOnlinelistWidget : public QObject
{
    Q_OBJECT

private:
    // A row for viewer v1 who asks for audiovideo. The widget is shown in the constructor because
    // a child's isVisible() is false while its top-level window is hidden, so every visibility
    // check depends on it. It is a member, so it lives as long as the test function's Row.
    struct Row
    {
        Row()
        {
            widget.userId = QStringLiteral("v1");
            widget.userName = QStringLiteral("Viewer");
            widget.requestType = QStringLiteral("audiovideo");
            widget.show();
        }
        // One button does every job: accept, hang-up or volume toggle, depending on the row's
        // state.
        QToolButton *button() const { return widget.findChild<QToolButton *>(QStringLiteral("toolButton_accept_2")); }
        // The role icon is a QToolButton found under the object name label.
        QToolButton *icon() const { return widget.findChild<QToolButton *>(QStringLiteral("label")); }
        QLabel *name() const { return widget.findChild<QLabel *>(QStringLiteral("label_name")); }
        // sendEvent delivers synchronously, so the hover handling has already run when this
        // returns, and no real pointer is needed.
        void enter()
        {
            QEvent event(QEvent::Enter);
            QApplication::sendEvent(&widget, &event);
        }
        void leave()
        {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(&widget, &event);
        }
        // The button's own colour, away from its text.
        QColor buttonColour() const { return button()->grab().toImage().pixelColor(2, 2); }
        VelaRunoVideoOnlinelistWidget widget;
    };

    // Both sides are converted to one format, so equality depends on the pixels and not on how
    // each image was loaded.
    static QImage picture(const QString &path)
    {
        return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

private slots:
    void initTestCase();
    void roleIcon_data();
    void roleIcon();
    void names_data();
    void names();
    void requestRowClicks();
    void disabledButton();
    void volumeToggle();
    void ownRow_data();
    void ownRow();
    void hover();
};

// This must run before ownRow, which relies on viewerId() being kOwnId. The QCOMPARE checks that
// the reply was parsed.
void tst_VelaRunoVideoOnlinelistWidget::initTestCase()
{
    const QJsonObject reply{{"module", 4}, {"user", QJsonObject{{"id", kOwnId}, {"name", "Li"}}}};
    CRoomInfo::instance()->parseLoginResult(QString::fromUtf8(QJsonDocument(reply).toJson()));
    QCOMPARE(CRoomInfo::instance()->viewerId(), kOwnId);
}

// The match is exact. Only teacher, host and Assistant, spelt as here, get their own icons. A
// different capitalisation, an unknown role or an empty role all fall back to the student icon.
void tst_VelaRunoVideoOnlinelistWidget::roleIcon_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("icon");
    const QString student = QStringLiteral(":/res/Resources/ico/chatStudent.png");
    QTest::newRow("teacher") << "teacher" << ":/res/Resources/ico/chatTeacher.png";
    QTest::newRow("host") << "host" << ":/res/Resources/ico/chatAdmin.png";
    QTest::newRow("Assistant") << "Assistant" << ":/res/Resources/ico/chatAss.png";
    QTest::newRow("Teacher in capitals") << "Teacher" << student;
    QTest::newRow("assistant in small letters") << "assistant" << student;
    QTest::newRow("student") << "student" << student;
    QTest::newRow("publisher") << "publisher" << student;
    QTest::newRow("empty") << "" << student;
}

void tst_VelaRunoVideoOnlinelistWidget::roleIcon()
{
    QFETCH(QString, role);
    QFETCH(QString, icon);
    Row row;
    row.widget.setNameAndRole(QStringLiteral("Ann"), role);
    const QImage expected = picture(icon);
    QVERIFY(!expected.isNull());
    // The same picture whatever the button's state.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
        // The pixmap is requested at the resource's own size, so no scaling enters the comparison.
        const QImage shown = row.icon()->icon().pixmap(expected.size(), mode).toImage();
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }
    // The pictures differ, so the comparison tells the roles apart.
    if (icon.endsWith(QLatin1String("chatTeacher.png")))
        QVERIFY(expected != picture(QStringLiteral(":/res/Resources/ico/chatStudent.png")));
}

// The long name has to be elided. The markup row checks that the label shows angle brackets as
// literal text.
void tst_VelaRunoVideoOnlinelistWidget::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short") << "Ann" << false;
    QTest::newRow("long") << QStringLiteral("Maximilian Alexander von Hohenberg-Rothschild") << true;
    QTest::newRow("markup stays text") << "<i>" << false;
}

void tst_VelaRunoVideoOnlinelistWidget::names()
{
    QFETCH(QString, name);
    QFETCH(bool, elided);
    Row row;
    // The width is read before the name is set. The label's size hint at that point is the budget
    // that the elided text must fit into.
    const int width = row.name()->sizeHint().width();
    row.widget.setNameAndRole(name, QStringLiteral("student"));
    const QString shown = row.name()->text();
    if (elided) {
        // U+2026 is the horizontal ellipsis. chopped(1) removes it, and what is left must be a
        // prefix of the full name.
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(name.startsWith(shown.chopped(1)));
        QVERIFY(row.widget.fontMetrics().horizontalAdvance(shown) <= width);
    } else {
        QCOMPARE(shown, name);
    }
    QCOMPARE(row.name()->textFormat(), Qt::PlainText);
}

// In request mode the button is hidden until hover. The first click sends
// sigHideOtherAcceptButton(true, id) and sigHandlePushStream(id, name, type, true), then turns the
// button into a visible hang-up button. The second click sends the same signals with false and
// resets the button. sigAudioChange never fires.
void tst_VelaRunoVideoOnlinelistWidget::requestRowClicks()
{
    Row row;
    QSignalSpy hide(&row.widget, &VelaRunoVideoOnlinelistWidget::sigHideOtherAcceptButton);
    QSignalSpy push(&row.widget, &VelaRunoVideoOnlinelistWidget::sigHandlePushStream);
    QSignalSpy audio(&row.widget, &VelaRunoVideoOnlinelistWidget::sigAudioChange);
    QVERIFY(!row.button()->isVisible());
    QCOMPARE(row.button()->text(), QStringLiteral("接通"));

    row.enter();
    QVERIFY(row.button()->isVisible());
    QTest::mouseClick(row.button(), Qt::LeftButton);
    QCOMPARE(hide.size(), 1);
    QCOMPARE(hide.at(0), (QVariantList{true, "v1"}));
    QCOMPARE(push.at(0), (QVariantList{"v1", "Viewer", "audiovideo", true}));
    QCOMPARE(row.button()->text(), QObject::tr("hang up"));
    QVERIFY(row.button()->isVisible());
    // The pixel at (2, 2) lies inside the button, away from its text, and is expected to show the
    // hang-up colour.
    QCOMPARE(row.buttonColour(), QColor(0xfc, 0x57, 0x53));

    QTest::mouseClick(row.button(), Qt::LeftButton);
    QCOMPARE(hide.size(), 2);
    QCOMPARE(hide.at(1), (QVariantList{false, "v1"}));
    QCOMPARE(push.at(1), (QVariantList{"v1", "Viewer", "audiovideo", false}));
    QCOMPARE(row.button()->text(), QObject::tr("through"));
    // The button hides right after hang-up, even though no Leave event was sent.
    QVERIFY(!row.button()->isVisible());
    QVERIFY(audio.isEmpty());
}

// While disabled, the button shows the grey colour and a click emits nothing and changes no state.
// That is why the first click after re-enabling is still an accept, with its last argument true.
void tst_VelaRunoVideoOnlinelistWidget::disabledButton()
{
    Row row;
    QSignalSpy hide(&row.widget, &VelaRunoVideoOnlinelistWidget::sigHideOtherAcceptButton);
    QSignalSpy push(&row.widget, &VelaRunoVideoOnlinelistWidget::sigHandlePushStream);
    row.enter();
    QCOMPARE(row.buttonColour(), QColor(0x33, 0xc7, 0x48));
    row.widget.setAcceptDisabled(true);
    QCOMPARE(row.buttonColour(), QColor(0xdd, 0xdd, 0xdd));
    QTest::mouseClick(row.button(), Qt::LeftButton);
    QVERIFY(hide.isEmpty());
    QVERIFY(push.isEmpty());

    // Enabled again, the click counts as the first one.
    row.widget.setAcceptDisabled(false);
    QTest::mouseClick(row.button(), Qt::LeftButton);
    QCOMPARE(push.size(), 1);
    QCOMPARE(push.at(0).at(3).toBool(), true);
}

// With setVolumeMode(false) the button is hidden and cannot be checked. With setVolumeMode(true)
// it becomes a 16×16 checkable toggle with no text that stays visible. Each click flips the
// checked state and sends sigAudioChange(!checked, current id), so the first click gives (false,
// v2) and the second gives (true, v2). It never asks to push a stream.
void tst_VelaRunoVideoOnlinelistWidget::volumeToggle()
{
    Row row;
    row.widget.setVolumeMode(false);
    QVERIFY(!row.button()->isVisible());
    QVERIFY(!row.button()->isCheckable());

    row.widget.setVolumeMode(true);
    // The id is changed after entering volume mode, so the test shows the toggle reports the
    // latest id.
    row.widget.setUserId(QStringLiteral("v2"));
    QSignalSpy audio(&row.widget, &VelaRunoVideoOnlinelistWidget::sigAudioChange);
    QSignalSpy push(&row.widget, &VelaRunoVideoOnlinelistWidget::sigHandlePushStream);
    QVERIFY(row.button()->isVisible());
    QCOMPARE(row.button()->text(), QString());
    QCOMPARE(row.button()->size(), QSize(16, 16));

    QTest::mouseClick(row.button(), Qt::LeftButton);
    QCOMPARE(audio.at(0), (QVariantList{false, "v2"}));
    QVERIFY(row.button()->isChecked());
    QTest::mouseClick(row.button(), Qt::LeftButton);
    QCOMPARE(audio.at(1), (QVariantList{true, "v2"}));
    QVERIFY(!row.button()->isChecked());
    QVERIFY(push.isEmpty());
    // The toggle stays when the pointer leaves.
    row.enter();
    row.leave();
    QVERIFY(row.button()->isVisible());
}

// Order matters. The own id hides the toggle only when volume mode is already on as the id is set.
// Setting the id first leaves the toggle shown.
void tst_VelaRunoVideoOnlinelistWidget::ownRow_data()
{
    QTest::addColumn<bool>("volumeFirst");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("shown");
    QTest::newRow("own id after volume mode") << true << kOwnId << false;
    QTest::newRow("own id before volume mode") << false << kOwnId << true;
    QTest::newRow("another id") << true << "v3" << true;
}

void tst_VelaRunoVideoOnlinelistWidget::ownRow()
{
    QFETCH(bool, volumeFirst);
    QFETCH(QString, id);
    QFETCH(bool, shown);
    Row row;
    if (volumeFirst)
        row.widget.setVolumeMode(true);
    row.widget.setUserId(id);
    if (!volumeFirst)
        row.widget.setVolumeMode(true);
    // Visibility is checked before hover, during hover and after hover, and must be the same all
    // three times.
    QCOMPARE(row.button()->isVisible(), shown);
    row.enter();
    QCOMPARE(row.button()->isVisible(), shown);
    row.leave();
    QCOMPARE(row.button()->isVisible(), shown);
}

// Enter shows the button and sets one background. Leave hides the button and sets the other
// background. After an accept, leaving still hides the hang-up button, but the accepted state
// remains: entering again shows the hang-up text.
void tst_VelaRunoVideoOnlinelistWidget::hover()
{
    Row row;
    row.enter();
    QVERIFY(row.button()->isVisible());
    QCOMPARE(row.widget.styleSheet(), QStringLiteral("QWidget{background:#f0f4ff;}"));
    row.leave();
    QVERIFY(!row.button()->isVisible());
    QCOMPARE(row.widget.styleSheet(), QStringLiteral("QWidget{background:#f5f8ff;}"));

    // Accepted, the hang-up button still hides when the pointer leaves.
    row.enter();
    QTest::mouseClick(row.button(), Qt::LeftButton);
    row.leave();
    QVERIFY(!row.button()->isVisible());
    row.enter();
    QCOMPARE(row.button()->text(), QObject::tr("hang up"));
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(tst_VelaRunoVideoOnlinelistWidget)
#include "tst_VelaRunoVideoOnlinelistWidget.moc"
