'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { io } = require('socket.io-client');
const { startService } = require('../server');

async function post(base, p, body) {
  const res = await fetch(base + p, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body });
  return res.json();
}

async function signIn(service, roomid, userid, password) {
  const res = await fetch(`${service.address}/api/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ roomid, userid, password }).toString(),
  });
  return (await res.json()).user.sessionId;
}

function connect(service, roomId, sessionId) {
  return io(`ws://127.0.0.1:${service.port}/${roomId}`, {
    transports: ['websocket'], auth: { sessionId }, reconnection: false, forceNew: true,
  });
}

const once = (socket, event) => new Promise((resolve) => socket.once(event, resolve));

async function authorized(service, roomId, sessionId) {
  const s = connect(service, roomId, sessionId);
  await once(s, 'authorized');
  return s;
}

test('realtime rooms', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  const demoSession = await signIn(service, 'demo-room', 'teacher01', 'demo');
  const studentSession = await signIn(service, 'demo-room', 'student7', 'demo');

  await t.test('only sessions the sign-in issued for that room are accepted', async () => {
    const refused = [
      ['demo-room', 'forged'],
      ['demo-room', ''],
      ['test-room', demoSession],
      ['no-such-room', demoSession],
    ];
    for (const [room, sid] of refused) {
      const s = connect(service, room, sid);
      let authorizedSeen = false;
      s.on('authorized', () => { authorizedSeen = true; });
      const err = await once(s, 'connect_error');
      assert.match(err.message, /unauthorized/, `${room} ${sid}`);
      assert.strictEqual(s.active, false);
      assert.strictEqual(authorizedSeen, false);
      s.close();
    }
  });

  await t.test('login, room_context, chat and change_layout are answered as the classroom does', async () => {
    await post(base, '/_test/rooms/demo-room/reset', '');
    const teacher = await authorized(service, 'demo-room', demoSession);
    const student = await authorized(service, 'demo-room', studentSession);

    const login = '{"action":"login","time":5,"value":{"role":1,"userId":"teacher01","userName":"T","viewId":"demo-room"}}';
    // The room's context answers the login at once, so the count shows
    // before the client's first own request.
    const onLogin = once(teacher, 'room_context');
    teacher.emit('login', login);
    assert.strictEqual((await onLogin).userCount, 12);

    const context = once(teacher, 'room_context');
    teacher.emit('room_context', '');
    const answered = await context;
    assert.strictEqual(answered.roomId, 'demo-room');
    assert.strictEqual(answered.userCount, 12);
    assert.strictEqual(answered.onlineUsers.length, 12);
    assert.deepStrictEqual(answered.roomSettings, { allow_chat: 'true', allow_question: 'true',
      allow_speak_interaction: 'true', room_base_user_count: '0', doc_pit: '' });

    // Chat text is plain text, even when it looks like JSON.
    for (const text of ['say "hi"\\ \n\u2028\u2029 你好', '{"a": 1}', '"quoted"', '']) {
      const toTeacher = once(teacher, 'chat_message');
      const toStudent = once(student, 'chat_message');
      teacher.emit('chat_message', text);
      for (const msg of [await toTeacher, await toStudent]) {
        assert.strictEqual(msg.msg, text);
        assert.strictEqual(msg.userid, 'teacher01');
        assert.strictEqual(msg.username, 'Demo Teacher');
        assert.strictEqual(msg.userrole, 'publisher');
        assert.match(msg.time, /^\d\d:\d\d:\d\d$/);
      }
    }

    let echoed = false;
    teacher.on('change_layout', () => { echoed = true; });
    const layout = once(student, 'change_layout');
    teacher.emit('change_layout', '{"layout_video_main":true}');
    assert.strictEqual(await layout, '{"layout_video_main":true}');
    assert.strictEqual(echoed, false);

    const sent = await (await fetch(`${base}/_test/rooms/demo-room/sent`)).json();
    assert.deepStrictEqual(sent.map((e) => e.action),
      ['login', 'room_context', 'chat_message', 'chat_message', 'chat_message', 'chat_message', 'change_layout']);
    assert.strictEqual(sent[0].payload, login);
    assert.strictEqual(sent[0].userId, 'teacher01');
    assert.strictEqual(sent[2].payload, 'say "hi"\\ \n\u2028\u2029 你好');
    teacher.close();
    student.close();
  });

  await t.test('the test control emits any action with any payload, and kicks for good', async () => {
    const s = await authorized(service, 'demo-room', demoSession);
    const cases = [
      ['speak_peer_list', undefined, undefined],
      ['announcement', { action: 'show', announcement: '公告' }, { action: 'show', announcement: '公告' }],
      ['reply_vote', '{"a":"b"}', '{"a":"b"}'],
      ['anything_else', [1, 'two'], [1, 'two']],
    ];
    for (const [action, payload, expected] of cases) {
      const got = new Promise((resolve) => s.once(action, (...args) => resolve(args)));
      const body = payload === undefined ? { action } : { action, payload };
      assert.strictEqual((await post(base, '/_test/rooms/demo-room/emit', JSON.stringify(body))).clients, 1);
      assert.deepStrictEqual(await got, expected === undefined ? [] : [expected]);
    }
    const gone = once(s, 'disconnect');
    assert.strictEqual((await post(base, '/_test/rooms/demo-room/kick', '')).clients, 1);
    assert.strictEqual(await gone, 'io server disconnect');
    assert.strictEqual(s.active, false);
  });

  await t.test('a room that forgets its sessions refuses them, and a new sign-in is taken', async () => {
    const mine = await signIn(service, 'test-room', 'teacher02', 'secret');
    const s = await authorized(service, 'test-room', mine);
    const other = await signIn(service, 'demo-room', 'student8', 'demo');
    assert.strictEqual((await post(base, '/_test/rooms/test-room/sessions/forget', '')).forgotten, 1);
    // The open connection stays; only the next one is refused.
    assert.strictEqual(s.connected, true);
    s.close();
    const refused = connect(service, 'test-room', mine);
    assert.match((await once(refused, 'connect_error')).message, /unauthorized/);
    refused.close();
    (await authorized(service, 'demo-room', other)).close();
    (await authorized(service, 'test-room', await signIn(service, 'test-room', 'teacher02', 'secret'))).close();
  });
});

test('sessions outlive a restart when a sessions file is named', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'sessions-'));
  process.env.VELA_SERVICE_SESSIONS = path.join(dir, 'sessions.json');
  try {
    const first = await startService({ port: 0, ingestPort: 0 });
    const sessionId = await signIn(first, 'test-room', 'teacher02', 'secret');
    const port = first.port;
    await first.close();

    const second = await startService({ port, ingestPort: 0 });
    try {
      const s = await authorized(second, 'test-room', sessionId);
      s.close();
      const forged = connect(second, 'test-room', 'forged');
      assert.match((await once(forged, 'connect_error')).message, /unauthorized/);
      forged.close();
    } finally {
      await second.close();
    }
  } finally {
    delete process.env.VELA_SERVICE_SESSIONS;
    fs.rmSync(dir, { recursive: true });
  }
});
