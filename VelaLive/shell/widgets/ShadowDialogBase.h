#pragma once

#include <QDialog>
#include <QPixmap>

class KivTitleWidget;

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
    // The blue title bar of the settings dialogs: "  " and the title, only
    // the close button, which closes this dialog.
    void setUpTitleBar(KivTitleWidget *titleBar, const QString &title);

private:
    QPixmap m_shadow;
    int m_leftMargin = 5;
    int m_rightMargin = 5;
    int m_topMargin = 4;
    int m_bottomMargin = 5;
};
