#pragma once
// Answers the scene's menus and modal windows in place of a person: each
// helper waits for its popup or window to appear inside the nested event
// loop that runs it, then acts once.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace ModalAnswers {

// Calls act once with the first widget that find returns, polling every 10 ms.
// The returned watcher goes away by itself once it acted; delete it to stop
// watching earlier.
inline QPointer<QTimer> whenShown(std::function<QWidget *()> find, std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, find, act] {
        QWidget *widget = find();
        if (!widget)
            return;
        timer->stop();
        timer->deleteLater();
        act(widget);
    });
    timer->start();
    return timer;
}

inline QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Picks the menu entry with that text (blanks around it ignored); an empty
// text closes the menu without a choice. states, when given, records the
// entries' enabled states.
inline void answerMenu(const QString &entry, QMap<QString, bool> *states = nullptr)
{
    whenShown([] { return static_cast<QWidget *>(openMenu()); },
              [entry, states](QWidget *widget) {
                  auto *menu = static_cast<QMenu *>(widget);
                  QAction *chosen = nullptr;
                  for (QAction *action : menu->actions()) {
                      if (states && !action->isSeparator())
                          states->insert(action->text().trimmed(), action->isEnabled());
                      if (!entry.isEmpty() && action->text().trimmed() == entry)
                          chosen = action;
                  }
                  if (!chosen) {
                      menu->close();
                      return;
                  }
                  menu->setActiveAction(chosen);
                  QTest::keyClick(menu, Qt::Key_Return);
              });
}

// The first visible widget of type T.
template <typename T>
T *visibleWidget()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *found = qobject_cast<T *>(widget))
            if (found->isVisible())
                return found;
    return nullptr;
}

// Runs act on the first visible T once it appears.
template <typename T>
QPointer<QTimer> whenVisible(std::function<void(T *)> act)
{
    return whenShown([] { return static_cast<QWidget *>(visibleWidget<T>()); },
              [act](QWidget *widget) { act(static_cast<T *>(widget)); });
}

} // namespace ModalAnswers
