/*
 * Shows one line's ingest nodes, master or backup as fixed at construction, in a table whose size
 * never changes. The user can run the engine's node test or pick a node by hand. showNodes
 * rebuilds the rows from the room record: one speedTestResultWidget and six items per node. The
 * start button clears the figures and starts the engine's test, whose per-node reports arrive
 * queued in slotRtmpAllNodeTestFinish. The report with cacheCount 0 ends the run, and the best
 * node becomes selectedNode and is marked. Row clicks pass through slotHideOther, and
 * on_pushButton_sure_clicked writes selectedNode to the room record.
 */
#include "speedTestWidget.h"

#include "CBroadcastEngine.h"
#include "CLogger.h"
#include "speedTestResultWidget.h"
#include "ui_speedTestWidget.h"

#include <QDebug>
#include <QHeaderView>

#include <charconv>

namespace {

// The row colours fill every item's background; the chosen text colour marks the figures of the
// selected row.
const QColor kChosenText(255, 102, 51);
const QColor kNormalText(51, 51, 51);
const QColor kEvenRow(230, 245, 250);
const QColor kOddRow(251, 251, 251);
// A node that did not answer reports this connect time with bandwidth 0.
const int kNoAnswerMs = 10000;
// The master table shows at most seven nodes, the backup table one.
const int kMasterRows = 7;
const int kBackupRows = 1;
const int kBackupTableHeight = 60;
const int kHeaderHeight = 28;

// The shortest text that reads back as the same float.
QString shortestText(float value)
{
    // The buffer is far longer than any float's shortest general form. to_chars writes no
    // terminator, so the length comes from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace

speedTestWidget::speedTestWidget(QWidget* parent, bool isMaster)
    : QWidget(parent)
    , ui(new Ui::speedTestWidget)
    , isMaster(isMaster)
{
    ui->setupUi(this);
    ui->label->hide();
    setWindowTitle(tr("select node"));
    // Read here only to count the nodes; the rows themselves are built by showNodes.
    nodes = lineNodes();
    columnCount = 6;
    rowCount = isMaster ? kMasterRows : kBackupRows;
    nodeCount = nodes.size();
    initTable();
    // Closing the dialog is what applies the choice.
    ui->pushButton_sure->hide();
    ui->pushButton_cancel->hide();
    m_isStartFlag = false;
}

speedTestWidget::~speedTestWidget()
{
    delete ui;
}

// Reads the room record's node map for this table's line afresh on each call, so later changes in
// the room show up.
QMap<QString, PublishNodeEntry> speedTestWidget::lineNodes() const
{
    CRoomInfo* room = CRoomInfo::instance();
    return isMaster ? room->publishNodes() : room->sparePublishNodes();
}

// Called once from the constructor. It sets up a grid with no editing and no focus, and stretched
// headers that cannot be clicked; the backup table also gets a fixed height and its extra label.
void speedTestWidget::initTable()
{
    QTableWidget* table = ui->tableWidget;
    table->setRowCount(rowCount);
    table->setColumnCount(columnCount);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionsClickable(false);
    header->setFixedHeight(kHeaderHeight);
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    if (isMaster) {
        ui->label_2->hide();
    } else {
        table->setFixedHeight(kBackupTableHeight);
        ui->label_2->show();
    }
    // Queued, so each report is handled in this widget's event loop even when the engine emits it
    // from another thread.
    connect(CBroadcastEngine::instance(), &CBroadcastEngine::signalRtmpAllNodeTestFinish, this,
            &speedTestWidget::slotRtmpAllNodeTestFinish, Qt::QueuedConnection);
}

QTableWidgetItem* speedTestWidget::cell(int row, int column) const
{
    // Items are keyed by row * columnCount + column: with six columns, row 2, column 3 is key 15.
    // Rows without a node have no entries, so this returns null for them.
    return cells.value(row * columnCount + column);
}

void speedTestWidget::setFiguresColour(int row, const QColor& colour)
{
    // Column 0 holds the radio widget, so only columns 1 onward take the colour.
    for (int column = 1; column < columnCount; ++column) {
        if (QTableWidgetItem* item = cell(row, column))
            item->setForeground(colour);
    }
}

void speedTestWidget::clearChosenLook()
{
    for (speedTestResultWidget* rowWidget : qAsConst(allSpeedWidget)) {
        setFiguresColour(rowWidget->row(), kNormalText);
        rowWidget->setTextStyle(1);
    }
}

void speedTestWidget::setRowChosenLook(int row)
{
    setFiguresColour(row, kChosenText);
    if (auto* rowWidget = qobject_cast<speedTestResultWidget*>(ui->tableWidget->cellWidget(row, 0)))
        rowWidget->setTextStyle(0);
}

// Returns the controls to their state before a run and tells the owner it may show its choose
// button again.
void speedTestWidget::becomeIdle()
{
    ui->pushButton_startSpeedTest->setText(tr("auto test"));
    ui->pushButton_startSpeedTest->setEnabled(true);
    ui->pushButton_sure->setEnabled(true);
    ui->pushButton_cancel->setEnabled(true);
    ui->tableWidget->setEnabled(true);
    emit showChooseButton(true);
}

void speedTestWidget::hideNetworkWarning()
{
    ui->label->hide();
}

void speedTestWidget::showNodes()
{
    QTableWidget* table = ui->tableWidget;
    table->show();
    emit showChooseButton(ui->pushButton_startSpeedTest->isEnabled());

    // The master line marks the room's selected description; if that is empty, it uses the
    // selected name and also stores it as the description. The backup line marks the room's spare
    // host.
    CRoomInfo* room = CRoomInfo::instance();
    if (isMaster) {
        shownNode = room->selectedNodeDesc();
        if (shownNode.isEmpty()) {
            shownNode = room->selectedNodeName();
            room->setSelectedNodeDesc(shownNode);
        }
    } else {
        shownNode = room->sparePublishHost();
    }

    // These maps only index the rows. The table itself holds the widgets and items, and the
    // setCellWidget and setItem calls below replace them.
    allSpeedWidget.clear();
    cells.clear();
    nodes = lineNodes();
    qDebug() << "count = " << nodes.size() << "isMaster = " << isMaster;

    // The table never grows: nodes past its rows get none.
    int row = 0;
    // QMap iterates in key order, so rows follow the sorted keys. With seven rows and nine nodes,
    // the last two keys get no row.
    for (auto it = nodes.cbegin(); it != nodes.cend() && row < rowCount; ++it, ++row) {
        auto* rowWidget = new speedTestResultWidget;
        allSpeedWidget.insert(it.key(), rowWidget);
        connect(rowWidget, &speedTestResultWidget::sigHideOther, this, &speedTestWidget::slotHideOther);
        rowWidget->setNodeInfo(it.value().desc, it.key());
        rowWidget->setRow(row);
        table->setCellWidget(row, 0, rowWidget);
        rowWidget->setRowBackground(row % 2);
        for (int column = 0; column < columnCount; ++column) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            item->setForeground(kNormalText);
            item->setBackground(row % 2 == 0 ? kEvenRow : kOddRow);
            cells.insert(row * columnCount + column, item);
            table->setItem(row, column, item);
        }
        // Only the row whose key equals shownNode starts checked and in the chosen text style.
        if (it.key() == shownNode) {
            rowWidget->setChecked(true);
            rowWidget->setTextStyle(0);
        }
    }
    // Leftover rows lose any earlier row widget and get plain items. These items are not entered
    // in cells, so no figures are ever written to them.
    for (; row < rowCount; ++row) {
        table->removeCellWidget(row, 0);
        for (int column = 0; column < columnCount; ++column) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(row % 2 == 0 ? kEvenRow : kOddRow);
            table->setItem(row, column, item);
        }
    }
}

void speedTestWidget::on_pushButton_startSpeedTest_clicked()
{
    // With no node rows there is nothing to test.
    if (allSpeedWidget.isEmpty())
        return;
    // Set before the engine starts, so the queued reports are treated as this run's.
    m_isStartFlag = true;
    // Only an empty selection is filled from the room's selected name.
    if (selectedNode.isEmpty())
        selectedNode = CRoomInfo::instance()->selectedNodeName();
    testCount = 0;
    selectedNodeId = 0;
    anySuccess = false;

    // Everything that could change the choice stays disabled until the last report, and the owner
    // is told to disable its choose button.
    ui->label->hide();
    ui->tableWidget->setEnabled(false);
    ui->pushButton_startSpeedTest->setEnabled(false);
    ui->pushButton_sure->setEnabled(false);
    ui->pushButton_cancel->setEnabled(false);
    emit showChooseButton(false);
    ui->pushButton_startSpeedTest->setText(tr("on test"));

    // Each node row loses its figures and chosen look before new ones arrive.
    for (speedTestResultWidget* rowWidget : qAsConst(allSpeedWidget)) {
        for (int column = 1; column < columnCount; ++column) {
            if (QTableWidgetItem* item = cell(rowWidget->row(), column)) {
                item->setText(QString());
                item->setForeground(kNormalText);
            }
        }
        rowWidget->setTextStyle(1);
    }
    if (IBroadcastEngine* engine = CBroadcastEngine::engine())
        engine->startNodeSpeedTest();
}

// Handles one node's report. The figures go into that node's row, and a report with cacheCount 0
// ends the run. For notCommend, 1 and 0 set the recommendation text, and any other value leaves
// the cell as it was.
void speedTestWidget::slotRtmpAllNodeTestFinish(QString nodeIP, int rtmpConnectTime, float bandwidth, int lost,
                                                int mark, int cacheCount, int notCommend, bool masterLine)
{
    // Both tables hear every report.
    if (masterLine != isMaster)
        return;
    // The node ID is looked up in the map as it stood before this report.
    const QString line = QStringLiteral("TestAllNode, NodeIP: ") + nodeIP + QStringLiteral(" NodeID: ")
        + QString::number(nodes.value(nodeIP).nodeId) + QStringLiteral(" test result: rtmpConnectTime: ")
        + QString::number(rtmpConnectTime) + QStringLiteral(" ms") + QStringLiteral(" BandWidth: ")
        + shortestText(bandwidth) + QStringLiteral(" Lost: ") + QString::number(lost);
    CLogger::rtmpUrlLog(line);
    qDebug() << "logInfo: " << line;
    nodes = lineNodes();

    // A report while no run of this table goes on, such as the engine's own test.
    if (!m_isStartFlag) {
        // The controls are freed and the room's selection set back to selectedNode, but the
        // figures below are still written.
        becomeIdle();
        CRoomInfo::instance()->setSelectedNode(selectedNode, nodes.value(selectedNode).nodeId);
    }

    // Only IPs that have a row get figures. Bandwidth is cut to an integer, so 812.7 shows as
    // 812kb/s.
    if (speedTestResultWidget* rowWidget = allSpeedWidget.value(nodeIP)) {
        const int row = rowWidget->row();
        cell(row, 1)->setText(QString::number(rtmpConnectTime) + QStringLiteral("ms"));
        cell(row, 2)->setText(QString::number(int(bandwidth)) + QStringLiteral("kb/s"));
        cell(row, 3)->setText(QString::number(lost));
        cell(row, 4)->setText(QString::number(mark));
        if (notCommend == 1)
            cell(row, 5)->setText(tr("not recommend"));
        else if (notCommend == 0)
            cell(row, 5)->setText(tr("recommend"));
    }

    ++testCount;
    // A node counts as answering unless it reports exactly 10000 ms with bandwidth 0. One answer
    // in the run is enough to keep the warning hidden.
    if (!(rtmpConnectTime == kNoAnswerMs && bandwidth == 0.0f))
        anySuccess = true;
    // Any other cacheCount leaves the run open.
    if (cacheCount != 0)
        return;

    // The last report of the run.
    testCount = 0;
    m_isStartFlag = false;
    CRoomInfo* room = CRoomInfo::instance();
    // The master line takes the engine's best node, which also fills selectedNodeId through the
    // pointer, and an empty name if there is no engine. The backup line takes the room's spare
    // host and its test value.
    if (isMaster) {
        IBroadcastEngine* engine = CBroadcastEngine::engine();
        selectedNode = engine ? QString::fromUtf8(engine->getBestNode(&selectedNodeId)) : QString();
    } else {
        selectedNode = room->sparePublishHost();
        selectedNodeId = room->nodeTestValue();
    }
    room->setSelectedNode(selectedNode, selectedNodeId);
    if (!anySuccess)
        ui->label->show();

    // Only the row whose key is the selected node is checked and coloured. The others are just
    // unchecked, since their look was reset when the run began.
    for (speedTestResultWidget* rowWidget : qAsConst(allSpeedWidget)) {
        if (rowWidget->key() != selectedNode) {
            rowWidget->setChecked(false);
            continue;
        }
        rowWidget->setChecked(true);
        setFiguresColour(rowWidget->row(), kChosenText);
        rowWidget->setTextStyle(0);
        qDebug() << "best row = " << rowWidget->row() << " ip: " << selectedNode;
        CLogger::rtmpUrlLog(QStringLiteral("best ip: ") + selectedNode);
    }
    becomeIdle();
}

// A click anywhere in a node row acts like a click on its radio, and rows without a node are
// ignored. The look is set here first, then set again by slotHideOther through the radio's signal.
void speedTestWidget::on_tableWidget_cellClicked(int row, int column)
{
    Q_UNUSED(column)
    auto* rowWidget = qobject_cast<speedTestResultWidget*>(ui->tableWidget->cellWidget(row, 0));
    if (!rowWidget)
        return;
    clearChosenLook();
    setRowChosenLook(row);
    rowWidget->on_radioButton_clicked();
}

// Runs when a row's radio is clicked. It stores that row's key and node ID as the selection,
// unchecks every other row and marks only the given row; a row with no row widget is ignored.
void speedTestWidget::slotHideOther(QString ip, int row)
{
    nodes = lineNodes();
    if (!qobject_cast<speedTestResultWidget*>(ui->tableWidget->cellWidget(row, 0)))
        return;
    for (speedTestResultWidget* rowWidget : qAsConst(allSpeedWidget)) {
        setFiguresColour(rowWidget->row(), kNormalText);
        rowWidget->setTextStyle(1);
        if (rowWidget->key() == ip) {
            selectedNode = ip;
            selectedNodeId = nodes.value(ip).nodeId;
        } else {
            rowWidget->setChecked(false);
        }
    }
    setRowChosenLook(row);
}

// Acts only on a running test: the engine's test is cancelled, and the room's stored description,
// with its ID from publishNodes, becomes the selection again. The flag is cleared either way, so
// later reports count as arriving outside a run.
void speedTestWidget::cancelSpeedTest()
{
    qDebug() << "m_isStartFlag = " << m_isStartFlag;
    if (m_isStartFlag) {
        emit showChooseButton(false);
        if (IBroadcastEngine* engine = CBroadcastEngine::engine())
            engine->cancelNodeSpeedTest();
        CRoomInfo* room = CRoomInfo::instance();
        selectedNode = room->selectedNodeDesc();
        selectedNodeId = room->publishNodes().value(selectedNode).nodeId;
        room->setSelectedNode(selectedNode, selectedNodeId);
        // A cancelled run reports nothing more; the next opening can test again.
        becomeIdle();
    }
    m_isStartFlag = false;
}

void speedTestWidget::on_pushButton_sure_clicked()
{
    // With nothing chosen yet, or on the backup line, the checked row's radio click is replayed,
    // so selectedNode comes from the table.
    if (selectedNode.isEmpty() || !isMaster) {
        for (speedTestResultWidget* rowWidget : qAsConst(allSpeedWidget)) {
            if (rowWidget->isChecked()) {
                rowWidget->on_radioButton_clicked();
                break;
            }
        }
    }
    CRoomInfo* room = CRoomInfo::instance();
    if (isMaster) {
        nodes = room->publishNodes();
        room->setSelectedNodeDesc(selectedNode);
    } else {
        nodes = room->sparePublishNodes();
        // A backup line with no choice falls back to its first node in key order, using that
        // node's host.
        if (selectedNode.isEmpty() && !nodes.isEmpty()) {
            selectedNode = nodes.first().host;
            selectedNodeId = nodes.first().nodeId;
        }
    }
    const QString line = QStringLiteral("Use choose this node, bestNodeIP: ") + selectedNode
        + QStringLiteral(" bestNodeID: ") + QString::number(selectedNodeId);
    CLogger::rtmpUrlLog(line);
    qDebug() << "str = " << line;
    // The ID logged above is replaced by the one the line's map gives for selectedNode.
    selectedNodeId = nodes.value(selectedNode).nodeId;
    room->setSelectedNode(selectedNode, selectedNodeId);
    if (isMaster)
        room->setSelectedNodeDesc(selectedNode);
    // cancalChooseNode carries which line this table shows.
    emit closeWidget();
    emit cancalChooseNode(isMaster);
}

// Closes first; only the backup line then restores the room's stored description, with its ID from
// publishNodes, as the selection.
void speedTestWidget::on_pushButton_cancel_clicked()
{
    emit closeWidget();
    emit cancalChooseNode(true);
    if (isMaster)
        return;
    CRoomInfo* room = CRoomInfo::instance();
    selectedNode = room->selectedNodeDesc();
    selectedNodeId = room->publishNodes().value(selectedNode).nodeId;
    room->setSelectedNode(selectedNode, selectedNodeId);
}
