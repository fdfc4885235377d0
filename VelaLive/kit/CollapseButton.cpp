/*
 * Makes the fold button of a left or right side panel from a single style sheet template.
 */
#include "CollapseButton.h"

#include <QPushButton>

QPushButton* createCollapseButton(QWidget* parent, bool leftPanel, const QString& boxStyle)
{
    auto* button = new QPushButton(parent);
    const QString side = leftPanel ? QStringLiteral("left") : QStringLiteral("right");
    // The left panel's expand picture is named "fangfa" in the resources.
    const QString expand = leftPanel ? QStringLiteral("fangfa") : QStringLiteral("fangda");
    // %1 is the side, %2 the checked picture's name, and %3 the box style appended to each of the
    // four states. The checked hover picture uses the fangda name on both sides.
    button->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/mini/Resources/mini/%1_normal_shousuo.png);%3}"
                       "QPushButton:hover{border-image:url(:/mini/Resources/mini/%1_hover_shousuo.png);%3}"
                       "QPushButton:checked{border-image:url(:/mini/Resources/mini/%1_normal_%2.png);%3}"
                       "QPushButton:checked:hover{border-image:url(:/mini/Resources/mini/%1_hover_fangda.png);%3}")
            .arg(side, expand, boxStyle));
    button->resize(14, 46);
    button->setCheckable(true);
    button->hide();
    return button;
}
