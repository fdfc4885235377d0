#include "CQSMainWidget.h"
#include "KivMessageBox.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// What the questionnaire window offers the other questionnaire views so far:
// the shared questionnaire list and its two message boxes.
class tst_CQSMainWidget : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void oneSharedDataManager();
    void questionBox_data();
    void questionBox();
    void promptBox();
};

namespace {

struct SeenBox
{
    QString text, title, ok, cancel;
    bool cancelShown = false;
    bool onTop = false;
    QPoint centre;
};

void record(SeenBox &seen, KivMessageBox &box)
{
    seen.text = box.findChild<QLabel *>(QStringLiteral("textLabel"))->text();
    seen.title = box.findChild<QLabel *>(QStringLiteral("titleLabel"))->text().trimmed();
    seen.ok = box.findChild<QPushButton *>(QStringLiteral("okButton"))->text();
    seen.cancel = box.findChild<QPushButton *>(QStringLiteral("cancelButton"))->text();
    seen.cancelShown = box.findChild<QPushButton *>(QStringLiteral("cancelButton"))->isVisibleTo(&box);
    seen.onTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.centre = box.geometry().center();
}

} // namespace

void tst_CQSMainWidget::cleanup()
{
    KivMessageBox::setAnswerFunction(nullptr);
}

void tst_CQSMainWidget::oneSharedDataManager()
{
    QSharedPointer<QS::QuestionnaireDataManager> first = CQSMainWidget::instance()->dataManager();
    QVERIFY(first);
    QCOMPARE(CQSMainWidget::instance()->dataManager(), first);
    first->addQuestionnaire(QStringLiteral("{shared}"), QS::createQuestionnaire(QStringLiteral("{shared}")));
    QVERIFY(CQSMainWidget::instance()->dataManager()->contains(QStringLiteral("{shared}")));
    first->removeQuestionnaire(QStringLiteral("{shared}"));
}

void tst_CQSMainWidget::questionBox_data()
{
    QTest::addColumn<QString>("okText");
    QTest::addColumn<QString>("cancelText");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("shownOk");
    QTest::addColumn<QString>("shownCancel");

    const QString ok = QStringLiteral("确定");
    const QString cancel = QStringLiteral("取消");
    QTest::newRow("ok") << ok << cancel << KivMessageBox::Ok << 1024 << ok << cancel;
    QTest::newRow("cancel") << ok << cancel << KivMessageBox::Cancel << 4194304 << ok << cancel;
    QTest::newRow("closed") << ok << cancel << 0 << 0 << ok << cancel;
    QTest::newRow("empty texts keep the box's own") << QString() << QString() << KivMessageBox::Ok << 1024
                                                    << QStringLiteral("Ok") << QStringLiteral("Cancle");
}

void tst_CQSMainWidget::questionBox()
{
    QFETCH(QString, okText);
    QFETCH(QString, cancelText);
    QFETCH(int, answer);
    QFETCH(int, result);
    QFETCH(QString, shownOk);
    QFETCH(QString, shownCancel);

    QWidget parent;
    parent.setGeometry(300, 200, 602, 532);
    SeenBox seen;
    int calls = 0;
    KivMessageBox::setAnswerFunction([&](KivMessageBox &box) {
        ++calls;
        record(seen, box);
        return answer;
    });

    const int returned = CQSMainWidget::questionBox(&parent, QStringLiteral("<b>Delete</b> it?"), okText,
                                                    cancelText, QStringLiteral("删除问卷"));
    QCOMPARE(calls, 1);
    QCOMPARE(returned, result);
    QCOMPARE(seen.text, QStringLiteral("<b>Delete</b> it?"));
    QCOMPARE(seen.title, QStringLiteral("删除问卷"));
    QCOMPARE(seen.ok, shownOk);
    QCOMPARE(seen.cancel, shownCancel);
    QVERIFY(seen.cancelShown);
    QVERIFY(seen.onTop);
    QVERIFY((seen.centre - parent.geometry().center()).manhattanLength() <= 2);
}

void tst_CQSMainWidget::promptBox()
{
    SeenBox seen;
    int calls = 0;
    KivMessageBox::setAnswerFunction([&](KivMessageBox &box) {
        ++calls;
        record(seen, box);
        return KivMessageBox::Ok;
    });
    // Without a parent the box still shows.
    CQSMainWidget::promptBox(nullptr, QStringLiteral("系统异常"), QStringLiteral("确定"), QStringLiteral("提示"));
    QCOMPARE(calls, 1);
    QCOMPARE(seen.text, QStringLiteral("系统异常"));
    QCOMPARE(seen.title, QStringLiteral("提示"));
    QCOMPARE(seen.ok, QStringLiteral("确定"));
    QVERIFY(!seen.cancelShown);
    QVERIFY(seen.onTop);
}

QTEST_MAIN(tst_CQSMainWidget)
#include "tst_CQSMainWidget.moc"
