#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

// A busy indicator that covers its parent with an animated spinner and an
// optional number. Emit start() and end() (or call show() and hide()).
class KivCustomWaitingBox : public QWidget
{
    Q_OBJECT

public:
    explicit KivCustomWaitingBox(QWidget *parent = nullptr);

    bool isRunning() const;
    // Shows ratio x 100 as a whole number; the flag does not change it.
    void setProgress(float ratio, bool download);

signals:
    void start();
    void end();

public slots:
    void show();
    void hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_sprites;
    int m_frame = 0;
    int m_timerId = 0;
    QColor m_background = QColor(0, 0, 0, 0);
    bool m_running = false;
    QString m_text;
};
