#pragma once

#include <QPushButton>
#include <QVariantList>

class KivDialog;
class SpeedTestBackupWidget;
class speedTestWidget;

// The ingest-node test button of the main window's title strip: opens the
// node chooser with a choice of line (master or backup) and that line's table.
// Usable only while not live.
class CSpeedTest : public QPushButton
{
    Q_OBJECT

public:
    explicit CSpeedTest(QWidget* parent = nullptr);

public slots:
    void on_speedtest_start();
    void enableButton();
    void unableButton(int reason);
    // Shows the master (true) or backup line and tells the engine at once.
    void showMaster(bool master);
    void cancalChooseNode(bool master);
    void showChooseButton(bool enable);
    // Applies the choice of the current line's table.
    void closeDialog();
    void slotSetSpeedtestBtnStatus(QVariantList args);

private:
    speedTestWidget* masterTable = nullptr;
    speedTestWidget* backupTable = nullptr;
    SpeedTestBackupWidget* lineChooser = nullptr;
    KivDialog* dialog = nullptr;
    bool useMaster = true;
};
