'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { startService } = require('../server');
const { call, signedInClient, once } = require('./clients');

const room = '/_test/rooms/demo-room';

test('people of the rooms', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  const get = (p) => call(base, 'GET', p);
  const post = (p, body) => call(base, 'POST', p, body);
  const received = async (id) => (await get(`${room}/people/${encodeURIComponent(id)}/received`)).json;
  const context = async (client) => {
    const answer = once(client, 'room_context');
    client.emit('room_context', '');
    return (await answer)[0];
  };

  await t.test('seeded from the fixture; the context lists those in the room', async () => {
    const { json: people } = await get(`${room}/people`);
    assert.strictEqual(people.length, 13);
    assert.deepStrictEqual(people[0], { id: 'teacher01', name: 'Demo Teacher', role: 'publisher', inRoom: true });
    assert.deepStrictEqual(people[1], { id: 'assistant01', name: '助教小林', role: 'teacher', inRoom: true });
    assert.deepStrictEqual(people.filter((p) => !p.inRoom).map((p) => p.id), ['student11']);

    const client = await signedInClient(service, 'teacher01');
    const ctx = await context(client);
    assert.strictEqual(ctx.roomId, 'demo-room');
    assert.strictEqual(ctx.userCount, 12);
    assert.deepStrictEqual(ctx.onlineUsers.slice(0, 3), [
      { id: 'teacher01', name: 'Demo Teacher', role: 'publisher' },
      { id: 'assistant01', name: '助教小林', role: 'teacher' },
      { id: 'student01', name: 'Ann', role: 'student' },
    ]);
    assert.ok(!ctx.onlineUsers.some((u) => u.id === 'student11'));
    client.close();
  });

  await t.test('adding, changing and removing people changes the context', async () => {
    const client = await signedInClient(service, 'teacher01');
    const added = await post(`${room}/people`, { id: 'viewer 7/x', name: '<b>新</b> "viewer"' });
    assert.deepStrictEqual(added, {
      status: 200,
      json: { ok: true, person: { id: 'viewer 7/x', name: '<b>新</b> "viewer"', role: 'student', inRoom: true } },
    });
    await post(`${room}/people`, { id: 'host9', name: 'Host', role: 'host', inRoom: false });
    let ctx = await context(client);
    assert.strictEqual(ctx.userCount, 13);
    assert.deepStrictEqual(ctx.onlineUsers.at(-1), { id: 'viewer 7/x', name: '<b>新</b> "viewer"', role: 'student' });

    const changed = await post(`${room}/people/host9/set`, { inRoom: true, name: 'Host Nine' });
    assert.deepStrictEqual(changed.json.person, { id: 'host9', name: 'Host Nine', role: 'host', inRoom: true });
    await post(`${room}/people/student01/set`, { inRoom: false });
    await post(`${room}/people/${encodeURIComponent('viewer 7/x')}/remove`);
    ctx = await context(client);
    assert.strictEqual(ctx.userCount, 12);
    const ids = ctx.onlineUsers.map((u) => u.id);
    assert.ok(ids.includes('host9') && !ids.includes('student01') && !ids.includes('viewer 7/x'));

    const reset = await post(`${room}/people/reset`);
    assert.strictEqual(reset.json.people.length, 13);
    assert.strictEqual((await context(client)).userCount, 12);
    assert.strictEqual((await get('/_test/rooms/test-room/people')).json.length, 6);
    client.close();
  });

  await t.test('bad requests are refused with their status and change nothing', async () => {
    const cases = [
      ['GET', '/_test/rooms/nowhere/people', undefined, 404],
      ['POST', '/_test/rooms/nowhere/people', { id: 'a' }, 404],
      ['POST', `${room}/people`, { name: 'no id' }, 400],
      ['POST', `${room}/people`, { id: '' }, 400],
      ['POST', `${room}/people`, { id: 'a', role: 'admin' }, 400],
      ['POST', `${room}/people`, { id: 'a', inroom: true }, 400],
      ['POST', `${room}/people`, { id: 'a', inRoom: 'yes' }, 400],
      ['POST', `${room}/people`, [{ id: 'a' }], 400],
      ['POST', `${room}/people`, '{not json', 400],
      ['POST', `${room}/people`, { id: 'student02' }, 409],
      ['POST', `${room}/people/nobody/set`, { name: 'x' }, 404],
      ['POST', `${room}/people/student02/set`, { id: 'renamed' }, 400],
      ['POST', `${room}/people/nobody/remove`, undefined, 404],
      ['POST', `${room}/people/%E0%A4%A/remove`, undefined, 400],
      ['GET', `${room}/people/nobody/received`, undefined, 404],
      ['POST', `${room}/people/student02/send`, { payload: 'no action' }, 400],
      ['POST', `${room}/people/nobody/send`, { action: 'chat_message' }, 404],
      ['POST', `${room}/people/student11/send`, { action: 'chat_message', payload: 'hi' }, 409],
      ['POST', `${room}/set`, { userCount: 99 }, 400],
    ];
    for (const [method, p, body, status] of cases) {
      const answer = await call(base, method, p, body);
      assert.strictEqual(answer.status, status, `${method} ${p} ${JSON.stringify(body)}`);
      assert.strictEqual(answer.json.ok, false);
      assert.strictEqual(typeof answer.json.error, 'string');
    }
    const { json: people } = await get(`${room}/people`);
    assert.strictEqual(people.length, 13);
    assert.deepStrictEqual(people.find((p) => p.id === 'student02'),
      { id: 'student02', name: 'Bo', role: 'student', inRoom: true });
  });

  await t.test('what the room delivers reaches every person in it, in order', async () => {
    await post(`${room}/people/reset`);
    const client = await signedInClient(service, 'teacher01');
    client.emit('chat_message', '{"a": 1}');
    await once(client, 'chat_message');
    await client.emitWithAck('change_layout', '{"layout_video_main":true}');
    await post(`${room}/emit`, { action: 'announcement', payload: { action: 'show', announcement: '公告' } });
    await post(`${room}/emit`, { action: 'speak_peer_list' });

    const got = await received('student03');
    assert.deepStrictEqual(got.map((e) => e.action), ['chat_message', 'change_layout', 'announcement', 'speak_peer_list']);
    assert.strictEqual(got[0].payload.msg, '{"a": 1}');
    assert.strictEqual(got[0].payload.userid, 'teacher01');
    assert.strictEqual(got[1].payload, '{"layout_video_main":true}');
    assert.deepStrictEqual(got[2].payload, { action: 'show', announcement: '公告' });
    assert.strictEqual(got[3].payload, null);
    // Someone out of the room gets nothing.
    assert.deepStrictEqual(await received('student11'), []);

    await post(`${room}/reset`);
    assert.deepStrictEqual(await received('student03'), []);
    client.close();
  });

  await t.test('a person sends actions to the room as that person', async () => {
    await post(`${room}/people/reset`);
    await post(`${room}/reset`);
    const client = await signedInClient(service, 'teacher01');

    // A handled action: chat goes to everyone, the sender too.
    const chat = once(client, 'chat_message');
    const sent = await post(`${room}/people/student06/send`, { action: 'chat_message', payload: '老师好 "hi"' });
    assert.deepStrictEqual(sent.json, { ok: true, handled: true });
    const [msg] = await chat;
    assert.deepStrictEqual([msg.userid, msg.username, msg.msg, msg.userrole], ['student06', '方芳', '老师好 "hi"', 'student']);
    assert.strictEqual((await received('student06')).length, 1);
    assert.strictEqual((await received('student07'))[0].payload.userid, 'student06');

    // An action the classroom does not know goes to the others as it came.
    const relayed = once(client, 'raise_hand');
    assert.strictEqual((await post(`${room}/people/student07/send`,
      { action: 'raise_hand', payload: '{"viewerId":"student07"}' })).json.handled, false);
    assert.deepStrictEqual(await relayed, ['{"viewerId":"student07"}']);
    assert.deepStrictEqual((await received('student07')).map((e) => e.action), ['chat_message']);
    assert.deepStrictEqual((await received('student08')).map((e) => e.action), ['chat_message', 'raise_hand']);

    // The context request is answered to the person alone.
    await post(`${room}/people/student08/send`, { action: 'room_context', payload: '' });
    const mine = (await received('student08')).at(-1);
    assert.strictEqual(mine.action, 'room_context');
    assert.strictEqual(mine.payload.userCount, 12);
    assert.ok(!(await received('student09')).some((e) => e.action === 'room_context'));

    // People's sends are not what the clients sent.
    const { json: clientSends } = await get(`${room}/sent`);
    assert.deepStrictEqual(clientSends, []);
    client.close();
  });
});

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
