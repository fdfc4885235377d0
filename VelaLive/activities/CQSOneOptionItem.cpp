/*
 * Builds one option row of a question block, either empty or from a stored option. The row shows a
 * radio button or a check box according to the type, and records whether the presenter changed it.
 * The block calls checkInput before saving and then toOption to read the row back. m_modified is
 * set by typing in the field or clicking the mark, and nothing here clears it. A single-choice row
 * (type 0) joins the block's exclusive button group, so only one mark of the block stays checked.
 */
#include "CQSOneOptionItem.h"

#include "CQSOneQuestionItem.h"
#include "QSEditorFields.h"
#include "ui_CQSOneOptionItem.h"

#include <QButtonGroup>
#include <QTimer>

namespace {
const int kTextLimit = QSLimits::kTextLength;
const int kFieldWidth = 331;
const int kTipDelayMs = 20;
}

// The option is null, so initData returns at once and the row starts with an empty text and no
// mark.
CQSOneOptionItem::CQSOneOptionItem(int index, int type, QWidget *parent)
    : CQSOneOptionItem(index, nullptr, type, parent)
{
}

CQSOneOptionItem::CQSOneOptionItem(int index, QSharedPointer<QS::Option> option, int type, QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::Form)
    , m_type(type)
    , m_block(qobject_cast<CQSOneQuestionItem *>(parent))
    , m_index(index)
{
    // setupUi must run first, because every step after it reads or changes the widgets in m_ui.
    m_ui->setupUi(this);
    initData(option);
    initUi();
    initConnect();
}

CQSOneOptionItem::~CQSOneOptionItem()
{
    delete m_ui;
}

void CQSOneOptionItem::initData(const QSharedPointer<QS::Option> &option)
{
    if (!option)
        return;
    m_ui->lineEdit->setText(option->content());
    // Marked before the radio button joins the block's group: with several
    // stored marks the exclusive group decides which one stays.
    setChecked(option->isCorrect());
}

void CQSOneOptionItem::initUi()
{
    // A row with a negative index keeps an empty label 12 px wide.
    m_ui->label->setFixedWidth(12);
    if (m_type == 0) {
        m_ui->radioButton->show();
        m_ui->checkBox->hide();
        if (m_block && m_block->buttonGroup())
            m_block->buttonGroup()->addButton(m_ui->radioButton);
    } else {
        m_ui->radioButton->hide();
        m_ui->checkBox->show();
    }
    if (m_index >= 0) {
        // The index counts from 'A'. For example, index 2 gives 'C' followed by a full-width
        // colon, and the label is widened to 21 px to fit it.
        m_ui->label->setText(QChar(QLatin1Char('A').unicode() + m_index) + QStringLiteral("："));
        m_ui->label->setFixedWidth(21);
    }
}

void CQSOneOptionItem::initConnect()
{
    connect(m_ui->lineEdit, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited fires only for the presenter's typing, so the setText that cuts the text back
        // to kTextLimit does not trigger this handler again.
        if (text.size() > kTextLimit)
            m_ui->lineEdit->setText(cutText(text, kTextLimit));
        m_modified = true;
        // Any edit takes away the bad-field look that checkInput put on the field.
        m_ui->lineEdit->setStyleSheet(normalFieldStyle(kFieldWidth));
    });
    connect(m_ui->radioButton, &QRadioButton::clicked, this, [this] { m_modified = true; });
    connect(m_ui->checkBox, &QCheckBox::clicked, this, [this] { m_modified = true; });
}

bool CQSOneOptionItem::checkInput()
{
    const QString text = m_ui->lineEdit->text();
    if (!text.isEmpty() && !isBlankText(text))
        return true;

    markBadField(m_ui->lineEdit, this, kFieldWidth);
    // The tip is shown by a timer rather than at once.
    QTimer::singleShot(kTipDelayMs, this, &CQSOneOptionItem::delayShowTips);
    return false;
}

void CQSOneOptionItem::delayShowTips()
{
    showFieldTip(m_ui->lineEdit, tr("选项内容不能为空"), tr("选项内容不能全为空白字符"));
}

QSharedPointer<QS::Option> CQSOneOptionItem::toOption() const
{
    QSharedPointer<QS::Option> option = QS::createOption();
    option->setContent(m_ui->lineEdit->text());
    option->setCorrect(isChecked());
    return option;
}

void CQSOneOptionItem::resetLineEditBorder()
{
    m_ui->lineEdit->setStyleSheet(normalFieldStyle(kFieldWidth));
}

bool CQSOneOptionItem::isModified() const
{
    return m_modified;
}

bool CQSOneOptionItem::isChecked() const
{
    // Any type other than 0 or 1 reads as unmarked.
    if (m_type == 0)
        return m_ui->radioButton->isChecked();
    if (m_type == 1)
        return m_ui->checkBox->isChecked();
    return false;
}

void CQSOneOptionItem::setChecked(bool checked)
{
    if (m_type == 0)
        m_ui->radioButton->setChecked(checked);
    else
        m_ui->checkBox->setChecked(checked);
}

void CQSOneOptionItem::clearEditFocus()
{
    m_ui->lineEdit->clearFocus();
}
