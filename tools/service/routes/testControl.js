'use strict';
// Test-control API under /_test/: drive rooms and read back what clients
// sent. Only reachable on loopback, like the whole service.

const { parseFields, sendJson } = require('../lib/http');

module.exports = function register(service) {
  const r = service.router;
  const roomPath = (tail) => new RegExp(`^/_test/rooms/([^/]+)/${tail}$`);
  const roomOf = (ctx) => decodeURIComponent(ctx.match[1]);

  // {"action": name, "payload": any}; a string payload arrives as a string.
  r.post(roomPath('emit'), (ctx) => {
    const f = JSON.parse(ctx.body.toString('utf8') || '{}');
    const clients = service.realtime.emit(roomOf(ctx), f.action, f.payload);
    sendJson(ctx.res, 200, { clients });
  });
  r.get(roomPath('sent'), (ctx) => sendJson(ctx.res, 200, service.state.sentBy(roomOf(ctx))));
  r.get(roomPath('clients'), (ctx) => sendJson(ctx.res, 200, { clients: service.realtime.clients(roomOf(ctx)) }));
  // Forgets what the room's clients sent, what its people received and the
  // room's questions and answers.
  r.post(roomPath('reset'), (ctx) => {
    service.state.reset(roomOf(ctx));
    if (service.people.hasRoom(roomOf(ctx))) service.people.clearReceived(roomOf(ctx));
    sendJson(ctx.res, 200, { ok: true });
  });
  // The room closes every connection without a word, as its side does when
  // it restarts; clients may come back.
  r.post(roomPath('kick'), (ctx) => sendJson(ctx.res, 200, { clients: service.realtime.kick(roomOf(ctx)) }));
  // {"userId", "dropTransport"}: the room tells that user's clients they
  // signed in elsewhere ("kick_out") and ends their connections, closing
  // them or, with dropTransport, dropping the connection under them.
  r.post(roomPath('kick-out'), (ctx) => {
    const f = JSON.parse(ctx.body.toString('utf8') || '{}');
    if (typeof f.userId !== 'string' || f.userId === '') {
      return sendJson(ctx.res, 400, { ok: false, error: 'userId: a user id' });
    }
    return sendJson(ctx.res, 200,
      { clients: service.realtime.kickOut(roomOf(ctx), f.userId, Boolean(f.dropTransport)) });
  });
  // The room forgets its sign-in sessions, as a restarted service would: a
  // client that connects with one again is refused until it signs in anew.
  // Connections stay up; kick them to make them reconnect.
  r.post(roomPath('sessions/forget'), (ctx) =>
    sendJson(ctx.res, 200, { forgotten: service.state.forgetSessions(roomOf(ctx)) }));
  // Change room fields (module, hostOnline, roomSettings, ...). Who is in the
  // room, and so the user count, belongs to the people routes.
  r.post(roomPath('set'), (ctx) => {
    const room = service.state.room(roomOf(ctx));
    if (!room) return sendJson(ctx.res, 404, { ok: false });
    const fields = JSON.parse(ctx.body.toString('utf8') || '{}');
    const refused = ['userCount', 'onlineUsers', 'people'].filter((k) => k in fields);
    if (refused.length) {
      return sendJson(ctx.res, 400, { ok: false, error: `${refused.join(', ')}: use /_test/rooms/<id>/people` });
    }
    Object.assign(room, fields);
    return sendJson(ctx.res, 200, { ok: true });
  });

  // The next sign-in answers {code, msg} as a refusal, or {raw} verbatim.
  r.post('/_test/login-result', (ctx) => {
    service.state.nextLogin = JSON.parse(ctx.body.toString('utf8') || 'null');
    sendJson(ctx.res, 200, { ok: true });
  });

  r.get('/_test/ingest', (ctx) => sendJson(ctx.res, 200, service.ingest.map((n) => n.stats())));
  r.post('/_test/ingest/drop', (ctx) => {
    const dropped = service.ingest.reduce((sum, n) => sum + n.dropAll(), 0);
    sendJson(ctx.res, 200, { dropped });
  });
  // The nodes stop taking streams for good: publishers are dropped and refused.
  r.post('/_test/ingest/close', async (ctx) => {
    await Promise.all(service.ingest.map((n) => n.close()));
    sendJson(ctx.res, 200, { ok: true });
  });
  // The RTMP server's processes (master first), for tests that stop or kill
  // them; the service starts a killed one again after restartDelayMs.
  r.get('/_test/ingest/rtmp', (ctx) => sendJson(ctx.res, 200, service.rtmp
    ? { processes: service.rtmp.processes(), restarts: service.rtmp.restarts, port: service.rtmp.port }
    : { processes: [] }));
  r.post('/_test/ingest/rtmp', (ctx) => {
    const f = JSON.parse(ctx.body.toString('utf8') || '{}');
    if (service.rtmp && Number.isInteger(f.restartDelayMs) && f.restartDelayMs >= 0) {
      service.rtmp.restartDelayMs = f.restartDelayMs;
    }
    sendJson(ctx.res, 200, { ok: Boolean(service.rtmp) });
  });
  r.get('/_test/ingest/recordings', (ctx) =>
    sendJson(ctx.res, 200, service.rtmp ? service.rtmp.recordings() : []));

  r.get('/_test/requests', (ctx) => sendJson(ctx.res, 200, service.state.requests));
  r.post('/_test/requests/reset', (ctx) => {
    service.state.requests = [];
    sendJson(ctx.res, 200, { ok: true });
  });

  r.post('/_test/updates', (ctx) => {
    service.updatesDir = parseFields(ctx).dir || null;
    sendJson(ctx.res, 200, { ok: true, dir: service.updatesDir });
  });
};
