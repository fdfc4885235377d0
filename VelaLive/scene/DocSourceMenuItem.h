#pragma once

#include <VelaTypes.h>

#include <QString>
#include <QWidget>

#include <tuple>

class QButtonGroup;
class QPushButton;
class QRadioButton;

// One kind of side source: its kind and its translated label, which is also
// the engine name of that kind's source.
using DocSourceEntry = std::tuple<Vela::VelaSourceType, QString>;

// One row of the side-source menu: a radio button with the kind's label and,
// on the hovered or the picked row, a small settings button at its right.
class DocSourceMenuItem : public QWidget
{
    Q_OBJECT

public:
    explicit DocSourceMenuItem(QWidget *parent = nullptr);

    void setUp(const DocSourceEntry &entry, QButtonGroup *group, bool lastRow);
    // Picks the row as a click would, then checks it.
    void select();

signals:
    void sourceSelected(Vela::VelaSourceType type, QString srcName);
    void sourceSettingClicked(Vela::VelaSourceType type, QString srcName);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString radioStyle(bool hovered) const;

    DocSourceEntry m_entry{Vela::SourceNone, QString()};
    QRadioButton *m_radio = nullptr;
    QPushButton *m_settingBtn = nullptr;
    bool m_hovered = false;
    bool m_lastRow = false;
};
