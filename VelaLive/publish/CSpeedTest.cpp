#include "CSpeedTest.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "KivDialog.h"
#include "SpeedTestBackupWidget.h"
#include "speedTestWidget.h"

#include <QLayout>

CSpeedTest::CSpeedTest(QWidget* parent)
    : QPushButton(parent)
{
    useMaster = true;
    connect(this, &QPushButton::clicked, this, &CSpeedTest::on_speedtest_start);

    masterTable = new speedTestWidget(this, true);
    masterTable->hide();
    backupTable = new speedTestWidget(this, false);
    backupTable->hide();

    dialog = new KivDialog(false, this);
    dialog->setWindowFlags(dialog->windowFlags() | Qt::Tool);
    dialog->setFixedSize(588, 400);
    dialog->setContentWidget(masterTable);
    dialog->setTitle(tr("selecte node"));
    dialog->setIcon(QPixmap());

    lineChooser = new SpeedTestBackupWidget;
    lineChooser->setFixedSize(546, 45);
    dialog->insertTopWidget(lineChooser);

    connect(lineChooser, &SpeedTestBackupWidget::master_clicked, this, &CSpeedTest::showMaster);
    for (speedTestWidget* table : {masterTable, backupTable}) {
        // The window's own close, as the title bar's close button does; the
        // dialog's close() signal then applies the choice.
        connect(table, &speedTestWidget::closeWidget, dialog, [this] { dialog->QWidget::close(); });
        connect(table, &speedTestWidget::cancalChooseNode, this, &CSpeedTest::cancalChooseNode);
        connect(table, &speedTestWidget::showChooseButton, this, &CSpeedTest::showChooseButton);
    }
    connect(dialog, &KivDialog::close, masterTable, &speedTestWidget::cancelSpeedTest);
    connect(dialog, &KivDialog::close, backupTable, &speedTestWidget::cancelSpeedTest);
    connect(dialog, &KivDialog::close, this, &CSpeedTest::closeDialog);
    GEosSubscribe("setSpeedtestBtnStatus", this, SLOT(slotSetSpeedtestBtnStatus(QVariantList)));
    if (CRoomInfo::instance()->openHostMode())
        lineChooser->hide();
}

void CSpeedTest::slotSetSpeedtestBtnStatus(QVariantList args)
{
    if (args.isEmpty())
        return;
    if (args.first().toBool())
        enableButton();
    else
        unableButton(0);
}

void CSpeedTest::enableButton()
{
    setEnabled(true);
    setToolTip(tr("choose node"));
}

void CSpeedTest::unableButton(int reason)
{
    if (reason != 0)
        return;
    setEnabled(false);
    setToolTip(tr("on live, can't choose node"));
}

void CSpeedTest::on_speedtest_start()
{
    // Run over the button's window, outside the title bar: as a child of the
    // title bar the dialog would take on its style rules (a blue background
    // and a 40-pixel height for every widget in it).
    if (dialog->parentWidget() != window())
        dialog->setParent(window(), dialog->windowFlags());
    showMaster(useMaster);
    dialog->exec();
}

void CSpeedTest::showMaster(bool master)
{
    useMaster = master;
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->setUseMasterLine(master);
    lineChooser->setMasterChecked(master);
    speedTestWidget* shown = master ? masterTable : backupTable;
    speedTestWidget* other = master ? backupTable : masterTable;
    other->hide();
    // Moving into the dialog hides the table, so it is shown afterwards.
    const QWidget* holder = shown->parentWidget();
    if (!holder || !holder->layout() || holder->layout()->indexOf(shown) < 0)
        dialog->setContentWidget(shown);
    shown->show();
    shown->showNodes();
    shown->hideNetworkWarning();
}

void CSpeedTest::cancalChooseNode(bool master)
{
    useMaster = master;
}

void CSpeedTest::showChooseButton(bool enable)
{
    lineChooser->setEnabled(enable);
}

void CSpeedTest::closeDialog()
{
    (useMaster ? masterTable : backupTable)->on_pushButton_sure_clicked();
}
