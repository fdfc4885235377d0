'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { startService } = require('../server');
const { VIEWERS } = require('../lib/demoViewers');
const { call, signedInClient, once } = require('./clients');

// Collects every event of the names a client receives, in order.
function collect(client, names) {
  const got = [];
  for (const name of names) client.on(name, (payload) => got.push({ name, payload }));
  return got;
}

async function until(check, ms = 3000) {
  const end = Date.now() + ms;
  while (!check()) {
    if (Date.now() > end) throw new Error('timed out');
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

test('the presenter\'s activity actions reach the viewers they address', { timeout: 10000 }, async (t) => {
  const service = await startService({ port: 0, ingestPort: 0 });
  t.after(() => service.close());
  const teacher = await signedInClient(service, 'teacher01');
  const student = await signedInClient(service, 'student01');
  t.after(() => { teacher.close(); student.close(); });
  const received = async (id) =>
    (await call(service.address, 'GET', `/_test/rooms/demo-room/people/${id}/received`)).json;

  const cases = [
    ['start_vote', '{"voteId":"v1","publisherId":"teacher01","voteType":0,"voteCount":4}'],
    ['stop_vote', '{"voteId":"v1"}'],
    ['vote_result', '{"voteId":"v1","statisics":[]}'],
    ['start_lottery', '{"lotteryId":"l1"}'],
    ['stop_lottery', '{"lotteryId":"l1"}'],
    ['win_lottery', '{"lotteryId":"l1","viewerId":"student02","viewerName":"Bo","lotteryCode":"0042","remainNum":"0"}'],
    ['start_rollcall', '{"rollcallId":"r1","duration":58,"publisherId":"teacher01"}'],
    ['page_change', '{"action":"page_change","value":{"page":2}}'],
    ['animation_change', '{"action":"animation_change","value":{"step":1}}'],
    ['draw', '{"action":"draw","value":{"data":"x"}}'],
    ['enable_speak_interaction', undefined],
    ['disable_speak_interaction', undefined],
  ];
  const echoed = collect(teacher, cases.map(([name]) => name));
  for (const [name, payload] of cases) {
    const got = once(student, name);
    if (payload === undefined) teacher.emit(name);
    else teacher.emit(name, payload);
    assert.deepStrictEqual(await got, payload === undefined ? [] : [payload], name);
  }
  const ofPerson = (await received('student02')).map((e) => e.action);
  for (const [name] of cases) assert.ok(ofPerson.includes(name), `${name} did not reach a person`);
  assert.deepStrictEqual(echoed, [], 'the presenter heard its own action back');

  // A viewer cannot start an activity for the room.
  let relayed = false;
  teacher.on('start_vote', () => { relayed = true; });
  student.emit('start_vote', '{"voteId":"forged"}');
  await new Promise((resolve) => setTimeout(resolve, 100));
  assert.strictEqual(relayed, false);
});

test('demo viewers join once a presenter is in, talk, and answer cards and roll calls', { timeout: 15000 }, async (t) => {
  const service = await startService({
    port: 0, ingestPort: 0, demoViewers: 'demo-room', layouts: { 'demo-room': 2 },
    demoTimes: { joinMs: 20, talkMs: 30, answerMs: 50 },
  });
  t.after(() => service.close());
  const room = service.state.room('demo-room');
  assert.strictEqual(room.module, 2);
  await new Promise((resolve) => setTimeout(resolve, 700));
  assert.ok(!service.people.get('demo-room', VIEWERS[0].id), 'viewers joined an empty room');

  const teacher = await signedInClient(service, 'teacher01');
  t.after(() => teacher.close());
  const got = collect(teacher, ['room_context', 'chat_message', 'question', 'reply_vote', 'rollcall_list',
    'answer_rollcall']);
  await until(() => got.some((e) => e.name === 'question'), 5000);
  const last = got.filter((e) => e.name === 'room_context').at(-1).payload;
  for (const viewer of VIEWERS) assert.ok(last.onlineUsers.some((u) => u.id === viewer.id && u.name === viewer.name));
  const chat = got.find((e) => e.name === 'chat_message').payload;
  assert.ok(VIEWERS.some((v) => v.id === chat.userid && v.name === chat.username));
  assert.strictEqual(chat.userrole, 'student');

  teacher.emit('start_vote', JSON.stringify({ voteId: 'v9', publisherId: 'teacher01', voteType: 1, voteCount: 3 }));
  teacher.emit('start_rollcall', JSON.stringify({ rollcallId: 'r9', duration: 58, publisherId: 'teacher01' }));
  await until(() => got.filter((e) => e.name === 'reply_vote').length === VIEWERS.length
    && got.filter((e) => e.name === 'answer_rollcall').length === VIEWERS.length);
  for (const { payload } of got.filter((e) => e.name === 'reply_vote')) {
    assert.strictEqual(payload.voteId, 'v9');
    assert.strictEqual(payload.publisherId, 'teacher01');
    assert.ok(Array.isArray(payload.voteOption) && payload.voteOption[0] >= 0 && payload.voteOption[0] < 3);
  }
  const listed = got.find((e) => e.name === 'rollcall_list').payload.userList;
  for (const { payload } of got.filter((e) => e.name === 'answer_rollcall')) {
    assert.strictEqual(payload.rollcallId, 'r9');
    assert.ok(listed.some((u) => u.id === payload.userId && u.name === payload.userName));
  }
});

// Whether a font on the machine (fontconfig, where the program's text
// falls back) draws the character.
function drawable(c) {
  const hex = c.codePointAt(0).toString(16);
  return spawnSync('fc-list', [`:charset=${hex}`, 'family'], { encoding: 'utf8' }).stdout.trim() !== '';
}

test('what demo viewers write shows: emoticons the program has pictures for, characters a font draws',
  { timeout: 15000 }, async (t) => {
    const pictures = fs.readdirSync(path.join(__dirname, '..', '..', '..', 'VelaLive', 'res', 'Resources', 'expression'));
    const service = await startService({
      port: 0, ingestPort: 0, demoViewers: 'demo-room', demoTimes: { joinMs: 5, talkMs: 5, answerMs: 5 },
    });
    t.after(() => service.close());
    const teacher = await signedInClient(service, 'teacher01');
    t.after(() => teacher.close());
    const got = collect(teacher, ['chat_message', 'question']);
    // A whole round of the demo's chat lines and questions.
    await until(() => got.filter((e) => e.name === 'chat_message').length >= 14, 10000);
    const texts = got.map((e) => (e.name === 'question' ? e.payload.value.content : e.payload.msg));
    const codes = texts.flatMap((text) => text.match(/\[em\d_\d+\]/g) || []);
    assert.ok(codes.length > 0, 'no emoticon in the demo\'s chat');
    for (const code of codes) assert.ok(pictures.includes(`${code}.png`), `${code} has no picture`);
    const characters = new Set([...texts.join('')].filter((c) => c.codePointAt(0) > 0x7f));
    const missing = [...characters].filter((c) => !drawable(c));
    assert.deepStrictEqual(missing, [], 'no font draws these');
  });
