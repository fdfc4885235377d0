/*
 * Draws one play-list row from the state that setData and setState store, plus the hover flag set
 * by the enter and leave events. updateView recomputes the background, the name colour, the error
 * hint and which buttons show from all of that state each time it runs. Clicks and double clicks
 * only emit signals carrying the stored path, except the play button, which also marks the row
 * Current itself.
 */
#include "mediaPlayWidget.h"

#include "PlainToolTip.h"
#include "ui_mediaPlayWidget.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>

namespace {

const int kNameWidth = 200;

// Builds the style for the name label, with the colour filled in at %1.
QString nameStyle(const QString &color)
{
    return QStringLiteral("QLabel#label{background:transparent;font-family:微软雅黑;font-size:12px;color:%1;"
                          "line-height:12px;text-align:justify;}")
        .arg(color);
}

} // namespace

mediaPlayWidget::mediaPlayWidget(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::mediaPlayWidget>())
{
    ui->setupUi(this);
    // Polished under the form's sheet now: a widget first polished after its
    // sheet was replaced keeps painting the form's transparent background.
    ensurePolished();
    // Every row is 340 by 28 pixels.
    setFixedSize(340, 28);
}

mediaPlayWidget::~mediaPlayWidget() = default;

void mediaPlayWidget::setData(const QString &filePath, int rowIndex, int rowState, bool withoutPictureSetting)
{
    path = filePath;
    index = rowIndex;
    state = rowState;
    noPictureSetting = withoutPictureSetting;
    // The name is what follows the last '/': "D:/video/clip.mp4" gives "clip.mp4", and a path with
    // no '/' is kept whole.
    const QString name = path.section(QLatin1Char('/'), -1, -1);
    ui->label->setToolTip(plainToolTip(name));
    // The tooltip keeps the full name, while the label text is cut with an ellipsis to 200 pixels,
    // measured with the row's font.
    ui->label->setText(QFontMetrics(font()).elidedText(name, Qt::ElideRight, kNameWidth));
    updateView();
}

void mediaPlayWidget::setState(int rowState)
{
    state = rowState;
    updateView();
}

QString mediaPlayWidget::filePath() const
{
    return path;
}

void mediaPlayWidget::updateView()
{
    // A Current row gets the highlight; other rows alternate by index parity, so index 3 is white
    // and index 4 light grey, and the unset index -1 counts as odd.
    if (state == Current)
        setStyleSheet(QStringLiteral("QWidget{ background:#eef9fd; }"));
    else if (index % 2 != 0)
        setStyleSheet(QStringLiteral("QWidget{ background:#ffffff; }"));
    else
        setStyleSheet(QStringLiteral("QWidget{ background:#f9f9f9; }"));

    switch (state) {
    case Missing:
        ui->label->setStyleSheet(nameStyle(QStringLiteral("#999999")));
        ui->fileInvalidLabel->setText(QObject::tr("file not exists"));
        break;
    case Invalid:
        ui->label->setStyleSheet(nameStyle(QStringLiteral("#999999")));
        ui->fileInvalidLabel->setText(QObject::tr("invalid file"));
        break;
    case Current:
        ui->label->setStyleSheet(nameStyle(QStringLiteral("#1c7fd3")));
        ui->fileInvalidLabel->clear();
        break;
    // Covers Normal and any unlisted state value.
    default:
        ui->label->setStyleSheet(nameStyle(QStringLiteral("#333333")));
        ui->fileInvalidLabel->clear();
        break;
    }
    ui->fileInvalidLabel->setVisible(state == Missing || state == Invalid);

    // Missing and Invalid rows show no buttons even when hovered. The play button is hidden on the
    // Current row, and the picture button also needs noPictureSetting to be false.
    const bool playable = state == Normal || state == Current;
    ui->toolButton_play->setVisible(hovered && state == Normal);
    ui->toolButton_delete->setVisible(hovered && playable);
    ui->toolButton_picture_setting->setVisible(hovered && playable && !noPictureSetting);
}

void mediaPlayWidget::enterEvent(QEvent *event)
{
    hovered = true;
    updateView();
    QWidget::enterEvent(event);
}

void mediaPlayWidget::leaveEvent(QEvent *event)
{
    hovered = false;
    updateView();
    QWidget::leaveEvent(event);
}

void mediaPlayWidget::paintEvent(QPaintEvent *event)
{
    // Lets the row's style-sheet background be painted.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void mediaPlayWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    // Emitted whatever the state, and without marking the row Current.
    emit sigStartPlay(path);
}

void mediaPlayWidget::on_toolButton_play_clicked()
{
    state = Current;
    updateView();
    emit sigStartPlay(path);
}

void mediaPlayWidget::on_toolButton_delete_clicked()
{
    emit sigDeleteFile(path);
}

void mediaPlayWidget::on_toolButton_picture_setting_clicked()
{
    emit sigPictureSettingClicked();
}
