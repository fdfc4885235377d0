'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const net = require('node:net');
const path = require('node:path');
const { io } = require('socket.io-client');
const { startService } = require('../server');

async function post(base, p, body, type = 'application/x-www-form-urlencoded') {
  const res = await fetch(base + p, { method: 'POST', headers: { 'Content-Type': type }, body });
  return { status: res.status, json: await res.json().catch(() => null) };
}

const login = (base, fields) => post(base, '/api/login', new URLSearchParams(fields).toString());

function connect(service, roomId, sessionId) {
  return io(`ws://127.0.0.1:${service.port}/${roomId}`, {
    transports: ['websocket'], auth: { sessionId }, reconnection: false,
  });
}

const once = (socket, event) => new Promise((resolve) => socket.once(event, resolve));

test('service', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());

  await t.test('sign-in answers a login reply pointing at this service', async () => {
    const { json } = await login(base, { roomid: 'demo-room', userid: 'teacher01', name: 'A%20B', password: 'demo' });
    assert.strictEqual(json.chatHost, `127.0.0.1:${service.port}`);
    assert.strictEqual(json.user.id, 'teacher01');
    assert.strictEqual(json.user.name, 'A B');
    assert.ok(json.user.sessionId.length > 0);
    assert.strictEqual(json.live.publishUrls[0].host, `127.0.0.1:${service.ingest[0].port}`);
    assert.strictEqual(typeof json.live.isMainSpeaker, 'number');
  });

  await t.test('sign-in refusals carry their codes', async () => {
    const cases = [
      [{ roomid: 'demo-room', userid: 'u', password: 'wrong' }, 2],
      [{ roomid: 'nowhere', userid: 'u', password: 'demo' }, 3],
    ];
    for (const [fields, code] of cases) {
      const { json } = await login(base, fields);
      assert.strictEqual(json.success, false);
      assert.strictEqual(json.code, code);
    }
    await post(base, '/_test/login-result', JSON.stringify({ code: 5, msg: '房间已关闭' }), 'application/json');
    const { json } = await login(base, { roomid: 'demo-room', userid: 'u', password: 'demo' });
    assert.deepStrictEqual([json.code, json.msg], [5, '房间已关闭']);
  });

  await t.test('a signed-in client is authorized, others are refused', async () => {
    const { json } = await login(base, { roomid: 'test-room', userid: 'teacher02', password: 'secret' });
    const good = connect(service, 'test-room', json.user.sessionId);
    await once(good, 'authorized');
    const bad = connect(service, 'test-room', 'forged');
    const err = await once(bad, 'connect_error');
    assert.match(err.message, /unauthorized/);
    good.close();
    bad.close();
  });

  await t.test('chat is broadcast with the sender and every send is recorded', async () => {
    await post(base, '/_test/rooms/demo-room/reset', '');
    const { json } = await login(base, { roomid: 'demo-room', userid: 'teacher01', password: 'demo' });
    const s = connect(service, 'demo-room', json.user.sessionId);
    await once(s, 'authorized');
    const text = 'say "hi"\\ \n\u2028 你好';
    const got = once(s, 'chat_message');
    s.emit('chat_message', text);
    const msg = await got;
    assert.strictEqual(msg.msg, text);
    assert.strictEqual(msg.userid, 'teacher01');
    assert.strictEqual(msg.userrole, 'publisher');
    const ctx = once(s, 'room_context');
    s.emit('room_context', '');
    assert.strictEqual((await ctx).userCount, 12);
    const sent = await (await fetch(`${base}/_test/rooms/demo-room/sent`)).json();
    assert.deepStrictEqual(sent.map((e) => e.action), ['chat_message', 'room_context']);
    assert.strictEqual(sent[0].payload, text);

    const pushed = once(s, 'kick_out');
    const { json: emitted } = await post(base, '/_test/rooms/demo-room/emit',
      JSON.stringify({ action: 'kick_out', payload: { reason: 'x' } }), 'application/json');
    assert.strictEqual(emitted.clients, 1);
    assert.deepStrictEqual(await pushed, { reason: 'x' });
    s.close();
  });

  await t.test('ingest accepts streams and can drop them', async () => {
    const sock = net.connect(service.ingest[0].port, '127.0.0.1');
    sock.on('error', () => {});
    await once(sock, 'connect');
    sock.write('data');
    const closed = once(sock, 'close');
    let dropped = 0;
    while (dropped === 0) {
      ({ json: { dropped } } = await post(base, '/_test/ingest/drop', ''));
    }
    await closed;
  });

  await t.test('update files are served from the folder and never outside it', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'upd-'));
    fs.writeFileSync(path.join(dir, 'update.json'), '{"updateList":[]}');
    await post(base, '/_test/updates', new URLSearchParams({ dir }).toString());
    const ok = await fetch(`${base}/packages/update.json`);
    assert.strictEqual(ok.status, 200);
    assert.strictEqual(await ok.text(), '{"updateList":[]}');
    const escape = await fetch(`${base}/packages/%2e%2e/%2e%2e/etc/passwd`);
    assert.notStrictEqual(escape.status, 200);
    fs.rmSync(dir, { recursive: true });
  });
});
