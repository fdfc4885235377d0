#pragma once
// Answers the program's message boxes in place of the presenter and keeps
// what each box showed. One per test; the boxes go back to people when it ends.

#include "KivMessageBox.h"

#include <QLabel>
#include <QList>
#include <QPushButton>

#include <functional>

class BoxAnswers
{
public:
    struct Box
    {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        QString okText;
        QString cancelText;
        bool cancelShown = false;
        QWidget* parent = nullptr;
    };

    BoxAnswers()
    {
        KivMessageBox::setAnswerFunction([this](KivMessageBox& shown) {
            Box box;
            auto* label = shown.findChild<QLabel*>(QStringLiteral("textLabel"));
            box.text = label->text();
            box.format = label->textFormat();
            box.okText = shown.findChild<QPushButton*>(QStringLiteral("okButton"))->text();
            auto* cancel = shown.findChild<QPushButton*>(QStringLiteral("cancelButton"));
            box.cancelText = cancel->text();
            box.cancelShown = cancel->isVisibleTo(&shown);
            box.parent = shown.parentWidget();
            boxes.append(box);
            if (whileOpen)
                whileOpen(box);
            return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
        });
    }
    ~BoxAnswers() { KivMessageBox::setAnswerFunction(nullptr); }
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    QStringList texts() const
    {
        QStringList out;
        for (const Box& box : boxes)
            out << box.text;
        return out;
    }

    void clear()
    {
        boxes.clear();
        answers.clear();
        whileOpen = nullptr;
        defaultAnswer = KivMessageBox::Ok;
    }

    QList<Box> boxes;
    // Answers for the next boxes in turn (Ok, Cancel, anything else closes
    // the box); then defaultAnswer.
    QList<int> answers;
    int defaultAnswer = KivMessageBox::Ok;
    // Runs while a box is open, before it is answered.
    std::function<void(const Box&)> whileOpen;
};
