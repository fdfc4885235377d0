#pragma once

#include <QPointer>
#include <QString>

class CModalMessageBox;
class QDialog;

// A source's properties window hosted by the dimming overlay over the main
// window. Overlay and window are guarded, since either may be destroyed
// while the window runs, and both go with deleteLater when released or when
// this goes out of scope.
class SourcePropertiesBox
{
public:
    SourcePropertiesBox();
    ~SourcePropertiesBox();
    SourcePropertiesBox(const SourcePropertiesBox &) = delete;
    SourcePropertiesBox &operator=(const SourcePropertiesBox &) = delete;

    // The overlay, the parent for the window it is to host; null once gone.
    CModalMessageBox *overlay() const;
    void host(QDialog *window);
    // True while both overlay and window live.
    bool alive() const;
    // Runs the window modally and hides the overlay; the window's result, 0
    // when it is gone. Touches nothing of this object once the window has
    // run, so its owner may delete it meanwhile.
    int run();
    void release();

private:
    QPointer<CModalMessageBox> m_overlay;
    QPointer<QDialog> m_window;
};

// Opens the properties window of an existing source and runs it when it has
// rows to show.
void runSourcePropertiesBox(int kind, const QString &name);
