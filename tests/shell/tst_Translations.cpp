// Label: widget
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QTranslator>
#include <QtTest>

namespace {

QString programFile(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// A compiled catalogue holds one 8-byte entry (hash, offset) per message in
// its hash table; -1 when the file is unreadable or has no such table.
int messageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const int magicSize = 16;
    const quint8 hashTableTag = 0x42;
    QDataStream in(&file);
    if (in.skipRawData(magicSize) != magicSize)
        return -1;
    while (!in.atEnd()) {
        quint8 tag = 0;
        quint32 length = 0;
        in >> tag >> length;
        if (in.status() != QDataStream::Ok)
            return -1;
        if (tag == hashTableTag)
            return int(length / 8);
        if (in.skipRawData(int(length)) != int(length))
            return -1;
    }
    return -1;
}

}

class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void translate_data();
    void translate();
    void everyChineseTextIsFinished();
};

void tst_Translations::translate_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    const QString ch = QStringLiteral("velalive_ch.qm");
    const QString en = QStringLiteral("velalive_en.qm");
    QTest::newRow("lesson button") << ch << "CPublishButton" << "startLesson" << u8"上课";
    QTest::newRow("record button") << ch << "CRecordButton" << "StartRecord" << u8"开始录制";
    QTest::newRow("form tool tip") << ch << "MainWindow" << "tips_speedtest" << u8"网络测速";
    QTest::newRow("refusal") << ch << "QObject" << "please start form web" << u8"请从网页启动";
    QTest::newRow("placeholders kept")
        << ch << "QObject" << "you are %1%2, view %3 %4 voice" << u8"您已%1%2，观众%3听到%4的声音";
    QTest::newRow("spaces kept") << ch << "QObject" << u8"  roomName： " << u8"  教室名称： ";
    QTest::newRow("misspelt source") << ch << "QObject" << "Cancle" << u8"取消";
    QTest::newRow("chinese form text") << ch << "updateWidget" << u8"退出" << u8"退出";
    QTest::newRow("english") << en << "QObject" << "please start form web" << "please start form web";
}

void tst_Translations::translate()
{
    QFETCH(QString, file);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);

    // Loaded the way start-up does: the full path, used unchanged.
    QTranslator translator;
    QVERIFY2(translator.load(programFile(file)), qPrintable(programFile(file)));
    QVERIFY(!translator.isEmpty());
    QCOMPARE(translator.translate(context.toUtf8().constData(), source.toUtf8().constData()), expected);
}

void tst_Translations::everyChineseTextIsFinished()
{
    // The English catalogue holds every text of the code, and the Chinese one
    // is built without unfinished or empty entries: any text left
    // untranslated makes it the smaller one.
    const int english = messageCount(programFile(QStringLiteral("velalive_en.qm")));
    const int chinese = messageCount(programFile(QStringLiteral("velalive_ch.qm")));
    QVERIFY(english > 0);
    QCOMPARE(chinese, english);
}

QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_Translations.moc"
