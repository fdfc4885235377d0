#pragma once

#include <QPushButton>
#include <QString>

// A frameless, translucent button window that paints one of two images,
// chosen by whether the pointer is over it. Where nothing composes the
// desktop it is an opaque window cut to the normal image's shape.
class VelaRunoTransparentToolButton : public QPushButton
{
    Q_OBJECT

public:
    explicit VelaRunoTransparentToolButton(QWidget *parent = nullptr);

    void setNormalImage(const QString &path);
    void setHoverImage(const QString &path);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateShape();

    bool m_translucent = true;
    bool m_hovered = false;
    QString m_hoverImage;
    QString m_normalImage;
};
