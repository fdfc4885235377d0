'use strict';
// Questions, answers and the announcement: the room's relays, the question
// history of the view server and the announcement requests of the web server.
const test = require('node:test');
const assert = require('node:assert');
const { startService } = require('../server');
const { call, signedInClient, once } = require('./clients');

const room = '/_test/rooms/demo-room';

async function signIn(service, userid) {
  const res = await fetch(`${service.address}/api/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams({ roomid: 'demo-room', userid, password: 'demo' }).toString(),
  });
  return res.json();
}

test('questions and answers', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  const post = async (p, body) => (await call(base, 'POST', p, body)).json;
  const received = async (id) => (await call(base, 'GET', `${room}/people/${id}/received`)).json;
  const history = async () => (await call(base, 'GET', '/api/view/info?userid=teacher01&roomid=demo-room')).json;
  const fresh = async () => {
    await post(`${room}/people/reset`);
    await post(`${room}/reset`);
  };
  const ask = async (id, payload) => {
    assert.deepStrictEqual(await post(`${room}/people/${id}/send`, { action: 'question', payload }),
      { ok: true, handled: true });
  };

  await t.test('a viewer\'s question reaches the room with an id and stays in the history', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const got = once(teacher, 'question');
    await ask('student03', '为什么 <b> & "x"?');
    const [envelope] = await got;
    assert.strictEqual(envelope.action, 'question');
    assert.ok(Number.isInteger(envelope.time));
    const { id } = envelope.value;
    assert.match(id, /^[0-9a-f]{16}$/);
    assert.deepStrictEqual(envelope.value, { id, userId: 'student03', userName: '陈晨', content: '为什么 <b> & "x"?' });
    assert.deepStrictEqual((await received('student04')).map((e) => e.action), ['question']);

    await ask('student04', { content: 'second' });
    const { datas } = await history();
    assert.deepStrictEqual(datas.meta.question.map((q) => [q.questionUserId, q.questionUserName, q.content]),
      [['student03', '陈晨', '为什么 <b> & "x"?'], ['student04', 'Dana', 'second']]);
    assert.strictEqual(datas.meta.question[0].encryptId, id);
    assert.deepStrictEqual(datas.meta.answer, []);

    // No text, no question.
    await ask('student05', { text: 'x' });
    assert.strictEqual((await history()).datas.meta.question.length, 2);
    teacher.close();
  });

  await t.test('answers: public ones to the room, private ones to the sender and the asker only', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const asked = once(teacher, 'question');
    await ask('student03', 'q');
    const questionId = (await asked)[0].value.id;
    const envelope = (isPrivate, content) => JSON.stringify({ action: 'answer', value: {
      questionId, content, userId: 'teacher01', userName: 'Demo Teacher', isPrivate, questionUserId: 'student03' } });

    const publicText = envelope(0, 'public <i>');
    const back = once(teacher, 'answer');
    teacher.emit('answer', publicText);
    assert.deepStrictEqual(await back, [publicText]);
    assert.deepStrictEqual((await received('student05')).at(-1), { action: 'answer', payload: publicText });

    const privateText = envelope(1, 'private');
    const backPrivate = once(teacher, 'answer');
    teacher.emit('answer', privateText);
    assert.deepStrictEqual(await backPrivate, [privateText]);
    assert.deepStrictEqual((await received('student03')).at(-1), { action: 'answer', payload: privateText });
    assert.strictEqual((await received('student05')).filter((e) => e.action === 'answer').length, 1);

    // A viewer's answer is not taken.
    await post(`${room}/people/student04/send`, { action: 'answer', payload: envelope(0, 'forged') });
    assert.strictEqual((await received('student05')).filter((e) => e.action === 'answer').length, 1);

    assert.deepStrictEqual((await history()).datas.meta.answer, [
      { isPrivate: 0, encryptId: questionId, answerUserId: 'teacher01', answerUserName: 'Demo Teacher', content: 'public <i>' },
      { isPrivate: 1, encryptId: questionId, answerUserId: 'teacher01', answerUserName: 'Demo Teacher', content: 'private' },
    ]);
    teacher.close();
  });

  await t.test('publishing a question reaches the room; silencing questions changes the room setting', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const text = '{"action":"publish_question","value":{"questionId":"abc"}}';
    const back = once(teacher, 'publish_question');
    teacher.emit('publish_question', text);
    assert.deepStrictEqual(await back, [text]);
    assert.deepStrictEqual((await received('student02')).at(-1), { action: 'publish_question', payload: text });

    for (const [action, allowed] of [['silence_room_question', 'false'], ['recover_silence_room_question', 'true']]) {
      const context = once(teacher, 'room_context');
      teacher.emit(action);
      assert.strictEqual((await context)[0].roomSettings.allow_question, allowed);
      assert.strictEqual((await received('student02')).at(-1).payload.roomSettings.allow_question, allowed);
    }
    // A viewer's question goes nowhere while the room's questions are silenced.
    for (const [action, heard] of [['silence_room_question', false], ['recover_silence_room_question', true]]) {
      const context = once(teacher, 'room_context');
      teacher.emit(action);
      await context;
      const asked = (await history()).datas.meta.question.length;
      await ask('student04', action);
      const own = once(teacher, 'chat_message');
      teacher.emit('chat_message', 'after');
      await own;
      assert.strictEqual((await received('student02')).some((e) => e.action === 'question' && e.payload.value.content === action),
        heard, action);
      assert.strictEqual((await history()).datas.meta.question.length, asked + (heard ? 1 : 0));
    }
    // Only a presenter silences the room's questions.
    const before = (await received('student02')).length;
    await post(`${room}/people/student06/send`, { action: 'silence_room_question' });
    await post(`${room}/people/student06/send`, { action: 'publish_question', payload: text });
    assert.strictEqual((await received('student02')).length, before);
    teacher.close();
  });

  await t.test('the history of an unknown room is refused', async () => {
    const res = await call(base, 'GET', '/api/view/info?userid=a&roomid=nowhere');
    assert.deepStrictEqual([res.status, res.json.success], [404, false]);
  });
});

test('announcements', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  const post = async (p, body) => (await call(base, 'POST', p, body)).json;
  const received = async (id) => (await call(base, 'GET', `${room}/people/${id}/received`)).json;
  const request = async (kind, fields) => (await call(base, 'GET',
    `/api/room/announcement/${kind}?${new URLSearchParams({ ...fields, client: '1' })}`)).json;

  await t.test('release and remove with the presenter\'s session reach the room and the sign-in reply', async () => {
    const login = await signIn(service, 'teacher01');
    const sessionid = login.user.sessionId;
    const teacher = await signedInClient(service, 'teacher01');
    const got = once(teacher, 'announcement');
    const text = 'a &lt;b&gt; & 公告';
    assert.deepStrictEqual(await request('release', { roomid: 'demo-room', userid: 'teacher01', announcement: text, sessionid }),
      { success: true, msg: '' });
    assert.deepStrictEqual(await got, [{ action: 'release', announcement: text }]);
    assert.deepStrictEqual((await received('student01')).at(-1),
      { action: 'announcement', payload: { action: 'release', announcement: text } });
    assert.strictEqual((await signIn(service, 'teacher01')).announcement, text);

    const removed = once(teacher, 'announcement');
    assert.deepStrictEqual(await request('remove', { roomid: 'demo-room', userid: 'teacher01', sessionid }),
      { success: true, msg: '' });
    assert.deepStrictEqual(await removed, [{ action: 'remove', announcement: '' }]);
    assert.strictEqual((await signIn(service, 'teacher01')).announcement, '');
    teacher.close();
  });

  await t.test('a session of another user or room, a viewer\'s session and a scripted refusal are refused', async () => {
    await post(`${room}/reset`);
    const teacher = (await signIn(service, 'teacher01')).user.sessionId;
    const viewer = (await signIn(service, 'student01')).user.sessionId;
    const cases = [
      [{ roomid: 'demo-room', userid: 'teacher01', sessionid: 'nope' }, 'invalid session'],
      [{ roomid: 'demo-room', userid: 'student01', sessionid: teacher }, 'invalid session'],
      [{ roomid: 'test-room', userid: 'teacher01', sessionid: teacher }, 'invalid session'],
      [{ roomid: 'demo-room', userid: 'student01', sessionid: viewer }, 'not the presenter'],
      [{ roomid: 'nowhere', userid: 'teacher01', sessionid: teacher }, 'unknown room'],
    ];
    for (const [fields, msg] of cases) {
      assert.deepStrictEqual(await request('release', { ...fields, announcement: 'x' }), { success: false, msg });
    }
    assert.deepStrictEqual(await post('/_test/announcement-refusal', { msg: '公告太长' }), { ok: true });
    assert.deepStrictEqual(await request('remove', { roomid: 'demo-room', userid: 'teacher01', sessionid: teacher }),
      { success: false, msg: '公告太长' });
    // Only the next one.
    assert.deepStrictEqual(await request('remove', { roomid: 'demo-room', userid: 'teacher01', sessionid: teacher }),
      { success: true, msg: '' });
    assert.ok(!(await received('student01')).some((e) => e.payload && e.payload.announcement === 'x'));
  });
});
