#pragma once

#include "VelaRunoSerialiZation.h"

struct VelaRunoPageDrawValue
{
    QString fileName;
    int page = 0;
    QByteArray data; // compact JSON text of one stroke object
};

// The "draw" record: one stroke on a document page. The stroke travels as a
// nested object, not as a string.
struct VelaRunoPageDrawRequest : VelaRunoSerialiZation
{
    VelaRunoPageDrawValue value;

    QByteArray build() const override;
};
