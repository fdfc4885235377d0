#pragma once

class VelaRunoDocObjectPage;

// The view that shows document pages, as the page strip drives it: show a
// page, and may the strip turn to the next or the previous one. A view may
// hold a turn back to play or rewind something of its own first.
class IDocPageSwitch
{
public:
    virtual ~IDocPageSwitch();

    virtual void showPage(VelaRunoDocObjectPage *page) = 0;
    virtual bool canGoNextPage();
    virtual bool canGoPreviousPage();
};
