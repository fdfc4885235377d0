#pragma once

#include <QWidget>

namespace Ui {
class COlineNumBase;
}

// The content of the base user count dialog: shows the room's base count
// and sends a new one.
class COlineNumBase : public QWidget
{
    Q_OBJECT

public:
    explicit COlineNumBase(QWidget* parent = nullptr);
    ~COlineNumBase() override;

signals:
    void closeAllWindow();

protected slots:
    void on_pushButton_sure_clicked();
    void on_pushButton_cancel_clicked();

private:
    Ui::COlineNumBase* ui;
};
