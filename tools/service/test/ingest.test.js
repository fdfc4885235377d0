'use strict';
// The ingest nodes in front of the RTMP server, with a publisher we did not
// write (ffmpeg): what it sends is recorded; closed nodes refuse it.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const { spawn, spawnSync } = require('node:child_process');
const { startService } = require('../server');
const { RtmpServer } = require('../lib/rtmpServer');

const haveTools = RtmpServer.available() && spawnSync('ffmpeg', ['-version']).status === 0;

// The exit code of ffmpeg publishing a short test picture; the nodes run in
// this process, so it must not block.
function publish(port, seconds) {
  const child = spawn('ffmpeg', ['-v', 'error', '-re', '-f', 'lavfi', '-i',
    `testsrc=size=320x240:rate=10:duration=${seconds}`, '-c:v', 'libx264', '-preset', 'ultrafast', '-f', 'flv',
    `rtmp://127.0.0.1:${port}/live/room1`], { stdio: 'ignore' });
  const timer = setTimeout(() => child.kill('SIGKILL'), 30000);
  return new Promise((resolve) => child.once('exit', (code) => { clearTimeout(timer); resolve(code); }));
}

test('ingest', { skip: !haveTools && 'nginx with the RTMP module and ffmpeg are not installed' }, async (t) => {
  const service = await startService({ port: 0 });
  t.after(() => service.close());

  await t.test('a stream through a node is recorded by the RTMP server', async () => {
    assert.strictEqual(await publish(service.ingest[0].port, 1), 0);
    const files = service.rtmp.recordings();
    assert.strictEqual(files.length, 1);
    assert.match(files[0], /room1-\d+\.flv$/);
    assert.ok(fs.statSync(files[0]).size > 1000);
  });

  await t.test('closed nodes refuse publishers', async () => {
    await Promise.all(service.ingest.map((n) => n.close()));
    assert.notStrictEqual(await publish(service.ingest[1].port, 1), 0);
  });
});
