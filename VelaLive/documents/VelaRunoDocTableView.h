#pragma once

#include "VelaRunoDocObject.h"
#include "VelaRunoDocObjectList.h"

#include <QModelIndex>
#include <QString>
#include <QVariantList>
#include <QWidget>

class QLabel;
class QTableWidget;
class QTableWidgetItem;
class VelaRunoDOCObjectView;
class VelaRunoWhiteBoardDocObject;

// The column of document cards: the whiteboard first, then the room's
// documents as they arrive. It owns the room's document list, adds local
// files, asks the list to delete a closed card's document, and reports the
// clicked document so that its pages can be shown.
class VelaRunoDocTableView : public QWidget
{
    Q_OBJECT

public:
    explicit VelaRunoDocTableView(QWidget *parent = nullptr);
    ~VelaRunoDocTableView() override;

    VelaRunoWhiteBoardDocObject *whiteBoard() const { return m_whiteBoard; }
    // Every listed document drops its drawings here only.
    void clearAllDrawings();
    // Every listed document tells the viewers to clear its drawings.
    void sendClearAllDocuments();
    // The document of a row's card, or null.
    VelaRunoDocObject *docAt(int row) const;
    void removeDocRow(VelaRunoDocObject *doc);
    bool isFirstPageReady(VelaRunoDocObject *doc) const;
    QTableWidget *table() const { return m_table; }
    const VelaRunoDocObjectList &docList() const { return m_docList; }
    int currentRow() const { return m_currentRow; }

signals:
    void sigOpenDoc(VelaRunoDocObject *doc);
    void docIsUseSDK(bool useSdk);
    void sigOperateDocTip(ENUM_VELARUNODOCOBJECTSTATUS status);

public slots:
    void slotdocListAddDocObjectEnd(bool ok, VelaRunoDocObject *doc);
    void slotdocListRemoveDocObject(VelaRunoDocObject *doc);
    void refreshDocList();
    void onAddDocBtnClicked();
    // A JPEG copy of the picture in the data folder ("jpg" files as they
    // are); empty when the copy cannot be saved.
    QString convertToJPGFormat(QString sourcePath);
    void slotClearDocWidget(const QVariantList &args);

private slots:
    void slotItemClicked(QTableWidgetItem *currentItem);
    void setCurrentItem(QModelIndex curIndex);

private:
    VelaRunoDOCObjectView *cardAt(int row) const;
    void placeTipLabel();

    QTableWidget *m_table = nullptr;
    VelaRunoDocObjectList m_docList;
    VelaRunoWhiteBoardDocObject *m_whiteBoard = nullptr;
    int m_lastClickedRow = -1;
    int m_currentRow = -1;
    QLabel *m_tipLabel = nullptr;
    QModelIndex m_currentIndex;
};
