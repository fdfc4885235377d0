#pragma once

#include <QSize>
#include <QWidget>

class QLabel;
class QTimer;

// A coloured tip strip with one line of text that hides itself again after
// an interval (3000 ms unless the owner sets another or keeps the text).
class CSuspensionWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CSuspensionWidget(QWidget *parent = nullptr);

    // Sets the text and arranges the hiding; the owner sizes, places and shows it.
    void showText(const QString &text, bool keep = false);
    // The size for the current text; invalid for an empty one.
    QSize preferredSize() const;
    void setHideInterval(int milliseconds);
    void stopHideTimer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *createHideTimer();

    QLabel *m_label = nullptr;
    QTimer *m_hideTimer = nullptr;
};
