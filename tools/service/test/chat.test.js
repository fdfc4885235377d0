'use strict';
// The chat relays of the classroom: private chat, broadcast messages and
// silencing the room's chat, between a signed-in client and the room's people.
const test = require('node:test');
const assert = require('node:assert');
const { startService } = require('../server');
const { call, signedInClient, once } = require('./clients');

const room = '/_test/rooms/demo-room';

test('chat relays', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  const post = async (p, body) => (await call(base, 'POST', p, body)).json;
  const received = async (id) => (await call(base, 'GET', `${room}/people/${id}/received`)).json;
  const actionsOf = async (id) => (await received(id)).map((e) => e.action);
  const fresh = async () => {
    await post(`${room}/people/reset`);
    await post(`${room}/reset`);
  };

  await t.test('private chat reaches the named user and comes back to the sender unchanged', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const text = '{"fromuserid":"teacher01","fromusername":"Demo Teacher","fromuserrole":"publisher",'
      + '"touserid":"student03","tousername":"陈晨","msg":"see [uri_http://a.b] \\"q\\"","time":"09:05:00"}';
    const self = once(teacher, 'private_chat_self');
    let direct = false;
    teacher.on('private_chat', () => { direct = true; });
    teacher.emit('private_chat', text);
    assert.deepStrictEqual(await self, [text]);
    assert.deepStrictEqual(await received('student03'), [{ action: 'private_chat', payload: text }]);
    assert.deepStrictEqual(await actionsOf('student04'), []);
    assert.strictEqual(direct, false);

    // A person writes to the presenter: the presenter's client gets it as sent.
    const value = { fromuserid: 'student04', fromusername: 'Dana', fromuserrole: 'student',
      touserid: 'teacher01', tousername: 'Demo Teacher', msg: 'a question', time: '9:06:00' };
    const toTeacher = once(teacher, 'private_chat');
    assert.deepStrictEqual(await post(`${room}/people/student04/send`, { action: 'private_chat', payload: value }),
      { ok: true, handled: true });
    assert.deepStrictEqual(await toTeacher, [value]);
    assert.deepStrictEqual(await received('student04'), [{ action: 'private_chat_self', payload: value }]);
    assert.deepStrictEqual(await actionsOf('student05'), []);
    teacher.close();
  });

  await t.test('a broadcast message reaches the whole room, sender included', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const student = await signedInClient(service, 'student02');
    const text = '{"action":"broadcast_msg","value":{"content":"下课"}}';
    const got = [once(teacher, 'broadcast_msg'), once(student, 'broadcast_msg')];
    teacher.emit('broadcast_msg', text);
    assert.deepStrictEqual(await Promise.all(got), [[text], [text]]);
    assert.deepStrictEqual(await received('student09'), [{ action: 'broadcast_msg', payload: text }]);
    assert.deepStrictEqual(await received('student11'), []); // not in the room
    teacher.close();
    student.close();
  });

  await t.test('silencing the chat sets the room setting and sends the room its context', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const student = await signedInClient(service, 'student02');
    for (const [action, allowed] of [['silence_room_chat', 'false'], ['recover_silence_room_chat', 'true']]) {
      const contexts = [once(teacher, 'room_context'), once(student, 'room_context')];
      teacher.emit(action);
      for (const [ctx] of await Promise.all(contexts)) {
        assert.strictEqual(ctx.roomId, 'demo-room');
        assert.strictEqual(ctx.roomSettings.allow_chat, allowed);
        assert.strictEqual(ctx.roomSettings.allow_speak_interaction, 'true');
      }
      const last = (await received('student05')).at(-1);
      assert.deepStrictEqual([last.action, last.payload.roomSettings.allow_chat], ['room_context', allowed]);
      // The next context request reports it too.
      const answer = once(student, 'room_context');
      student.emit('room_context', '');
      assert.strictEqual((await answer)[0].roomSettings.allow_chat, allowed);
    }
    // A viewer cannot silence the room.
    const before = (await received('student05')).length;
    await post(`${room}/people/student06/send`, { action: 'silence_room_chat' });
    assert.strictEqual((await received('student05')).length, before);
    const answer = once(student, 'room_context');
    student.emit('room_context', '');
    assert.strictEqual((await answer)[0].roomSettings.allow_chat, 'true');
    teacher.close();
    student.close();
  });

  await t.test('a silenced room relays the chat of its presenters only', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const student = await signedInClient(service, 'student02');
    const lines = [];
    teacher.on('chat_message', (m) => lines.push(m.msg));
    const say = async (who, text) => {
      if (who === 'student02') student.emit('chat_message', text);
      else await post(`${room}/people/${who}/send`, { action: 'chat_message', payload: text });
    };
    for (const [setting, allowed] of [['silence_room_chat', false], ['recover_silence_room_chat', true]]) {
      const context = once(student, 'room_context');
      teacher.emit(setting);
      await context;
      const sent = [];
      for (const who of ['student02', 'student04', 'assistant01']) {
        const text = `${setting} ${who}`;
        await say(who, text);
        if (allowed || who === 'assistant01') sent.push(text);
      }
      // The presenter's own line comes after every other.
      const own = `${setting} teacher01`;
      teacher.emit('chat_message', own);
      sent.push(own);
      while (lines.at(-1) !== own) await once(teacher, 'chat_message');
      assert.deepStrictEqual(lines.splice(0), sent);
    }
    teacher.close();
    student.close();
  });

  await t.test('chat lines carry the sender\'s role and the time of day', async () => {
    await fresh();
    const teacher = await signedInClient(service, 'teacher01');
    const line = once(teacher, 'chat_message');
    await post(`${room}/people/assistant01/send`, { action: 'chat_message', payload: 'hello' });
    const [msg] = await line;
    assert.deepStrictEqual([msg.userid, msg.username, msg.userrole, msg.msg], ['assistant01', '助教小林', 'teacher', 'hello']);
    assert.match(msg.time, /^\d\d:\d\d:\d\d$/);
    teacher.close();
  });
});
