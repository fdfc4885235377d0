#pragma once

#include <QListWidget>

// The source panel's list: only a left-button double click opens a row.
class SourceListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit SourceListWidget(QWidget *parent = nullptr);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
