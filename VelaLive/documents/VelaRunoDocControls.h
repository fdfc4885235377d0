#pragma once

#include "DocumentToolTypes.h"

#include <QColor>
#include <QVariantList>
#include <QWidget>

class QButtonGroup;

namespace Ui {
class DocToolBar;
}

// The tool bar under the shown document page: drawing tools, undo, redo and
// clear, zoom, and page turning with a page-number box. It keeps no drawing
// state: every control becomes one of its signals.
class VelaRunoDocControls : public QWidget
{
    Q_OBJECT

public:
    explicit VelaRunoDocControls(QWidget *parent = nullptr);
    ~VelaRunoDocControls() override;

    int currentPageNumber() const { return currentPage; }
    int totalPageCount() const { return totalPages; }

signals:
    void paintInputModel(INPUTMODE mode);
    void paintPenSize(int size);
    void paintColorSize(QColor color);
    void lineSize(int size);
    void sigCancelLast();
    void sigRedoLast();
    void sigClean();
    void signalPageLeft();
    void signalPageRight();
    void signalZoomCommand(ZoomType type);
    void sigJumpToPage(int nPage);
    void sigHideOrShowBottomWidget();

public slots:
    // "current/total" from the page strip.
    void pageNumberLabelShow(QString text);

private slots:
    void slotSetZoomWidgetVisible(QVariantList args);
    void showPenControlWidget(QVariantList args);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void connectControls();
    void jumpToTypedPage();
    void setPageBoxWidth(const QString &text, int extra);

    Ui::DocToolBar *ui;
    QButtonGroup *toolGroup;
    int totalPages = 0;
    int currentPage = 0;
};
