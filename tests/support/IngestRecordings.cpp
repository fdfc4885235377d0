/*
 * Asks the local service's test API for its recordings and takes the last entry as the newest.
 * waitForNew polls until a different path appears whose file is larger than kMediaBytes, so a
 * fresh file holding only a header does not count.
 */
#include "IngestRecordings.h"

#include "LocalService.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {
// More than the file's header: the stream's media has reached the server.
constexpr qint64 kMediaBytes = 2048;
}

QString IngestRecordings::newest() const
{
    const QJsonArray files = m_service.get(QStringLiteral("/_test/ingest/recordings")).array();
    return files.isEmpty() ? QString() : files.last().toString();
}

QString IngestRecordings::waitForNew(const QString& before, int ms) const
{
    QString found;
    QTest::qWaitFor(
        [&] {
            found = newest();
            return found != before && QFileInfo(found).size() > kMediaBytes;
        },
        ms);
    return found != before && QFileInfo(found).size() > kMediaBytes ? found : QString();
}
