#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class mediaPlayWidget;
}

// One row of the media play list: the file name, a hint for a missing or
// unplayable file, and picture, play and delete buttons while hovered.
class mediaPlayWidget : public QWidget
{
    Q_OBJECT

public:
    // Row states.
    enum { Normal = 0, Missing = 1, Invalid = 2, Current = 3 };

    explicit mediaPlayWidget(QWidget *parent = nullptr);
    ~mediaPlayWidget() override;

    void setData(const QString &path, int index, int state, bool noPictureSetting);
    void setState(int state);
    QString filePath() const;

signals:
    void sigStartPlay(const QString &path);
    void sigDeleteFile(const QString &path);
    void sigPictureSettingClicked();

public slots:
    void on_toolButton_play_clicked();
    void on_toolButton_delete_clicked();
    void on_toolButton_picture_setting_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void updateView();

    QString path;
    std::unique_ptr<Ui::mediaPlayWidget> ui;
    int state = Normal;
    bool hovered = false;
    int index = -1;
    bool noPictureSetting = true;
};
