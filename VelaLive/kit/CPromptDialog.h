#pragma once

#include <QWidget>

class KivTitleWidget;
class QLabel;
class QPropertyAnimation;
class QTimer;

// A small always-on-top window that slides into the bottom-right corner of
// the desktop; its owner shows it again with new text after it closed.
class CPromptDialog : public QWidget
{
    Q_OBJECT

public:
    explicit CPromptDialog(QWidget *parent = nullptr);

    void setText(const QString &text);
    // Closes the window 3000 ms from now (again from now when already running).
    void startCloseTimer();
    void slideIn();

public slots:
    void closeAnimation();

private:
    QTimer *createCloseTimer();

    QLabel *m_textLabel = nullptr;
    KivTitleWidget *m_titleWidget = nullptr;
    QPropertyAnimation *m_slideAnimation = nullptr;
    QTimer *m_closeTimer = nullptr;
};
