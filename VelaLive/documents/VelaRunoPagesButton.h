#pragma once

#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QVariantList>

class QToolButton;
class VelaRunoDocObjectPage;

// One page thumbnail of the page strip: the page's picture in a frame with
// a numbered tab, repainted while the page downloads, with a tool to fetch
// a downloaded page again and, on the whiteboard's last page, tools to add
// or remove a page.
class VelaRunoPagesButton : public QPushButton
{
    Q_OBJECT

public:
    VelaRunoPagesButton(const QString &text, int index, QWidget *parent = nullptr);

    void setPage(VelaRunoDocObjectPage *page) { m_page = page; }
    VelaRunoDocObjectPage *page() const { return m_page; }
    void setIsLast(bool last) { m_last = last; }
    bool isLast() const { return m_last; }
    bool isWhiteBoard() const { return m_whiteBoard; }
    int index() const { return m_index; }
    bool isRepainting() const { return m_repaintTimer.isActive(); }
    QToolButton *refreshTool() const { return m_refreshTool; }
    QToolButton *addTool() const { return m_addTool; }
    QToolButton *removeTool() const { return m_removeTool; }

signals:
    void sigAddWhiteBoardPage();
    void sigRemoveWhiteBoardPage();

public slots:
    // Fetches the page's files again.
    void refreshDocImage();
    void slotRestartTimer(const QVariantList &varList);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildTools();
    QToolButton *makeTool(const QString &normalImage, const QString &hoverImage);
    void startRepainting();

    bool m_last = false;
    bool m_whiteBoard;
    int m_index;
    QString m_path;
    QPointer<VelaRunoDocObjectPage> m_page;
    QTimer m_repaintTimer;
    QToolButton *m_refreshTool = nullptr;
    QToolButton *m_addTool = nullptr;
    QToolButton *m_removeTool = nullptr;
    bool m_firstPageNoticeSent = false;
};
