/*
 * Builds the program's modal message box on KivDialog and offers static helpers that create,
 * configure, run and delete one box per call. Each helper makes a heap box, adopts the caller's
 * parent, sets the text and type, then hands the box to run(). run() executes it modally and
 * deletes it if it still exists. Ok and Cancle end the loop through done(), while the title bar's
 * close button only hides the box. An installed answer function, shared by all boxes, presses a
 * button from inside exec().
 */
#include "KivMessageBox.h"

#include "KivTitleWidget.h"
#include "TextSplitting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
KivMessageBox::AnswerFunction &answerFunction()
{
    static KivMessageBox::AnswerFunction answer;
    return answer;
}

const int kLineWidth = 268;
const int kLineHeight = 24;
}

void KivMessageBox::setAnswerFunction(AnswerFunction answer)
{
    answerFunction() = std::move(answer);
}

KivMessageBox::KivMessageBox(QWidget *parent)
    : KivDialog(parent != nullptr, nullptr)
{
    setWindowFlags(windowFlags() | Qt::Tool);
    // 310 by 160 is the base size: setMultiLineText grows it, and some helpers replace it with 302
    // by 222.
    setFixedSize(310, 160);
    setTitle(QObject::tr("Prompt"));

    auto *body = new QWidget(this);
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_detailLabel = new QLabel(this);
    m_detailLabel->setObjectName(QStringLiteral("detailLabel"));
    auto *textArea = new QWidget(this);
    // Texts often come from the server or from other users: never markup.
    for (QLabel *label : {m_textLabel, m_detailLabel}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
    }
    m_textLabel->setStyleSheet(QStringLiteral("QLabel{color: #333333; font-size:12px}"));
    m_detailLabel->setStyleSheet(QStringLiteral("QLabel{color: #666666; font-size:12px}"));

    // No margins of the style's own: a line of the multi-line text is 270
    // pixels wide and must fit the 310-pixel box beside the row's margins.
    auto *textAreaLayout = new QVBoxLayout(textArea);
    textAreaLayout->setContentsMargins(0, 0, 0, 0);
    textAreaLayout->addStretch();
    textAreaLayout->addWidget(m_textLabel, 0, Qt::AlignCenter);
    textAreaLayout->addWidget(m_detailLabel, 0, Qt::AlignCenter);
    textAreaLayout->addStretch();
    textAreaLayout->setSpacing(14);
    m_detailLabel->hide();

    m_cancelButton = new QPushButton(QObject::tr("Cancle"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_okButton = new QPushButton(QObject::tr("Ok"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    for (QPushButton *button : {m_cancelButton, m_okButton}) {
        button->setFixedSize(62, 22);
        button->setStyleSheet(
            QStringLiteral("QPushButton{background:#f4f5f5;}QPushButton:hover{background:#d7ebfd;}"));
    }

    auto *textRow = new QHBoxLayout;
    textRow->addWidget(textArea);
    textRow->setContentsMargins(3, 0, 6, 0);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_okButton);
    buttonRow->addWidget(m_cancelButton);
    buttonRow->addStretch();
    buttonRow->setContentsMargins(0, 0, 0, 8);
    buttonRow->setSpacing(15);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(6);
    bodyLayout->addLayout(textRow);
    bodyLayout->addLayout(buttonRow);
    setContentWidget(body);

    setObjectName(QStringLiteral("KivMessageBox"));
    setStyleSheet(QStringLiteral("QWidget#KivMessageBox{background:#ffffff;\t\t\t\t\t\t\t\tborder-radius:4px;}"));

    connect(m_okButton, &QPushButton::clicked, this, &KivMessageBox::onOkclicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &KivMessageBox::onCancelclicked);
}

void KivMessageBox::setText(const QString &text)
{
    // Resets the font to 14 pixels on each call, so a different size, as notice() sets, has to be
    // applied after the text.
    setTextPixelSize(14);
    m_textLabel->setText(text);
}

void KivMessageBox::setMultiLineText(const QString &text)
{
    // Widths are measured with the label's font as it stands. Only the single-line path then
    // switches it to 14 pixels through setText.
    const QFont font = m_textLabel->font();
    // A line break of the text starts a new line: one line label holds one
    // line of text.
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n')))
        lines += splitTextByWidth(paragraph, font, kLineWidth);
    // Text that yields at most one line takes the plain single-line path.
    if (lines.size() <= 1) {
        setText(text);
        return;
    }

    auto *linesLayout = new QVBoxLayout;
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->setSpacing(4);
    for (const QString &line : lines) {
        auto *lineLabel = new QLabel(line);
        lineLabel->setTextFormat(Qt::PlainText);
        lineLabel->setFixedHeight(20);
        lineLabel->setFixedWidth(kLineWidth + 2);
        lineLabel->setFont(font);
        linesLayout->addWidget(lineLabel);
    }
    // The main label keeps no text of its own: the lines are child labels laid out inside it.
    m_textLabel->setLayout(linesLayout);
    m_textLabel->setFixedWidth(kLineWidth + 2);
    // Each line takes 24 pixels: a 20-pixel label plus the 4-pixel spacing.
    m_textLabel->setFixedHeight(lines.size() * kLineHeight);
    // The base height holds two lines, and only the lines beyond them grow the box. With 5 lines,
    // 160 becomes 160 + 120 - 48 = 232.
    if (lines.size() > 2)
        setFixedHeight(height() + lines.size() * kLineHeight - 2 * kLineHeight);
}

void KivMessageBox::setTextPixelSize(int pixels)
{
    // A default QFont with only the pixel size set, so the family and other attributes come from
    // the application default, not from the label.
    QFont font;
    font.setPixelSize(pixels);
    m_textLabel->setFont(font);
}

void KivMessageBox::setDetailText(const QString &text)
{
    m_textLabel->setStyleSheet(QStringLiteral("QLabel{color: #333333; font-size:14px}"));
    m_detailLabel->setStyleSheet(QStringLiteral("QLabel{color: #666666; font-size:12px}"));
    m_detailLabel->setText(text);
    m_detailLabel->setVisible(true);
}

void KivMessageBox::setMessageType(int type)
{
    // Only Question shows the Cancle button. An unknown type leaves its visibility as it was.
    switch (type) {
    case Question:
        m_cancelButton->setVisible(true);
        break;
    case Information:
    case Warning:
    case Critical:
    case Hint:
    case Notice:
        m_cancelButton->setVisible(false);
        break;
    default:
        break;
    }
}

void KivMessageBox::setOkButtonText(const QString &text)
{
    m_okButton->setText(text);
}

void KivMessageBox::setCancelButtonText(const QString &text)
{
    m_cancelButton->setText(text);
}

void KivMessageBox::setTitle(const QString &title)
{
    KivDialog::setTitle(title);
}

int KivMessageBox::exec()
{
    if (AnswerFunction answer = answerFunction()) {
        // Runs once exec()'s event loop is going. The answer is copied into the lambda, so
        // replacing the answer function meanwhile does not affect this box.
        QTimer::singleShot(0, this, [this, answer] { press(answer(*this)); });
    }
    return KivDialog::exec();
}

void KivMessageBox::press(int button)
{
    // Cancel is pressed only if the box shows that button. Otherwise, and for any other value, the
    // title close button closes the box and exec() returns 0.
    if (button == Ok)
        m_okButton->click();
    else if (button == Cancel && !m_cancelButton->isHidden())
        m_cancelButton->click();
    else
        titleWidget()->button(2)->click();
}

void KivMessageBox::onOkclicked()
{
    // done() sets the result, hides the box and ends exec()'s loop; the close signal follows for
    // listeners.
    done(Ok);
    emit close();
}

void KivMessageBox::onCancelclicked()
{
    done(Cancel);
    emit close();
}

void KivMessageBox::closeEvent(QCloseEvent *)
{
    // Accepted as it comes, so the window hides; only the buttons emit close().
}

void KivMessageBox::showEvent(QShowEvent *event)
{
    KivDialog::showEvent(event);
    // The timer is tied to the box, so it does not fire once the box is deleted.
    QTimer::singleShot(500, this, &QWidget::raise);
}

void KivMessageBox::adoptParent(QWidget *parent, bool asTool)
{
    if (!parent)
        return;
    if (asTool) {
        // setParent(parent) alone makes the box a child widget. Adding Qt::Tool afterwards makes
        // it a window again, owned by the parent.
        setParent(parent);
        setWindowFlags(windowFlags() | Qt::Tool);
        return;
    }
    // A plain reparenting would turn the box into a child drawn inside the
    // parent, out of reach of modality; it stays a dialog window instead.
    setParent(parent, (windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
}

KivMessageBox *KivMessageBox::create(const QString &text, QWidget *parent, int type, bool asTool)
{
    // The caller owns the box; run() deletes it.
    auto *box = new KivMessageBox(parent);
    box->adoptParent(parent, asTool);
    box->setText(text);
    box->setMessageType(type);
    return box;
}

int KivMessageBox::run(KivMessageBox *box)
{
    // The parent may go away during the modal loop and take the box with it.
    QPointer<KivMessageBox> guard(box);
    // If the parent deleted the box during the loop, the guard is null and the delete does
    // nothing.
    const int result = box->exec();
    delete guard.data();
    return result;
}

int KivMessageBox::information(const QString &text, QWidget *parent, bool multiLine)
{
    auto *box = new KivMessageBox(parent);
    box->adoptParent(parent);
    if (multiLine)
        box->setMultiLineText(text);
    else
        box->setText(text);
    // The flags are widened after adoptParent, so the box stays a tool window above the others.
    box->setWindowFlags(box->windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    box->setMessageType(Information);
    run(box);
    // Always 0, whichever way the box was closed.
    return 0;
}

int KivMessageBox::question(const QString &text, QWidget *parent, const QString &title, bool onTop,
                            bool multiLine)
{
    auto *box = new KivMessageBox(parent);
    if (!title.isEmpty())
        box->setTitle(title);
    box->adoptParent(parent);
    if (onTop)
        box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    if (multiLine)
        box->setMultiLineText(text);
    else
        box->setText(text);
    box->setMessageType(Question);
    return run(box);
}

int KivMessageBox::questionWithButtons(const QString &text, const QString &okText, const QString &cancelText,
                                       QWidget *parent, const QString &title, bool onTop)
{
    auto *box = new KivMessageBox(parent);
    if (!title.isEmpty())
        box->setTitle(title);
    box->adoptParent(parent);
    if (onTop)
        box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    box->setText(text);
    box->setMessageType(Question);
    box->setOkButtonText(okText);
    box->setCancelButtonText(cancelText);
    return run(box);
}

int KivMessageBox::questionWithDetail(const QString &text, const QString &detailText, QWidget *parent)
{
    KivMessageBox *box = create(text, parent, Question);
    // Replaces the default 310 by 160 size before the detail line is shown.
    box->setFixedSize(302, 222);
    box->setDetailText(detailText);
    return run(box);
}

int KivMessageBox::notice(const QString &text, QWidget *parent)
{
    KivMessageBox *box = create(text, parent, Notice);
    box->setFixedSize(302, 222);
    // create() already set 14 pixels through setText; the notice text drops to 12 after it.
    box->setTextPixelSize(12);
    return run(box);
}

int KivMessageBox::warning(const QString &text, QWidget *parent)
{
    return run(create(text, parent, Warning));
}

int KivMessageBox::critical(const QString &text, QWidget *parent)
{
    // asTool false: the box stays a Qt::Dialog window of the parent instead of a tool window.
    return run(create(text, parent, Critical, false));
}
