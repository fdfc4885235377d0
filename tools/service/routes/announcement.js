'use strict';
// The room web server's announcement requests, as the presenter's client
// makes them (GET, query values percent-encoded):
//   /api/room/announcement/release?roomid&userid&announcement&sessionid&client=1
//   /api/room/announcement/remove?roomid&userid&sessionid&client=1
// Both answer {"success": bool, "msg": string}. The session must be one the
// sign-in issued to that presenter in that room. On success the room keeps
// (or drops) the announcement, which later sign-in replies carry, and the
// whole room receives "announcement" {"action": "release" | "remove",
// "announcement": the text}.
//
// Test control: POST /_test/announcement-refusal {"msg"} makes the next
// announcement request answer {"success": false, "msg"}.

const { parseFields, sendJson } = require('../lib/http');

module.exports = function register(service) {
  const r = service.router;

  // The refusal of a request, or null when it may go ahead.
  const refusal = (query) => {
    const scripted = service.state.nextAnnouncement;
    if (scripted) {
      service.state.nextAnnouncement = null;
      return scripted.msg;
    }
    const roomId = query.get('roomid') || '';
    const userId = query.get('userid') || '';
    if (!service.state.room(roomId)) return 'unknown room';
    const session = service.state.session(query.get('sessionid') || '');
    if (!session || session.roomId !== roomId || session.userId !== userId) return 'invalid session';
    if (session.role !== 1) return 'not the presenter';
    return null;
  };

  const handle = (action) => (ctx) => {
    const refused = refusal(ctx.query);
    if (refused !== null) {
      sendJson(ctx.res, 200, { success: false, msg: refused });
      return;
    }
    const roomId = ctx.query.get('roomid');
    const text = action === 'release' ? (ctx.query.get('announcement') || '') : '';
    service.state.room(roomId).announcement = text;
    service.realtime.emit(roomId, 'announcement', { action, announcement: text });
    sendJson(ctx.res, 200, { success: true, msg: '' });
  };

  r.get('/api/room/announcement/release', handle('release'));
  r.get('/api/room/announcement/remove', handle('remove'));

  r.post('/_test/announcement-refusal', (ctx) => {
    const f = parseFields(ctx);
    service.state.nextAnnouncement = { msg: typeof f.msg === 'string' ? f.msg : '' };
    sendJson(ctx.res, 200, { ok: true });
  });
};
