'use strict';
// Sign-in used by the broadcast engine. A refusal answers
// {"success":false,"code":n,"msg":...}: 2 wrong password, 3 unknown room or
// bad request, 4 the host is already in the room, 5 any other message.

const { parseFields, sendJson } = require('../lib/http');

function loginReply(service, room, userId, userName, sessionId) {
  const host = `127.0.0.1:${service.port}`;
  const node = (ingest, nodeId, desc) => ({
    host: `127.0.0.1:${ingest.port}`,
    app: 'live',
    stream: room.id,
    desc,
    publishUrl: `rtmp://127.0.0.1:${ingest.port}/live/${room.id}`,
    nodeId,
    token: `t-${room.id}-${nodeId}`,
  });
  const [a, b] = service.ingest;
  return {
    bitrate: room.bitrate,
    announcement: room.announcement,
    chatHost: host,
    backupChatHost: host,
    module: room.module,
    openHostMode: room.openHostMode,
    openLowDelayMode: room.openLowDelayMode,
    name: room.name,
    user: { id: userId, name: userName, sessionId },
    docNodes: [{ host: `http://${host}/` }],
    live: {
      id: `live-${room.id}`,
      status: room.liveStatus || 0,
      isMainSpeaker: 1,
      pitId: room.pitId || 0,
      publishUrls: room.publishUrls || [node(a, 1, 'node A'), node(b, 2, 'node B')],
      sparePublishUrls: room.sparePublishUrls || [node(b, 3, 'spare B')],
    },
  };
}

module.exports = function register(service) {
  service.router.post('/api/login', (ctx) => {
    const f = parseFields(ctx);
    const scripted = service.state.nextLogin;
    if (scripted) {
      service.state.nextLogin = null;
      if (scripted.raw !== undefined) {
        ctx.res.writeHead(200, { 'Content-Type': 'application/json' });
        ctx.res.end(String(scripted.raw));
        return;
      }
      sendJson(ctx.res, 200, { success: false, code: scripted.code, msg: scripted.msg || '' });
      return;
    }
    const room = service.state.room(f.roomid);
    if (!room || !f.userid) {
      sendJson(ctx.res, 200, { success: false, code: 3, msg: 'unknown room' });
      return;
    }
    if (room.password !== (f.password || '')) {
      sendJson(ctx.res, 200, { success: false, code: 2, msg: 'password error' });
      return;
    }
    if (room.hostOnline) {
      sendJson(ctx.res, 200, { success: false, code: 4, msg: 'host is existence' });
      return;
    }
    let userName = f.name || room.presenter.name;
    try { userName = decodeURIComponent(userName); } catch { /* keep as sent */ }
    const role = f.userid === room.presenter.id ? 1 : 0;
    const sessionId = service.state.issueSession(room.id, f.userid, userName, role);
    sendJson(ctx.res, 200, loginReply(service, room, f.userid, userName, sessionId));
  });
};
