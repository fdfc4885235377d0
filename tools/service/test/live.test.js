'use strict';
// A live with a co-host, as the demo room carries one: a stream through an
// ingest node, connections of earlier attempts left open, and a talk's
// pictures and sound both ways. The service's one thread also answers the
// rooms and the API; it must keep most of its time free, or on a busy machine
// the stream and the rooms wait on it.
const test = require('node:test');
const assert = require('node:assert');
const net = require('node:net');
const { spawn, spawnSync } = require('node:child_process');
const { performance } = require('node:perf_hooks');
const { startService } = require('../server');
const { RtmpServer } = require('../lib/rtmpServer');
const { call } = require('./clients');

const haveTools = RtmpServer.available() && spawnSync('ffmpeg', ['-version']).status === 0;
const room = '/_test/rooms/demo-room';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(check, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out');
    await sleep(50);
  }
}

test('a live with a co-host leaves the service\'s thread mostly free',
  { skip: !haveTools && 'nginx with the RTMP module and ffmpeg are not installed' }, async (t) => {
    const service = await startService({ port: 0 });
    t.after(() => service.close());

    const ffmpeg = spawn('ffmpeg', ['-v', 'error', '-re', '-f', 'lavfi', '-i', 'testsrc=size=640x360:rate=15',
      '-c:v', 'libx264', '-preset', 'ultrafast', '-b:v', '1000k', '-f', 'flv',
      `rtmp://127.0.0.1:${service.ingest[0].port}/live/demo-room`], { stdio: 'ignore' });
    t.after(() => ffmpeg.kill('SIGKILL'));
    const idle = Array.from({ length: 20 }, () => net.connect(service.ingest[1].port, '127.0.0.1').on('error', () => {}));
    t.after(() => idle.forEach((s) => s.destroy()));

    const viewer = async (id) => (await call(service.address, 'GET', `${room}/people/${id}/viewer`)).json;
    await call(service.address, 'POST', `${room}/people/student02/viewer/setup`, { answerType: 'audiovideo' });
    await call(service.address, 'POST', `${room}/people/student01/viewer/offer`, { to: 'student02', type: 'audiovideo' });
    const flowing = async () => {
      const [a, b] = [await viewer('student01'), await viewer('student02')];
      return [a.framesReceived, b.framesReceived, service.ingest[0].stats().bytes];
    };
    const before = await until(async () => {
      const counts = await flowing();
      return counts.every((n) => n > 0) && counts;
    });

    const loop = performance.eventLoopUtilization();
    await sleep(5000);
    const busyShare = performance.eventLoopUtilization(loop).utilization;
    const after = await flowing();
    assert.ok(after.every((n, i) => n > before[i]), `the stream or the talk stopped: ${before} -> ${after}`);
    assert.strictEqual(ffmpeg.exitCode, null, 'the publisher ended');
    assert.ok(busyShare < 0.5, `the service's thread was busy ${(100 * busyShare).toFixed(0)} % of the time`);
  });
