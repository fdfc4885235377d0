'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { startService } = require('../server');

test('the installer link answers with a placeholder, to GET and HEAD', async (t) => {
  const service = await startService({ port: 0 });
  t.after(() => service.close());
  const url = `${service.address}/live/tools/install_flash_player_ax.exe`;

  const got = await fetch(url);
  assert.strictEqual(got.status, 200);
  assert.strictEqual(got.headers.get('content-type'), 'application/octet-stream');
  const body = Buffer.from(await got.arrayBuffer());
  assert.ok(body.length > 0);

  const head = await fetch(url, { method: 'HEAD' });
  assert.strictEqual(head.status, 200);
  assert.strictEqual(Number(head.headers.get('content-length')), body.length);
  assert.deepStrictEqual(service.state.requests.map((r) => r.method), ['GET', 'HEAD']);
});
