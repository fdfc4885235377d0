#pragma once

#include <QHash>
#include <QList>
#include <QListWidget>

class VelaRunoOnlineListWidget;

// The list widget of the online user list. Its items are the rows; a row
// widget shows a row only while the row is inside the viewport, and is
// handed to the next student row scrolled in once its own row leaves the
// view, unless the pointer or a kick has touched it. While the layout is
// held, changes to the rows wait; releasing it lays the rows out and places
// the row widgets once for all of them.
class VelaRunoOnlineListView : public QListWidget
{
    Q_OBJECT

public:
    explicit VelaRunoOnlineListView(QWidget* parent = nullptr);

    void holdLayout();
    // The rows are laid out and their widgets placed before this returns.
    void releaseLayout();
    // The row widget over item, or null while item is out of view.
    VelaRunoOnlineListWidget* rowWidget(const QListWidgetItem* item) const;
    // item is about to go: its row widget is let go with it.
    void releaseRow(const QListWidgetItem* item);
    // Row widgets over the rows in view, and none over any other row.
    void placeRows();

signals:
    void priMsgPeople(QString userid, QString username);

protected:
    void scrollContentsBy(int dx, int dy) override;

protected slots:
    void updateEditorGeometries() override;

private:
    void letGo(VelaRunoOnlineListWidget* row);

    bool m_held = false;
    bool m_placing = false;
    QHash<const QListWidgetItem*, VelaRunoOnlineListWidget*> m_rows;
    // Untouched student row widgets let go since the last placing.
    QList<VelaRunoOnlineListWidget*> m_spare;
};
