'use strict';
// The ingest nodes in front of the RTMP server, with a publisher we did not
// write (ffmpeg): what it sends is recorded; closed nodes refuse it.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const net = require('node:net');
const { spawn, spawnSync } = require('node:child_process');
const { startService } = require('../server');
const { RtmpServer } = require('../lib/rtmpServer');
const { timerCallbacks } = require('./clients');

const haveTools = RtmpServer.available() && spawnSync('ffmpeg', ['-version']).status === 0;

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// The exit code of ffmpeg publishing a short test picture; the nodes run in
// this process, so it must not block.
function publish(port, seconds) {
  const child = spawn('ffmpeg', ['-v', 'error', '-re', '-f', 'lavfi', '-i',
    `testsrc=size=320x240:rate=10:duration=${seconds}`, '-c:v', 'libx264', '-preset', 'ultrafast', '-f', 'flv',
    `rtmp://127.0.0.1:${port}/live/room1`], { stdio: 'ignore' });
  const timer = setTimeout(() => child.kill('SIGKILL'), 30000);
  return new Promise((resolve) => child.once('exit', (code) => { clearTimeout(timer); resolve(code); }));
}

// The seconds of media in a recording.
function duration(file) {
  const probe = spawnSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', file],
    { encoding: 'utf8' });
  return Number(probe.stdout.trim());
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

  await t.test('a client the server refused still has its end seen by the node', async () => {
    const node = service.ingest[1];
    const client = net.connect({ port: node.port, host: '127.0.0.1' });
    client.on('error', () => {});
    await new Promise((resolve) => client.once('connect', resolve));
    // Not an RTMP handshake: the server closes its side, the node keeps taking bytes.
    client.write(Buffer.alloc(4096));
    await sleep(500);
    const before = node.stats().bytes;
    client.write(Buffer.alloc(4096));
    await sleep(300);
    assert.ok(node.stats().bytes > before, 'the node stopped taking the client\'s bytes');
    client.end();
    let open = 1;
    for (let i = 0; i < 50 && open !== 0; i += 1) {
      await sleep(100);
      open = node.stats().open;
    }
    assert.strictEqual(open, 0, 'the client\'s connection stays open at the node');
  });

  await t.test('connections that send nothing cost the service no periodic work', async () => {
    const node = service.ingest[1];
    const idle = await Promise.all(Array.from({ length: 20 }, () => new Promise((resolve) => {
      const s = net.connect({ port: node.port, host: '127.0.0.1' }, () => resolve(s));
      s.on('error', () => {});
    })));
    try {
      while (node.stats().open < idle.length) await sleep(20);
      // A poll shared by the node would still run ten times a second.
      const n = await timerCallbacks(1000);
      assert.ok(n < 5, `${n} timer callbacks in a second with ${idle.length} idle connections`);
    } finally {
      for (const s of idle) s.destroy();
    }
  });

  await t.test('a stopped server\'s node stops taking its publisher\'s bytes', async () => {
    const node = service.ingest[0];
    const publisher = net.connect({ port: node.port, host: '127.0.0.1' });
    publisher.on('error', () => {});
    publisher.write(Buffer.concat([Buffer.from([3]), Buffer.alloc(1536)]));
    let answered = 0;
    await new Promise((resolve) => publisher.on('data', (d) => {
      answered += d.length;
      if (answered >= 1 + 2 * 1536) resolve();
    }));
    const pids = service.rtmp.processes();
    for (const pid of pids) process.kill(pid, 'SIGSTOP');
    try {
      await sleep(500);
      const before = node.stats().bytes;
      // Far more than the buffers of one connection hold.
      for (let i = 0; i < 128; i += 1) publisher.write(Buffer.alloc(65536));
      await sleep(2000);
      const taken = node.stats().bytes - before;
      assert.ok(taken < 1024 * 1024, `the node took ${taken} bytes for a server that reads nothing`);
    } finally {
      for (const pid of pids) process.kill(pid, 'SIGCONT');
      publisher.destroy();
    }
  });

  await t.test('a stream held while its server stops goes on when the server does', async () => {
    const before = service.rtmp.recordings().length;
    const published = publish(service.ingest[0].port, 4);
    await sleep(1500);
    const pids = service.rtmp.processes();
    for (const pid of pids) process.kill(pid, 'SIGSTOP');
    await sleep(1500);
    for (const pid of pids) process.kill(pid, 'SIGCONT');
    assert.strictEqual(await published, 0);
    const files = service.rtmp.recordings();
    assert.strictEqual(files.length, before + 1);
    assert.ok(duration(files[files.length - 1]) > 3.5, 'the recording lacks what came after the stop');
  });

  await t.test('a killed server ends its publishers and comes back', async () => {
    const [master] = service.rtmp.processes();
    const before = service.rtmp.recordings().length;
    // A publisher that only writes, as a stream's sender does: it learns of
    // the server's end only when its connection is closed under it.
    const publisher = net.connect({ port: service.ingest[0].port, host: '127.0.0.1', allowHalfOpen: true });
    publisher.on('error', () => {});
    const closed = new Promise((resolve) => publisher.once('close', resolve));
    publisher.write(Buffer.concat([Buffer.from([3]), Buffer.alloc(1536)]));
    let answered = 0;
    await new Promise((resolve) => publisher.on('data', (d) => {
      answered += d.length;
      if (answered >= 1 + 2 * 1536) resolve();
    }));
    for (const pid of service.rtmp.processes()) process.kill(pid, 'SIGKILL');
    const writing = setInterval(() => publisher.write(Buffer.alloc(4096)), 20);
    await Promise.race([closed, sleep(15000)]);
    clearInterval(writing);
    assert.ok(publisher.destroyed, 'the publisher is still connected to a node with no server behind it');
    publisher.destroy();
    while (!service.rtmp.processes().length || service.rtmp.processes()[0] === master) await sleep(50);
    assert.strictEqual(await publish(service.ingest[1].port, 1), 0);
    assert.strictEqual(service.rtmp.recordings().length, before + 1);
  });

  await t.test('closed nodes refuse publishers', async () => {
    await Promise.all(service.ingest.map((n) => n.close()));
    assert.notStrictEqual(await publish(service.ingest[1].port, 1), 0);
  });
});
