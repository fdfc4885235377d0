#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class CSourceSettingController;
class KivMessageBox;
class QTimer;
class mediaPlayWidget;

namespace Ui {
class CMediaSettingWindow;
}

// The properties window of a media source: the engine's preview of it, a
// player bar, and the play list, which the engine's source owns. Every change
// reaches the engine at once; position and length are polled every 200 ms
// while the list is not empty.
class CMediaSettingWindow : public QDialog
{
    Q_OBJECT

public:
    CMediaSettingWindow(QWidget *parent, const QString &sourceName);
    ~CMediaSettingWindow() override;

    // Loads the window for one source (callers pass kind 2).
    bool showSourceProperties(int kind, const QString &name);
    // The controller of the source's preview; callers may keep a reference.
    std::shared_ptr<CSourceSettingController> controller() const;

public slots:
    void handleStartPlay(const QString &path);
    void handleDeleteFile(const QString &path);
    void showEvent(QShowEvent *event) override;
    void handlePicutreSettingClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_pushButton_ok_clicked();
    void on_pushButton_cancel_clicked();
    void on_toolButton_add_clicked();
    void on_toolButton_mode_clicked();
    void on_toolButton_play_clicked();
    void on_toolButton_clear_clicked();
    void refresh();
    void refreshPlaySlider();
    void refreshPlayingMedia();
    void on_checkBox_isSave_clicked();
    void slider_progress_clicked();
    void slider_progress_moved();
    void slider_progress_released();

private:
    void loadFromEngine();
    // The engine's file stands at its length (not 0).
    bool fileAtEnd() const;
    void applyPlaylist(bool keepFile);
    void rebuildList(bool reload);
    void updatePlayButton();
    void updateModeButton();
    void updateRefreshTimer();
    void setPlayControlsEnabled(bool enabled);
    void restartRefreshTimer();
    void setMediaFile(const QString &file);
    void setPaused(bool paused);
    void tellUnplayable();
    void closeUnacceptedSource();
    QByteArray name() const;
    static bool fileExists(const QString &path);
    static bool isAudioFile(const QString &path);

    bool playing = false;
    int durationSeconds = 0;
    int playMode = 2;
    QTimer *refreshTimer = nullptr;
    QWidget *propertyPanel = nullptr;
    std::unique_ptr<Ui::CMediaSettingWindow> ui;
    std::shared_ptr<CSourceSettingController> m_controller;
    int sourceKind = 11;
    QString sourceName;
    bool dragging = false;
    QStringList playlist;
    QString currentFile;
    // The files the presenter was told cannot be played: each told once.
    QSet<QString> toldUnplayable;
    // The notice shown now; it never holds the window.
    QPointer<KivMessageBox> notice;
    QList<mediaPlayWidget *> rows;
    QString pictureSourceName;
    // Set by "ok": a source the presenter kept is never removed on destruction.
    bool everAccepted = false;
};
