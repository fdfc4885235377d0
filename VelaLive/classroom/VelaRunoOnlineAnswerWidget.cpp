#include "VelaRunoOnlineAnswerWidget.h"

#include "CRoomInfo.h"
#include "TextSplitting.h"
#include "ui_VelaRunoOnlineAnswerWidget.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOption>

namespace {
const int kLineHeight = 20;

// The look of every answer line.
const QString &lineStyle()
{
    static const QString style = QStringLiteral("QLabel{font-size:12px;font-family:\"微软雅黑\";color:#333333;}");
    return style;
}
} // namespace

VelaRunoOnlineAnswerWidget::VelaRunoOnlineAnswerWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VelaRunoOnlineAnswerWidget)
{
    ui->setupUi(this);
    // Widths are measured in the fonts the style sheets give.
    ensurePolished();
}

VelaRunoOnlineAnswerWidget::~VelaRunoOnlineAnswerWidget()
{
    delete ui;
}

void VelaRunoOnlineAnswerWidget::setAnswer(const QString &, const QString &userId, const QString &userName,
                                           const QString &content, int isPrivate)
{
    const QString leadIn = isPrivate != 0 ? tr("(Private) ") + userName + tr(" answer: ") : userName + tr(" answer ");
    ui->roleReplayLabel->setTextFormat(Qt::PlainText);
    // The label is exactly as wide as its text: no automatic indent.
    ui->roleReplayLabel->setIndent(0);
    // The presenter's own answers in blue, anybody else's in green.
    const bool own = userId == CRoomInfo::instance()->viewerId();
    ui->roleReplayLabel->setStyleSheet(
        own ? QStringLiteral("font-family:HiraginoSansGB-W3;font-size:12px;color:#0F97E5; margin-left: 2px;")
            : QStringLiteral("font-family:HiraginoSansGB-W3;font-size:12px;color:#03990B; margin-left: 2px;"));
    ui->roleReplayLabel->setText(leadIn);
    // Measured in the font and with the margin the style sheet gives, so that
    // the lead-in's closing blank stays between it and the answer.
    ui->roleReplayLabel->ensurePolished();
    m_leadInWidth = ui->roleReplayLabel->sizeHint().width();
    ui->roleReplayLabel->setFixedWidth(m_leadInWidth);
    ui->roleReplayLabel->setFixedHeight(kLineHeight);

    m_text = content;
    m_text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    ui->firstLine->setTextFormat(Qt::PlainText);
    ui->firstLine->setFixedHeight(kLineHeight);
    ui->firstLine->setStyleSheet(lineStyle());
    // The lines take the width they are given; they are split again to fit it.
    ui->firstLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layOutLines();
}

void VelaRunoOnlineAnswerWidget::layOutLines()
{
    QString text = m_text;
    const QStringList lines = splitAnswerText(text, ui->roleReplayLabel->font(), m_lineWidth - m_leadInWidth, m_lineWidth);
    ui->firstLine->setText(lines.first());
    qDeleteAll(m_moreLines);
    m_moreLines.clear();
    for (int i = 1; i < lines.size(); ++i) {
        auto *line = new QLabel(this);
        line->setStyleSheet(lineStyle());
        line->setTextFormat(Qt::PlainText);
        line->setText(lines.at(i));
        line->setFixedHeight(kLineHeight);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // The spacer stays last.
        ui->answerContentLayout->removeItem(ui->verticalSpacer);
        ui->answerContentLayout->addWidget(line);
        ui->answerContentLayout->addItem(ui->verticalSpacer);
        m_moreLines.append(line);
    }
    setFixedHeight(kLineHeight * lines.size() + 7);
}

void VelaRunoOnlineAnswerWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QMargins margins = ui->answerContentLayout->contentsMargins();
    const int lineWidth = event->size().width() - margins.left() - margins.right();
    if (m_text.isEmpty() || lineWidth <= 0 || lineWidth == m_lineWidth)
        return;
    m_lineWidth = lineWidth;
    layOutLines();
}

void VelaRunoOnlineAnswerWidget::setIndex(int index)
{
    m_index = index;
}

QStringList VelaRunoOnlineAnswerWidget::splitAnswerText(QString &text, const QFont &font, int firstWidth,
                                                        int otherWidth)
{
    const QStringList lines = splitTextAtWords(text, font, firstWidth, otherWidth);
    text.clear();
    return lines;
}

void VelaRunoOnlineAnswerWidget::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_index > 0) {
        painter.setPen(QPen(QColor(QStringLiteral("#cdeaff")), 1, Qt::DashLine));
        painter.setBrush(Qt::transparent);
        painter.drawLine(5, 0, width() - 5, 0);
    }
}
