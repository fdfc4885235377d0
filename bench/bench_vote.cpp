// Answer-card figures: a burst of viewers' replies counted by a running
// five-option card, as the hub delivers them (JSON parse and tally; the card
// redraws on its timer only, which does not fire during the burst).
//   bench_vote [replies]

#include "BenchSetup.h"
#include "CRoomInfo.h"
#include "CVote.h"
#include "SendObserver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    QApplication app(argc, argv);
    const int count = BenchSetup::intArgument(1, 5000);

    CRoomInfo *room = CRoomInfo::instance();
    room->parseLoginResult(QStringLiteral(R"({"user":{"id":"teacher01","name":"Teacher"}})"));
    room->setPublishing(true);
    // The id the card is published with is what its replies carry.
    QString voteId;
    setSendObserver([&voteId](const QString &action, const QString &payload, bool) {
        if (action == QLatin1String("start_vote"))
            voteId = QJsonDocument::fromJson(payload.toUtf8()).object().value(QStringLiteral("voteId")).toString();
    });
    CVote card;
    card.show();
    card.findChild<QAbstractButton *>(QStringLiteral("singleChoiceBtn"))->click();
    card.findChild<QAbstractButton *>(QStringLiteral("pushButton_FiveOptions"))->click();
    card.findChild<QAbstractButton *>(QStringLiteral("publise_vote"))->click();
    setSendObserver(nullptr);

    QStringList replies;
    replies.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QJsonObject reply{{"voteId", voteId},
                                {"publisherId", "teacher01"},
                                {"voteOption", i % 5},
                                {"userName", QStringLiteral("viewer %1").arg(i)}};
        replies << QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }

    QElapsedTimer timer;
    timer.start();
    for (const QString &reply : qAsConst(replies))
        card.slotSocketIO_replyVote(reply);
    const qint64 ns = timer.nsecsElapsed();
    // The next redraw shows what was counted.
    QMetaObject::invokeMethod(card.findChild<QTimer *>(QStringLiteral("refreshTimer")), "timeout");
    const QLabel *total = card.findChild<QLabel *>(QStringLiteral("label_totalPeople"));
    std::printf("counted %d replies on a five-option card in %.1f ms: %.0f replies/s (%s)\n", count, ns / 1e6,
                ns > 0 ? count * 1e9 / ns : 0.0, qPrintable(total->text()));
    return 0;
}
