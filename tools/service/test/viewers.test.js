'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { startService } = require('../server');
const { testPicture, frameNumberOf, i420Size } = require('../lib/testPicture');
const { call, signedInClient, once, timerCallbacks } = require('./clients');

const room = '/_test/rooms/demo-room';

// Polls until check() holds; its last value when it did.
async function until(check, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out');
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

test('the media chat of a room', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  const get = async (p) => (await call(base, 'GET', p)).json;
  const post = (p, body) => call(base, 'POST', p, body);
  const viewer = (id) => get(`${room}/people/${id}/viewer`);

  await t.test('"speak_enter" answers the speakers, the sender among them', async () => {
    await post(`${room}/people/student02/set`, { speaker: true });
    await post(`${room}/people/student03/set`, { speaker: true, inRoom: false });
    const client = await signedInClient(service, 'teacher01');
    const list = once(client, 'speak_peer_list');
    client.emit('speak_enter', '');
    assert.deepStrictEqual((await list)[0], [
      { id: 'student02', name: 'Bo', role: 'student' },
      { id: 'teacher01', name: 'Demo Teacher', role: 'publisher' },
    ]);
    // A person who enters becomes a speaker.
    await post(`${room}/people/student04/send`, { action: 'speak_enter' });
    assert.strictEqual((await viewer('student04')).speaker, true);
    const again = once(client, 'speak_peer_list');
    client.emit('speak_enter', '');
    assert.deepStrictEqual((await again)[0].map((p) => p.id), ['student02', 'student04', 'teacher01']);
    const refused = await post(`${room}/people/student02/set`, { speaker: 'yes' });
    assert.strictEqual(refused.status, 400);
    client.close();
  });

  await t.test('"speak_message" reaches only the user named by "toid", as it came', async () => {
    const client = await signedInClient(service, 'teacher01');
    const text = JSON.stringify({ toid: 'student05', fromid: 'teacher01', data: 'x', event: '', type: 'audio' });
    client.emit('speak_message', text);
    await until(async () => (await get(`${room}/people/student05/received`)).some((r) => r.action === 'speak_message'));
    const got = (await get(`${room}/people/student05/received`)).filter((r) => r.action === 'speak_message');
    assert.deepStrictEqual(got, [{ action: 'speak_message', payload: text }]);
    assert.ok(!(await get(`${room}/people/student06/received`)).some((r) => r.action === 'speak_message'));

    const toClient = once(client, 'speak_message');
    await post(`${room}/people/student05/send`, {
      action: 'speak_message', payload: { toid: 'teacher01', fromid: 'student05', event: '', data: 'c' },
    });
    assert.deepStrictEqual((await toClient)[0], { toid: 'teacher01', fromid: 'student05', event: '', data: 'c' });
    client.close();
  });

  await t.test('two virtual viewers connect, exchange pictures and sound, and one hangs up', async () => {
    await post(`${room}/people/student08/viewer/setup`, { answerType: 'audiovideo', width: 160, height: 121 });
    const offered = await post(`${room}/people/student07/viewer/offer`,
      { to: 'student08', type: 'audiovideo', candidates: 'before', width: 321, height: 240 });
    assert.strictEqual(offered.json.ok, true);
    await until(async () => {
      const [a, b] = [await viewer('student07'), await viewer('student08')];
      return a.framesReceived > 2 && b.framesReceived > 2 && a.audioBlocksReceived > 2 && b.audioBlocksReceived > 2;
    });
    const a = await viewer('student07');
    const b = await viewer('student08');
    assert.deepStrictEqual(a.lastSize, { width: 160, height: 121 });
    assert.deepStrictEqual(b.lastSize, { width: 321, height: 240 });
    assert.strictEqual(a.role, 'offerer');
    assert.strictEqual(b.role, 'answerer');
    // The candidates went before the offer; the answer before its candidates.
    const sent = (v) => v.messages.filter((m) => m.direction === 'sent');
    const offerAt = sent(a).findIndex((m) => m.event === 'offer');
    assert.ok(offerAt > 0 && sent(a).slice(0, offerAt).every((m) => m.event === '' && m.data.startsWith('candidate:')));
    assert.strictEqual(sent(b)[0].event, 'answer');
    assert.ok(sent(b).length > 1 && sent(b).slice(1).every((m) => m.event === ''));
    assert.ok(JSON.parse(sent(a)[offerAt].data).sdp.startsWith('v=0'));
    // Pictures arrive through the codec with their counter readable.
    const first = b.lastFrameNumber;
    await until(async () => (await viewer('student08')).lastFrameNumber > first);
    assert.ok(a.loudestPeak > 3000 && b.loudestPeak > 3000);

    await post(`${room}/people/student07/viewer/close`);
    const after = await until(async () => {
      const v = await viewer('student08');
      return v.connected ? null : v;
    });
    assert.strictEqual(after.closedBy, 'remote');
    assert.strictEqual((await viewer('student07')).closedBy, 'viewer');
  });

  await t.test('a talk\'s pictures and sound cost the service\'s own thread no periodic work', async () => {
    await post(`${room}/people/student09/viewer/setup`, { answerType: 'audiovideo' });
    await post(`${room}/people/student01/viewer/offer`, { to: 'student09', type: 'audiovideo' });
    const talking = async () => {
      const [a, b] = [await viewer('student01'), await viewer('student09')];
      return a.framesReceived > 2 && b.framesReceived > 2 && [a.framesReceived, b.framesReceived];
    };
    const before = await until(talking);
    const n = await timerCallbacks(1000);
    const after = await talking();
    assert.ok(after[0] > before[0] && after[1] > before[1], 'the talk stopped');
    assert.ok(n < 10, `${n} timer callbacks in a second of a talk`);
    await post(`${room}/people/student01/viewer/close`);
  });

  await t.test('a presenter opens co-hosting, accepts a viewer who publishes, and hangs it up', async () => {
    const client = await signedInClient(service, 'teacher01');
    const contexts = [];
    client.on('room_context', (c) => contexts.push(c));
    const allowed = async () => {
      const count = contexts.length;
      client.emit('room_context', '');
      await until(() => contexts.length > count);
      return contexts[contexts.length - 1].roomSettings.allow_speak_interaction;
    };
    // The next room context carries each change; nobody is told at once.
    client.emit('disable_speak_interaction');
    assert.strictEqual(await allowed(), 'false');
    client.emit('enable_speak_interaction');
    assert.strictEqual(await allowed(), 'true');
    assert.strictEqual(contexts.length, 2);
    // A viewer can neither open nor close it.
    await post(`${room}/people/student06/send`, { action: 'disable_speak_interaction' });
    assert.strictEqual(await allowed(), 'true');

    // The accepted viewer tells the room it publishes and offers to the presenter.
    const published = once(client, 'flash_speak_published');
    const offer = new Promise((resolve) => client.on('speak_message', (m) => m.event === 'offer' && resolve(m)));
    client.emit('accept_speak', JSON.stringify({
      viewerId: 'student06', viewerName: '方芳', publisherId: '', type: 'audiovideo', videosize: '1280x720',
    }));
    assert.deepStrictEqual((await published)[0], { viewerId: 'student06', viewerName: '方芳', type: 'audiovideo' });
    const m = await offer;
    assert.deepStrictEqual([m.fromid, m.toid, m.type], ['student06', 'teacher01', 'audiovideo']);
    const accepted = (await viewer('student06')).accepted;
    assert.strictEqual(accepted.publisherId, 'teacher01');
    assert.strictEqual(accepted.videosize, '1280x720');
    // Nobody else heard the acceptance.
    assert.ok(!(await get(`${room}/people/student05/received`)).some((r) => r.action === 'accept_speak'));

    // A viewer told to wait records the acceptance and does nothing more.
    await post(`${room}/people/student05/viewer/setup`, { waitOnAccept: true });
    client.emit('accept_speak', JSON.stringify({ viewerId: 'student05', viewerName: 'Eli', type: 'audiovideo' }));
    await until(async () => (await viewer('student05')).accepted);
    assert.deepStrictEqual((await viewer('student05')).messages, []);

    // The presenter's hang-up closes the named viewer's media.
    await post(`${room}/people/student04/viewer/setup`, { answerType: 'audio' });
    await post(`${room}/people/student07/viewer/offer`, { to: 'student04', type: 'audio' });
    await until(async () => (await viewer('student04')).connected);
    client.emit('hangup_interaction', JSON.stringify({ viewerId: 'student04', viewerName: 'Dana', type: 'audio' }));
    await until(async () => !(await viewer('student04')).connected);
    assert.strictEqual((await viewer('student04')).closedBy, 'remote');

    // A viewer hangs up on command: the presenter hears it.
    const hungUp = once(client, 'hangup_interaction');
    const res = await post(`${room}/people/student06/viewer/hangup`);
    assert.strictEqual(res.json.ok, true);
    assert.deepStrictEqual((await hungUp)[0], { viewerId: 'student06', viewerName: '方芳', type: 'audiovideo' });
    assert.strictEqual(res.json.viewer.peer, null);
    client.close();
  });

  await t.test("a viewer's client asks to speak, publishes and hangs up, and speaks only for itself", async () => {
    const presenter = await signedInClient(service, 'teacher01');
    const viewerClient = await signedInClient(service, 'student10', 'Gus');
    const heard = [];
    for (const action of ['request_speak', 'cancel_request_speak', 'flash_speak_published', 'hangup_interaction',
      'speak_message']) {
      presenter.on(action, (payload) => heard.push([action, JSON.parse(payload)]));
    }
    const own = { viewerId: 'student10', viewerName: 'Gus', type: 'audiovideo' };
    const forged = { viewerId: 'student11', viewerName: 'Hal', type: 'audiovideo' };
    for (const action of ['request_speak', 'cancel_request_speak', 'flash_speak_published', 'hangup_interaction']) {
      viewerClient.emit(action, JSON.stringify(forged));
      viewerClient.emit(action, JSON.stringify(own));
    }
    const message = { toid: 'teacher01', fromid: 'student10', fromname: 'Gus', event: '', type: 'audio', data: 'c' };
    viewerClient.emit('speak_message', JSON.stringify({ ...message, fromid: 'student11' }));
    viewerClient.emit('speak_message', JSON.stringify(message));
    await until(() => heard.length >= 5);
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.deepStrictEqual(heard, [
      ['request_speak', own], ['cancel_request_speak', own], ['flash_speak_published', own],
      ['hangup_interaction', own], ['speak_message', message],
    ]);
    // The viewer's page is served beside.
    const page = await fetch(`${base}/viewer?room=demo-room&user=student10`);
    assert.strictEqual(page.status, 200);
    assert.match(await page.text(), /viewer\.js/);
    presenter.close();
    viewerClient.close();
  });

  await t.test('viewer routes refuse what they do not know', async () => {
    const cases = [
      ['offer', { to: 'teacher01', colour: 'red' }, 400],
      ['offer', { type: 'audiovideo' }, 400],
      ['offer', { to: 'teacher01', type: 'video' }, 400],
      ['offer', { to: 'teacher01', width: 0 }, 400],
      ['setup', { answerOffers: 'no' }, 400],
      ['setup', { waitOnAccept: 1 }, 400],
    ];
    for (const [route, body, status] of cases) {
      const res = await post(`${room}/people/student09/viewer/${route}`, body);
      assert.strictEqual(res.status, status, `${route} ${JSON.stringify(body)}`);
      assert.strictEqual(res.json.ok, false);
    }
    assert.strictEqual((await post(`${room}/people/nobody/viewer/offer`, { to: 'x' })).status, 404);
    assert.strictEqual((await post(`${room}/people/student11/viewer/offer`, { to: 'x' })).status, 409);
    assert.strictEqual((await post(`${room}/people/student11/viewer/hangup`)).status, 409);
  });
});

test('the test picture carries its frame counter and its bars', () => {
  assert.strictEqual(i420Size(3, 3), 9 + 2 * 4);
  for (const [w, h, n] of [[321, 240, 0], [360, 640, 12345], [1280, 720, 65535], [4, 3, 7]]) {
    const picture = testPicture(w, h, n);
    assert.strictEqual(picture.length, i420Size(w, h));
    if (w >= 24) assert.strictEqual(frameNumberOf(picture, w, h), n, `${w}x${h}`);
    if (w >= 8) {
      assert.strictEqual(picture[(h - 1) * w], 235);
      assert.strictEqual(picture[h * w - 1], 16);
    }
  }
});

// The viewers' media process of a service run in a process of its own.
function mediaProcessOf(service) {
  return until(() => mediaProcesses(service)[0]);
}

const alive = (pid) => fs.existsSync(`/proc/${pid}`) && !/^\S+ \(.*\) [ZX]/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));

// A service in a process of its own, and its address.
async function serviceProcess(t) {
  const service = spawn(process.execPath, [path.join(__dirname, '..', 'server.js'), '--port', '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  t.after(() => service.kill('SIGKILL'));
  let out = '';
  service.stdout.on('data', (d) => { out += d; });
  const base = await until(() => (/^listening (\S+)/m.exec(out) || [])[1]);
  return { service, base };
}

const mediaProcesses = (service) => fs.readFileSync(`/proc/${service.pid}/task/${service.pid}/children`, 'utf8')
  .split(' ').filter(Boolean).map(Number)
  .filter((p) => fs.readFileSync(`/proc/${p}/cmdline`, 'utf8').includes('viewerMedia.js'));

for (const signal of ['SIGTERM', 'SIGKILL']) {
  test(`the viewers' media process ends with its service (${signal})`, async (t) => {
    const { service, base } = await serviceProcess(t);
    assert.strictEqual((await call(base, 'GET', `${room}/people/student02/viewer`)).status, 200);
    const media = await mediaProcessOf(service);
    t.after(() => alive(media) && process.kill(media, 'SIGKILL'));
    service.kill(signal);
    await until(() => !alive(media));
  });
}

test('the viewers\' media process starts when co-hosting opens, not before', async (t) => {
  const { service, base } = await serviceProcess(t);
  const presenter = await signedInClient({ address: base, port: Number(base.split(':').pop()) }, 'teacher01');
  t.after(() => presenter.close());
  presenter.emit('room_context', '');
  await once(presenter, 'room_context');
  assert.deepStrictEqual(mediaProcesses(service), []);
  presenter.emit('enable_speak_interaction');
  const media = await mediaProcessOf(service);
  t.after(() => alive(media) && process.kill(media, 'SIGKILL'));
});
