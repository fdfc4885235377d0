'use strict';
// The questionnaire service: a signed-in presenter publishes a questionnaire
// (form field "questionnaire", its JSON text), stops it and reads how many
// viewers answered and how often each option was chosen.
//   POST /api/questionnaire/publish       userid, roomid, sessionid, questionnaire
//   GET  /api/questionnaire/publish/stop  userid, roomid, sessionid, questionnaireid
//   GET  /api/questionnaire/submit/statis the same four fields
// Every request is recorded in service.state.requests with its raw query and
// body and its decoded fields. Test control:
//   GET  /_test/questionnaires            what is kept, by id
//   POST /_test/questionnaires/answers    {"questionnaireId", "submitAnswerViewerCount",
//                                          "subjects": [{"index", "options": [{"index", "selectedCount"}]}]}
//   POST /_test/questionnaires/next-reply {"mode": "failure" | "status" | "raw" | "silent" | "close",
//                                          "status": n, "body": text}; queued, one per request, except
//                                          that "close" closes every later connection too (an HTTP
//                                          client resends a request whose connection closed)
//   POST /_test/questionnaires/reset      forgets everything and answers held requests with a failure

const crypto = require('node:crypto');
const { parseFields, sendJson, sendText } = require('../lib/http');

// Zero counts for every subject and option of the published JSON.
function zeroCounts(text) {
  let value;
  try { value = JSON.parse(text); } catch { return []; }
  const subjects = value && Array.isArray(value.subjects) ? value.subjects : [];
  return subjects.map((s) => ({
    index: Number(s && s.index) || 0,
    options: (s && Array.isArray(s.options) ? s.options : [])
      .map((o) => ({ index: Number(o && o.index) || 0, selectedCount: 0 })),
  }));
}

function statistics(entry) {
  return { submitAnswerViewerCount: entry.submitAnswerViewerCount, subjects: entry.subjects };
}

module.exports = function register(service) {
  const r = service.router;
  const kept = new Map(); // questionnaireId -> { roomId, userId, questionnaire, stopped, counts }
  let script = [];
  let held = [];
  let closing = false;

  // Answers a scripted reply when one is queued; true when it did.
  function scripted(ctx) {
    if (closing) {
      ctx.req.socket.destroy();
      return true;
    }
    const next = script.shift();
    if (!next) return false;
    switch (next.mode) {
      case 'status':
        sendJson(ctx.res, next.status || 500, { success: false });
        break;
      case 'raw':
        sendText(ctx.res, 200, String(next.body === undefined ? '' : next.body), 'application/json');
        break;
      case 'silent':
        held.push(ctx.res);
        break;
      case 'close':
        closing = true;
        ctx.req.socket.destroy();
        break;
      default:
        sendJson(ctx.res, 200, { success: false });
    }
    return true;
  }

  function handle(ctx, answer) {
    const fields = parseFields(ctx);
    service.state.recordRequest(ctx, fields);
    if (scripted(ctx)) return;
    if (!service.state.session(fields.sessionid)) {
      sendJson(ctx.res, 200, { success: false });
      return;
    }
    answer(fields);
  }

  r.post('/api/questionnaire/publish', (ctx) => handle(ctx, (f) => {
    const id = crypto.randomBytes(8).toString('hex');
    const questionnaire = String(f.questionnaire || '');
    kept.set(id, {
      roomId: f.roomid, userId: f.userid, questionnaire, stopped: false,
      submitAnswerViewerCount: 0, subjects: zeroCounts(questionnaire),
    });
    sendJson(ctx.res, 200, { success: true, datas: { questionnaireId: id } });
  }));

  const countsRoute = (stops) => (ctx) => handle(ctx, (f) => {
    const entry = kept.get(f.questionnaireid);
    if (!entry) {
      sendJson(ctx.res, 200, { success: false });
      return;
    }
    if (stops) entry.stopped = true;
    sendJson(ctx.res, 200, { success: true, datas: statistics(entry) });
  });
  r.get('/api/questionnaire/publish/stop', countsRoute(true));
  r.get('/api/questionnaire/submit/statis', countsRoute(false));

  r.get('/_test/questionnaires', (ctx) => {
    sendJson(ctx.res, 200, Object.fromEntries(kept));
  });
  r.post('/_test/questionnaires/answers', (ctx) => {
    const f = JSON.parse(ctx.body.toString('utf8') || '{}');
    const entry = kept.get(f.questionnaireId);
    if (!entry) return sendJson(ctx.res, 404, { ok: false });
    entry.submitAnswerViewerCount = Number(f.submitAnswerViewerCount) || 0;
    if (Array.isArray(f.subjects)) entry.subjects = f.subjects;
    return sendJson(ctx.res, 200, { ok: true });
  });
  r.post('/_test/questionnaires/next-reply', (ctx) => {
    script.push(JSON.parse(ctx.body.toString('utf8') || '{}'));
    sendJson(ctx.res, 200, { ok: true, queued: script.length });
  });
  r.post('/_test/questionnaires/reset', (ctx) => {
    kept.clear();
    script = [];
    closing = false;
    // Answered rather than cut off, so that no client resends them.
    for (const res of held) sendJson(res, 200, { success: false });
    held = [];
    sendJson(ctx.res, 200, { ok: true });
  });
};
