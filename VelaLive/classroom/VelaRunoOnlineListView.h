#pragma once

#include <QListWidget>

// The list widget of the online user list. Every row carries an item
// widget, and a list widget on screen lays out and places all of them again
// for each inserted row. Here an insertion only schedules the list's
// delayed layout, which places the row widgets once for a whole burst of
// insertions, before the next paint.
class VelaRunoOnlineListView : public QListWidget
{
    Q_OBJECT

public:
    explicit VelaRunoOnlineListView(QWidget* parent = nullptr);

protected slots:
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void updateEditorGeometries() override;

private:
    bool m_inserting = false;
    bool m_placing = false;
};
