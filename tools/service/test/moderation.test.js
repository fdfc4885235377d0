'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { io } = require('socket.io-client');
const { startService } = require('../server');

const room = '/_test/rooms/demo-room';

async function call(base, method, p, body) {
  const init = { method, headers: { 'Content-Type': 'application/json' } };
  if (body !== undefined) init.body = typeof body === 'string' ? body : JSON.stringify(body);
  const res = await fetch(base + p, init);
  return { status: res.status, json: await res.json() };
}

async function signedInClient(service, userid, name) {
  const fields = { roomid: 'demo-room', userid, password: 'demo' };
  if (name) fields.name = name;
  const res = await fetch(`${service.address}/api/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams(fields).toString(),
  });
  const sessionId = (await res.json()).user.sessionId;
  const s = io(`ws://127.0.0.1:${service.port}/demo-room`, {
    transports: ['websocket'], auth: { sessionId }, reconnection: false, forceNew: true,
  });
  await new Promise((resolve) => s.once('authorized', resolve));
  return s;
}

const once = (socket, event) => new Promise((resolve) => socket.once(event, (...args) => resolve(args)));

test('moderation of a room', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  const get = (p) => call(base, 'GET', p);
  const post = (p, body) => call(base, 'POST', p, body);
  const received = async (id) => (await get(`${room}/people/${id}/received`)).json;
  const ids = (ctx) => ctx.onlineUsers.map((u) => u.id);
  const fresh = async () => {
    await post(`${room}/people/reset`);
    await post(`${room}/reset`);
  };

  await t.test('the context carries the room id, its people, its lists and the base count as digits', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const answer = once(teacher, 'room_context');
    teacher.emit('room_context', '');
    const [ctx] = await answer;
    assert.strictEqual(ctx.roomId, 'demo-room');
    assert.strictEqual(ctx.userCount, ctx.onlineUsers.length);
    assert.deepStrictEqual(ctx.whiteList, {});
    assert.deepStrictEqual(ctx.blackList, {});
    assert.strictEqual(ctx.roomSettings.room_base_user_count, '0');
    teacher.close();
  });

  await t.test('a signed-in presenter who is none of the people is listed as the publisher', async () => {
    await fresh();
    await post(`${room}/people/teacher01/remove`);
    const teacher = await signedInClient(service, 'teacher01', 'Guest Teacher');
    const student = await signedInClient(service, 'student01');
    const answer = once(teacher, 'room_context');
    teacher.emit('room_context', '');
    const [ctx] = await answer;
    assert.deepStrictEqual(ctx.onlineUsers.at(-1), { id: 'teacher01', name: 'Guest Teacher', role: 'publisher' });
    // A signed-in student stands only for the person of that id.
    assert.strictEqual(ids(ctx).filter((id) => id === 'student01').length, 1);
    assert.strictEqual(ctx.userCount, 12);
    teacher.close();
    student.close();
  });

  await t.test('a presenter gags, un-gags, kicks and sets the base count; each change reaches the whole room', async () => {
    await fresh();
    await post(`${room}/people/student03/set`, { role: 'student' });
    const teacher = await signedInClient(service, 'teacher01');
    const kicked = await signedInClient(service, 'student02');

    let next = once(teacher, 'room_context');
    teacher.emit('blacklist_user', '{"userid":"student01"}');
    let [ctx] = await next;
    assert.deepStrictEqual(ctx.blackList, { student01: 'Ann' });
    next = once(teacher, 'room_context');
    teacher.emit('blacklist_user', '{"userid":"student03"}');
    [ctx] = await next;
    assert.deepStrictEqual(Object.keys(ctx.blackList), ['student01', 'student03']);

    await post(`${room}/people/lists`, { whiteList: ['student03'] });
    next = once(teacher, 'room_context');
    teacher.emit('remove_list', '{"userid":"student03"}');
    [ctx] = await next;
    assert.deepStrictEqual(ctx.whiteList, {});
    assert.deepStrictEqual(ctx.blackList, { student01: 'Ann' });

    // The kicked user's client hears it and is sent away; the person leaves the room.
    const heard = once(kicked, 'kick_out');
    const gone = once(kicked, 'disconnect');
    next = once(teacher, 'room_context');
    teacher.emit('kick_out', '{"viewerid":"student02"}');
    assert.deepStrictEqual(await heard, ['{"viewerid":"student02"}']);
    assert.strictEqual((await gone)[0], 'io server disconnect');
    [ctx] = await next;
    assert.ok(!ids(ctx).includes('student02'));
    assert.strictEqual(ctx.userCount, 11);
    const person = (await get(`${room}/people`)).json.find((p) => p.id === 'student02');
    assert.strictEqual(person.inRoom, false);
    assert.strictEqual((await received('student02')).at(-1).action, 'kick_out');

    next = once(teacher, 'room_context');
    teacher.emit('room_base_user_count', '{"action":"room_base_user_count","value":{"baseCount":25}}');
    [ctx] = await next;
    assert.strictEqual(ctx.roomSettings.room_base_user_count, '25');
    assert.strictEqual((await received('student05')).at(-1).payload.roomSettings.room_base_user_count, '25');
    teacher.close();
  });

  await t.test('a presenter among the people moderates too', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const next = once(teacher, 'room_context');
    await post(`${room}/people/assistant01/send`, { action: 'blacklist_user', payload: '{"userid":"student04"}' });
    const [ctx] = await next;
    assert.deepStrictEqual(ctx.blackList, { student04: 'Dana' });
    teacher.close();
  });

  await t.test('students cannot moderate, and bad payloads change nothing', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const student = await signedInClient(service, 'student01');
    const before = await new Promise((resolve) => {
      teacher.once('room_context', (ctx) => resolve(ctx.roomSettings.room_base_user_count));
      teacher.emit('room_context', '');
    });
    let contexts = 0;
    teacher.on('room_context', () => { contexts += 1; });
    student.emit('kick_out', '{"viewerid":"student02"}');
    student.emit('blacklist_user', '{"userid":"student02"}');
    student.emit('room_base_user_count', '{"action":"room_base_user_count","value":{"baseCount":9}}');
    // The student's own context answer comes after his actions were handled.
    const studentDone = once(student, 'room_context');
    student.emit('room_context', '');
    await studentDone;
    await post(`${room}/people/student05/send`, { action: 'kick_out', payload: '{"viewerid":"student06"}' });
    for (const [action, payload] of [
      ['kick_out', 'not json'], ['kick_out', '{"viewerid":""}'], ['kick_out', '{"viewerid":7}'],
      ['blacklist_user', '{}'], ['remove_list', '[]'],
      ['room_base_user_count', '{"value":{"baseCount":-1}}'], ['room_base_user_count', '{"value":{"baseCount":"5"}}'],
      ['room_base_user_count', '{"value":{"baseCount":2.5}}'], ['room_base_user_count', '{"value":7}'],
    ]) teacher.emit(action, payload);

    // Every action was handled in order before this answer comes back.
    const answer = once(teacher, 'room_context');
    teacher.emit('room_context', '');
    const [ctx] = await answer;
    assert.strictEqual(contexts, 1);
    assert.deepStrictEqual(ctx.blackList, {});
    assert.ok(ids(ctx).includes('student02') && ids(ctx).includes('student06'));
    assert.strictEqual(ctx.roomSettings.room_base_user_count, before);
    assert.strictEqual(student.connected, true);
    teacher.close();
    student.close();
  });

  await t.test('the lists route refuses what is no list of ids', async () => {
    for (const body of [[], { whiteList: 'a' }, { blackList: [''] }, { other: [] }]) {
      const { status, json } = await post(`${room}/people/lists`, body);
      assert.strictEqual(status, 400, JSON.stringify(body));
      assert.strictEqual(json.ok, false);
    }
    assert.strictEqual((await post('/_test/rooms/no-room/people/lists', {})).status, 404);
    const { json } = await post(`${room}/people/lists`, { whiteList: ['student01'], blackList: ['x'] });
    assert.deepStrictEqual(json, { ok: true, whiteList: ['student01'], blackList: ['x'] });
    await post(`${room}/people/reset`);
    const teacher = await signedInClient(service, 'teacher01');
    const answer = once(teacher, 'room_context');
    teacher.emit('room_context', '');
    const [ctx] = await answer;
    assert.deepStrictEqual([ctx.whiteList, ctx.blackList], [{}, {}]);
    teacher.close();
  });
});
