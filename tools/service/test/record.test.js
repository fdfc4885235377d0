'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { startService } = require('../server');

async function get(base, p) {
  const res = await fetch(base + p);
  const text = await res.text();
  let json = null;
  try { json = JSON.parse(text); } catch { /* not JSON */ }
  return { status: res.status, text, json };
}

async function control(base, p, value) {
  const res = await fetch(base + p, {
    method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(value || {}),
  });
  return res.json();
}

test('record service', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());

  t.beforeEach(async () => {
    await control(base, '/_test/record/reset');
    await control(base, '/_test/requests/reset');
  });

  await t.test('start and stop a room live, then a stop with nothing recording', async () => {
    assert.deepStrictEqual((await get(base, '/api/record/start?liveid=live-demo-room')).json, { result: 'OK' });
    assert.deepStrictEqual((await get(base, '/_test/record')).json.recording, ['live-demo-room']);
    assert.deepStrictEqual((await get(base, '/api/record/stop?liveid=live-demo-room')).json, { result: 'OK' });
    assert.deepStrictEqual((await get(base, '/api/record/stop?liveid=live-demo-room')).json,
      { result: 'FAIL', reason: "there isn't record need stop" });
  });

  await t.test('an unknown or missing live id is refused', async () => {
    for (const query of ['liveid=live-nowhere', 'liveid=demo-room', '']) {
      for (const kind of ['start', 'stop']) {
        const { json } = await get(base, `/api/record/${kind}?${query}`);
        assert.deepStrictEqual(json, { result: 'FAIL', reason: 'invalid param liveid' }, `${kind} ${query}`);
      }
    }
    assert.deepStrictEqual((await get(base, '/_test/record')).json.recording, []);
  });

  await t.test('requests are recorded with raw and decoded queries', async () => {
    await get(base, '/api/record/start?liveid=a%26b%2Bc%20d');
    const [entry] = (await get(base, '/_test/requests')).json;
    assert.strictEqual(entry.path, '/api/record/start');
    assert.strictEqual(entry.query, 'liveid=a%26b%2Bc%20d');
    assert.strictEqual(entry.fields.liveid, 'a&b+c d');
  });

  await t.test('scripted answers come one per request, in order', async () => {
    await control(base, '/_test/record/next-reply', { result: 'NOT_OK', reason: '<b>busy</b>' });
    await control(base, '/_test/record/next-reply', { raw: 'not json' });
    assert.deepStrictEqual((await get(base, '/api/record/start?liveid=live-demo-room')).json,
      { result: 'NOT_OK', reason: '<b>busy</b>' });
    assert.strictEqual((await get(base, '/api/record/start?liveid=live-demo-room')).text, 'not json');
    // Scripted answers carry nothing out.
    assert.deepStrictEqual((await get(base, '/_test/record')).json.recording, []);
    assert.deepStrictEqual((await get(base, '/api/record/start?liveid=live-demo-room')).json, { result: 'OK' });
  });

  await t.test('a held request is answered on release, as given or as it would have been', async () => {
    await control(base, '/_test/record/next-reply', { hold: true });
    await control(base, '/_test/record/next-reply', { hold: true });
    const first = get(base, '/api/record/start?liveid=live-demo-room');
    let settled = false;
    first.then(() => { settled = true; });
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.strictEqual(settled, false);
    assert.strictEqual((await get(base, '/_test/record')).json.held, 1);
    assert.deepStrictEqual(await control(base, '/_test/record/release'), { ok: true, released: 1 });
    assert.deepStrictEqual((await first).json, { result: 'OK' });
    assert.deepStrictEqual((await get(base, '/_test/record')).json.recording, ['live-demo-room']);

    const second = get(base, '/api/record/stop?liveid=live-demo-room');
    await new Promise((resolve) => setTimeout(resolve, 100));
    await control(base, '/_test/record/release', { result: 'FAIL', reason: 'db error' });
    assert.deepStrictEqual((await second).json, { result: 'FAIL', reason: 'db error' });
    assert.deepStrictEqual((await get(base, '/_test/record')).json.recording, ['live-demo-room']);
  });
});
