// Label: widget
#include "KivFileDialog.h"

#include "TestDataDir.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <optional>

Q_DECLARE_METATYPE(KivFileDialog::Kind)

class tst_KivFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void answered_data();
    void answered();
    void selectedFilter_data();
    void selectedFilter();
    void realDialogWithoutAnswer_data();
    void realDialogWithoutAnswer();

private:
    // The toolkit's dialog keeps its history in the user's settings; each
    // run starts without any, as on a new machine.
    TestDataDir m_data;
};

namespace {
struct Asked
{
    KivFileDialog::Kind kind = KivFileDialog::OpenFile;
    QString caption;
    QString dir;
    QString filter;
};

// Runs the picker of the kind with fixed arguments; the single-path kinds
// give a one-element list, or an empty one for an empty path.
QStringList pick(KivFileDialog::Kind kind, QString *selectedFilter = nullptr, QWidget *parent = nullptr,
                 const QString &dir = QStringLiteral("/srv/start"))
{
    const QString caption = QStringLiteral("Choose <b>files</b>");
    const QString filter = QStringLiteral("Images (*.png *.jpg);;Any (*)");
    QString one;
    switch (kind) {
    case KivFileDialog::OpenFile:
        one = KivFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
        break;
    case KivFileDialog::OpenFiles:
        return KivFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter);
    case KivFileDialog::SaveFile:
        one = KivFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
        break;
    case KivFileDialog::ExistingDirectory:
        one = KivFileDialog::getExistingDirectory(parent, caption, dir);
        break;
    }
    return one.isEmpty() ? QStringList() : QStringList{one};
}
}

void tst_KivFileDialog::cleanup()
{
    KivFileDialog::setAnswerFunction(nullptr);
}

void tst_KivFileDialog::answered_data()
{
    QTest::addColumn<KivFileDialog::Kind>("kind");
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QStringList>("result");

    const QStringList one{QStringLiteral("/srv/start/图片 1.png")};
    const QStringList several{QStringLiteral("/a/1.png"), QStringLiteral("/a/2.jpg"), QStringLiteral("/b/3.png")};
    const struct
    {
        const char *name;
        KivFileDialog::Kind kind;
    } kinds[] = {{"open file", KivFileDialog::OpenFile},
                 {"open files", KivFileDialog::OpenFiles},
                 {"save file", KivFileDialog::SaveFile},
                 {"folder", KivFileDialog::ExistingDirectory}};
    for (const auto &k : kinds) {
        QTest::addRow("%s, chosen", k.name) << k.kind << one << one;
        QTest::addRow("%s, cancelled", k.name) << k.kind << QStringList() << QStringList();
        // Only the several-files picker returns more than one path.
        QTest::addRow("%s, several answered", k.name)
            << k.kind << several << (k.kind == KivFileDialog::OpenFiles ? several : QStringList(several.mid(0, 1)));
    }
}

void tst_KivFileDialog::answered()
{
    QFETCH(KivFileDialog::Kind, kind);
    QFETCH(QStringList, answer);
    QFETCH(QStringList, result);

    QList<Asked> asked;
    KivFileDialog::setAnswerFunction([&](KivFileDialog::Kind k, const QString &caption, const QString &dir,
                                         const QString &filter) {
        asked.append({k, caption, dir, filter});
        return answer;
    });

    QCOMPARE(pick(kind), result);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).kind, kind);
    QCOMPARE(asked.at(0).caption, QStringLiteral("Choose <b>files</b>"));
    QCOMPARE(asked.at(0).dir, QStringLiteral("/srv/start"));
    QCOMPARE(asked.at(0).filter, kind == KivFileDialog::ExistingDirectory
                                     ? QString()
                                     : QStringLiteral("Images (*.png *.jpg);;Any (*)"));
}

void tst_KivFileDialog::selectedFilter_data()
{
    QTest::addColumn<KivFileDialog::Kind>("kind");
    QTest::addColumn<QStringList>("answer");
    QTest::addColumn<QString>("filter");

    QTest::newRow("matching entry") << KivFileDialog::OpenFile << QStringList{"/x/photo.JPG"}
                                    << "Images (*.png *.jpg)";
    QTest::newRow("later entry") << KivFileDialog::SaveFile << QStringList{"/x/notes.txt"} << "Any (*)";
    QTest::newRow("first of several") << KivFileDialog::OpenFiles << QStringList{"/x/a.txt", "/x/b.png"}
                                      << "Any (*)";
    QTest::newRow("cancel keeps it") << KivFileDialog::OpenFile << QStringList() << "kept";
}

void tst_KivFileDialog::selectedFilter()
{
    QFETCH(KivFileDialog::Kind, kind);
    QFETCH(QStringList, answer);
    QFETCH(QString, filter);

    KivFileDialog::setAnswerFunction([&](KivFileDialog::Kind, const QString &, const QString &, const QString &) {
        return answer;
    });
    QString selected = QStringLiteral("kept");
    pick(kind, &selected);
    QCOMPARE(selected, filter);
}

void tst_KivFileDialog::realDialogWithoutAnswer_data()
{
    QTest::addColumn<KivFileDialog::Kind>("kind");
    QTest::addColumn<bool>("accept");

    QTest::newRow("open file, chosen") << KivFileDialog::OpenFile << true;
    QTest::newRow("open file, cancelled") << KivFileDialog::OpenFile << false;
    QTest::newRow("folder, chosen") << KivFileDialog::ExistingDirectory << true;
}

// Without an answer function the toolkit's own dialog opens, modal, with the
// caption and folder given; what is chosen there comes back.
void tst_KivFileDialog::realDialogWithoutAnswer()
{
    QFETCH(KivFileDialog::Kind, kind);
    QFETCH(bool, accept);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("picture.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    QWidget parent;
    std::optional<QString> title;
    std::optional<QString> shownDir;
    int attempts = 0;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Keep answering until the dialog closes: on a busy machine the
        // dialog's file model may not know the file yet and refuse the first
        // accept. A dialog that never takes the answer is cancelled, so the
        // comparison below fails instead of the run hanging.
        if (!title) {
            title = dialog->windowTitle();
            shownDir = dialog->directory().absolutePath();
        }
        if (!accept || ++attempts > 1000) {
            dialog->reject();
            return;
        }
        // Typed into the name field, as a user would: selectFile() leaves
        // that field alone while it has the focus.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (kind == KivFileDialog::OpenFile && name)
            name->setText(QStringLiteral("picture.png"));
        static_cast<QDialog *>(dialog)->accept();
    });
    poll.start(10);

    const QStringList result = pick(kind, nullptr, &parent, dir.path());

    QCOMPARE(title.value_or(QStringLiteral("<no dialog>")), QStringLiteral("Choose <b>files</b>"));
    QCOMPARE(shownDir.value_or(QString()), dir.path());
    QStringList expected;
    if (accept)
        expected << (kind == KivFileDialog::OpenFile ? file.fileName() : dir.path());
    QCOMPARE(result, expected);
}

QTEST_MAIN(tst_KivFileDialog)
#include "tst_KivFileDialog.moc"
