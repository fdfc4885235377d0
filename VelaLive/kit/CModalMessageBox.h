#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class CModalMessageBox;
}

// Dims the widget it covers and runs one dialog modally in its middle. Where
// nothing composes the desktop, a dimming window would hide the covered
// widget: the overlay then shows only its dialog.
class CModalMessageBox : public QWidget
{
    Q_OBJECT

public:
    explicit CModalMessageBox(QWidget *parent = nullptr);
    ~CModalMessageBox() override;

    // Hosts the dialog, deleting one hosted before; false for a null dialog.
    bool setDialog(QDialog *dialog);
    // The hosted dialog's exec() result; 0 without a dialog.
    int exec();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMask();

    std::unique_ptr<Ui::CModalMessageBox> m_ui;
    QPointer<QDialog> m_dialog;
    QWidget *m_coveredWidget = nullptr;
    bool m_dims = true;
};
