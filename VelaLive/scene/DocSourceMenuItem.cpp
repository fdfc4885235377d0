/*
 * One row of the side-source menu. setUp builds a radio button labelled with the kind's name and
 * joins it to the caller's exclusive group, plus a small settings button that sits outside the
 * layout. A radio click reports the row's kind and label through sourceSelected, and a settings
 * click reports them through sourceSettingClicked. Hover and the checked state decide the row's
 * background and whether the settings button shows. paintEvent places that button again on every
 * repaint. setUp must run first: until then the events do nothing, since the radio is still null.
 */
#include "DocSourceMenuItem.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

DocSourceMenuItem::DocSourceMenuItem(QWidget *parent)
    : QWidget(parent)
{
    // The 130 px width is the radio's 128 px plus the layout's 1 px left and right margins.
    setFixedSize(130, 29);
}

void DocSourceMenuItem::setUp(const DocSourceEntry &entry, QButtonGroup *group, bool lastRow)
{
    m_entry = entry;
    m_lastRow = lastRow;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(0);

    m_radio = new QRadioButton(this);
    m_radio->setObjectName(QStringLiteral("menu"));
    m_radio->setFixedSize(128, 29);
    m_radio->setText(std::get<1>(entry));
    // The group is exclusive, so checking this radio unchecks the one that was picked before in
    // another row.
    group->addButton(m_radio);
    layout->addWidget(m_radio);
    connect(m_radio, &QRadioButton::clicked, this,
            [this] { emit sourceSelected(std::get<0>(m_entry), std::get<1>(m_entry)); });

    // Outside the layout: it floats over the radio's right end.
    m_settingBtn = new QPushButton(this);
    m_settingBtn->setObjectName(QStringLiteral("docSourceSettingBtn"));
    m_settingBtn->setFixedSize(22, 22);
    m_settingBtn->hide();
    connect(m_settingBtn, &QPushButton::clicked, this,
            [this] { emit sourceSettingClicked(std::get<0>(m_entry), std::get<1>(m_entry)); });

    m_radio->setStyleSheet(radioStyle(false));
}

void DocSourceMenuItem::select()
{
    if (!m_radio)
        return;
    // Emitting clicked runs the sourceSelected lambda, so the pick is reported as a real click
    // would report it; setChecked then checks the radio without emitting clicked a second time.
    emit m_radio->clicked(false);
    m_radio->setChecked(true);
    m_settingBtn->show();
}

QString DocSourceMenuItem::radioStyle(bool hovered) const
{
    // The last row draws no line under itself.
    const QString line = m_lastRow ? QString() : QStringLiteral("border:0px;border-bottom:1px solid #e3ebfd;");
    // %1 is the background, hover blue or white, and %2 is the bottom line, which is empty on the
    // last row.
    return QStringLiteral("QRadioButton#menu{background:%1;%2font-family:\"微软雅黑\";}")
        .arg(hovered ? QStringLiteral("#E7F2FA") : QStringLiteral("#ffffff"), line);
}

void DocSourceMenuItem::enterEvent(QEvent *event)
{
    m_hovered = true;
    if (m_radio) {
        // The button is shown at once, and the next paintEvent moves it to its place.
        m_settingBtn->show();
        m_radio->setStyleSheet(radioStyle(true));
    }
    QWidget::enterEvent(event);
}

void DocSourceMenuItem::leaveEvent(QEvent *event)
{
    m_hovered = false;
    if (m_radio) {
        // A checked row keeps its settings button after the pointer leaves.
        if (!m_radio->isChecked())
            m_settingBtn->hide();
        m_radio->setStyleSheet(radioStyle(false));
    }
    QWidget::leaveEvent(event);
}

void DocSourceMenuItem::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_radio)
        return;
    if (m_hovered || m_radio->isChecked()) {
        // With the 130 px width, the 22 px button spans x 103 to 125 and starts 3 px from the top
        // of the 29 px row.
        m_settingBtn->setGeometry(width() - 27, 3, 22, 22);
        m_settingBtn->show();
    } else {
        m_settingBtn->hide();
    }
}
