/*
 * Lists the room's documents as rows of a one-column table, each row holding a document card as
 * its cell widget. The white board document is added first. Documents arrive through m_docList's
 * add signal, and a clearDocWidget message removes a row and moves the current selection. A click
 * on a row selects its card, reports the document's status, and opens the document when it is
 * ready or downloading. onAddDocBtnClicked checks a chosen file's size and converts pictures to
 * JPEG before handing the path to m_docList.
 */
#include "VelaRunoDocTableView.h"

#include "CSettings.h"
#include "GEosObserverScheduler.h"
#include "KivFileDialog.h"
#include "KivMessageBox.h"
#include "VelaRunoDOCObjectView.h"
#include "VelaRunoDocObjectContent.h"
#include "VelaRunoWhiteBoardDocObject.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

namespace {

// Byte limits for a picture and for any other document; a larger file is refused with a message
// before it reaches the document list.
const qint64 kPictureLimit = 5242880;
const qint64 kDocumentLimit = 104857600;

} // namespace

VelaRunoDocTableView::VelaRunoDocTableView(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(300);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("docTable"));
    // The table styled its scroll bar when it made it: the name's rule
    // applies once the bar is styled again.
    QScrollBar *bar = m_table->verticalScrollBar();
    bar->setObjectName(QStringLiteral("withBorderScrollBar"));
    bar->style()->unpolish(bar);
    bar->style()->polish(bar);
    m_table->setFixedWidth(240);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setColumnCount(1);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setShowGrid(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table, 0, Qt::AlignLeft);
    layout->addStretch();

    m_tipLabel = new QLabel(this);
    m_tipLabel->setObjectName(QStringLiteral("m_tipLabel"));
    m_tipLabel->hide();
    // A new table has no rows, so the tip is placed here; the white board row added below hides it
    // again.
    if (m_table->rowCount() == 0)
        placeTipLabel();

    connect(m_table, &QTableWidget::clicked, this, &VelaRunoDocTableView::setCurrentItem);
    connect(&m_docList, &VelaRunoDocObjectList::sigAddDocObjectEnd, this,
            &VelaRunoDocTableView::slotdocListAddDocObjectEnd);
    connect(&m_docList, &VelaRunoDocObjectList::sigRemoveDocObject, this,
            &VelaRunoDocTableView::slotdocListRemoveDocObject);
    connect(m_table, &QTableWidget::itemClicked, this, &VelaRunoDocTableView::slotItemClicked);
    // The message carries a document's address as a number; see slotClearDocWidget.
    GEosSubscribe("clearDocWidget", this, SLOT(slotClearDocWidget(const QVariantList &)));

    // The white board is owned by this view and deleted in its destructor; being added first, it
    // takes row 0.
    m_whiteBoard = new VelaRunoWhiteBoardDocObject(this);
    slotdocListAddDocObjectEnd(true, m_whiteBoard);
    // The click on row 0 is deferred, so that whatever connects to sigOpenDoc after construction
    // sees the white board open.
    QTimer::singleShot(1, this, [this] {
        if (QTableWidgetItem *item = m_table->item(0, 0))
            emit m_table->itemClicked(item);
    });
}

VelaRunoDocTableView::~VelaRunoDocTableView()
{
    delete m_whiteBoard;
}

void VelaRunoDocTableView::placeTipLabel()
{
    m_tipLabel->setGeometry(40, 1, 130, 83);
    m_tipLabel->show();
}

VelaRunoDOCObjectView *VelaRunoDocTableView::cardAt(int row) const
{
    // The document lives in the card set as the cell widget; the row's QTableWidgetItem is empty
    // and only carries clicks.
    return qobject_cast<VelaRunoDOCObjectView *>(m_table->cellWidget(row, 0));
}

VelaRunoDocObject *VelaRunoDocTableView::docAt(int row) const
{
    VelaRunoDOCObjectView *card = cardAt(row);
    return card ? card->docObject() : nullptr;
}

bool VelaRunoDocTableView::isFirstPageReady(VelaRunoDocObject *doc) const
{
    return doc && doc->content()->isPageReady(0);
}

void VelaRunoDocTableView::clearAllDrawings()
{
    for (VelaRunoDocObject *doc : m_docList.docObjects())
        doc->clearPageDrawings();
}

void VelaRunoDocTableView::sendClearAllDocuments()
{
    for (VelaRunoDocObject *doc : m_docList.docObjects())
        doc->sendClearDocument();
}

void VelaRunoDocTableView::slotdocListAddDocObjectEnd(bool ok, VelaRunoDocObject *doc)
{
    if (!ok || !doc)
        return;
    // New documents are appended as the bottom row.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setRowHeight(row, 126);
    m_table->setColumnWidth(0, 242);
    auto *card = new VelaRunoDOCObjectView(doc, m_table);
    // A card that asks for a selection update gets the current row reselected, not its own.
    connect(card, &VelaRunoDOCObjectView::sigUpdateSelectedItem, this, [this] { m_table->selectRow(m_currentRow); });
    // The white board card has no remove connection, so its card cannot remove it.
    if (doc->docType() != VelaRunoDocObject::WhiteBoard)
        connect(card, &VelaRunoDOCObjectView::sigRemoveDocObject, this,
                &VelaRunoDocTableView::slotdocListRemoveDocObject);
    // An empty item under the card gives itemClicked an item to report for the row.
    m_table->setItem(row, 0, new QTableWidgetItem);
    m_table->setCellWidget(row, 0, card);
    if (m_table->rowCount() > 0)
        m_tipLabel->hide();
    else
        placeTipLabel();
}

void VelaRunoDocTableView::slotdocListRemoveDocObject(VelaRunoDocObject *doc)
{
    if (!doc) {
        qDebug() << "VelaRunoDocTableView::slotdocListRemoveDocObject null";
        return;
    }
    // Only the list entry is deleted here; the tip label comes back when no row is left.
    m_docList.deleteDocObject(doc);
    if (m_table->rowCount() == 0)
        placeTipLabel();
}

void VelaRunoDocTableView::refreshDocList()
{
    m_docList.refreshDocObjectList();
}

void VelaRunoDocTableView::slotClearDocWidget(const QVariantList &args)
{
    // A missing or non-numeric argument gives 0 and is ignored.
    const qlonglong address = args.value(0).toLongLong();
    if (address != 0)
        removeDocRow(reinterpret_cast<VelaRunoDocObject *>(quintptr(address)));
}

void VelaRunoDocTableView::setCurrentItem(QModelIndex curIndex)
{
    m_currentIndex = curIndex;
}

void VelaRunoDocTableView::slotItemClicked(QTableWidgetItem *currentItem)
{
    if (!currentItem)
        return;
    // The previously clicked card is unselected first, so one card at a time shows as selected.
    if (m_lastClickedRow != -1) {
        if (VelaRunoDOCObjectView *last = cardAt(m_lastClickedRow))
            last->setSelected(false);
    }
    const int row = currentItem->row();
    m_lastClickedRow = row;
    m_currentRow = row;
    VelaRunoDOCObjectView *card = cardAt(row);
    if (!card)
        return;
    card->setSelected(true);
    m_table->selectRow(row);
    VelaRunoDocObject *doc = card->docObject();
    // A failed upload is retried on each click, before the status is read.
    card->retryFailedUpload();
    if (!doc)
        return;
    const ENUM_VELARUNODOCOBJECTSTATUS status = doc->getDocViewStatus();
    emit sigOperateDocTip(status);
    // The tip signal goes out for every status, but only a ready or downloading document is
    // opened.
    if (status == VELARUNODOCOBJECTSTATUS_READY || status == VELARUNODOCOBJECTSTATUS_DOWNLOADING) {
        emit docIsUseSDK(doc->useSDK());
        emit sigOpenDoc(doc);
    }
}

void VelaRunoDocTableView::removeDocRow(VelaRunoDocObject *doc)
{
    int row = -1;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (docAt(r) == doc) {
            row = r;
            break;
        }
    }
    if (row < 0)
        return;
    // The document's page downloads are cancelled before its row goes.
    doc->cancelPageDownloads();
    m_table->removeRow(row);
    // Shrinking the table by one pixel, repainting and restoring its size makes it lay out and
    // paint again without the row.
    const QSize size = m_table->size();
    m_table->resize(size.width(), size.height() - 1);
    m_table->repaint();
    m_table->resize(size);

    // The last clicked row follows the rows as the current row does, so
    // that a later click unselects the right card.
    if (row == m_lastClickedRow)
        m_lastClickedRow = -1;
    else if (row < m_lastClickedRow)
        --m_lastClickedRow;

    // Example: removing current row 3 clicks row 2 when its first page is ready, else row 0;
    // removing row 0 while it is current clicks nothing.
    if (row == m_currentRow && row - 1 >= 0) {
        const int above = row - 1;
        if (isFirstPageReady(docAt(above))) {
            emit m_table->itemClicked(m_table->item(above, 0));
            m_table->selectRow(above);
        } else {
            emit m_table->itemClicked(m_table->item(0, 0));
            m_table->selectRow(0);
        }
        m_table->repaint();
    } else if (row < m_currentRow) {
        --m_currentRow;
    }
}

void VelaRunoDocTableView::onAddDocBtnClicked()
{
    QString path = KivFileDialog::getOpenFileName(
        this, tr("Open File"), QString(), tr("Files (*.pdf *.docx *.doc *.ppt *.pptx *.png *.jpg *.jpeg *.bmp)"));
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    static const QStringList pictureSuffixes = {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
                                                QStringLiteral("jpeg")};
    // The suffix test ignores case, so "PNG" counts as a picture.
    const bool isPicture = pictureSuffixes.contains(info.suffix().toLower());
    if (isPicture) {
        if (info.size() > kPictureLimit) {
            KivMessageBox::information(tr("file size more then 5MB, please select again"), nullptr, false);
            return;
        }
        // A picture that QPixmap cannot decode is refused even when it is under the limit.
        if (QPixmap(path).isNull()) {
            KivMessageBox::information(tr("图片格式错误，请检查!"), nullptr, false);
            return;
        }
        path = convertToJPGFormat(path);
        if (path.isEmpty()) {
            KivMessageBox::information(tr("图片格式错误，请检查!"), nullptr, false);
            return;
        }
    } else if (info.size() > kDocumentLimit) {
        KivMessageBox::information(tr("file size more then 100M, please select again"), nullptr, false);
        return;
    }
    m_docList.slotAddDocObjectFromLocalFile(path, isPicture);
}

QString VelaRunoDocTableView::convertToJPGFormat(QString sourcePath)
{
    const QFileInfo source(sourcePath);
    // Only a lower-case "jpg" suffix is kept as it is; "JPG" and "jpeg" files are written again.
    if (source.suffix() == QLatin1String("jpg"))
        return sourcePath;
    QString folder = CSettings::dataPath() + QStringLiteral("/upload_picture_cache");
    if (!QDir(folder).exists())
        QDir().mkdir(folder);
    // Each conversion goes into a folder named after the current time to the second, so same-named
    // pictures converted in different seconds do not overwrite each other.
    folder += QLatin1Char('/') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    if (!QDir(folder).exists())
        QDir().mkdir(folder);
    // baseName stops at the first dot: "a.b.png" becomes "a.jpg".
    const QString target = folder + QLatin1Char('/') + source.baseName() + QStringLiteral(".jpg");
    // A copy that could not be saved must not be uploaded in its place.
    if (!QPixmap(sourcePath).save(target)) {
        qDebug() << "convertToJPGFormat: cannot save" << target;
        return QString();
    }
    return target;
}
