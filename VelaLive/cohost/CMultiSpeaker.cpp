#include "CMultiSpeaker.h"

CMultiSpeaker::CMultiSpeaker(QWidget* parent)
    : QWidget(parent)
{
}
