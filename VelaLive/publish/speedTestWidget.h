#pragma once

#include "CRoomInfo.h"

#include <QMap>
#include <QString>
#include <QWidget>

class QColor;
class QTableWidgetItem;
class speedTestResultWidget;

namespace Ui {
class speedTestWidget;
}

// The table of one line's ingest nodes: runs the engine's node test, shows
// each node's figures, marks the node the engine recommends and hands the
// chosen node to the room record and the engine.
class speedTestWidget : public QWidget
{
    Q_OBJECT

public:
    speedTestWidget(QWidget* parent, bool isMaster);
    ~speedTestWidget() override;

    // Rebuilds the rows from the line's nodes and marks the current one.
    void showNodes();
    void initTable();
    // Hides the warning that no node of the last run answered.
    void hideNetworkWarning();

signals:
    void closeWidget();
    void sigSpeedStart();
    void cancalChooseNode(bool master);
    void showChooseButton(bool enable);

public slots:
    // Applies the chosen node; closing the dialog runs it.
    void on_pushButton_sure_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_startSpeedTest_clicked();
    void cancelSpeedTest();
    void slotHideOther(QString ip, int row);
    void slotRtmpAllNodeTestFinish(QString nodeIP, int rtmpConnectTime, float bandwidth, int lost, int mark,
                                   int cacheCount, int notCommend, bool isMaster);
    void on_tableWidget_cellClicked(int row, int column);

private:
    QMap<QString, PublishNodeEntry> lineNodes() const;
    QTableWidgetItem* cell(int row, int column) const;
    // Colours the figure columns 1 to 5 of a row.
    void setFiguresColour(int row, const QColor& colour);
    // Every node row back to the normal colour and text style.
    void clearChosenLook();
    void setRowChosenLook(int row);
    // Start button, hidden buttons and table usable again, ready for a run.
    void becomeIdle();

    Ui::speedTestWidget* ui;
    QMap<QString, speedTestResultWidget*> allSpeedWidget;
    int testCount = 0;
    bool anySuccess = false;
    QString shownNode;
    int selectedNodeId = 0;
    QString selectedNode;
    QMap<int, QTableWidgetItem*> cells;
    bool m_isStartFlag = false;
    bool isMaster = true;
    int nodeCount = 0;
    int columnCount = 6;
    int rowCount = 7;
    QMap<QString, PublishNodeEntry> nodes;
};
