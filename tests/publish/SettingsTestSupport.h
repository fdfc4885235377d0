#pragma once
// Helpers shared by the settings tests: the engine stand-in's recorded
// calls, the settings file's content and the room record.

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"
#include "CSettings.h"
#include "VelaEngine2Control.h"

#include <QSize>
#include <QStringList>
#include <QVariantMap>

inline IBroadcastEngine* engine()
{
    return CBroadcastEngine::engine();
}

// The engine calls of the given names since the last clear, as "name(arg,arg)".
inline QStringList callsOf(const QStringList& names)
{
    QStringList out;
    for (const VelaEngine2Control::Call& call : VelaEngine2Control::calls(engine())) {
        const QString name = QString::fromStdString(call.name);
        if (!names.contains(name))
            continue;
        QStringList args;
        for (const std::string& arg : call.args)
            args << QString::fromStdString(arg);
        out << name + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return out;
}

// The settings file holds exactly these values.
inline void useSettings(const QVariantMap& values)
{
    CSettings* settings = CSettings::instance();
    settings->clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings->setValue(it.key(), it.value());
    settings->sync();
}

inline QVariant stored(const QString& key)
{
    return CSettings::instance()->value(key);
}

// A room of that layout and maximum bitrate; extra adds members to the login reply.
inline void enterRoom(int module, int bitrate, const QString& extra = QString())
{
    CRoomInfo::instance()->parseLoginResult(
        QStringLiteral(R"({"module":%1,"bitrate":%2,"name":"Room","user":{"id":"v1","name":"T"}%3})")
            .arg(module)
            .arg(bitrate)
            .arg(extra));
}

inline QSize outputSize()
{
    int cx = 0;
    int cy = 0;
    engine()->getOutputResolution(&cx, &cy);
    return QSize(cx, cy);
}

inline QSize baseSize()
{
    int cx = 0;
    int cy = 0;
    engine()->getBaseResolution(&cx, &cy);
    return QSize(cx, cy);
}
