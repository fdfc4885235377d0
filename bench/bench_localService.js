'use strict';
// How busy the local service's one thread is while it carries a live:
//   node bench/bench_localService.js [seconds per case, 10] [case ...]
// Each case runs on a fresh service in this process, so that its event loop
// is measured from inside (perf_hooks): its delay (median, 99th percentile,
// worst), the share of time it was busy, and the process's CPU (all its
// threads, in % of one core). A child process asks the service's API every
// 50 ms and gives its answer times. Cases:
//   quiet           nothing connected
//   idle ingest x20 twenty connections to an ingest node that send nothing
//   stream          ffmpeg publishing 1280x720 at 15 fps through a node
//   stream+cohost   the same, and the viewer Ann co-hosting with a presenter
//                   (a WebRTC peer in another process sending 1280x720 at
//                   15 fps and sound, as the program's media chat does)
// Prints one line per case, then the machine's load.

const path = require('node:path');
const os = require('node:os');
const http = require('node:http');
const net = require('node:net');
const { spawn } = require('node:child_process');
const { monitorEventLoopDelay, performance } = require('node:perf_hooks');

const serviceDir = path.join(__dirname, '..', 'tools', 'service');
const need = (name) => require(path.join(serviceDir, 'node_modules', name));

const DELAY_RESOLUTION_MS = 10;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function quantile(sorted, q) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
}

// ---- child: API client and idle ingest connections -----------------------
async function client([port, ingestPort, idle, seconds]) {
  const sockets = [];
  for (let i = 0; i < Number(idle); i += 1) {
    const s = net.connect(Number(ingestPort), '127.0.0.1');
    s.on('error', () => {});
    sockets.push(s);
  }
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  const times = [];
  const until = Date.now() + Number(seconds) * 1000;
  while (Date.now() < until) {
    const t0 = performance.now();
    await new Promise((resolve) => {
      http.get({ host: '127.0.0.1', port: Number(port), agent,
        path: '/api/view/info?userid=bench&roomid=demo-room' }, (res) => {
        res.resume();
        res.on('end', resolve);
      }).on('error', resolve);
    });
    times.push(performance.now() - t0);
    await sleep(50);
  }
  for (const s of sockets) s.destroy();
  agent.destroy();
  process.stdout.write(`${JSON.stringify(times)}\n`);
}

// ---- child: the presenter's side of a co-host talk ------------------------
async function presenter([port]) {
  const wrtc = need('@roamhq/wrtc');
  const { io } = need('socket.io-client');
  const { RTCVideoSource, RTCAudioSource, RTCVideoSink } = wrtc.nonstandard;
  const body = new URLSearchParams({ roomid: 'demo-room', userid: 'teacher01', password: 'demo' }).toString();
  const login = await (await fetch(`http://127.0.0.1:${port}/api/login`, { method: 'POST', body,
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' } })).json();
  const socket = io(`ws://127.0.0.1:${port}/demo-room`, { transports: ['websocket'],
    auth: { sessionId: login.user.sessionId }, forceNew: true });
  await new Promise((resolve) => socket.once('authorized', resolve));
  const pc = new wrtc.RTCPeerConnection({ bundlePolicy: 'max-bundle', iceServers: [] });
  const video = new RTCVideoSource();
  const audio = new RTCAudioSource();
  pc.addTrack(video.createTrack());
  pc.addTrack(audio.createTrack());
  let frames = 0;
  pc.ontrack = (e) => {
    if (e.track.kind === 'video') new RTCVideoSink(e.track).onframe = () => { frames += 1; };
  };
  const gathered = new Promise((resolve) => { pc.onicecandidate = (e) => { if (!e.candidate) resolve(); }; });
  const early = [];
  let remote = false;
  socket.on('speak_message', async (raw) => {
    const m = typeof raw === 'string' ? JSON.parse(raw) : raw;
    if (m.event === '') {
      const candidate = { candidate: m.data.replace(/^a=/, ''), sdpMid: '0', sdpMLineIndex: 0 };
      if (remote) pc.addIceCandidate(candidate).catch(() => {});
      else early.push(candidate);
    } else if (m.event === 'offer') {
      await pc.setRemoteDescription({ type: 'offer', sdp: JSON.parse(m.data).sdp });
      remote = true;
      for (const c of early) pc.addIceCandidate(c).catch(() => {});
      await pc.setLocalDescription(await pc.createAnswer());
      await gathered;
      socket.emit('speak_message', JSON.stringify({ toid: 'student01', fromid: 'teacher01', fromname: 'Demo Teacher',
        fromrole: 'publisher', event: 'answer', type: m.type, data: JSON.stringify({ sdp: pc.localDescription.sdp }) }));
    }
  });
  const [w, h] = [1280, 720];
  const picture = new Uint8ClampedArray(w * h * 1.5).fill(128);
  let n = 0;
  setInterval(() => {
    picture.fill((n * 7) % 255, 0, w * 16);
    n += 1;
    video.onFrame({ width: w, height: h, data: picture });
  }, 1000 / 15);
  const samples = new Int16Array(480);
  setInterval(() => audio.onData({ samples, sampleRate: 48000, bitsPerSample: 16, channelCount: 1,
    numberOfFrames: 480 }), 10);
  socket.emit('enable_speak_interaction');
  socket.emit('accept_speak', JSON.stringify({ viewerId: 'student01', viewerName: 'Ann', type: 'audiovideo',
    publisherId: 'teacher01' }));
  setInterval(() => process.stdout.write(`${JSON.stringify({ connected: pc.connectionState, frames })}\n`), 1000);
  process.stdin.resume();
  process.stdin.on('end', () => process.exit(0));
}

// ---- the benchmark -------------------------------------------------------
function childLines(child) {
  const lines = [];
  let rest = '';
  child.stdout.on('data', (d) => {
    rest += d;
    const parts = rest.split('\n');
    rest = parts.pop();
    lines.push(...parts);
  });
  return lines;
}

async function runCase(name, seconds, { idle = 0, stream = false, cohost = false }) {
  const { startService } = require(path.join(serviceDir, 'server'));
  const service = await startService({ port: 0 });
  const children = [];
  try {
    if (stream) {
      const ffmpeg = spawn('ffmpeg', ['-v', 'error', '-re', '-f', 'lavfi', '-i', 'testsrc=size=1280x720:rate=15',
        '-c:v', 'libx264', '-preset', 'ultrafast', '-b:v', '1500k', '-f', 'flv',
        `rtmp://127.0.0.1:${service.ingest[0].port}/live/demo-room`], { stdio: 'ignore' });
      children.push(ffmpeg);
    }
    if (cohost) {
      const peer = spawn(process.execPath, [__filename, '--presenter', service.port], { stdio: ['pipe', 'pipe', 'inherit'] });
      children.push(peer);
      const lines = childLines(peer);
      const annFrames = async () => (await (await fetch(
        `${service.address}/_test/rooms/demo-room/people/student01/viewer`)).json()).framesReceived;
      for (let i = 0; i < 300; i += 1) {
        const last = lines.length ? JSON.parse(lines[lines.length - 1]) : null;
        if (last && last.frames > 10 && await annFrames() > 10) break;
        await sleep(100);
      }
      if (!(await annFrames())) throw new Error('the co-host talk did not start');
    }
    await sleep(2000);
    const delay = monitorEventLoopDelay({ resolution: DELAY_RESOLUTION_MS });
    delay.enable();
    const elu = performance.eventLoopUtilization();
    const cpu = process.cpuUsage();
    const t0 = performance.now();
    const api = spawn(process.execPath, [__filename, '--client', service.port, service.ingest[0].port, idle, seconds],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    children.push(api);
    const lines = childLines(api);
    await new Promise((resolve) => api.once('exit', resolve));
    delay.disable();
    const wall = performance.now() - t0;
    const used = process.cpuUsage(cpu);
    const busy = performance.eventLoopUtilization(elu).utilization;
    const times = JSON.parse(lines[0]).sort((a, b) => a - b);
    // The histogram holds whole timer periods; the delay is what exceeds one.
    const ms = (ns) => Math.max(0, ns / 1e6 - DELAY_RESOLUTION_MS).toFixed(1);
    console.log(`${name.padEnd(16)} loop delay p50 ${ms(delay.percentile(50))} p99 ${ms(delay.percentile(99))} `
      + `max ${ms(delay.max)} ms; loop busy ${(100 * busy).toFixed(0)} %; CPU ${
        ((100 * (used.user + used.system)) / 1000 / wall).toFixed(0)} %; API median ${
        quantile(times, 0.5).toFixed(1)} p99 ${quantile(times, 0.99).toFixed(1)} max ${times[times.length - 1].toFixed(1)} ms`);
  } finally {
    for (const child of children) if (child.exitCode === null) child.kill('SIGKILL');
    await service.close();
  }
}

async function main() {
  const [seconds = 10, ...only] = process.argv.slice(2);
  const cases = {
    quiet: {},
    'idle ingest x20': { idle: 20 },
    stream: { stream: true },
    'stream+cohost': { stream: true, cohost: true },
  };
  for (const [name, how] of Object.entries(cases)) {
    if (!only.length || only.includes(name)) await runCase(name, Number(seconds), how);
  }
  console.log(`load average ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}, ${os.cpus().length} cores`);
  process.exit(0);
}

const [mode, ...args] = process.argv.slice(2);
const run = mode === '--client' ? client(args) : mode === '--presenter' ? presenter(args) : main();
run.catch((err) => {
  process.stderr.write(`${err.stack || err}\n`);
  process.exit(1);
});
