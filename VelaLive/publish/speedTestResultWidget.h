#pragma once

#include <QWidget>

namespace Ui {
class speedTestResultWidget;
}

// The first cell of a node row: a radio button with the node's description.
class speedTestResultWidget : public QWidget
{
    Q_OBJECT

public:
    explicit speedTestResultWidget(QWidget* parent = nullptr);
    ~speedTestResultWidget() override;

    void setNodeInfo(const QString& desc, const QString& key);
    QString key() const { return nodeKey; }
    void setChecked(bool checked);
    bool isChecked() const;
    void setRow(int row);
    int row() const { return rowIndex; }
    // 0 for an even row, 1 for an odd one.
    void setRowBackground(int kind);
    // 0 chosen, 1 normal.
    void setTextStyle(int kind);

signals:
    void sigHideOther(QString key, int row);

public slots:
    void on_radioButton_clicked();

private:
    Ui::speedTestResultWidget* ui;
    int rowIndex = 0;
    QString nodeKey;
};
