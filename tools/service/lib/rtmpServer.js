'use strict';
// A real RTMP server for the ingest nodes: nginx with its RTMP module on a
// free loopback port, in a private prefix (configuration, logs and what it
// records), run in the foreground. No system service is used.
//
// nginx ends with the service however the service ends: it is started with
// a parent-death signal, so a killed service takes it along. The prefix of a
// killed service stays behind; the next start removes it once its owner is
// gone.

const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { performance } = require('node:perf_hooks');

const NGINX = process.env.VELA_NGINX || '/usr/sbin/nginx';
const RTMP_MODULE = '/usr/lib/nginx/modules/ngx_rtmp_module.so';
const SETPRIV = '/usr/bin/setpriv';
const PREFIX_STEM = 'vela-rtmp-';
const OWNER_FILE = 'owner.json';
// A prefix without an owner record yet may be one another service has just
// made; only older ones are leftovers.
const UNCLAIMED_AGE_MS = 60000;
const READING_CHECK_MS = 100;
// Kernels built without it have no list of a process's children; all of
// /proc is read then.
const CHILDREN_LISTED = fs.existsSync(`/proc/self/task/${process.pid}/children`);

// The start time of a process (clock ticks since boot), so that a reused
// process id is not taken for the owner; null when it has ended, also when
// its parent has not yet collected it.
function processStart(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return fields[0] === 'Z' || fields[0] === 'X' ? null : fields[19];
  } catch {
    return null;
  }
}

// The ids of a single-threaded process's children.
function childrenOf(pid) {
  if (CHILDREN_LISTED) {
    try {
      return fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').split(' ').filter(Boolean).map(Number);
    } catch {
      return [];
    }
  }
  return fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name)).filter((name) => {
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid;
    } catch {
      return false;
    }
  }).map(Number);
}

function running(owner) {
  return Number.isInteger(owner.pid) && owner.pid > 0 && processStart(owner.pid) === owner.start;
}

// The nginx of a prefix, by its pid file, while it still runs from there
// (its master names the prefix in its process title).
function nginxRunning(prefix) {
  try {
    const pid = Number(fs.readFileSync(path.join(prefix, 'logs', 'nginx.pid'), 'utf8').trim());
    if (!Number.isInteger(pid) || pid <= 0) return false;
    return fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(prefix);
  } catch {
    return false;
  }
}

function abandoned(prefix) {
  let owner = null;
  try {
    owner = JSON.parse(fs.readFileSync(path.join(prefix, OWNER_FILE), 'utf8'));
  } catch {
    try {
      if (Date.now() - fs.statSync(prefix).mtimeMs < UNCLAIMED_AGE_MS) return false;
    } catch {
      return false;
    }
  }
  if (owner && running(owner)) return false;
  return !nginxRunning(prefix);
}

// Removes the prefixes of services that ended without stopping their server.
function removeAbandonedPrefixes() {
  let names = [];
  try {
    names = fs.readdirSync(os.tmpdir());
  } catch {
    return;
  }
  for (const name of names) {
    if (!name.startsWith(PREFIX_STEM)) continue;
    const prefix = path.join(os.tmpdir(), name);
    try {
      if (fs.lstatSync(prefix).isDirectory() && abandoned(prefix)) fs.rmSync(prefix, { recursive: true, force: true });
    } catch {
      // Another user's or already gone.
    }
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

function waitForPort(port, timeoutMs) {
  const until = Date.now() + timeoutMs;
  return new Promise((resolve) => {
    const attempt = () => {
      const sock = net.connect(port, '127.0.0.1');
      sock.once('connect', () => { sock.destroy(); resolve(true); });
      sock.once('error', () => {
        sock.destroy();
        if (Date.now() > until) resolve(false);
        else setTimeout(attempt, 50);
      });
    };
    attempt();
  });
}

class RtmpServer {
  static available() {
    return fs.existsSync(NGINX) && fs.existsSync(RTMP_MODULE) && fs.existsSync(SETPRIV);
  }

  async start() {
    removeAbandonedPrefixes();
    this.prefix = fs.mkdtempSync(path.join(os.tmpdir(), PREFIX_STEM));
    fs.writeFileSync(path.join(this.prefix, OWNER_FILE),
      JSON.stringify({ pid: process.pid, start: processStart(process.pid) }));
    this.records = path.join(this.prefix, 'records');
    fs.mkdirSync(path.join(this.prefix, 'logs'));
    fs.mkdirSync(this.records);
    this.port = await freePort();
    const conf = [
      `load_module ${RTMP_MODULE};`,
      'daemon off;',
      // The master ends its worker when the parent-death signal reaches it.
      'master_process on;',
      'worker_processes 1;',
      // Run by root, the worker would otherwise switch to a user that cannot
      // write the recordings.
      ...(process.getuid() === 0 ? ['user root;'] : []),
      'error_log logs/error.log warn;',
      'pid logs/nginx.pid;',
      'events { worker_connections 64; }',
      'rtmp {',
      '  server {',
      `    listen 127.0.0.1:${this.port};`,
      '    application live {',
      '      live on;',
      '      record all;',
      `      record_path ${this.records};`,
      '      record_unique on;',
      '    }',
      '  }',
      '}',
      '',
    ].join('\n');
    fs.writeFileSync(path.join(this.prefix, 'nginx.conf'), conf);
    this.restarts = 0;
    this.restartDelayMs = 300;
    if (!(await this.launch())) {
      await this.stop();
      throw new Error(`nginx did not listen on ${this.port}`);
    }
    return this.port;
  }

  // Runs nginx on the prefix; true once it listens. An nginx that ends
  // without being asked to (killed, crashed) is started again on the same
  // port, as a real ingest comes back after a restart.
  async launch() {
    // Its own process group, so that a last resort reaches the worker too.
    const child = spawn(SETPRIV, ['--pdeathsig', 'TERM', '--',
      NGINX, '-p', this.prefix, '-c', path.join(this.prefix, 'nginx.conf')],
    { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    this.child = child;
    child.stderr.on('data', () => {});
    this.exited = new Promise((resolve) => child.once('exit', resolve));
    child.once('exit', () => {
      if (this.child !== child) return;
      // Workers outlive a killed master and would keep the port.
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        // None left.
      }
      this.child = null;
      // One that cannot listen yet (the killed workers still hold the
      // port) ends too and is started again after the same delay.
      this.restarting = new Promise((resolve) => setTimeout(resolve, this.restartDelayMs)).then(() => {
        if (!this.prefix || this.child) return false;
        this.restarts += 1;
        return this.launch();
      });
    });
    return waitForPort(this.port, 5000);
  }

  // The master's and its workers' process ids while nginx runs.
  processes() {
    if (!this.child || !this.child.pid) return [];
    const master = this.child.pid;
    return [master, ...childrenOf(master)];
  }

  // False while a process of the server is stopped (SIGSTOP): it reads nothing.
  reading() {
    return this.processes().every((pid) => {
      try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        return stat.slice(stat.lastIndexOf(')') + 2, stat.lastIndexOf(')') + 3) !== 'T';
      } catch {
        return true;
      }
    });
  }

  // reading(), looked up at most once per READING_CHECK_MS however many
  // connections ask: the service's one thread also carries the rooms.
  readingNow() {
    const now = performance.now();
    if (this.readingAt === undefined || now - this.readingAt >= READING_CHECK_MS) {
      this.readingAt = now;
      this.readingLast = this.reading();
    }
    return this.readingLast;
  }

  // The recordings so far, oldest first.
  recordings() {
    if (!this.records) return [];
    return fs.readdirSync(this.records).sort().map((f) => path.join(this.records, f));
  }

  async stop() {
    const prefix = this.prefix;
    this.prefix = null;
    if (this.restarting) await this.restarting;
    if (this.child && this.child.exitCode === null) {
      const { child } = this;
      this.child = null;
      const group = -child.pid;
      child.kill('SIGQUIT');
      // A stopped nginx takes no signal but KILL until it is continued.
      try {
        process.kill(group, 'SIGCONT');
      } catch {
        // Ended meanwhile.
      }
      const timer = setTimeout(() => {
        try {
          process.kill(group, 'SIGKILL');
        } catch {
          // Ended meanwhile.
        }
      }, 3000);
      await this.exited;
      clearTimeout(timer);
    }
    this.child = null;
    if (prefix) fs.rmSync(prefix, { recursive: true, force: true });
    this.records = null;
  }
}

module.exports = { RtmpServer };
