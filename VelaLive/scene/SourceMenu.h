#pragma once

#include <QCoreApplication>

// The menu of one source, the same in the preview and in the source list.
class SourceMenu
{
    Q_DECLARE_TR_FUNCTIONS(SourceMenu)

public:
    enum Entry { None, Delete, Up, Down, Top, Bottom, Fit, Properties };

    // Runs the menu at the pointer; None when it closed without a choice.
    static Entry exec();
};
