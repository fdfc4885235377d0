'use strict';
// Chat lines sent by the local service's people through its test API, for
// bench_chatFlow:
//   node chatFlowPeople.js <port> <roomId> <people> <lines> <perSecond>
// Person i % people sends line i, whose text is "<ms since 1970>_line_<i>",
// the moment it leaves. With perSecond 0 lines leave as fast as the service
// takes them, eight requests at a time; otherwise on a steady beat. Prints
// "sent <lines>" once the service has taken them all.

const http = require('node:http');

const [port, roomId, people, lines, perSecond] = process.argv.slice(2);
const total = Number(lines);
const rate = Number(perSecond);
const agent = new http.Agent({ keepAlive: true, maxSockets: 8 });

function personId(i) {
  return `flow${String(i % Number(people)).padStart(3, '0')}`;
}

function send(i) {
  const body = JSON.stringify({ action: 'chat_message', payload: `${Date.now()}_line_${i}` });
  const path = `/_test/rooms/${encodeURIComponent(roomId)}/people/${personId(i)}/send`;
  return new Promise((resolve, reject) => {
    const req = http.request({
      host: '127.0.0.1', port: Number(port), method: 'POST', path, agent,
      headers: { 'content-type': 'application/json', 'content-length': Buffer.byteLength(body) },
    }, (res) => {
      res.resume();
      res.on('end', resolve);
    });
    req.on('error', reject);
    req.end(body);
  });
}

async function asFastAsTaken() {
  let next = 0;
  const worker = async () => {
    while (next < total) await send(next++);
  };
  await Promise.all(Array.from({ length: 8 }, worker));
}

function onBeat() {
  return new Promise((resolve, reject) => {
    const start = Date.now();
    let next = 0;
    let pending = 0;
    const tick = () => {
      const due = Math.min(total, Math.floor(((Date.now() - start) * rate) / 1000) + 1);
      for (; next < due; ++next) {
        ++pending;
        send(next).then(() => {
          if (--pending === 0 && next >= total) resolve();
        }, reject);
      }
      if (next < total) setTimeout(tick, 1);
    };
    tick();
  });
}

(rate > 0 ? onBeat() : asFastAsTaken()).then(() => {
  process.stdout.write(`sent ${total}\n`);
  agent.destroy();
}, (err) => {
  process.stderr.write(`${err.message}\n`);
  process.exit(1);
});
