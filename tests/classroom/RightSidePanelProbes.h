#pragma once

// Helpers of the right-hand panel's tests: acting inside the modal loops of
// its menus and dialogs, and finding a name's link in a chat view.

#include <QApplication>
#include <QMenu>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>

#include <functional>

// Runs the action once the next pop-up menu is open; the action closes it.
inline void whileMenuOpen(const std::function<void(QMenu*)>& action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->windowHandle() || !menu->isVisible())
            return;
        poll->deleteLater();
        action(menu);
    });
    poll->start(10);
}

// Runs the action once the next modal dialog is open; the action closes it.
inline void whileDialogOpen(const std::function<void(QWidget*)>& action)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->deleteLater();
        action(modal);
    });
    poll->start(10);
}

// Where the view shows a link whose text contains the name (viewport
// coordinates); a null point when it shows none.
inline QPoint linkPointOf(QTextBrowser* view, const QString& name)
{
    QTextDocument* document = view->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.text().contains(name) && !fragment.charFormat().anchorHref().isEmpty()) {
                QTextCursor cursor(document);
                cursor.setPosition(fragment.position() + fragment.length() / 2);
                return view->cursorRect(cursor).center();
            }
        }
    }
    return QPoint();
}
