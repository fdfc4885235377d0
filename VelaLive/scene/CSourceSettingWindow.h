#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CSourceSettingController;

namespace Ui {
class CSourceSettingWindow;
}

// The frameless properties dialog of one source: its editing rows and the
// engine's live preview of it. Edits reach the engine as they are made; the
// ok/cancel bar shows only for a source the dialog has just created.
class CSourceSettingWindow : public QDialog
{
    Q_OBJECT

public:
    explicit CSourceSettingWindow(QWidget *parent = nullptr);
    ~CSourceSettingWindow() override;

    // Builds and lays out the properties; true when at least one row was built.
    bool showSourceProperties(int kind, const QString &name);

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();

private:
    // Builds everything again in place after the camera changed its device.
    void refreshProperties();
    // Without the ok/cancel bar nothing sits below the rows: the window ends
    // with them instead of keeping the bar's room empty.
    void fitToRows();

    std::unique_ptr<Ui::CSourceSettingWindow> m_ui;
    std::unique_ptr<CSourceSettingController> m_controller;
    int m_sourceKind = 11;
    QString m_sourceName;
};
