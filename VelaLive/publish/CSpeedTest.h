#pragma once

#include <QPushButton>

// The ingest-node test button of the main window's title strip.
class CSpeedTest : public QPushButton
{
    Q_OBJECT

public:
    explicit CSpeedTest(QWidget* parent = nullptr);
};
