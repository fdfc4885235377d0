#pragma once

#include "VelaRunoSerialiZation.h"

struct VelaRunoPageChangeValue
{
    QString fileName;
    int totalPage = 0;
    QString url;
    int page = 0;
    QString docid;
    int width = 0;
    int height = 0;
    bool useSDK = false;
    QString pageTitle;
};

// The "page_change" record: which page of which document the viewers see.
struct VelaRunoPageChangeRequest : VelaRunoSerialiZation
{
    VelaRunoPageChangeValue value;

    QByteArray build() const override;
};
