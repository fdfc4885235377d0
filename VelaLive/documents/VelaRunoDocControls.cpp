/*
 * Wires the document tool bar built from the designer form into signals. The five drawing-tool
 * buttons and the eraser form one exclusive button group; each tool button is given its mode, and
 * its mode, pen size, line size and color signals are relayed unchanged. Undo, redo, zoom and the
 * arrow keys also work as window shortcuts. The page box shows "current/total" while unfocused and
 * only the current number while edited; Enter asks for a jump, and leaving the box restores the
 * stored numbers. Two bus messages toggle the zoom controls and, in host mode, the pen controls.
 */
#include "VelaRunoDocControls.h"

#include "CRoomInfo.h"
#include "GEosObserverScheduler.h"
#include "VelaRunoDocToolButton.h"
#include "ui_DocToolBar.h"

#include <QButtonGroup>
#include <QEvent>
#include <QIntValidator>
#include <QPainter>
#include <QShortcut>
#include <QStyleOption>
#include <QTimer>

VelaRunoDocControls::VelaRunoDocControls(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DocToolBar)
    , toolGroup(new QButtonGroup(this))
{
    ui->setupUi(this);
    setFocusPolicy(Qt::ClickFocus);

    const QList<QPair<VelaRunoDocToolButton *, INPUTMODE>> tools{{ui->penBtn, INPUT_PEN},
                                                                 {ui->circleBtn, INPUT_ELLIPSE},
                                                                 {ui->rectBtn, INPUT_RECT},
                                                                 {ui->lineBtn, INPUT_LINE},
                                                                 {ui->textBtn, INPUT_TEXT}};
    // Exclusive, so checking one tool unchecks the others, the eraser included.
    toolGroup->setExclusive(true);
    for (const auto &tool : tools) {
        toolGroup->addButton(tool.first, tool.second);
        tool.first->setInputMode(tool.second);
        connect(tool.first, &VelaRunoDocToolButton::paintInputModel, this, &VelaRunoDocControls::paintInputModel);
        connect(tool.first, &VelaRunoDocToolButton::paintPenSize, this, &VelaRunoDocControls::paintPenSize);
        connect(tool.first, &VelaRunoDocToolButton::lineSize, this, &VelaRunoDocControls::lineSize);
        connect(tool.first, &VelaRunoDocToolButton::paintColorSize, this, &VelaRunoDocControls::paintColorSize);
    }
    // The eraser sits in the group under id 8; its mode is sent by its click handler as
    // INPUT_ERASER, not taken from this id.
    toolGroup->addButton(ui->eraseButton, 8);
    ui->penBtn->setChecked(true);

    // Before any document the box shows "0/0", sized with 12 pixels of padding, and its validator
    // accepts only 0.
    const QString empty = QStringLiteral("0/0");
    ui->pageNumEdit->setFixedHeight(22);
    setPageBoxWidth(empty, 12);
    ui->pageNumEdit->setText(empty);
    ui->pageNumEdit->setValidator(new QIntValidator(0, 0, ui->pageNumEdit));

    connectControls();
}

VelaRunoDocControls::~VelaRunoDocControls()
{
    delete ui;
}

void VelaRunoDocControls::connectControls()
{
    // Window context, so the keys act while any widget of this window has focus, not only the tool
    // bar.
    const auto shortcut = [this](QKeySequence::StandardKey key, const auto &handler) {
        auto *keys = new QShortcut(QKeySequence(key), this);
        keys->setContext(Qt::WindowShortcut);
        connect(keys, &QShortcut::activated, this, handler);
    };

    connect(ui->eraseButton, &QPushButton::clicked, this, [this] { emit paintInputModel(INPUT_ERASER); });
    connect(ui->undoBtn, &QPushButton::clicked, this, &VelaRunoDocControls::sigCancelLast);
    shortcut(QKeySequence::Undo, [this] { emit sigCancelLast(); });
    connect(ui->redoBtn, &QPushButton::clicked, this, &VelaRunoDocControls::sigRedoLast);
    shortcut(QKeySequence::Redo, [this] { emit sigRedoLast(); });
    connect(ui->clearBtn, &QPushButton::clicked, this, &VelaRunoDocControls::sigClean);
    connect(ui->zoomInBtn, &QPushButton::clicked, this, [this] { emit signalZoomCommand(ZOOM_IN); });
    shortcut(QKeySequence::ZoomIn, [this] { emit signalZoomCommand(ZOOM_IN); });
    connect(ui->zoomOutBtn, &QPushButton::clicked, this, [this] { emit signalZoomCommand(ZOOM_OUT); });
    shortcut(QKeySequence::ZoomOut, [this] { emit signalZoomCommand(ZOOM_OUT); });
    connect(ui->resetBtn, &QPushButton::clicked, this, [this] { emit signalZoomCommand(ZOOM_FIT); });
    // Up and left click the previous-page button, down and right the next-page button, so keys and
    // clicks give the same signals.
    shortcut(QKeySequence::MoveToPreviousLine, [this] { ui->leftShiftBtn->click(); });
    shortcut(QKeySequence::MoveToPreviousChar, [this] { ui->leftShiftBtn->click(); });
    shortcut(QKeySequence::MoveToNextLine, [this] { ui->rightShiftBtn->click(); });
    shortcut(QKeySequence::MoveToNextChar, [this] { ui->rightShiftBtn->click(); });
    connect(ui->leftShiftBtn, &QPushButton::clicked, this, &VelaRunoDocControls::signalPageLeft);
    connect(ui->rightShiftBtn, &QPushButton::clicked, this, &VelaRunoDocControls::signalPageRight);
    connect(ui->pageNumEdit, &QLineEdit::returnPressed, this, &VelaRunoDocControls::jumpToTypedPage);
    ui->pageNumEdit->installEventFilter(this);
    GEosSubscribe("setZoomWidgetVisible", this, SLOT(slotSetZoomWidgetVisible(QVariantList)));
    GEosSubscribe("showPenControlWidget", this, SLOT(showPenControlWidget(QVariantList)));
}

void VelaRunoDocControls::setPageBoxWidth(const QString &text, int extra)
{
    // The box fits its text: the text's advance in the box's own font plus the given padding.
    ui->pageNumEdit->setFixedWidth(ui->pageNumEdit->fontMetrics().horizontalAdvance(text) + extra);
}

void VelaRunoDocControls::pageNumberLabelShow(QString text)
{
    ui->pageNumEdit->clearFocus();
    // Only text of exactly two parts updates the numbers: "3/10" stores page 3 of 10 and lets the
    // box accept 1 to 10, while "0/0" gives a range of 0 to 0 through qMin. Other text is shown
    // without touching the numbers.
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() == 2) {
        currentPage = parts.at(0).toInt();
        totalPages = parts.at(1).toInt();
        const QValidator *previous = ui->pageNumEdit->validator();
        ui->pageNumEdit->setValidator(new QIntValidator(qMin(1, totalPages), totalPages, ui->pageNumEdit));
        // The old validator is deleted only after the box holds the new one.
        delete previous;
    }
    ui->pageNumEdit->setText(text);
    // Eight pixels of padding here against twelve for the empty box.
    setPageBoxWidth(text, 8);
}

void VelaRunoDocControls::jumpToTypedPage()
{
    const int page = ui->pageNumEdit->text().toInt();
    // Numbers outside 0 to the total are dropped without a signal.
    if (page >= 0 && page <= totalPages)
        emit sigJumpToPage(page);
    // Clearing focus triggers the focus-out step, which puts "current/total" back.
    ui->pageNumEdit->clearFocus();
}

bool VelaRunoDocControls::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->pageNumEdit)
        return QWidget::eventFilter(watched, event);
    // On entry the numbers are stored from the shown text and the box keeps just the current
    // number for typing.
    if (event->type() == QEvent::FocusIn) {
        const QStringList parts = ui->pageNumEdit->text().split(QLatin1Char('/'));
        if (parts.size() == 2) {
            currentPage = parts.at(0).toInt();
            totalPages = parts.at(1).toInt();
        }
        ui->pageNumEdit->setText(parts.first());
        // Selecting is deferred by a timer until after the focus event has been handled.
        QTimer::singleShot(1, ui->pageNumEdit, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut) {
        // Rebuilt from the stored numbers, so a typed number that was not sent is dropped.
        ui->pageNumEdit->setText(QStringLiteral("%1/%2").arg(currentPage).arg(totalPages));
    }
    // Never consumes the event, so the box still handles its own focus change.
    return false;
}

void VelaRunoDocControls::slotSetZoomWidgetVisible(QVariantList args)
{
    if (args.isEmpty())
        return;
    // The first argument's bool shows or hides the zoom frame and its separator.
    const bool visible = args.first().toBool();
    ui->line_2->setVisible(visible);
    ui->zoomFrame->setVisible(visible);
    // The active tool's settings are sent again, or INPUT_ERASER when the eraser is checked, so
    // the receiving surface takes up the current tool.
    if (auto *tool = qobject_cast<VelaRunoDocToolButton *>(toolGroup->checkedButton()))
        tool->emitCurrentSettings();
    else if (ui->eraseButton->isChecked())
        emit paintInputModel(INPUT_ERASER);
}

void VelaRunoDocControls::showPenControlWidget(QVariantList args)
{
    // Only in host mode does the message change the pen controls' visibility.
    if (CRoomInfo::instance()->openHostMode() && !args.isEmpty())
        ui->plotToolWidget->setVisible(args.first().toBool());
}

void VelaRunoDocControls::paintEvent(QPaintEvent *event)
{
    // Drawing PE_Widget lets a style sheet background show on this plain QWidget subclass.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void VelaRunoDocControls::mouseDoubleClickEvent(QMouseEvent *)
{
    // A double click on the bar asks to hide or show the bottom widget.
    emit sigHideOrShowBottomWidget();
}
