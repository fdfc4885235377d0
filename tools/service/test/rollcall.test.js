'use strict';
// The roll call of the classroom: the room's answer to "start_rollcall" and
// the report of its result, with the answers the tests script.
const test = require('node:test');
const assert = require('node:assert');
const net = require('node:net');
const { startService } = require('../server');
const { call, signedInClient, once } = require('./clients');

const room = '/_test/rooms/demo-room';

// The status and text of one raw report; status 0 when the connection closed.
function postReport(service, query, body) {
  return new Promise((resolve) => {
    const socket = net.connect(service.port, '127.0.0.1');
    let reply = '';
    socket.on('data', (chunk) => { reply += chunk; });
    socket.on('error', () => {});
    socket.on('close', () => {
      const match = /^HTTP\/1\.1 (\d+)/.exec(reply);
      resolve({ status: match ? Number(match[1]) : 0, text: reply.slice(reply.indexOf('\r\n\r\n') + 4) });
    });
    socket.end(`POST /api/rollcall/report?${query} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n`
      + `Content-Type: application/x-www-form-urlencoded\r\nContent-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`);
  });
}

test('roll call', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  const post = async (p, body) => call(base, 'POST', p, body);
  t.beforeEach(async () => {
    await post('/_test/rollcall/reset');
    await post('/_test/requests/reset');
    await post(`${room}/people/reset`);
  });

  await t.test("the presenter's roll call is answered with the room's people, to the presenter alone", async () => {
    const teacher = await signedInClient(service, 'teacher01');
    const student = await signedInClient(service, 'student02');
    let studentGotList = false;
    student.on('rollcall_list', () => { studentGotList = true; });
    await post(`${room}/people/student05/set`, { inRoom: false });

    const list = once(teacher, 'rollcall_list');
    teacher.emit('start_rollcall', '{"rollcallId":"20240102030405006","duration":8,"publisherId":"teacher01"}');
    const [value] = await list;
    assert.strictEqual(value.rollcallId, '20240102030405006');
    assert.strictEqual(value.allowRollcall, true);
    const ids = value.userList.map((u) => u.id);
    assert.ok(ids.includes('assistant01') && ids.includes('student01') && !ids.includes('student05'));
    assert.deepStrictEqual(value.userList.find((u) => u.id === 'student03'), { id: 'student03', name: '陈晨', role: 'student' });
    assert.strictEqual(studentGotList, false);
    teacher.close();
    student.close();
  });

  await t.test("a student's roll call gets no answer", async () => {
    const student = await signedInClient(service, 'student02');
    let answered = false;
    student.on('rollcall_list', () => { answered = true; });
    student.emit('start_rollcall', '{"rollcallId":"1","duration":8,"publisherId":"student02"}');
    // The room answers a socket in order: a list would come before this context.
    const context = once(student, 'room_context');
    student.emit('room_context');
    await context;
    await post(`${room}/people/student01/send`, { action: 'start_rollcall', payload: '{"rollcallId":"2"}' });
    assert.strictEqual(answered, false);
    assert.deepStrictEqual((await call(base, 'GET', `${room}/people/student01/received`)).json, []);
    student.close();
  });

  await t.test('scripted answers come one per roll call, in order', async () => {
    for (const mode of ['refuse', 'otherId', 'withhold']) {
      assert.strictEqual((await post('/_test/rollcall/next-list', { mode })).json.ok, true);
    }
    assert.strictEqual((await post('/_test/rollcall/next-list', { mode: 'later' })).status, 400);
    const teacher = await signedInClient(service, 'teacher01');
    const lists = [];
    teacher.on('rollcall_list', (value) => lists.push(value));
    for (const id of ['a', 'b', 'c', 'd']) {
      teacher.emit('start_rollcall', JSON.stringify({ rollcallId: id, duration: 8, publisherId: 'teacher01' }));
    }
    while (lists.length < 3) await new Promise((resolve) => setTimeout(resolve, 10));
    assert.deepStrictEqual(lists.map((l) => [l.rollcallId, l.allowRollcall]), [['a', false], ['b-other', true], ['d', true]]);
    teacher.close();
  });

  await t.test('a report is recorded with its fields decoded and answered OK', async () => {
    const query = 'id=20240102030405006&liveid=live-demo-room&time=2024-01-02%2003%3A04%3A05&duration=10&totalnum=2&checkednum=1';
    const body = 'uncheckedlist={"uncheckedlist":[{"id":"s%26t%2B1","name":"%5C%22a%20%26%20b"}]}'
      + '&checkedlist={"checkedlist":[]}';
    assert.deepStrictEqual(await postReport(service, query, body), { status: 200, text: 'OK' });
    const [entry] = (await call(base, 'GET', '/_test/requests')).json;
    assert.strictEqual(entry.path, '/api/rollcall/report');
    assert.strictEqual(entry.query, query);
    assert.strictEqual(entry.body, body);
    assert.strictEqual(entry.fields.time, '2024-01-02 03:04:05');
    assert.deepStrictEqual(JSON.parse(entry.fields.uncheckedlist),
      { uncheckedlist: [{ id: 's&t+1', name: '"a & b' }] });
  });

  await t.test('scripted report answers: a text, a status, then closed connections until reset', async () => {
    await post('/_test/rollcall/next-report', { mode: 'text', body: 'busy' });
    await post('/_test/rollcall/next-report', { mode: 'status', status: 500 });
    await post('/_test/rollcall/next-report', { mode: 'close' });
    assert.strictEqual((await post('/_test/rollcall/next-report', { mode: 'never' })).status, 400);
    const statuses = [];
    for (let i = 0; i < 4; i += 1) statuses.push(await postReport(service, 'id=1', 'uncheckedlist=x'));
    assert.deepStrictEqual(statuses.map((s) => s.status), [200, 500, 0, 0]);
    assert.strictEqual(statuses[0].text, 'busy');
    assert.strictEqual((await call(base, 'GET', '/_test/requests')).json.length, 4);
    await post('/_test/rollcall/reset');
    assert.deepStrictEqual(await postReport(service, 'id=1', ''), { status: 200, text: 'OK' });
  });
});
