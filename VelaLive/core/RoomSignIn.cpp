/*
 * Keeps the launch credentials and passes them to the engine's login, either for a plain sign-in
 * or for a renewal. The m_renewing flag ties a renewal to the next signalLogin answer.
 * renewAnswered hands that answer's login data to the room record, then emits sessionRenewed or
 * renewFailed.
 */
#include "RoomSignIn.h"

#include "CBroadcastEngine.h"
#include "CRoomInfo.h"

#include <QDebug>

namespace {
// The engine's code when it answers no sign-in at all.
const int kNoEngine = 3;
} // namespace

RoomSignIn *RoomSignIn::instance()
{
    // Made once by static initialisation and never deleted.
    static RoomSignIn *signIn = new RoomSignIn;
    return signIn;
}

RoomSignIn::RoomSignIn(QObject *parent)
    : QObject(parent)
{
    // Queued: the engine answers on its own thread.
    connect(CBroadcastEngine::instance(), &CBroadcastEngine::signalLogin, this, &RoomSignIn::renewAnswered,
            Qt::QueuedConnection);
}

void RoomSignIn::setCredentials(const QString &roomId, const QString &userId, const QString &encodedName,
                                const QString &password)
{
    m_roomId = roomId;
    m_userId = userId;
    m_encodedName = encodedName;
    m_password = password;
}

bool RoomSignIn::hasCredentials() const
{
    // Only room and user are required; the name and password may be empty.
    return !m_roomId.isEmpty() && !m_userId.isEmpty();
}

void RoomSignIn::signIn()
{
    // Each toUtf8() temporary lives until the end of the full expression, so the pointers stay
    // valid for the whole login call.
    CBroadcastEngine::engine()->login(m_roomId.toUtf8().constData(), m_userId.toUtf8().constData(),
                                      m_encodedName.toUtf8().constData(), m_password.toUtf8().constData());
}

void RoomSignIn::renewSession()
{
    // A second request during a renewal is dropped and emits nothing.
    if (m_renewing)
        return;
    if (!hasCredentials() || !CBroadcastEngine::engine()) {
        qDebug() << "RoomSignIn: no sign-in to repeat";
        emit renewFailed(kNoEngine);
        return;
    }
    m_renewing = true;
    signIn();
}

void RoomSignIn::renewAnswered(int result, const QString &loginData)
{
    // The login window's own sign-in is answered through the same signal.
    if (!m_renewing)
        return;
    m_renewing = false;
    // 0 means success; any other code is passed on as it is.
    if (result != 0) {
        qDebug() << "RoomSignIn: signing in again failed with" << result;
        emit renewFailed(result);
        return;
    }
    if (!CRoomInfo::instance()->renewSession(loginData)) {
        qDebug() << "RoomSignIn: the sign-in reply names no session";
        emit renewFailed(kNoEngine);
        return;
    }
    emit sessionRenewed();
}
