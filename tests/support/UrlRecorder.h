#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes, while it lives, the addresses the program hands to the desktop
// (QDesktopServices::openUrl) for the given schemes, instead of a browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    explicit UrlRecorder(const QStringList &schemes, QObject *parent = nullptr);
    ~UrlRecorder() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url);

private:
    QStringList m_schemes;
};
