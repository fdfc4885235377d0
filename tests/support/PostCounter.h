#pragma once

#include <QObject>

// Counts the posts of one bus channel.
class PostCounter : public QObject
{
    Q_OBJECT

public:
    explicit PostCounter(QObject* parent = nullptr);

    int count = 0;

public slots:
    void onPost();
};
