#pragma once

#include <QWidget>

// The list of the people in the co-hosting media chat, shown above the
// speak panel of the right-hand panel.
class CMultiSpeaker : public QWidget
{
    Q_OBJECT

public:
    explicit CMultiSpeaker(QWidget* parent = nullptr);
};
