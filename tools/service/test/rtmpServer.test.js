'use strict';
// The RTMP server's nginx lives exactly as long as the service that started
// it: a killed service takes it along, and the prefix it leaves is removed by
// the next start, never one whose service still runs.
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { startService } = require('../server');
const { RtmpServer } = require('../lib/rtmpServer');

const serverJs = path.join(__dirname, '..', 'server.js');

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function until(check, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const value = check();
    if (value || Date.now() > end) return value;
    await sleep(50);
  }
}

function alive(pid) {
  return fs.existsSync(`/proc/${pid}`) && !/^\S+ \(.*\) Z/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
}

function children(pid) {
  return fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name)).filter((name) => {
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid;
    } catch {
      return false;
    }
  }).map(Number);
}

// A service in its own process, with its RTMP prefix and nginx processes
// (the master and the workers it starts).
async function serviceProcess() {
  const child = spawn(process.execPath, [serverJs, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  const records = await until(() => (/^rtmp \S+ records (\S+)$/m.exec(out) || [])[1], 15000);
  assert.ok(records, `the service printed no RTMP server: ${out}`);
  const prefix = path.dirname(records);
  const master = await until(() => {
    try {
      return Number(fs.readFileSync(path.join(prefix, 'logs', 'nginx.pid'), 'utf8')) || null;
    } catch {
      return null;
    }
  }, 5000);
  assert.ok(master, 'nginx wrote its pid');
  const workers = await until(() => children(master).length && children(master), 2000) || [];
  return { child, prefix, nginx: [master, ...workers] };
}

test('nginx ends with its service', { skip: !RtmpServer.available() && 'nginx with the RTMP module is not installed' },
  async (t) => {
    const kept = await serviceProcess();
    const killed = await serviceProcess();
    // Nothing of a failed run is left behind.
    t.after(() => {
      for (const pid of [kept.child.pid, ...kept.nginx, ...killed.nginx]) {
        try {
          process.kill(pid, 'SIGKILL');
        } catch {
          // Ended already.
        }
      }
    });

    killed.child.kill('SIGKILL');
    assert.ok(await until(() => killed.nginx.every((pid) => !alive(pid)), 5000),
      'nginx stopped when its service was killed');
    assert.ok(kept.nginx.every(alive), 'the other service\'s nginx runs on');

    const next = await startService({ port: 0 });
    try {
      assert.ok(!fs.existsSync(killed.prefix), 'the killed service\'s prefix was removed');
      assert.ok(fs.existsSync(kept.prefix), 'a running service\'s prefix stays');
    } finally {
      await next.close();
    }

    kept.child.kill('SIGTERM');
    assert.ok(await until(() => !fs.existsSync(kept.prefix) && kept.nginx.every((pid) => !alive(pid)), 10000),
      'a stopped service ends nginx and removes its prefix');
  });
