#pragma once

#include "VelaRunoDocObject.h"

// The whiteboard as a document: blank white pages to draw on, never
// uploaded or listed by a server. It starts with three pages.
class VelaRunoWhiteBoardDocObject : public VelaRunoDocObject
{
public:
    // The parent is not used: the document table owns and deletes the whiteboard.
    explicit VelaRunoWhiteBoardDocObject(QObject *parent = nullptr);

    QString statusImage() const override;
    QString displayName() const override;

    void addPage();
    // Removes the last page unless it is the only one.
    void removeLastPage();
    // Tells the viewers to clear the whiteboard's drawings; the caller
    // decides whether the room may hear it.
    void sendClearDocument();
    // Page numbers count on from 1 and are never used twice.
    int nextPageNumber() { return ++m_pageCounter; }

private:
    int m_pageCounter = 0;
};
