/*
 * A 14-pixel square button whose index picks one picture for its normal look and another when
 * checked or hovered.
 */
#include "VelaRunoDocLineBtn.h"

VelaRunoDocLineBtn::VelaRunoDocLineBtn(int index, QWidget *parent)
    : QPushButton(parent)
    , m_index(index)
{
    setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/newMac/line_%1);} "
                                 "QPushButton:checked,QPushButton:hover{border-image:url(:/newMac/line_selected_%1)}")
                      .arg(index));
    setFixedSize(14, 14);
}
