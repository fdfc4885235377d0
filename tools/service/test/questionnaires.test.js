'use strict';
const test = require('node:test');
const assert = require('node:assert');
const http = require('node:http');
const { startService } = require('../server');

const form = (fields) => new URLSearchParams(fields).toString();

async function post(base, p, body, type = 'application/x-www-form-urlencoded') {
  const res = await fetch(base + p, { method: 'POST', headers: { 'Content-Type': type }, body });
  return { status: res.status, json: await res.json().catch(() => null) };
}

async function get(base, p) {
  const res = await fetch(base + p);
  return { status: res.status, json: await res.json().catch(() => null) };
}

const control = (base, p, value) => post(base, p, JSON.stringify(value), 'application/json');

// Resolves with how the request ended: 'answered', 'closed' or 'pending'
// when nothing came back within the wait.
function outcome(url, waitMs) {
  return new Promise((resolve) => {
    const req = http.get(url, (res) => {
      res.resume();
      res.on('end', () => resolve('answered'));
    });
    req.on('error', () => resolve('closed'));
    setTimeout(() => { resolve('pending'); req.destroy(); }, waitMs);
  });
}

const questionnaire = JSON.stringify({
  title: 'Q',
  subjects: [
    { index: 0, type: 0, content: 'a', options: [{ index: 0, content: 'x', correct: 1 }, { index: 1, content: 'y', correct: 0 }] },
    { index: 1, type: 2, content: 'b', options: [] },
  ],
});

test('questionnaire service', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  const { json: login } = await post(base, '/api/login', form({ roomid: 'demo-room', userid: 'teacher01', password: 'demo' }));
  const session = login.user.sessionId;
  const ids = { userid: 'teacher01', roomid: 'demo-room', sessionid: session };

  t.beforeEach(async () => {
    await post(base, '/_test/questionnaires/reset', '');
    await post(base, '/_test/requests/reset', '');
  });

  await t.test('publish keeps the questionnaire and stop answers zero counts for it', async () => {
    const { json } = await post(base, '/api/questionnaire/publish', form({ ...ids, questionnaire }));
    assert.strictEqual(json.success, true);
    const id = json.datas.questionnaireId;
    assert.ok(id.length > 0);
    const kept = (await get(base, '/_test/questionnaires')).json;
    assert.strictEqual(kept[id].questionnaire, questionnaire);

    const stop = (await get(base, `/api/questionnaire/publish/stop?${form({ ...ids, questionnaireid: id })}`)).json;
    assert.deepStrictEqual(stop, {
      success: true,
      datas: {
        submitAnswerViewerCount: 0,
        subjects: [
          { index: 0, options: [{ index: 0, selectedCount: 0 }, { index: 1, selectedCount: 0 }] },
          { index: 1, options: [] },
        ],
      },
    });
    assert.strictEqual((await get(base, '/_test/questionnaires')).json[id].stopped, true);
  });

  await t.test('statistics answer the counts a test set', async () => {
    const { json } = await post(base, '/api/questionnaire/publish', form({ ...ids, questionnaire }));
    const id = json.datas.questionnaireId;
    const subjects = [{ index: 0, options: [{ index: 1, selectedCount: 2 }] }];
    assert.strictEqual((await control(base, '/_test/questionnaires/answers',
      { questionnaireId: id, submitAnswerViewerCount: 3, subjects })).status, 200);
    const stats = (await get(base, `/api/questionnaire/submit/statis?${form({ ...ids, questionnaireid: id })}`)).json;
    assert.deepStrictEqual(stats, { success: true, datas: { submitAnswerViewerCount: 3, subjects } });
    assert.strictEqual((await get(base, '/_test/questionnaires')).json[id].stopped, false);
    assert.strictEqual((await control(base, '/_test/questionnaires/answers', { questionnaireId: 'nope' })).status, 404);
  });

  await t.test('a session the sign-in did not issue and an unknown id are refused', async () => {
    const cases = [
      () => post(base, '/api/questionnaire/publish', form({ ...ids, sessionid: 'forged', questionnaire })),
      () => post(base, '/api/questionnaire/publish', form({ userid: 'teacher01', roomid: 'demo-room', questionnaire })),
      () => get(base, `/api/questionnaire/publish/stop?${form({ ...ids, questionnaireid: 'unknown' })}`),
      () => get(base, `/api/questionnaire/submit/statis?${form({ ...ids, questionnaireid: '' })}`),
      () => get(base, `/api/questionnaire/submit/statis?${form({ ...ids, sessionid: 'forged', questionnaireid: 'x' })}`),
    ];
    for (const run of cases) assert.deepStrictEqual((await run()).json, { success: false });
    assert.deepStrictEqual((await get(base, '/_test/questionnaires')).json, {});
  });

  await t.test('every request is recorded with its raw text and decoded fields', async () => {
    const body = 'userid=a%26b%3Dc&roomid=demo-room&sessionid=' + session + '&questionnaire=%7B%0A%20%22x%22';
    await post(base, '/api/questionnaire/publish', body);
    await get(base, '/api/questionnaire/publish/stop?userid=u&roomid=r&sessionid=s&questionnaireid=q%2Bz');
    const seen = (await get(base, '/_test/requests')).json;
    assert.strictEqual(seen.length, 2);
    assert.deepStrictEqual([seen[0].method, seen[0].path, seen[0].body, seen[0].query],
      ['POST', '/api/questionnaire/publish', body, '']);
    assert.strictEqual(seen[0].fields.userid, 'a&b=c');
    assert.strictEqual(seen[0].fields.questionnaire, '{\n "x"');
    assert.deepStrictEqual([seen[1].method, seen[1].path, seen[1].query],
      ['GET', '/api/questionnaire/publish/stop', 'userid=u&roomid=r&sessionid=s&questionnaireid=q%2Bz']);
    assert.strictEqual(seen[1].fields.questionnaireid, 'q+z');
  });

  await t.test('scripted replies answer the next requests in order', async () => {
    const statis = `${base}/api/questionnaire/submit/statis?${form({ ...ids, questionnaireid: 'x' })}`;
    await control(base, '/_test/questionnaires/next-reply', { mode: 'failure' });
    await control(base, '/_test/questionnaires/next-reply', { mode: 'status', status: 500 });
    await control(base, '/_test/questionnaires/next-reply', { mode: 'raw', body: '{"success":"true"}' });
    assert.deepStrictEqual((await post(base, '/api/questionnaire/publish', form({ ...ids, questionnaire }))).json,
      { success: false });
    assert.strictEqual((await get(base, '/api/questionnaire/submit/statis')).status, 500);
    assert.deepStrictEqual((await get(base, '/api/questionnaire/submit/statis')).json, { success: 'true' });
    assert.strictEqual(await outcome(statis, 2000), 'answered');
    assert.deepStrictEqual((await get(base, '/_test/questionnaires')).json, {});

    await control(base, '/_test/questionnaires/next-reply', { mode: 'silent' });
    assert.strictEqual(await outcome(statis, 300), 'pending');
    await control(base, '/_test/questionnaires/next-reply', { mode: 'close' });
    assert.strictEqual(await outcome(statis, 2000), 'closed');
    assert.strictEqual(await outcome(statis, 2000), 'closed');
    await post(base, '/_test/questionnaires/reset', '');
    assert.strictEqual(await outcome(statis, 2000), 'answered');
  });

  await t.test('reset answers a held request', async () => {
    await control(base, '/_test/questionnaires/next-reply', { mode: 'silent' });
    const held = fetch(`${base}/api/questionnaire/submit/statis`).then((res) => res.json());
    while ((await get(base, '/_test/requests')).json.length === 0) { /* until it arrived */ }
    await post(base, '/_test/questionnaires/reset', '');
    assert.deepStrictEqual(await held, { success: false });
  });
});
