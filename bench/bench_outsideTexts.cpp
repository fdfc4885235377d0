// What texts from outside cost where they are shown, by their size: the line
// splitting of a question, one chat message of one long word, a received
// announcement, and the preview of a questionnaire read from a ".qs" file.
// The time per unit should stay flat as the size grows.
//   bench_outsideTexts

#include "BenchSetup.h"
#include "CChatWidgetNew.h"
#include "CNotice.h"
#include "CQSMainWidget.h"
#include "CQSPreviewWidget.h"
#include "CRoomInfo.h"
#include "TextSplitting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBrowser>

#include <cstdio>
#include <functional>

namespace {

double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

void report(const char *what, int size, const char *unit, double ms)
{
    std::printf("%-34s %8d %-10s %10.1f ms %10.3f ms per 1,000\n", what, size, unit, ms, ms * 1000.0 / size);
    std::fflush(stdout);
}

// A ".qs" text with one questionnaire of n choice questions of four options.
QString questionnaireFile(int questions)
{
    QJsonArray subjects;
    for (int i = 0; i < questions; ++i) {
        QJsonArray options;
        for (int k = 0; k < 4; ++k)
            options.append(QJsonObject{{"content", QStringLiteral("Option %1 of question %2").arg(k).arg(i)},
                                       {"correct", k == 1 ? 1 : 0},
                                       {"index", k}});
        subjects.append(QJsonObject{
            {"content", QStringLiteral("Question %1: which of the following is true for this case?").arg(i)},
            {"index", i},
            {"options", options},
            {"type", 0}});
    }
    const QJsonObject file{
        {"questionnaires", QJsonArray{QJsonObject{{"subjects", subjects}, {"title", "Imported"}}}}};
    return QString::fromUtf8(QJsonDocument(file).toJson());
}

} // namespace

int main(int argc, char **argv)
{
    BenchSetup::quietOffscreen();
    QApplication app(argc, argv);
    CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"user":{"id":"teacher01","name":"Teacher"}})"));

    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    for (const int size : {10000, 30000, 100000, 300000}) {
        const QString text = sentence.repeated(size / sentence.size() + 1).left(size);
        const QFont font = QApplication::font();
        report("question split into lines", size, "characters",
               elapsedMs([&] { splitTextByWidth(text, font, 451); }));
    }

    for (const int size : {1000, 100000, 1000000}) {
        CChatWidgetNew panel;
        panel.resize(401, 588);
        panel.show();
        QCoreApplication::processEvents();
        const QString word(size, QLatin1Char('w'));
        auto *view = panel.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
        report("chat message of one word", size, "characters", elapsedMs([&] {
                   panel.appendMsg(QStringLiteral("s1"), QStringLiteral("Student"), word, QStringLiteral("student"),
                                   QStringLiteral("10:00:00"));
                   view->grab();
               }));
    }

    for (const int size : {1000, 100000, 1000000}) {
        CNotice notice;
        notice.resize(260, 611);
        notice.show();
        QCoreApplication::processEvents();
        const QString text(size, QLatin1Char('n'));
        report("announcement received", size, "characters", elapsedMs([&] {
                   notice.setNotice(text);
                   notice.grab();
               }));
    }

    const QSharedPointer<QS::QuestionnaireDataManager> manager = CQSMainWidget::instance()->dataManager();
    for (const int questions : {250, 1000, 2500}) {
        const int before = manager->questionnaires().size();
        manager->fromJson(questionnaireFile(questions), true);
        const QString localId = manager->questionnaires().value(before)->localId();
        report("questionnaire preview", questions, "questions", elapsedMs([&] {
                   CQSPreviewWidget preview(localId, nullptr);
                   preview.resize(533, 600);
                   preview.show();
                   preview.grab();
                   // A shown preview runs the event loop before it is closed.
                   QCoreApplication::processEvents();
               }));
        manager->removeQuestionnaire(localId);
    }
    return 0;
}
