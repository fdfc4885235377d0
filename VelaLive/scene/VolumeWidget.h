#pragma once

#include <QWidget>

class QHBoxLayout;

// The row of volume controls for the microphone and the desktop sound.
class VolumeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit VolumeWidget(QWidget* parent = nullptr);

private:
    QHBoxLayout* m_layout;
};
