/*
 * Pairs a dimming overlay, created at construction over the room's main widget, with the
 * properties window it hosts. Both are held through QPointer, so alive and run see when either one
 * dies. release hands both to deleteLater. The destructor calls release, so a box on the stack
 * cleans up when it leaves scope. runSourcePropertiesBox is the one-off use: a local box that runs
 * a new settings window.
 */
#include "SourcePropertiesBox.h"

#include "CModalMessageBox.h"
#include "CRoomInfo.h"
#include "CSourceSettingWindow.h"

SourcePropertiesBox::SourcePropertiesBox()
    : m_overlay(new CModalMessageBox(CRoomInfo::instance()->mainWidget()))
{
}

SourcePropertiesBox::~SourcePropertiesBox()
{
    release();
}

CModalMessageBox *SourcePropertiesBox::overlay() const
{
    return m_overlay;
}

void SourcePropertiesBox::host(QDialog *window)
{
    m_window = window;
    if (m_overlay)
        m_overlay->setDialog(window);
}

bool SourcePropertiesBox::alive() const
{
    return m_overlay && m_window;
}

int SourcePropertiesBox::run()
{
    // The local guarded copy lets the code after exec read nothing from this object, which its
    // owner may have deleted while the overlay ran.
    const QPointer<CModalMessageBox> overlay = m_overlay;
    if (!overlay || !m_window)
        return 0;
    const int result = overlay->exec();
    // The overlay itself may be gone once exec returns, so it is checked again.
    if (overlay)
        overlay->hide();
    return result;
}

void SourcePropertiesBox::release()
{
    if (m_window)
        m_window->deleteLater();
    if (m_overlay)
        m_overlay->deleteLater();
}

void runSourcePropertiesBox(int kind, const QString &name)
{
    SourcePropertiesBox box;
    // The window is a child of the overlay, so deleting the overlay later also takes the window.
    auto *window = new CSourceSettingWindow(box.overlay());
    box.host(window);
    // When the window reports nothing to show it never runs, and both go with the box at the end
    // of scope.
    if (window->showSourceProperties(kind, name))
        box.run();
}
