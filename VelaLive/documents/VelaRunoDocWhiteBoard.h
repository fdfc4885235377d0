#pragma once

#include "VelaRunoDocObjectPage.h"

#include <QPixmap>

// A page of the white board: a plain white picture with no server behind it.
class VelaRunoDocWhiteBoard : public VelaRunoDocObjectPage
{
    Q_OBJECT

public:
    explicit VelaRunoDocWhiteBoard(QObject *parent = nullptr);

    QString thumbnailPath() const override;
    QString url() const override;
    QString pageNumberText() const override;
    // Keeps only the file name.
    void setUrl(const QString &url, const QString &fileName, int totalPage) override;

    // Paints the white 1000 x 600 picture and stores it as the page file,
    // in a folder of this process's own.
    void makeWhiteImage();
    QPixmap whiteImage() const { return m_whiteImage; }
    // The page's place in the white board's list.
    void setPagePosition(int position) { m_pagePosition = position; }

private:
    QString m_url = QStringLiteral("#");
    int m_pagePosition = -1;
    QString m_givenFileName;
    QPixmap m_whiteImage;
};
