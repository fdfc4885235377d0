/*
 * Fills a grid of 22×22 labels, five per row, with the pictures of an emoticon folder. A click on
 * a label becomes expressionChoice, carrying the file name before its first dot. setExpressionDir
 * must be called to fill the grid, and each call adds labels without removing earlier ones. The
 * widget hides itself when it loses focus.
 */
#include "CExpression.h"

#include "ui_CExpression.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>

namespace {
const int kColumns = 5;
const char *const kFileProperty = "expressionFile";
} // namespace

CExpression::CExpression(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoExpression)
{
    ui->setupUi(this);
}

CExpression::~CExpression()
{
    delete ui;
}

void CExpression::setExpressionDir(const QString &folder)
{
    m_folder = folder;
    loadExpressions();
}

void CExpression::loadExpressions()
{
    int index = 0;
    // The listing includes "." and ".."; both have an empty suffix after the last dot and are
    // skipped, as are GIFs. For example, the seventh kept file (index 6) lands at row 1, column 1.
    for (const QString &name : QDir(m_folder).entryList()) {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
        if (suffix.isEmpty() || suffix == QLatin1String("gif"))
            continue;
        const QString path = m_folder + QLatin1Char('/') + name;
        auto *label = new QLabel(this);
        label->setFixedSize(22, 22);
        label->setStyleSheet(QStringLiteral("QLabel{border-image:url(%1);border-radius:0px;border:0px;} "
                                            "QLabel:hover{border:1px solid blue}")
                                 .arg(path));
        label->setProperty(kFileProperty, name);
        ui->gridLayout->addWidget(label, index / kColumns, index % kColumns);
        ++index;
    }
    ui->gridLayout->setContentsMargins(8, 8, 8, 8);
    ui->gridLayout->setSpacing(5);
}

void CExpression::mousePressEvent(QMouseEvent *event)
{
    // Only labels made by loadExpressions carry the file property, so a click on any other child
    // emits nothing.
    if (auto *label = qobject_cast<QLabel *>(childAt(event->pos()))) {
        const QString name = label->property(kFileProperty).toString();
        if (!name.isEmpty())
            emit expressionChoice(name.section(QLatin1Char('.'), 0, 0));
    }
    QWidget::mousePressEvent(event);
}

void CExpression::focusOutEvent(QFocusEvent *event)
{
    hide();
    QWidget::focusOutEvent(event);
}
