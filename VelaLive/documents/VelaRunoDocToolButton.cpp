/*
 * A checkable tool button whose click announces the tool's current mode, font size, line width and
 * colour, then opens a pop-up menu below it. setInputMode must run first. It records the mode and
 * builds the pop-up from a colour row plus either a line-width row or, for the text tool, a
 * font-size box, and only then connects the click. Each choice in the pop-up stores the new value,
 * emits it followed by the mode, and closes the menu. An event filter on the menu turns a press
 * outside it into a close and reposts that press to the window beneath.
 */
#include "VelaRunoDocToolButton.h"

#include "VelaRunoDocLineBtn.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

VelaRunoDocToolButton::VelaRunoDocToolButton(QWidget *parent)
    : QPushButton(parent)
    , color(QStringLiteral("#ff000f"))
{
    setCheckable(true);
    menu.setObjectName(QStringLiteral("menuWidget"));
    // Needed so eventFilter sees the presses delivered to the pop-up, including those landing
    // outside it while it is open.
    menu.installEventFilter(this);
}

bool VelaRunoDocToolButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &menu || event->type() != QEvent::MouseButtonPress)
        return QPushButton::eventFilter(watched, event);
    const auto *press = static_cast<QMouseEvent *>(event);
    // Press positions are in menu coordinates, so a press inside its rect is left to the menu's
    // own buttons.
    if (menu.rect().contains(press->pos()))
        return false;
    // The pop-up swallows the press that closes it; handed on to the window
    // under the pointer, it starts the drawing the presenter meant.
    menu.close();
    QWidget *under = QApplication::widgetAt(press->globalPos());
    QWindow *window = under ? under->window()->windowHandle() : nullptr;
    // With no window under the pointer, the press closes the menu and is only swallowed.
    if (window) {
        const QPointF local = window->mapFromGlobal(press->globalPos());
        // The copy is posted, not sent, so it arrives after the menu has closed; its local point
        // is recomputed for the target window.
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, local, press->screenPos(),
                                                            press->button(), press->buttons(), press->modifiers()));
    }
    return true;
}

void VelaRunoDocToolButton::setInputMode(int mode)
{
    this->mode = INPUTMODE(mode);
    textTool = mode == INPUT_TEXT;
    buildMenu();
    // Connected only after the pop-up exists, because onClicked opens it.
    connect(this, &QPushButton::clicked, this, &VelaRunoDocToolButton::onClicked);
}

void VelaRunoDocToolButton::emitCurrentSettings()
{
    emit paintInputModel(mode);
    emit paintPenSize(fontSize);
    emit lineSize(m_lineSize);
    emit paintColorSize(color);
}

void VelaRunoDocToolButton::onClicked()
{
    emitCurrentSettings();
    // exec blocks until the menu closes; the settings are emitted first so the board switches tool
    // even if nothing is picked.
    menu.exec(mapToGlobal(QPoint(0, 28)));
}

void VelaRunoDocToolButton::buildMenu()
{
    auto *container = new QWidget(this);
    auto *layout = new QHBoxLayout(container);
    layout->setSpacing(10);
    layout->setContentsMargins(10, 0, 10, 0);

    colorPart = buildColorButtons();
    if (textTool) {
        fontPart = buildFontSizeBox();
        layout->addWidget(fontPart);
    } else {
        linePart = buildLineButtons();
        layout->addWidget(linePart);
    }
    auto *rule = new QLabel(container);
    rule->setObjectName(QStringLiteral("lineLabel"));
    rule->setStyleSheet(QStringLiteral("QLabel#lineLabel{width: 1px; background-color: #c6c6c6;}"));
    rule->setFixedSize(1, 16);
    layout->addWidget(rule);
    layout->addWidget(colorPart);

    container->setObjectName(QStringLiteral("menuCustomWidget"));
    // The content is kept 2 px narrower and lower than the fixed 280 x 40 menu.
    container->setFixedSize(278, 38);
    auto *action = new QWidgetAction(&menu);
    action->setDefaultWidget(container);
    menu.addAction(action);
    menu.setFixedSize(280, 40);
}

QWidget *VelaRunoDocToolButton::buildColorButtons()
{
    // Swatch ids are indexes into this list, 0 to 6.
    colors = {QColor(QStringLiteral("#ff000f")), QColor(QStringLiteral("#ff7e11")), QColor(QStringLiteral("#09adef")),
              QColor(QStringLiteral("#08dc27")), QColor(QStringLiteral("#ba39fc")), QColor(0, 0, 0),
              QColor(QStringLiteral("#999999"))};
    auto *part = new QWidget(this);
    auto *layout = new QHBoxLayout(part);
    layout->setSpacing(10);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < colors.size(); ++i) {
        auto *swatch = new QToolButton(part);
        swatch->setFixedSize(14, 14);
        swatch->setCheckable(true);
        swatch->setStyleSheet(QStringLiteral("QToolButton{border: 0px;background-color:%1;} "
                                             "QToolButton:hover,QToolButton:checked{background-color:%1; "
                                             "border-image:url(:/newMac/color_selected); }")
                                  .arg(colors.at(i).name()));
        group->addButton(swatch, i);
        layout->addWidget(swatch);
    }
    // Button 0 has the constructor's starting colour, so the check mark and the announced colour
    // agree at first.
    group->button(0)->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &VelaRunoDocToolButton::colorSelected);
    return part;
}

QWidget *VelaRunoDocToolButton::buildFontSizeBox()
{
    auto *part = new QWidget(this);
    auto *layout = new QHBoxLayout(part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *picture = new QPushButton(this);
    picture->setObjectName(QStringLiteral("font_size"));
    picture->setFixedSize(20, 20);
    auto *sizes = new QComboBox(this);
    sizes->setFixedWidth(65);
    sizes->addItems({QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("24"), QStringLiteral("28"),
                     QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("56")});
    // Index 2 is "24", the starting fontSize; it is set before the connect, so no size is emitted
    // while building.
    sizes->setCurrentIndex(2);
    connect(sizes, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, sizes](int index) { fontSizeSelected(sizes->itemText(index)); });
    layout->addWidget(picture, 0, Qt::AlignLeft);
    layout->addWidget(sizes, 0, Qt::AlignLeft);
    return part;
}

QWidget *VelaRunoDocToolButton::buildLineButtons()
{
    // Key to width: buttons get ids one above the key, so ids 1, 2 and 3 stand for widths 2, 4 and
    // 8.
    lineWidths = {{0, 2}, {1, 4}, {2, 8}};
    auto *part = new QWidget(this);
    auto *layout = new QHBoxLayout(part);
    layout->setSpacing(10);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    for (auto it = lineWidths.cbegin(); it != lineWidths.cend(); ++it) {
        auto *button = new VelaRunoDocLineBtn(it.key() + 1, part);
        button->setCheckable(true);
        group->addButton(button, it.key() + 1);
        layout->addWidget(button);
    }
    // Id 1 is width 2, the starting m_lineSize.
    group->button(1)->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &VelaRunoDocToolButton::lineSelected);
    return part;
}

void VelaRunoDocToolButton::colorSelected(int index)
{
    // A negative id becomes 0; an id past the list gives QList::value's default, an invalid
    // QColor.
    color = colors.value(qMax(index, 0));
    emit paintColorSize(color);
    emit paintInputModel(mode);
    // The choice is made: the board takes the next drag, not the pop-up.
    menu.close();
}

void VelaRunoDocToolButton::lineSelected(int index)
{
    // Ids run one above the map keys: id 3 looks up key 2 and gives 8, and an unknown id gives 0.
    m_lineSize = lineWidths.value(index - 1, 0);
    emit lineSize(m_lineSize);
    emit paintInputModel(mode);
    // The choice is made: the board takes the next drag, not the pop-up.
    menu.close();
}

void VelaRunoDocToolButton::fontSizeSelected(QString strIndex)
{
    bool ok = false;
    const int size = strIndex.toInt(&ok);
    // Text that is not a number, or a negative number, falls back to 15, the smallest offered
    // size.
    fontSize = ok && size >= 0 ? size : 15;
    emit paintPenSize(fontSize);
    emit paintInputModel(mode);
    menu.close();
}
