#pragma once

#include <VelaTypes.h>

#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class MainWindow;
class QWidget;

// One ingest node of the login reply.
struct PublishNodeInfo
{
    QString stream;
    QString desc;
    QString publishUrl;
    QString token;
    QString host;
    int nodeId = 0;
    QString app;
};
using PublishNodeEntry = PublishNodeInfo;

// The room session: who the presenter is, which room, how it is configured,
// the live and publishing state and the values that widgets of different
// parts hand to each other. One per process, filled by the login reply, the
// live-information reply and the setters. Used on the GUI thread, except the
// co-host video size and the preview swap flag, which media threads use too.
class CRoomInfo
{
public:
    static CRoomInfo *instance();

    // Fill the record from the login reply; a reply that is not JSON changes nothing.
    void parseLoginResult(const QString &text);
    // From a later sign-in's reply, only what a new session changes: the
    // session id and the chat hosts. The room's state stays as the room's
    // messages made it. False, and nothing changed, when the reply names
    // no session.
    bool renewSession(const QString &text);
    // Re-read the "live" object of a live-information reply.
    void parseLiveInfo(const QString &text);

    // False only for the video layouts 1, 2, 3 and 6.
    bool isDocumentMode() const;
    static QStringList shuffleList(const QStringList &list);

    // Whole seconds of the record clock while recording, never below 0;
    // when not recording the clock restarts and 0 is returned.
    qint64 recordElapsed();
    void resetRecordClock();

    // The preview's swap action; test that it is set before calling it.
    std::function<void(bool)> previewSwapHandler;
    // The main window's floating notice, for features that only know the
    // window as a widget; test that it is set before calling it.
    std::function<void(const QString &)> suspensionTextHandler;

    bool mainSpeaker() const { return m_mainSpeaker; }
    bool openHostMode() const { return m_openHostMode; }
    bool openLowDelayMode() const { return m_openLowDelayMode; }
    bool liveStatus() const { return m_liveStatus; }
    void setLiveStatus(bool live) { m_liveStatus = live; }
    bool streamHost() const { return m_streamHost; }
    void setStreamHost(bool host) { m_streamHost = host; }
    bool docHost() const { return m_docHost; }
    void setDocHost(bool host) { m_docHost = host; }
    bool publishing() const { return m_publishing; }
    void setPublishing(bool publishing) { m_publishing = publishing; }
    bool recording() const { return m_recording; }
    void setRecording(bool recording) { m_recording = recording; }
    int templateType() const { return m_templateType; }
    bool switchStreamDoc() const { return m_switchStreamDoc; }
    void setSwitchStreamDoc(bool value) { m_switchStreamDoc = value; }
    bool recordEnabled() const { return m_recordEnabled; }
    // Also tells the engine whether to record the live.
    void setRecordEnabled(bool enabled);
    bool hideSuspensionOnStop() const { return m_hideSuspensionOnStop; }
    void setHideSuspensionOnStop(bool hide) { m_hideSuspensionOnStop = hide; }
    int role() const { return m_role; }
    int bitrate() const { return m_bitrate; }

    QString roomId() const { return m_roomId; }
    void setRoomId(const QString &id) { m_roomId = id; }
    QString liveId() const { return m_liveId; }
    void setLiveId(const QString &id) { m_liveId = id; }
    QString userId() const { return m_userId; }
    void setUserId(const QString &id) { m_userId = id; }
    QString streamLoginId() const { return m_streamLoginId; }
    QString loginId() const { return m_loginId; }
    int streamHostId() const { return m_streamHostId; }
    // Stores the text's decimal value, 0 when it is no number.
    void setStreamHostId(const QString &id);
    int docHostId() const { return m_docHostId; }
    void setDocHostId(const QString &id);
    QString viewerId() const { return m_viewerId; }
    QString userName() const { return m_userName; }
    QString sessionId() const { return m_sessionId; }
    QString chatHost() const { return m_chatHost; }
    QString backupChatHost() const { return m_backupChatHost; }
    QString roomName() const { return m_roomName; }
    QString announcement() const { return m_announcement; }

    QString selectedNodeName() const { return m_selectedNodeName; }
    int selectedNodeId() const { return m_selectedNodeId; }
    // Also makes the engine publish to that node from now on.
    void setSelectedNode(const QString &name, int id);
    QString selectedNodeDesc() const { return m_selectedNodeDesc; }
    void setSelectedNodeDesc(const QString &desc) { m_selectedNodeDesc = desc; }
    QString sparePublishHost() const { return m_sparePublishHost; }
    int nodeTestValue() const { return m_nodeTestValue; }

    int layoutVideoMain() const { return m_layoutVideoMain; }
    void setLayoutVideoMain(int layout) { m_layoutVideoMain = layout; }
    Vela::VelaSourceType mainSourceType() const { return m_mainSourceType; }
    void setMainSourceType(const Vela::VelaSourceType &kind) { m_mainSourceType = kind; }

    QMap<QString, PublishNodeInfo> publishNodes() const { return m_publishNodes; }
    QMap<QString, PublishNodeInfo> sparePublishNodes() const { return m_sparePublishNodes; }
    QStringList docHosts() const { return m_docHosts; }
    void setDocHosts(const QStringList &hosts) { m_docHosts = hosts; }
    QMap<QString, QString> folders() const { return m_folders; }
    // Stores the path without one trailing "/", replacing an earlier value.
    void setFolder(const QString &name, const QString &path);

    MainWindow *mainWindow() const { return m_mainWindow; }
    // The same window as a plain widget: what features need as a dialog's
    // parent, without knowing the shell's class.
    QWidget *mainWidget() const { return m_mainWidget; }
    void setMainWindow(MainWindow *window, QWidget *widget = nullptr)
    {
        m_mainWindow = window;
        m_mainWidget = widget;
    }
    int pts() const { return m_pts; }
    void setPts(int pts) { m_pts = pts; }

    QString coHostPeerId() const { return m_coHostPeerId; }
    void setCoHostPeerId(const QString &id) { m_coHostPeerId = id; }
    // Safe on any thread.
    QSize coHostVideoSize() const;
    void setCoHostVideoSize(int width, int height);
    QSize previewSize() const { return m_previewSize; }
    void setPreviewSize(int width, int height) { m_previewSize = QSize(width, height); }
    // Safe on any thread.
    bool previewSwapped() const { return m_previewSwapped.load(); }
    void setPreviewSwapped(bool swapped) { m_previewSwapped.store(swapped); }
    bool coHostVideoShown() const { return m_coHostVideoShown; }
    void setCoHostVideoShown(bool shown) { m_coHostVideoShown = shown; }
    int roomBaseUserCount() const { return m_roomBaseUserCount; }
    void setRoomBaseUserCount(int count) { m_roomBaseUserCount = count; }

    // The document server used when a login reply lists none.
    static QString defaultDocHost();

private:
    CRoomInfo() = default;
    Q_DISABLE_COPY(CRoomInfo)

    bool m_mainSpeaker = false;
    bool m_openHostMode = false;
    bool m_openLowDelayMode = false;
    bool m_liveStatus = false;
    bool m_streamHost = false;
    bool m_docHost = false;
    bool m_publishing = false;
    bool m_recording = false;
    int m_templateType = 0;
    bool m_switchStreamDoc = false;
    bool m_recordEnabled = false;
    bool m_hideSuspensionOnStop = false;
    int m_role = 0;
    int m_bitrate = 0;
    QString m_roomId;
    QString m_liveId;
    QString m_userId;
    QString m_streamLoginId;
    QString m_loginId;
    int m_streamHostId = 0;
    int m_docHostId = 0;
    QString m_viewerId;
    QString m_userName;
    QString m_sessionId;
    QString m_chatHost;
    QString m_backupChatHost;
    QString m_roomName;
    QString m_announcement;
    QString m_selectedNodeName;
    QString m_sparePublishHost;
    int m_nodeTestValue = 0;
    QString m_selectedNodeDesc;
    int m_selectedNodeId = 0;
    int m_layoutVideoMain = 0;
    Vela::VelaSourceType m_mainSourceType = Vela::SourceNone;
    QMap<QString, PublishNodeInfo> m_publishNodes;
    QMap<QString, PublishNodeInfo> m_sparePublishNodes;
    QStringList m_docHosts;
    QMap<QString, QString> m_folders;
    MainWindow *m_mainWindow = nullptr;
    QWidget *m_mainWidget = nullptr;
    int m_pts = 0;
    qint64 m_recordElapsedSecs = 0;
    qint64 m_recordStartNs = 0;
    QString m_coHostPeerId;
    // Width in the high and height in the low 32 bits, so both change at once.
    std::atomic<quint64> m_coHostVideoSize{(quint64(640) << 32) | 480};
    QSize m_previewSize{0, 0};
    std::atomic<bool> m_previewSwapped{false};
    bool m_coHostVideoShown = false;
    int m_roomBaseUserCount = 0;
};

// In place: "&", "<", ">", '"', "'", "\" and "/" become HTML entities.
void htmlEscape(QString &text);
// In place, in one pass, so that it undoes htmlEscape exactly; "&nbsp;"
// becomes a plain blank.
void htmlUnescape(QString &text);
// "mm:ss", minutes not wrapped at 60 and three digits from 100 minutes on.
QString formatMinutesSeconds(int seconds);
