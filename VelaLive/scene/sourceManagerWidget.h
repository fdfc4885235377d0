#pragma once

#include <QWidget>

// The panel listing the sources of the live scene.
class sourceManagerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit sourceManagerWidget(QWidget* parent = nullptr);
};
