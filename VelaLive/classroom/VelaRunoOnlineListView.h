#pragma once

#include <QListWidget>

// The list widget of the online user list. Every row carries a row widget,
// and a list widget on screen lays out and places all of them again after
// each inserted or removed row. While the layout is held that work waits;
// releasing it does it once for all the changes made meanwhile.
class VelaRunoOnlineListView : public QListWidget
{
    Q_OBJECT

public:
    explicit VelaRunoOnlineListView(QWidget* parent = nullptr);

    void holdLayout();
    // On screen, the rows are laid out and placed before this returns;
    // otherwise the layout the changes scheduled runs as usual.
    void releaseLayout();

protected slots:
    void updateEditorGeometries() override;

private:
    bool m_held = false;
};
