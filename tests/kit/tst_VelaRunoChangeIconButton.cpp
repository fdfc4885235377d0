// Label: widget
#include "VelaRunoChangeIconButton.h"

#include <QtTest>

// Checks that the button shows its hover icon on Enter and its normal icon on Leave.
class tst_VelaRunoChangeIconButton : public QObject
{
    Q_OBJECT

private slots:
    void swapsOnHover();
};

namespace {
const QString kNormal = QStringLiteral(":/res/Resources/newMac/leftpage_nor.png");
const QString kHover = QStringLiteral(":/res/Resources/newMac/rightpage_hov.png");

// QIcon has no value equality, so the icons are compared by rendering each one to a 36x140 image.
QImage look(const QIcon &icon)
{
    return icon.pixmap(QSize(36, 140)).toImage();
}

// Sends a bare Enter or Leave event straight to the widget, with no real pointer involved.
void enter(QWidget *widget, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}
}

void tst_VelaRunoChangeIconButton::swapsOnHover()
{
    VelaRunoChangeIconButton button;
    button.setNormalIcon(kNormal);
    enter(&button, QEvent::Enter);
    // setNormalIcon alone doesn't set the displayed icon, and Enter without a hover icon doesn't
    // set one either.
    QVERIFY(button.icon().isNull());

    button.setHoverIcon(kHover);
    button.setIcon(QIcon(kNormal));
    enter(&button, QEvent::Enter);
    QCOMPARE(look(button.icon()), look(QIcon(kHover)));

    // Setters leave the icon on display alone; leaving restores the normal one.
    button.setNormalIcon(kNormal);
    QCOMPARE(look(button.icon()), look(QIcon(kHover)));
    button.setIcon(QIcon(kHover));
    enter(&button, QEvent::Leave);
    QCOMPARE(look(button.icon()), look(QIcon(kNormal)));
}

QTEST_MAIN(tst_VelaRunoChangeIconButton)
#include "tst_VelaRunoChangeIconButton.moc"
