'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { io } = require('socket.io-client');
const { startService } = require('../server');
const { call, once } = require('./clients');

// A client of the lottery room, signed in as the user and authorized.
async function lotteryClient(service, userid) {
  const res = await fetch(`${service.address}/api/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ roomid: 'lottery-room', userid, password: 'lottery' }).toString(),
  });
  const sessionId = (await res.json()).user.sessionId;
  const s = io(`ws://127.0.0.1:${service.port}/lottery-room`, {
    transports: ['websocket'], auth: { sessionId }, reconnection: false, forceNew: true,
  });
  await new Promise((resolve) => s.once('authorized', resolve));
  return s;
}

async function text(base, p) {
  const res = await fetch(base + p);
  return { status: res.status, text: await res.text() };
}

test('lotteries', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  const get = (p) => call(base, 'GET', p);
  const post = (p, body) => call(base, 'POST', p, body);
  const presenter = await lotteryClient(service, 'teacher03');
  t.after(() => presenter.close());

  t.beforeEach(async () => {
    await post('/_test/lottery/report/reset');
    await post('/_test/requests/reset');
    await post('/_test/rooms/lottery-room/reset');
  });

  await t.test('the list answers the sender with its id and the people in the room', async () => {
    const answer = once(presenter, 'lottery_list');
    presenter.emit('lottery_list', JSON.stringify({ lotteryId: '20240102030405006' }));
    const [value] = await answer;
    assert.strictEqual(value.lotteryId, '20240102030405006');
    assert.deepStrictEqual(value.userList, [
      { id: 'teacher03', name: 'Lottery Teacher', role: 'publisher' },
      { id: 'assistant03', name: '助教小周', role: 'teacher' },
      { id: 'student31', name: 'Lia', role: 'student' },
      { id: 'student32', name: '<b>Tom</b> & "Jo" #1 王小明', role: 'student' },
      { id: 's33&x=1#top', name: 'Ria', role: 'student' },
      { id: 'student34', name: 'Upper', role: 'Student' },
    ]);
    // Only the sender hears it.
    assert.deepStrictEqual((await get('/_test/rooms/lottery-room/people/student31/received')).json, []);
  });

  await t.test('a withheld list is not answered until the room answers again', async () => {
    assert.deepStrictEqual((await post('/_test/rooms/lottery-room/lottery-list', { withhold: true })).json,
      { ok: true, withhold: true });
    let answered = false;
    presenter.once('lottery_list', () => { answered = true; });
    presenter.emit('lottery_list', JSON.stringify({ lotteryId: 'a' }));
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.strictEqual(answered, false);
    presenter.removeAllListeners('lottery_list');
    await post('/_test/rooms/lottery-room/lottery-list', { withhold: false });
    const answer = once(presenter, 'lottery_list');
    presenter.emit('lottery_list', JSON.stringify({ lotteryId: 'b' }));
    assert.strictEqual((await answer)[0].lotteryId, 'b');
    assert.strictEqual((await post('/_test/rooms/lottery-room/lottery-list', { withhold: 'yes' })).status, 400);
    assert.strictEqual((await post('/_test/rooms/nowhere/lottery-list', { withhold: true })).status, 404);
  });

  await t.test('a viewer asking for the list gets no answer', async () => {
    await post('/_test/rooms/lottery-room/people/student31/send',
      { action: 'lottery_list', payload: JSON.stringify({ lotteryId: 'x' }) });
    assert.deepStrictEqual((await get('/_test/rooms/lottery-room/people/student31/received')).json, []);
  });

  await t.test('reports are recorded with their decoded fields and answered "OK"', async () => {
    const reply = await text(base, '/api/lottery/report?id=1&liveid=live-lottery-room&lotteryindex=2'
      + '&lotterycode=1234&viewername=%3Cb%3E%20%26%20%23&viewerid=s33%26x%3D1%23top');
    assert.deepStrictEqual(reply, { status: 200, text: 'OK' });
    const [entry] = (await get('/_test/requests')).json;
    assert.strictEqual(entry.path, '/api/lottery/report');
    assert.deepStrictEqual(entry.fields, {
      id: '1', liveid: 'live-lottery-room', lotteryindex: '2', lotterycode: '1234', viewername: '<b> & #',
      viewerid: 's33&x=1#top',
    });
  });

  await t.test('scripted answers come one per report, in order', async () => {
    await post('/_test/lottery/report/next-reply', { text: 'refused' });
    await post('/_test/lottery/report/next-reply', { text: 'OK', status: 500 });
    assert.deepStrictEqual(await text(base, '/api/lottery/report?id=1'), { status: 200, text: 'refused' });
    assert.deepStrictEqual(await text(base, '/api/lottery/report?id=2'), { status: 500, text: 'OK' });
    assert.deepStrictEqual(await text(base, '/api/lottery/report?id=3'), { status: 200, text: 'OK' });
  });

  await t.test('held reports are answered in the order released', async () => {
    await post('/_test/lottery/report/next-reply', { hold: true, text: 'first OK' });
    await post('/_test/lottery/report/next-reply', { hold: true, text: 'second OK' });
    const done = [];
    const first = text(base, '/api/lottery/report?id=a').then((r) => done.push(r.text));
    const second = text(base, '/api/lottery/report?id=b').then((r) => done.push(r.text));
    const held = async () => (await get('/_test/lottery/report')).json.held;
    while ((await held()).length < 2) await new Promise((resolve) => setTimeout(resolve, 20));
    assert.deepStrictEqual(await held(), [0, 1]);
    assert.strictEqual((await post('/_test/lottery/report/release', { order: [7] })).status, 404);
    assert.strictEqual((await post('/_test/lottery/report/release', { order: [1, 1] })).status, 400);
    assert.deepStrictEqual((await post('/_test/lottery/report/release', { order: [1] })).json,
      { ok: true, released: [1] });
    await second;
    assert.deepStrictEqual(done, ['second OK']);
    await post('/_test/lottery/report/release');
    await first;
    assert.deepStrictEqual(done, ['second OK', 'first OK']);
  });
});
