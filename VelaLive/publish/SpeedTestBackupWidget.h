#pragma once

#include <QWidget>

namespace Ui {
class SpeedTestBackupWidget;
}

// The choice between the master and the backup line of ingest nodes.
class SpeedTestBackupWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SpeedTestBackupWidget(QWidget* parent = nullptr);
    ~SpeedTestBackupWidget() override;

    // Checks "master" for true, "slave" for false.
    void setMasterChecked(bool master);

signals:
    void master_clicked(bool master);

public slots:
    void on_radioButton_clicked();
    void on_radioButton_2_clicked();

private:
    Ui::SpeedTestBackupWidget* ui;
};
