#pragma once

#include <QDialog>
#include <QRect>

class QVBoxLayout;

// Frameless, translucent dialog that paints its own drop shadow, a white body
// and a blue header band across the top of the body. Where nothing composes
// the desktop it is opaque, without the shadow's margin.
class KivShadowDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KivShadowDialog(bool flag = false, QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    void setHeaderHeight(int height);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_screenArea;
    bool m_shadow = true;
    int m_headerHeight = 30;
    QVBoxLayout *m_layout = nullptr;
};
