// Stand-in for the outside installer: writes the arguments it was given and
// its working directory as JSON, then ends with code 0. The record goes to
// the file named by VELA_UPDATE_RECORD, or to "update-record.json" beside the
// program.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QJsonArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QJsonObject record{
        {QStringLiteral("arguments"), arguments},
        {QStringLiteral("workingDirectory"), QDir::currentPath()},
    };

    QString target = qEnvironmentVariable("VELA_UPDATE_RECORD");
    if (target.isEmpty())
        target = QCoreApplication::applicationDirPath() + QStringLiteral("/update-record.json");
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QJsonDocument(record).toJson());
    return file.commit() ? 0 : 1;
}
