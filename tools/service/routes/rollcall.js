'use strict';
// The roll-call report of the room API server: the presenter's client posts
// the result of a roll call, and posts it again until the answer holds "OK".
//   POST /api/rollcall/report?id=&liveid=&time=&duration=&totalnum=&checkednum=
//        form body uncheckedlist={"uncheckedlist":[{id, name}]}&checkedlist={"checkedlist":[...]}
//        answered "OK"
// Every report is recorded in service.state.requests with its raw query and
// body and its decoded fields. The room's answer to "start_rollcall" lives
// in lib/realtime.js. Test control:
//   POST /_test/rollcall/next-list    {"mode": "refuse" | "otherId" | "withhold"}: the next
//                                     "start_rollcall" is refused, answered for another roll
//                                     call, or not answered; queued, one per roll call
//   POST /_test/rollcall/next-report  {"mode": "text", "body"} answered 200 with that text,
//                                     {"mode": "status", "status"} answered with that status,
//                                     {"mode": "close"} closing the connection, and every later
//                                     report's too (an HTTP client may resend a request whose
//                                     connection closed); queued, one per report
//   POST /_test/rollcall/reset        forgets both queues and stops closing connections

const { parseFields, sendJson, sendText } = require('../lib/http');

const MODES = {
  list: ['refuse', 'otherId', 'withhold'],
  report: ['text', 'status', 'close'],
};

module.exports = function register(service) {
  const r = service.router;
  let reports = [];
  let closing = false;

  r.post('/api/rollcall/report', (ctx) => {
    service.state.recordRequest(ctx, parseFields(ctx));
    if (closing) {
      ctx.req.socket.destroy();
      return;
    }
    const next = reports.shift();
    if (!next) {
      sendText(ctx.res, 200, 'OK');
    } else if (next.mode === 'text') {
      sendText(ctx.res, 200, String(next.body === undefined ? '' : next.body));
    } else if (next.mode === 'status') {
      sendText(ctx.res, Number(next.status) || 500, 'report failed');
    } else {
      closing = true;
      ctx.req.socket.destroy();
    }
  });

  const queue = (kind, push) => (ctx) => {
    let next;
    try { next = JSON.parse(ctx.body.toString('utf8') || '{}'); } catch { next = null; }
    if (!next || !MODES[kind].includes(next.mode)) {
      sendJson(ctx.res, 400, { ok: false, error: `mode must be one of ${MODES[kind].join(', ')}` });
      return;
    }
    sendJson(ctx.res, 200, { ok: true, queued: push(next) });
  };
  r.post('/_test/rollcall/next-list', queue('list', (next) => service.state.rollcallLists.push(next)));
  r.post('/_test/rollcall/next-report', queue('report', (next) => reports.push(next)));
  r.post('/_test/rollcall/reset', (ctx) => {
    service.state.rollcallLists = [];
    reports = [];
    closing = false;
    sendJson(ctx.res, 200, { ok: true });
  });
};
