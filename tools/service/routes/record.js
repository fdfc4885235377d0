'use strict';
// The record service of the room API server: the presenter starts and stops
// the server-side recording of a live, named by its live id ("live-" + room id).
//   GET /api/record/start?liveid=   {"result": "OK"} or {"result": "FAIL", "reason"}
//   GET /api/record/stop?liveid=    the same; stopping with nothing recording
//                                   gives the reason "there isn't record need stop"
// Every request is recorded in service.state.requests with its raw query and
// its decoded fields. Test control:
//   GET  /_test/record                 {"recording": [live ids]}
//   POST /_test/record/next-reply      {"result", "reason"} answered as given, {"raw": text}
//                                      answered verbatim, or {"hold": true} kept unanswered
//                                      until released; queued, one per request
//   POST /_test/record/release         answers every held request as it would have been
//                                      answered ({"result", "reason"} in the body instead)
//   POST /_test/record/reset           forgets recordings and the queue, releases held requests

const { parseFields, sendJson, sendText } = require('../lib/http');

module.exports = function register(service) {
  const r = service.router;
  const recording = new Set();
  let script = [];
  let held = []; // { res, answer } with answer() giving the reply it would have had

  const validLive = (liveId) => typeof liveId === 'string' && liveId.startsWith('live-')
    && service.state.room(liveId.slice('live-'.length)) !== null;

  // Carries out the request and gives its reply.
  function carryOut(start, liveId) {
    if (!validLive(liveId)) return { result: 'FAIL', reason: 'invalid param liveid' };
    if (start) {
      recording.add(liveId);
      return { result: 'OK' };
    }
    if (!recording.delete(liveId)) return { result: 'FAIL', reason: "there isn't record need stop" };
    return { result: 'OK' };
  }

  const handle = (start) => (ctx) => {
    const fields = parseFields(ctx);
    service.state.recordRequest(ctx, fields);
    const next = script.shift();
    if (next && next.hold) {
      held.push({ res: ctx.res, answer: () => carryOut(start, fields.liveid) });
    } else if (next && next.raw !== undefined) {
      sendText(ctx.res, 200, String(next.raw), 'application/json');
    } else if (next) {
      const reply = {};
      if (next.result !== undefined) reply.result = next.result;
      if (next.reason !== undefined) reply.reason = next.reason;
      sendJson(ctx.res, 200, reply);
    } else {
      sendJson(ctx.res, 200, carryOut(start, fields.liveid));
    }
  };

  r.get('/api/record/start', handle(true));
  r.get('/api/record/stop', handle(false));

  // A held request whose client gave up is still carried out, as a server would.
  function release(reply) {
    for (const { res, answer } of held) {
      const value = reply || answer();
      if (!res.destroyed) sendJson(res, 200, value);
    }
    held = [];
  }

  r.get('/_test/record', (ctx) => sendJson(ctx.res, 200, { recording: [...recording], held: held.length }));
  r.post('/_test/record/next-reply', (ctx) => {
    script.push(JSON.parse(ctx.body.toString('utf8') || '{}'));
    sendJson(ctx.res, 200, { ok: true, queued: script.length });
  });
  r.post('/_test/record/release', (ctx) => {
    const body = JSON.parse(ctx.body.toString('utf8') || '{}');
    const released = held.length;
    release(body.result !== undefined || body.reason !== undefined ? body : null);
    sendJson(ctx.res, 200, { ok: true, released });
  });
  r.post('/_test/record/reset', (ctx) => {
    script = [];
    release(null);
    recording.clear();
    sendJson(ctx.res, 200, { ok: true });
  });
};
