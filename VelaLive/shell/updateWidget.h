#pragma once

#include "VelaRunoVersion.h"

#include <QWidget>

namespace Ui {
class updateWidget;
}

// The update phase's window. It owns the checker, which starts at once; the
// window shows itself only while an optional update downloads. upDateEnd()
// ends the phase in every outcome; `forced` tells a forced update apart.
class updateWidget : public QWidget
{
    Q_OBJECT

public:
    // programFolder: where the "version" file is read and the files go; empty
    // for the folder of the running program.
    explicit updateWidget(QWidget *parent = nullptr, const QString &programFolder = QString());
    ~updateWidget() override;

    bool isForced() const { return forced; }
    VelaRunoVersion *checker() { return &m_checker; }

signals:
    void upDateEnd();
    void abortUpdate();
    void toClose();

public slots:
    void checkUpdateListEnd(int type);
    void slotupdateEnd(bool ok);
    void appendText(QString text);
    void slotUpdateProcess(int i);
    void setLableText(QString text, int index);

private slots:
    void on_pushButton_clicked();
    void on_pushButton_close_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool forced = false;
    Ui::updateWidget *ui;
    VelaRunoVersion m_checker;
};

// Runs the update phase in a local event loop; true when the server asks
// for a forced update, which the outside installer must carry out.
bool checkForUpdate(const QString &programFolder = QString());
