#pragma once
// The tests' view of the engine stand-in: its recorded calls, a clean scene
// between cases, and the room's layout kind.

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"

#include <VelaEngine2Control.h>

#include <QString>
#include <QStringList>

namespace EngineCalls {

inline IBroadcastEngine *engine()
{
    return CBroadcastEngine::engine();
}

inline QString joined(const VelaEngine2Control::Call &call)
{
    QStringList args;
    for (const std::string &arg : call.args)
        args << QString::fromStdString(arg);
    return args.join(QLatin1Char(','));
}

// The arguments of every call of that name, each as "arg1,arg2,...".
inline QStringList named(const char *name)
{
    QStringList found;
    for (const auto &call : VelaEngine2Control::callsNamed(engine(), name))
        found << joined(call);
    return found;
}

// Every call in order, each as "name(arg1,arg2,...)".
inline QStringList all()
{
    QStringList found;
    for (const auto &call : VelaEngine2Control::calls(engine()))
        found << QString::fromStdString(call.name) + QLatin1Char('(') + joined(call) + QLatin1Char(')');
    return found;
}

// The calls of all() whose name is one of names.
inline QStringList only(const QStringList &names)
{
    QStringList found;
    for (const QString &call : all())
        if (names.contains(call.section(QLatin1Char('('), 0, 0)))
            found << call;
    return found;
}

inline void clear()
{
    VelaEngine2Control::clearCalls(engine());
}

// Removes every source of both scenes and forgets the calls.
inline void resetScene()
{
    QList<QByteArray> names;
    for (int i = 0; const char *name = engine()->getSourceNameAt(i); ++i)
        names << QByteArray(name);
    for (const QByteArray &name : names) {
        engine()->removeSource(name.constData());
        engine()->removeTemplateSource(name.constData());
    }
    clear();
}

// A document-centred layout (4) or a live one (1).
inline void setDocumentMode(bool on)
{
    CRoomInfo::instance()->parseLoginResult(on ? QStringLiteral(R"({"module":4})") : QStringLiteral(R"({"module":1})"));
}

} // namespace EngineCalls
