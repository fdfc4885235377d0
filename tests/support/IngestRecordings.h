#pragma once
// The recordings the local service's RTMP server makes of the streams it
// receives, one file per publishing.

#include <QString>

class LocalService;

class IngestRecordings {
public:
    explicit IngestRecordings(const LocalService& service) : m_service(service) {}

    // The newest recording's path; empty when there is none.
    QString newest() const;
    // Waits until a recording other than before holds media; its path, or
    // empty when none did within ms.
    QString waitForNew(const QString& before, int ms) const;

private:
    const LocalService& m_service;
};
