#pragma once

#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QVariantList>

class IDocPageSwitch;
class QAbstractButton;
class QButtonGroup;
class VelaRunoDocObject;
class VelaRunoDocObjectPage;
class VelaRunoPagesButton;

// The strip of page thumbnails under the shown page. It keeps the current
// page of the open document, turns pages on request, and hands the page to
// show to the page view, which may hold a turn back.
class VelaRunoDocPagesView : public QScrollArea
{
    Q_OBJECT

public:
    explicit VelaRunoDocPagesView(QWidget *parent = nullptr);

    void setPageSwitch(IDocPageSwitch *pageSwitch) { m_pageSwitch = pageSwitch; }
    IDocPageSwitch *pageSwitch() const { return m_pageSwitch; }
    VelaRunoDocObjectPage *currentPage() const { return m_currentPage; }
    VelaRunoDocObject *document() const { return m_doc; }
    QString docId() const { return m_docId; }
    QButtonGroup *buttonGroup() const { return m_buttonGroup; }
    VelaRunoPagesButton *buttonOf(VelaRunoDocObjectPage *page) const { return m_pageButtons.value(page); }
    QWidget *contentWidget() const { return m_contentWidget; }

    void refreshButtons();
    void clearButtons();
    void buildButtons();
    // Shows a downloaded page and reports its number.
    void updatePageNumber(VelaRunoDocObjectPage *page);

signals:
    void pageNumberShowText(QString text);

public slots:
    void setPages(VelaRunoDocObject *docs);
    void pageLeft();
    void pageRight();
    void slotJumpToPage(int nPage);
    void slotJumpToNextPage(const QVariantList &args = QVariantList());
    void slotJumpToPreviousPage(const QVariantList &args = QVariantList());

private slots:
    void doClickedBtn(QAbstractButton *button);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void jumpBy(int step);
    void makeVisibleSoon(VelaRunoPagesButton *button);
    void addWhiteBoardPage();
    void removeWhiteBoardPage();

    QMap<VelaRunoDocObjectPage *, VelaRunoPagesButton *> m_pageButtons;
    QButtonGroup *m_buttonGroup = nullptr;
    QWidget *m_contentWidget = nullptr;
    QString m_docId;
    QPointer<VelaRunoDocObject> m_doc;
    QPointer<VelaRunoDocObjectPage> m_currentPage;
    IDocPageSwitch *m_pageSwitch = nullptr;
};
