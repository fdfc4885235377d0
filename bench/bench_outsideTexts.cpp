// What texts from outside cost where they are shown, by their size: the line
// splitting of a question, received chat messages of one long word or of
// codes (public, private, broadcast), a chat sender's long name, a received question and answer, a received
// announcement, and a ".qs" file imported into the questionnaire list and
// previewed. The time per unit should stay flat as the size grows, and no
// file the list accepts should take more than half a second.
//   bench_outsideTexts

#include "BenchSetup.h"
#include "CChatWidgetNew.h"
#include "CNotice.h"
#include "CQSMainWidget.h"
#include "CQSPreviewWidget.h"
#include "CRoomInfo.h"
#include "KivFileDialog.h"
#include "KivMessageBox.h"
#include "NodejsSocketIO.h"
#include "TextSplitting.h"
#include "VelaRunoMessage.h"
#include "VelaRunoOnlineQuestionWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <cstdio>
#include <functional>

namespace {

// Lets what a new window started in the event loop happen before a figure
// is taken.
void settle(int ms = 200)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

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

// A text of about length characters in words.
QString sentences(int length)
{
    const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    return sentence.repeated(length / sentence.size() + 1).left(length);
}

// A ".qs" text with one questionnaire of n choice questions of the options
// given, each text of the length given.
QString questionnaireFile(int questions, int options = 4, int textLength = 58, const QString &title = "Imported")
{
    QJsonArray subjects;
    for (int i = 0; i < questions; ++i) {
        QJsonArray optionList;
        for (int k = 0; k < options; ++k)
            optionList.append(QJsonObject{{"content", sentences(textLength)}, {"correct", k == 1 ? 1 : 0}, {"index", k}});
        subjects.append(QJsonObject{{"content", sentences(textLength)}, {"index", i}, {"options", optionList}, {"type", 0}});
    }
    const QJsonObject file{{"questionnaires", QJsonArray{QJsonObject{{"subjects", subjects}, {"title", title}}}}};
    return QString::fromUtf8(QJsonDocument(file).toJson());
}

// Imports the text as a ".qs" file through the list's own import, with the
// file picker and any message answered; the local id of what it added, or
// nothing when it added nothing.
QString imported(const QString &text)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.qs"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    file.close();
    KivFileDialog::setAnswerFunction([&](KivFileDialog::Kind, const QString &, const QString &, const QString &) {
        return QStringList{path};
    });
    KivMessageBox::setAnswerFunction([](KivMessageBox &) { return int(KivMessageBox::Ok); });
    const QSharedPointer<QS::QuestionnaireDataManager> manager = CQSMainWidget::instance()->dataManager();
    const int before = manager->questionnaires().size();
    QMetaObject::invokeMethod(CQSMainWidget::instance(), "importQuestionnaires");
    KivFileDialog::setAnswerFunction(nullptr);
    KivMessageBox::setAnswerFunction(nullptr);
    return manager->questionnaires().size() > before ? manager->questionnaires().value(before)->localId() : QString();
}

// The import and, when the file was taken, the preview of what it added.
void importAndPreview(const char *what, int size, const char *unit, const QString &text)
{
    QString localId;
    const double importMs = elapsedMs([&] { localId = imported(text); });
    if (localId.isEmpty()) {
        std::printf("%-34s %8d %-10s %10.1f ms  refused\n", what, size, unit, importMs);
        return;
    }
    const double previewMs = elapsedMs([&] {
        CQSPreviewWidget preview(localId, nullptr);
        preview.resize(533, 600);
        preview.show();
        preview.grab();
        // A shown preview runs the event loop before it is closed.
        QCoreApplication::processEvents();
    });
    report(what, size, unit, importMs + previewMs);
    CQSMainWidget::instance()->dataManager()->removeQuestionnaire(localId);
}

} // namespace

int runBenchmark(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The emoticon pictures lie in the program folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    CRoomInfo::instance()->parseLoginResult(QStringLiteral(R"({"user":{"id":"teacher01","name":"Teacher"}})"));
    // The hub starts its page, and with it the web engine, once the event
    // loop runs: before any figure.
    VelaRunoMessage::instance();
    settle(3000);

    for (const int size : {10000, 30000, 100000, 300000}) {
        const QString text = sentences(size);
        const QFont font = QApplication::font();
        report("question split into lines", size, "characters",
               elapsedMs([&] { splitTextByWidth(text, font, 451); }));
    }

    // Received chat from the page's report through the hub to the view,
    // laid out and painted: one long word, and codes that show little or
    // nothing, in public, private and broadcast messages.
    struct ChatKind
    {
        const char *what;
        QString unit;
        const char *action;
    };
    const ChatKind chatKinds[] = {
        {"chat message of one word", QStringLiteral("w"), "chat_message"},
        {"chat of empty link codes", QStringLiteral("[uri_]"), "chat_message"},
        {"chat of link starts, no address", QStringLiteral("[uri_[uri_]"), "chat_message"},
        {"chat of one-letter links", QStringLiteral("[uri_a]"), "chat_message"},
        {"chat of emoticons", QStringLiteral("[em1_1]"), "chat_message"},
        {"private chat of empty link codes", QStringLiteral("[uri_]"), "private_chat"},
        {"broadcast of empty link codes", QStringLiteral("[uri_]"), "broadcast_msg"},
    };
    for (const ChatKind &kind : chatKinds) {
        for (const int size : {1000, 100000, 1000000}) {
            CChatWidgetNew panel;
            panel.resize(401, 588);
            panel.show();
            settle();
            const QString message = kind.unit.repeated(size / kind.unit.size());
            QJsonObject value{{"userid", "s1"}, {"username", "Student"}, {"msg", message}, {"time", "10:00:00"},
                              {"userrole", "student"}};
            if (qstrcmp(kind.action, "private_chat") == 0)
                value = {{"fromuserid", "s1"}, {"fromusername", "Student"}, {"fromuserrole", "student"},
                         {"touserid", "teacher01"}, {"tousername", "Teacher"}, {"msg", message},
                         {"time", "10:00:00"}};
            else if (qstrcmp(kind.action, "broadcast_msg") == 0)
                value = {{"value", QJsonObject{{"content", message}}}};
            const QString text = QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
            auto *view = panel.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
            report(kind.what, message.size(), "characters", elapsedMs([&] {
                       VelaRunoMessage::instance()->channel()->javaReadMsg(QString::fromLatin1(kind.action), text);
                       // The view lays the line out at the end of the turn.
                       QCoreApplication::processEvents();
                       view->grab();
                   }));
        }
    }

    for (const bool whispered : {false, true}) {
        for (const int size : {1000, 10000, 100000}) {
            CChatWidgetNew panel;
            panel.resize(401, 588);
            panel.show();
            QCoreApplication::processEvents();
            const QString name(size, QLatin1Char('n'));
            auto *view = panel.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
            report(whispered ? "private chat sender's name" : "chat sender's name", size, "characters",
                   elapsedMs([&] {
                       if (whispered)
                           panel.appendPrivateMsg(QStringLiteral("s1"), name, QStringLiteral("teacher01"),
                                                  QStringLiteral("Teacher"), QStringLiteral("student"),
                                                  QStringLiteral("hello"), QStringLiteral("10:00:00"));
                       else
                           panel.appendMsg(QStringLiteral("s1"), name, QStringLiteral("hello"),
                                           QStringLiteral("student"), QStringLiteral("10:00:00"));
                       // The view lays the line out at the end of the turn.
                       QCoreApplication::processEvents();
                       view->grab();
                   }));
        }
    }

    for (const bool answer : {false, true}) {
        for (const int size : {2000, 30000, 100000}) {
            VelaRunoOnlineQuestionWidget row(1);
            row.resize(265, 259);
            row.show();
            QCoreApplication::processEvents();
            const QString text = sentences(size);
            if (answer)
                row.setQuestion(QStringLiteral("q1"), QStringLiteral("s1"), QStringLiteral("Li"), QStringLiteral("Why?"));
            report(answer ? "answer received" : "question received", size, "characters", elapsedMs([&] {
                       if (answer)
                           row.addAnswer(QStringLiteral("q1"), QStringLiteral("s2"), QStringLiteral("Wang"), text, 0);
                       else
                           row.setQuestion(QStringLiteral("q1"), QStringLiteral("s1"), QStringLiteral("Li"), text);
                       QCoreApplication::processEvents();
                       row.grab();
                   }));
        }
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

    for (const int questions : {20, 250, 2500})
        importAndPreview("questionnaire imported, previewed", questions, "questions", questionnaireFile(questions));
    // The most the editor makes: 20 questions of 10 options, every text at its limit.
    importAndPreview("largest editor questionnaire", 20, "questions", questionnaireFile(20, 10, 300, sentences(100)));
    for (const int size : {1000, 100000, 1000000})
        importAndPreview("questionnaire title imported", size, "characters", questionnaireFile(1, 4, 58, sentences(size)));
    std::printf("load average: %s\n", qPrintable(BenchSetup::loadAverage()));
    return 0;
}

int main(int argc, char **argv)
{
    // The hub's page starts the web engine's processes.
    return BenchSetup::runEndingItsProcesses(runBenchmark, argc, argv);
}
