#pragma once

#include <QComboBox>
#include <QModelIndex>

class QListView;

// A combo box whose popup shows the text of the item under the pointer as a
// tool tip (long entries are cut off in the popup).
class CCustomComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CCustomComboBox(QWidget *parent = nullptr);

protected slots:
    void slotEntered(const QModelIndex &index);

private:
    QListView *m_listView = nullptr;
};
