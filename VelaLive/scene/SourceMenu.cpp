/*
 * Builds a new menu on each call and stores each action's Entry value as its data, so the chosen
 * action maps straight back to the enum.
 */
#include "SourceMenu.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

SourceMenu::Entry SourceMenu::exec()
{
    QMenu menu;
    const auto add = [&menu](const QString &text, Entry entry) {
        QAction *action = menu.addAction(text);
        // An empty key sequence leaves each action with no shortcut.
        action->setShortcut(QKeySequence());
        action->setData(int(entry));
    };
    add(tr("delete"), Delete);
    add(tr("Up"), Up);
    add(tr("Down"), Down);
    add(tr("top"), Top);
    add(tr("Bottom"), Bottom);
    add(tr("Original proportional stretch"), Fit);
    menu.addSeparator();
    menu.addSeparator();
    add(tr("Properties"), Properties);
    const QAction *chosen = menu.exec(QCursor::pos());
    // Closing the menu without a choice returns a null action, which maps to None.
    return chosen ? Entry(chosen->data().toInt()) : None;
}
