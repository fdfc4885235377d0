#pragma once

#include <QDialog>
#include <QPixmap>

// A dialog that paints the kit's drop shadow and a white body; subclasses put
// a title bar and their content over the body through their forms. The
// creator makes it frameless and translucent.
class ShadowDialogBase : public QDialog
{
    Q_OBJECT

public:
    explicit ShadowDialogBase(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_shadow;
    int m_leftMargin = 5;
    int m_rightMargin = 5;
    int m_topMargin = 4;
    int m_bottomMargin = 5;
};
