#pragma once

#include <QObject>
#include <QString>

// The presenter's sign-in to the room through the engine, with the launch
// credentials: the login window's at start, and again for a new session
// whenever the room refuses the one it gave (a restarted service has
// forgotten it), so that the room comes back without the presenter.
class RoomSignIn : public QObject
{
    Q_OBJECT

public:
    // Created on the first call, on the GUI thread; never destroyed.
    static RoomSignIn *instance();

    // The credentials as the engine takes them (the display name
    // percent-encoded); kept in memory only.
    void setCredentials(const QString &roomId, const QString &userId, const QString &encodedName,
                        const QString &password);
    bool hasCredentials() const;
    // Asks the engine to sign in; the engine adapter's signalLogin answers.
    void signIn();
    // Signs in for a new session: the room record takes it (CRoomInfo::
    // renewSession), then sessionRenewed() follows, or renewFailed() with
    // the engine's code. Asking again while a renewal runs changes nothing.
    void renewSession();
    bool isRenewing() const { return m_renewing; }

signals:
    void sessionRenewed();
    void renewFailed(int result);

private:
    explicit RoomSignIn(QObject *parent = nullptr);
    void renewAnswered(int result, const QString &loginData);

    QString m_roomId;
    QString m_userId;
    QString m_encodedName;
    QString m_password;
    bool m_renewing = false;
};
