#pragma once

#include "KivShadowDialog.h"

#include <QPixmap>
#include <QRect>

class KivTitleWidget;
class QCloseEvent;
class QVBoxLayout;

// A shadowed dialog with the kit's title bar over a content area that the
// caller fills with its own widget.
class KivDialog : public KivShadowDialog
{
    Q_OBJECT

public:
    explicit KivDialog(bool flag = false, QWidget *parent = nullptr);
    ~KivDialog() override;

    void setContentWidget(QWidget *widget);
    void insertTopWidget(QWidget *widget);
    void setTitle(const QString &title);
    KivTitleWidget *titleWidget() const;
    void setIcon(const QPixmap &icon);

signals:
    // Shadows QWidget::close() on purpose: users of a KivDialog learn of the
    // closing through it. The window itself closes through QWidget::close().
    void close();

public slots:
    void showMaximize();
    void updateDialogHeight(int height, int direction);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    KivTitleWidget *m_titleWidget = nullptr;
    QWidget *m_contentWidget = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    bool m_maximized = false;
    QRect m_normalGeometry;
};
