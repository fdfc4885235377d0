#pragma once

#include <QDialog>
#include <QPixmap>

class KivTitleWidget;

// A dialog that paints the kit's drop shadow and a white body; subclasses put
// a title bar and their content over the body through their forms. The
// creator makes it frameless and translucent. Without a composed desktop it
// paints an opaque white body with a thin outline and no shadow.
class ShadowDialogBase : public QDialog
{
    Q_OBJECT

public:
    explicit ShadowDialogBase(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // The blue title bar of the settings dialogs: "  " and the title, only
    // the close button, which closes this dialog.
    void setUpTitleBar(KivTitleWidget *titleBar, const QString &title);

private:
    QPixmap m_shadow;
    int m_leftMargin = 5;
    int m_rightMargin = 5;
    int m_topMargin = 4;
    int m_bottomMargin = 5;
    // Whether the desktop composes windows, so that the shadow can show.
    bool m_shadowShown = true;
    bool m_marginsGivenUp = false;
};
