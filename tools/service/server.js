'use strict';
// Local stand-in of the classroom service, on 127.0.0.1 only.
//   node server.js [--port N] [--ingest-port N] [--rooms FILE] [--updates DIR]
//                  [--demo-viewers ROOM] [--layout ROOM=N]
// --demo-viewers: simulated viewers join ROOM once a presenter is in it,
// chat, ask and answer on their own (lib/demoViewers.js).
// --layout: ROOM signs in with layout N (1 to 6) in place of its fixture's.
// Port 0 picks free ports. The first line printed names the addresses:
//   listening http://127.0.0.1:<port> ingest 127.0.0.1:<a>,127.0.0.1:<b>

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const { Router, sendText } = require('./lib/http');
const { IngestNode } = require('./lib/ingest');
const { RtmpServer } = require('./lib/rtmpServer');
const { State } = require('./lib/state');
const { People } = require('./people');
const realtime = require('./lib/realtime');
const { Viewers } = require('./lib/viewers');
const { DemoViewers } = require('./lib/demoViewers');

const DEFAULT_PORT = 18640;

async function startService(options = {}) {
  const port = options.port === undefined ? DEFAULT_PORT : Number(options.port);
  const roomsFile = options.rooms || path.join(__dirname, 'fixtures', 'rooms.json');
  const service = {
    roomsFile,
    router: new Router(),
    state: new State(roomsFile),
    people: People.fromFile(roomsFile),
    updatesDir: options.updates || null,
  };
  // Streams reach a real RTMP server when nginx with its RTMP module is here.
  service.rtmp = options.rtmp !== false && RtmpServer.available() ? new RtmpServer() : null;
  if (service.rtmp) await service.rtmp.start();
  service.ingest = [new IngestNode('A', service.rtmp), new IngestNode('B', service.rtmp)];

  for (const file of fs.readdirSync(path.join(__dirname, 'routes')).sort()) {
    if (file.endsWith('.js')) require(path.join(__dirname, 'routes', file))(service);
  }

  const server = http.createServer(async (req, res) => {
    const handled = await service.router.handle(req, res).catch(() => false);
    if (!handled && !res.headersSent && !req.url.startsWith('/socket.io/')) sendText(res, 404, 'not found');
  });
  service.realtime = realtime.attach(service, server);
  service.viewers = new Viewers(service);
  for (const [roomId, layout] of Object.entries(options.layouts || {})) {
    const room = service.state.room(roomId);
    if (!room) throw new Error(`--layout: no room ${roomId}`);
    room.module = layout;
  }
  if (options.demoViewers) {
    if (!service.state.room(options.demoViewers)) throw new Error(`--demo-viewers: no room ${options.demoViewers}`);
    service.demoViewers = new DemoViewers(service, options.demoViewers, options.demoTimes);
    service.demoViewers.start();
  }

  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  service.port = server.address().port;
  const ingestBase = options.ingestPort === undefined ? (port === 0 ? 0 : port + 1) : Number(options.ingestPort);
  await service.ingest[0].listen(ingestBase);
  await service.ingest[1].listen(ingestBase === 0 ? 0 : ingestBase + 1);

  service.address = `http://127.0.0.1:${service.port}`;
  service.close = async () => {
    if (service.demoViewers) service.demoViewers.stop();
    await service.viewers.closeAll();
    service.realtime.io.close();
    await Promise.all(service.ingest.map((n) => n.close()));
    if (service.rtmp) await service.rtmp.stop();
    await new Promise((resolve) => server.close(() => resolve()));
  };
  return service;
}

function parseArgs(argv) {
  const out = {};
  for (let i = 0; i < argv.length; i += 1) {
    const key = argv[i].replace(/^--/, '');
    const value = argv[i + 1];
    i += 1;
    if (key === 'port') out.port = Number(value);
    else if (key === 'ingest-port') out.ingestPort = Number(value);
    else if (key === 'rooms') out.rooms = value;
    else if (key === 'updates') out.updates = value;
    else if (key === 'demo-viewers') out.demoViewers = value;
    else if (key === 'layout') {
      const m = /^([^=]+)=([1-6])$/.exec(value || '');
      if (!m) throw new Error('--layout takes ROOM=N, N from 1 to 6');
      out.layouts = { ...out.layouts, [m[1]]: Number(m[2]) };
    }
    else throw new Error(`unknown option --${key}`);
  }
  return out;
}

if (require.main === module) {
  startService(parseArgs(process.argv.slice(2))).then((service) => {
    const ingest = service.ingest.map((n) => `127.0.0.1:${n.port}`).join(',');
    process.stdout.write(`listening ${service.address} ingest ${ingest}\n`);
    if (service.rtmp) process.stdout.write(`rtmp 127.0.0.1:${service.rtmp.port} records ${service.rtmp.records}\n`);
    const stop = () => service.close().then(() => process.exit(0));
    process.on('SIGTERM', stop);
    process.on('SIGINT', stop);
  }).catch((err) => {
    process.stderr.write(`service failed to start: ${err.message}\n`);
    process.exit(1);
  });
}

module.exports = { startService, DEFAULT_PORT };
