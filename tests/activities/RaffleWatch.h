#pragma once

#include "CLotterying.h"
#include "KivMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QTimer>

#include <functional>

// Shared by the lottery tests: finding the raffle window that the panel runs
// modally, acting on it from inside that modal run, answering message boxes,
// and reading a tool tip as a person reads it.

inline CLotterying *shownRaffle()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *raffle = qobject_cast<CLotterying *>(w); raffle && raffle->isVisible())
            return raffle;
    }
    return nullptr;
}

// Runs act on the raffle window once it shows; the watch ends with the context.
inline void whenRaffleShows(QObject *context, const std::function<void(CLotterying &)> &act)
{
    auto *poll = new QTimer(context);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (CLotterying *raffle = shownRaffle()) {
            poll->stop();
            poll->deleteLater();
            act(*raffle);
        }
    });
    poll->start();
}

inline QString shownToolTip(const QString &toolTip)
{
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

// Answers every message box with Ok and adds its text to texts; extra runs
// first for each box, with its text.
inline void answerBoxes(QStringList *texts, const std::function<void(const QString &)> &extra = {})
{
    KivMessageBox::setAnswerFunction([texts, extra](KivMessageBox &box) {
        const QString text = box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
        *texts << text;
        if (extra)
            extra(text);
        return int(KivMessageBox::Ok);
    });
}
