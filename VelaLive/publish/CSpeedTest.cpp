#include "CSpeedTest.h"

CSpeedTest::CSpeedTest(QWidget* parent)
    : QPushButton(parent)
{
}
