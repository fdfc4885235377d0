#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class LocalService;

// How the tests put the room record where a session would: signed in at the
// local service as the login window signs in, signed in through the engine
// stand-in, or with the flags the presenter's gates read.

// Signs the user in at the service's login and fills the room record with
// the room, the user and the login result. The name, where given, goes with
// the form. Answers the service's reply, empty where it gave none.
QJsonObject signInAtService(const LocalService &service, const QString &roomId, const QString &userId,
                            const QString &password, const QString &name = QString());

// What the engine reported for one sign-in: its code (-1 when no report
// came in time) and the login result it handed on.
struct EngineLogin
{
    int code = -1;
    QString result;
};

// Asks the engine stand-in to sign in (to the service whose addresses were
// exported) and waits for its login report. Leaves the room record alone.
EngineLogin signInThroughEngine(const char *roomId, const char *userId, const char *userName,
                                const char *password);

// Puts the room and the user in the room record, signs in through the
// engine and, where it answered code 0, fills the record with the login
// result. Answers the engine's report.
EngineLogin enterRoomThroughEngine(const char *roomId, const char *userId, const char *userName,
                                   const char *password);

// A room record from a login result that says only the open-host mode, with
// the flags the presenter's gates read; never recording.
void setRoomGates(bool openHost, bool live, bool docHost, bool streamHost, bool publishing);
