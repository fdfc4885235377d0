'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { startService } = require('../server');
const { call, signedInClient, once } = require('./clients');

// The WebRTC stack's native objects crash its own clean-up at the natural end
// of a process; ending it outright skips that clean-up.
test.after(() => setTimeout(() => process.exit(), 200));

test("the viewer's page", async (t) => {
  const service = await startService({ port: 0, rtmp: false });
  t.after(() => service.close());

  await t.test('an address without its room or user says what to add, and keeps what it has', async () => {
    const cases = [
      ['', /Add room and user to the address\./, { room: '', user: '' }],
      ['?room=demo-room', /Add user to the address\./, { room: 'demo-room', user: '' }],
      ['?user=guest1&name=Guest', /Add room to the address\./, { user: 'guest1', name: 'Guest' }],
      ['?room=nowhere&user=guest1', /There is no room &#34;nowhere&#34; here\./, { room: 'nowhere' }],
      // What the address carried shows escaped, never as markup.
      ['?room=%3Cb%3Ex%22%3C%2Fb%3E', /Add user/, { room: '&#60;b&#62;x&#34;&#60;/b&#62;' }],
      ['?room=%3Cscript%3E&user=u', /There is no room &#34;&#60;script&#62;&#34; here\./, { user: 'u' }],
    ];
    for (const [query, problem, kept] of cases) {
      const res = await fetch(`${service.address}/viewer${query}`);
      const html = await res.text();
      assert.strictEqual(res.status, 200, query);
      assert.match(html, problem, query);
      assert.match(html, /\/viewer\?room=ROOM&amp;user=YOUR_ID&amp;name=YOUR_NAME&amp;password=PASSWORD/, query);
      assert.doesNotMatch(html, /viewer\.js|<script>|<b>/, query);
      for (const [key, value] of Object.entries(kept)) {
        assert.ok(html.includes(`name="${key}" type="text" value="${value}"`), `${query}: ${key}`);
      }
      // A password given is not written back into the page.
      assert.ok(html.includes('name="password" type="password" value=""'), query);
    }
  });

  await t.test('an address with a room and a user is the page itself', async () => {
    const res = await fetch(`${service.address}/viewer?room=demo-room&user=guest1&password=demo`);
    const html = await res.text();
    assert.strictEqual(res.status, 200);
    for (const id of ['status', 'ask', 'cancel', 'hangup', 'presenter', 'own']) assert.match(html, new RegExp(`id="${id}"`));
    assert.match(html, /<script src="\/viewer\.js"><\/script>/);
    const script = await fetch(`${service.address}/viewer.js`);
    assert.strictEqual(script.status, 200);
    assert.match(script.headers.get('content-type'), /javascript/);
  });

  // Someone who opens the page as one of the room's simulated viewers is
  // that viewer: an acceptance reaches the page alone, which offers, and the
  // simulated one does not offer beside it under the same id.
  await t.test('a person the page signs in as leaves co-hosting to the page while it is in', async () => {
    const viewerState = async (id) => (await call(service.address, 'GET', `/_test/rooms/demo-room/people/${id}/viewer`)).json;
    const presenter = await signedInClient(service, 'teacher01');
    const accept = (id, name) => presenter.emit('accept_speak',
      JSON.stringify({ viewerId: id, viewerName: name, publisherId: '', type: 'audiovideo' }));
    const page = await signedInClient(service, 'student01', 'Ann');
    const heard = once(page, 'accept_speak');
    accept('student01', 'Ann');
    assert.strictEqual(JSON.parse((await heard)[0]).publisherId, 'teacher01');
    assert.strictEqual((await viewerState('student01')).accepted, null);
    // Once the page is gone the person is the room's own again.
    page.close();
    while (service.realtime.clients('demo-room') > 1) await new Promise((resolve) => setTimeout(resolve, 20));
    const offered = new Promise((resolve) => presenter.on('speak_message', (payload) => {
      const m = typeof payload === 'string' ? JSON.parse(payload) : payload;
      if (m.fromid === 'student01' && m.event === 'offer') resolve(m);
    }));
    accept('student01', 'Ann');
    assert.strictEqual((await offered).toid, 'teacher01');
    presenter.close();
  });
});
