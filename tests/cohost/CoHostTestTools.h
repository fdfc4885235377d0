#pragma once
// Read-backs shared by the co-hosting tests: the media-chat library's calls,
// bus posts by channel, message-box texts, and what the room's clients sent
// to the local classroom service.

#include "BusRecorder.h"
#include "CSettings.h"
#include "GEosObserverScheduler.h"
#include "KivMessageBox.h"
#include "LocalService.h"

#include <ITandro.h>
#include <TandroControl.h>

#include "TandroRecorder.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStringList>

#include <map>
#include <memory>

// The library calls of these names, in order, as "name arg|arg".
inline QStringList libraryCalls(Tandro::ITandro *tandro, const QStringList &names)
{
    QStringList out;
    for (const TandroRecorder::Call &call : TandroRecorder::calls(tandro)) {
        const QString name = QString::fromStdString(call.name);
        if (!names.contains(name))
            continue;
        QStringList args;
        for (const std::string &arg : call.args)
            args << QString::fromStdString(arg);
        out << name + QLatin1Char(' ') + args.join(QLatin1Char('|'));
    }
    return out;
}

// Every text a message box shows, joined by "|".
inline QString boxTexts(const KivMessageBox &box)
{
    QStringList texts;
    for (const QLabel *label : box.findChildren<QLabel *>())
        texts << label->text();
    return texts.join(QLatin1Char('|'));
}

// Records the posts of several bus channels.
class BusChannels
{
public:
    explicit BusChannels(std::initializer_list<const char *> channels)
    {
        for (const char *channel : channels) {
            auto recorder = std::make_unique<BusRecorder>();
            GEosSubscribe(channel, recorder.get(), SLOT(onPost(const QVariantList &)));
            m_recorders[QString::fromLatin1(channel)] = std::move(recorder);
        }
    }
    QList<QVariantList> posts(const char *channel) const { return m_recorders.at(QString::fromLatin1(channel))->posts; }
    void clear()
    {
        for (auto &recorder : m_recorders)
            recorder.second->posts.clear();
    }

private:
    std::map<QString, std::unique_ptr<BusRecorder>> m_recorders;
};

// The lines of the media-chat log (channel "mevozDEBUG") that hold the text.
inline QList<QByteArray> mediaChatLogLines(const QString &text)
{
    QList<QByteArray> out;
    QDirIterator files(CSettings::dataPath() + QStringLiteral("/log/mevozDEBUG"), QDir::Files);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.contains(text.toUtf8()))
                out << line;
        }
    }
    return out;
}

// What the room's clients sent under that action, payloads parsed.
inline QList<QJsonObject> sentPayloads(const LocalService &service, const QString &room, const QString &action)
{
    QList<QJsonObject> out;
    for (const QJsonValue &payload : service.sent(room, action))
        out << QJsonDocument::fromJson(payload.toString().toUtf8()).object();
    return out;
}
