/*
 * Builds one fixed-size row of the questionnaire list. The row copies the questionnaire's state,
 * title and local id once, at construction, so later changes to the questionnaire do not reach an
 * existing row. Each button emits a signal carrying the local id, and the list acts on it. The
 * list toggles publishing with setPublishEnabled and locks the row with setBusy while a request
 * runs. The publish button is enabled only when both of these allow it.
 */
#include "CQSOneTitleItem.h"

#include "CQSMainWidget.h"
#include "QSDisplayText.h"
#include "ui_CQSOneTitleItem.h"

namespace {
const int kRowWidth = 600;
const int kRowHeight = 36;
const int kTitleWidth = 285;
}

CQSOneTitleItem::CQSOneTitleItem(QSharedPointer<QS::Questionnaire> questionnaire, bool plainRow, QWidget *parent)
    : QFrame(parent)
    , m_state(questionnaire->state())
    , m_plainRow(plainRow)
    , m_title(questionnaire->title())
    , m_localId(questionnaire->localId())
    , m_ui(new Ui::titleItem)
{
    m_ui->setupUi(this);
    initConnections();
    resize(kRowWidth, kRowHeight);
    setMinimumSize(kRowWidth, kRowHeight);
    setMaximumSize(kRowWidth, kRowHeight);
    layoutTitle();
    if (!m_plainRow)
        setStyleSheet(QStringLiteral("QFrame{background-color: #e6f5fa;}"));
    showButtonsForState();
}

CQSOneTitleItem::~CQSOneTitleItem()
{
    delete m_ui;
}

void CQSOneTitleItem::initConnections()
{
    connect(m_ui->deleteBtn, &QPushButton::clicked, this, [this] { emit sigDeleteCurQuestionnaire(m_localId); });
    connect(m_ui->abortedBtn, &QPushButton::clicked, this, [this] { emit sigAbortedCurQuestionnaire(m_localId); });
    connect(m_ui->editBtn, &QPushButton::clicked, this, [this] { emit sigEditCurQuestionnaire(m_localId); });
    connect(m_ui->previewBtn, &QPushButton::clicked, this, [this] { emit sigPreviewCurQuestionnaire(m_localId); });
    connect(m_ui->staticsBtn, &QPushButton::clicked, this, [this] { emit sigStaticsCurQuestionnaire(m_localId); });
    connect(m_ui->publishBtn, &QPushButton::clicked, this,
            [this] { emit sigPublishedCurQuestionnaire(m_localId); });
}

void CQSOneTitleItem::layoutTitle()
{
    // This 12 px font measures the title in splitTextByWidth against the 285 px title column.
    QFont font(tr("微软雅黑"));
    font.setPixelSize(12);
    const QStringList lines = CQSMainWidget::splitTextByWidth(m_title, font, kTitleWidth);
    m_ui->titleLabel->setText(firstLineShown(lines));
    // The tooltip is shown only when the title needs more than one piece to fit the column; a
    // title that fits gets none.
    m_ui->titleLabel->setToolTip(lines.size() > 1 ? linesToolTip(lines) : QString());
}

void CQSOneTitleItem::showButtonsForState()
{
    // A created questionnaire shows publish, edit, delete and preview. A published one shows stop
    // and statistics. A stopped one shows statistics only.
    const bool created = m_state == QS::Created;
    for (QPushButton *button : {m_ui->publishBtn, m_ui->editBtn, m_ui->deleteBtn, m_ui->previewBtn})
        button->setVisible(created);
    m_ui->abortedBtn->setVisible(m_state == QS::Published);
    m_ui->staticsBtn->setVisible(m_state == QS::Published || m_state == QS::Stopped);
}

void CQSOneTitleItem::setPublishEnabled(bool enabled)
{
    m_publishEnabled = enabled;
    updatePublishButton();
}

void CQSOneTitleItem::setBusy(bool busy)
{
    m_busy = busy;
    // A busy row locks edit, delete and stop, but preview and statistics stay usable.
    for (QPushButton *button : {m_ui->editBtn, m_ui->deleteBtn, m_ui->abortedBtn})
        button->setEnabled(!busy);
    updatePublishButton();
}

void CQSOneTitleItem::updatePublishButton()
{
    m_ui->publishBtn->setEnabled(m_publishEnabled && !m_busy);
}

const QString &CQSOneTitleItem::localId() const
{
    return m_localId;
}
