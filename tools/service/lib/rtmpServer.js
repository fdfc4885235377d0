'use strict';
// A real RTMP server for the ingest nodes: nginx with its RTMP module on a
// free loopback port, in a private prefix (configuration, logs and what it
// records), run in the foreground as one process. No system service is used.

const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');

const NGINX = process.env.VELA_NGINX || '/usr/sbin/nginx';
const RTMP_MODULE = '/usr/lib/nginx/modules/ngx_rtmp_module.so';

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
    return fs.existsSync(NGINX) && fs.existsSync(RTMP_MODULE);
  }

  async start() {
    this.prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'vela-rtmp-'));
    this.records = path.join(this.prefix, 'records');
    fs.mkdirSync(path.join(this.prefix, 'logs'));
    fs.mkdirSync(this.records);
    this.port = await freePort();
    const conf = [
      `load_module ${RTMP_MODULE};`,
      'daemon off;',
      'master_process off;',
      'worker_processes 1;',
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
    this.child = spawn(NGINX, ['-p', this.prefix, '-c', path.join(this.prefix, 'nginx.conf')],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    this.child.stderr.on('data', () => {});
    this.exited = new Promise((resolve) => this.child.once('exit', resolve));
    if (!(await waitForPort(this.port, 5000))) {
      await this.stop();
      throw new Error(`nginx did not listen on ${this.port}`);
    }
    return this.port;
  }

  // The recordings so far, oldest first.
  recordings() {
    if (!this.records) return [];
    return fs.readdirSync(this.records).sort().map((f) => path.join(this.records, f));
  }

  async stop() {
    if (this.child && this.child.exitCode === null) {
      this.child.kill('SIGQUIT');
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 3000);
      await this.exited;
      clearTimeout(timer);
    }
    this.child = null;
    if (this.prefix) fs.rmSync(this.prefix, { recursive: true, force: true });
    this.prefix = null;
    this.records = null;
  }
}

module.exports = { RtmpServer };
