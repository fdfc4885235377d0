'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { startService } = require('../server');

// A folder laid out as the update server publishes: the manifest, one list
// per version and the files under bin/.
function makeUpdates() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'updates-'));
  fs.mkdirSync(path.join(dir, 'version'));
  fs.mkdirSync(path.join(dir, 'bin', 'plugins'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'update.json'),
    JSON.stringify({ updateList: [{ version: '9.0.0', updateType: 0, updateTime: '', reason: 'r' }] }));
  fs.writeFileSync(path.join(dir, 'version', '9.0.0.json'), JSON.stringify({ value: ['plugins/a.so'] }));
  const binary = Buffer.alloc(70000);
  for (let i = 0; i < binary.length; i += 1) binary[i] = (i * 31) % 256;
  fs.writeFileSync(path.join(dir, 'bin', 'plugins', 'a.so'), binary);
  return { dir, binary };
}

// The raw reply, also when the connection ends before the announced length.
function rawGet(url) {
  return new Promise((resolve) => {
    http.get(url, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      const done = (complete) => resolve({
        status: res.statusCode, length: Number(res.headers['content-length']),
        body: Buffer.concat(chunks), complete,
      });
      res.on('end', () => done(res.complete));
      res.on('aborted', () => done(false));
      res.on('error', () => done(false));
    });
  });
}

test('update server files', async (t) => {
  const { dir, binary } = makeUpdates();
  const service = await startService({ port: 0, updates: dir });
  const base = service.address;
  t.after(async () => {
    await service.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  await t.test('manifest, version list and file come from the folder given at start', async () => {
    const manifest = await (await fetch(`${base}/packages/update.json`)).json();
    assert.strictEqual(manifest.updateList[0].version, '9.0.0');
    const list = await (await fetch(`${base}/packages/version/9.0.0.json`)).json();
    assert.deepStrictEqual(list.value, ['plugins/a.so']);
    const file = await rawGet(`${base}/packages/bin/plugins/a.so`);
    assert.strictEqual(file.status, 200);
    assert.ok(file.body.equals(binary));
    assert.strictEqual((await fetch(`${base}/packages/version/1.0.0.json`)).status, 404);
    const seen = await (await fetch(`${base}/_test/requests`)).json();
    assert.deepStrictEqual(seen.map((r) => r.path).slice(-4), ['/packages/update.json',
      '/packages/version/9.0.0.json', '/packages/bin/plugins/a.so', '/packages/version/1.0.0.json']);
  });

  await t.test('a truncated file announces its whole length and ends early', async () => {
    await fetch(`${base}/_test/updates/truncate`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ file: 'bin/plugins/a.so', bytes: 100 }),
    });
    const file = await rawGet(`${base}/packages/bin/plugins/a.so`);
    assert.strictEqual(file.length, binary.length);
    assert.strictEqual(file.complete, false);
    assert.ok(file.body.length < binary.length);
    delete service.truncate['bin/plugins/a.so'];
  });

  await t.test('the folder can be switched and cleared through test control', async () => {
    const other = fs.mkdtempSync(path.join(os.tmpdir(), 'updates-'));
    fs.writeFileSync(path.join(other, 'update.json'), '{"updateList":[]}');
    const form = (d) => ({ method: 'POST', body: new URLSearchParams({ dir: d }).toString(),
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' } });
    await fetch(`${base}/_test/updates`, form(other));
    assert.strictEqual(await (await fetch(`${base}/packages/update.json`)).text(), '{"updateList":[]}');
    await fetch(`${base}/_test/updates`, form(''));
    assert.strictEqual((await fetch(`${base}/packages/update.json`)).status, 404);
    fs.rmSync(other, { recursive: true, force: true });
  });
});
