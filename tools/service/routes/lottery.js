'use strict';
// Lotteries on the room API server: the presenter's client reports every
// confirmed winner.
//   GET /api/lottery/report?id=&liveid=&lotteryindex=&lotterycode=&viewername=&viewerid=
//                                   answers the text "OK"
// Every report is recorded in service.state.requests with its raw query and
// its decoded fields. Test control:
//   POST /_test/lottery/report/next-reply  {"text"?, "status"?, "hold"?}: the next
//                                   report is answered with that text (default "OK")
//                                   and status (default 200), or with "hold" kept
//                                   unanswered until released; queued, one per report
//   GET  /_test/lottery/report      {"held": [numbers of the held reports]}; reports
//                                   are numbered from 0 in arrival since the last reset
//   POST /_test/lottery/report/release  {"order"?: [numbers]} answers those held
//                                   reports in that order, or every held one in arrival
//                                   order; {ok, released: [numbers]}
//   POST /_test/lottery/report/reset  forgets the queue and the numbering, answers
//                                   every held report
//   POST /_test/rooms/<room>/lottery-list  {"withhold": true|false}: the room leaves
//                                   "lottery_list" unanswered, or answers it again
//                                   (the room's reset answers it again too)

const { parseFields, sendJson, sendText } = require('../lib/http');

module.exports = function register(service) {
  const r = service.router;
  let script = [];
  let held = []; // { number, res, status, text }
  let nextNumber = 0;

  r.get('/api/lottery/report', (ctx) => {
    service.state.recordRequest(ctx, parseFields(ctx));
    const next = script.shift() || {};
    const number = nextNumber;
    nextNumber += 1;
    const status = next.status === undefined ? 200 : Number(next.status);
    const text = next.text === undefined ? 'OK' : String(next.text);
    if (next.hold) held.push({ number, res: ctx.res, status, text });
    else sendText(ctx.res, status, text);
  });

  function answer(entry) {
    if (!entry.res.destroyed) sendText(entry.res, entry.status, entry.text);
  }

  r.get('/_test/lottery/report', (ctx) => sendJson(ctx.res, 200, { held: held.map((h) => h.number) }));
  r.post('/_test/lottery/report/next-reply', (ctx) => {
    script.push(JSON.parse(ctx.body.toString('utf8') || '{}'));
    sendJson(ctx.res, 200, { ok: true, queued: script.length });
  });
  r.post('/_test/lottery/report/release', (ctx) => {
    const body = JSON.parse(ctx.body.toString('utf8') || '{}');
    const order = Array.isArray(body.order) ? body.order : held.map((h) => h.number);
    if (new Set(order).size !== order.length) {
      sendJson(ctx.res, 400, { ok: false, error: 'each report once' });
      return;
    }
    const unknown = order.filter((n) => !held.some((h) => h.number === n));
    if (unknown.length) {
      sendJson(ctx.res, 404, { ok: false, error: `not held: ${unknown.join(', ')}` });
      return;
    }
    for (const n of order) {
      const entry = held.find((h) => h.number === n);
      held = held.filter((h) => h !== entry);
      answer(entry);
    }
    sendJson(ctx.res, 200, { ok: true, released: order });
  });
  r.post('/_test/lottery/report/reset', (ctx) => {
    held.forEach(answer);
    held = [];
    script = [];
    nextNumber = 0;
    sendJson(ctx.res, 200, { ok: true });
  });

  r.post(/^\/_test\/rooms\/([^/]+)\/lottery-list$/, (ctx) => {
    const roomId = decodeURIComponent(ctx.match[1]);
    if (!service.state.room(roomId)) {
      sendJson(ctx.res, 404, { ok: false, error: `no room ${roomId}` });
      return;
    }
    const body = JSON.parse(ctx.body.toString('utf8') || '{}');
    if (typeof body.withhold !== 'boolean') {
      sendJson(ctx.res, 400, { ok: false, error: 'withhold must be true or false' });
      return;
    }
    if (body.withhold) service.state.lotteryListWithheld.add(roomId);
    else service.state.lotteryListWithheld.delete(roomId);
    sendJson(ctx.res, 200, { ok: true, withhold: body.withhold });
  });
};
