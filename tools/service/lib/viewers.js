'use strict';
// Virtual viewers: any person of a room can take part in co-hosting's media
// chat as a viewer's client does. A viewer speaks the media-chat library's
// texts and framing (platform/Tandro/include/ITandro.h) over loopback:
//   - on command it offers a connection ("speak_message" event "offer",
//     type "audiovideo" or "audio", data {"sdp"}), its candidate before or
//     after the offer; the answering side connects to that candidate;
//   - an offer it receives is answered (data {"sdp"}) and it connects to the
//     offer's candidate;
//   - once both tokens are exchanged, it sends a test picture of its size at
//     15 per second (when its connection carries video) and a 48 kHz tone in
//     10 ms blocks, and counts what it receives;
//   - on command it closes its media (a bye, then the connection ends);
//   - on an "accept_speak" naming it, unless told to wait, it sends
//     "flash_speak_published" and offers the accepted type to the presenter
//     ("publisherId"); on a "hangup_interaction" naming it, it closes its
//     media; on command it hangs up: closes its media and sends
//     "hangup_interaction".
// Every "speak_message" it sends or receives is kept in order.

const crypto = require('node:crypto');
const net = require('node:net');

const PREFIX = 'TANDRO/1 ';
const CANDIDATE_PREFIX = 'TANDRO/1 candidate ';
const HEADER = 8;
const MAX_SIDE = 4096;
const MAX_AUDIO_FRAMES = 4800;
const TYPE = { hello: 1, welcome: 2, video: 3, audio: 4, bye: 5 };
const TONE_RATE = 48000;
const TONE_BLOCK = TONE_RATE / 100;
const PICTURE_RATE = 15;
const BAR_Y = [235, 210, 170, 145, 106, 81, 41, 16];
const BAR_U = [128, 16, 166, 54, 202, 90, 240, 128];
const BAR_V = [128, 146, 16, 34, 222, 240, 110, 128];

const i420Size = (w, h) => w * h + 2 * Math.ceil(w / 2) * Math.ceil(h / 2);

function parseDescription(text) {
  if (typeof text !== 'string' || !text.startsWith(PREFIX)) return null;
  const token = text.slice(PREFIX.length);
  return /^[0-9a-f]{32}$/.test(token) ? token : null;
}

// The port of a loopback candidate, or null.
function parseCandidate(text) {
  if (typeof text !== 'string' || !text.startsWith(CANDIDATE_PREFIX)) return null;
  const m = /^127\.0\.0\.1 ([0-9]{1,5})$/.exec(text.slice(CANDIDATE_PREFIX.length));
  const port = m ? Number(m[1]) : 0;
  return port >= 1 && port <= 65535 ? port : null;
}

function frame(type, payload = Buffer.alloc(0)) {
  const head = Buffer.alloc(HEADER);
  head.write('TD', 0, 'latin1');
  head[2] = type;
  head.writeUInt32BE(payload.length, 4);
  return Buffer.concat([head, payload]);
}

// Colour bars, a light block moving along the upper half, the frame number
// big-endian in the first four luma bytes.
function testPicture(w, h, n) {
  const cw = Math.ceil(w / 2);
  const ch = Math.ceil(h / 2);
  const out = Buffer.alloc(4 + i420Size(w, h));
  out.writeUInt16BE(w, 0);
  out.writeUInt16BE(h, 2);
  const y = 4;
  const u = y + w * h;
  const v = u + cw * ch;
  for (let x = 0; x < w; x += 1) out[y + x] = BAR_Y[Math.floor((x * 8) / w)];
  for (let row = 1; row < h; row += 1) out.copy(out, y + row * w, y, y + w);
  for (let x = 0; x < cw; x += 1) {
    const bar = Math.min(7, Math.floor((2 * x * 8) / w));
    out[u + x] = BAR_U[bar];
    out[v + x] = BAR_V[bar];
  }
  for (let row = 1; row < ch; row += 1) {
    out.copy(out, u + row * cw, u, u + cw);
    out.copy(out, v + row * cw, v, v + cw);
  }
  const side = Math.max(1, Math.floor(Math.min(w, h) / 8));
  const left = (n * 8) % Math.max(1, w - side);
  const top = Math.max(1, Math.floor(h / 4) - Math.floor(side / 2));
  for (let row = top; row < Math.min(Math.floor(h / 2), top + side); row += 1) {
    out.fill(250, y + row * w + left, y + row * w + Math.min(w, left + side));
  }
  const number = Buffer.alloc(4);
  number.writeUInt32BE(n >>> 0, 0);
  number.copy(out, y, 0, Math.min(4, w));
  return frame(TYPE.video, out);
}

function toneBlock(index) {
  const out = Buffer.alloc(8 + TONE_BLOCK * 2);
  out.writeUInt32BE(TONE_RATE, 0);
  out[4] = 1;
  out[5] = 16;
  out.writeUInt16BE(TONE_BLOCK, 6);
  for (let i = 0; i < TONE_BLOCK; i += 1) {
    const s = Math.round(8000 * Math.sin((2 * Math.PI * 440 * ((index + i) % TONE_RATE)) / TONE_RATE));
    out.writeInt16LE(s, 8 + 2 * i);
  }
  return frame(TYPE.audio, out);
}

// Cuts a connection's bytes into frames; each header is checked before its
// payload is awaited, and a bad one ends the connection.
class FrameReader {
  constructor() {
    this.buffer = Buffer.alloc(0);
  }

  // The complete frames, or null when a header breaks the rules.
  feed(chunk) {
    this.buffer = this.buffer.length ? Buffer.concat([this.buffer, chunk]) : chunk;
    const frames = [];
    for (;;) {
      if (this.buffer.length < HEADER) return frames;
      const b = this.buffer;
      if (b[0] !== 0x54 || b[1] !== 0x44 || b[3] !== 0) return null;
      const type = b[2];
      const length = b.readUInt32BE(4);
      const sub = type === TYPE.video ? 4 : type === TYPE.audio ? 8 : 0;
      if (type === TYPE.hello && length !== 65) return null;
      if ((type === TYPE.welcome || type === TYPE.bye) && length !== 0) return null;
      if (type < TYPE.hello || type > TYPE.bye) return null;
      if (sub && length < sub) return null;
      if (sub && b.length < HEADER + sub) return frames;
      const f = { type };
      if (type === TYPE.video) {
        f.width = b.readUInt16BE(HEADER);
        f.height = b.readUInt16BE(HEADER + 2);
        if (f.width < 1 || f.height < 1 || f.width > MAX_SIDE || f.height > MAX_SIDE) return null;
        if (length !== 4 + i420Size(f.width, f.height)) return null;
      } else if (type === TYPE.audio) {
        const rate = b.readUInt32BE(HEADER);
        const channels = b[HEADER + 4];
        const frames16 = b.readUInt16BE(HEADER + 6);
        if (rate < 8000 || rate > 192000 || channels < 1 || channels > 2 || b[HEADER + 5] !== 16
            || frames16 < 1 || frames16 > MAX_AUDIO_FRAMES || length !== 8 + frames16 * channels * 2) return null;
      }
      if (b.length < HEADER + length) return frames;
      f.payload = b.subarray(HEADER + sub, HEADER + length);
      frames.push(f);
      this.buffer = b.subarray(HEADER + length);
    }
  }
}

// A delivered value as an object: JSON text is parsed; anything else is null.
function parseValue(payload) {
  let m = payload;
  if (typeof m === 'string') {
    try { m = JSON.parse(m); } catch { return null; }
  }
  return m && typeof m === 'object' && !Array.isArray(m) ? m : null;
}

const tokenPair = (text) => {
  const [offer, answer] = text.split(' ');
  return { offer, answer };
};

class Viewer {
  constructor(service, roomId, personId) {
    this.service = service;
    this.roomId = roomId;
    this.personId = personId;
    this.options = { answerOffers: true, answerType: 'audio', width: 360, height: 640, waitOnAccept: false };
    this.acceptance = null; // the last "accept_speak" that named this viewer
    this.messages = [];
    this.session = null;
    this.early = new Map(); // peer id -> ports of candidates that came before its offer
    this.resetCounts();
  }

  resetCounts() {
    this.counts = { framesReceived: 0, lastSize: null, audioBlocksReceived: 0, framesSent: 0, audioBlocksSent: 0 };
    this.closedBy = null;
  }

  person() {
    return this.service.people.get(this.roomId, this.personId);
  }

  state() {
    const person = this.person();
    const s = this.session;
    return {
      id: this.personId,
      speaker: Boolean(person && person.speaker),
      peer: s ? s.peer : null,
      role: s ? (s.offerer ? 'offerer' : 'answerer') : null,
      type: s ? s.type : null,
      connected: Boolean(s && s.open),
      closedBy: this.closedBy,
      accepted: this.acceptance,
      ...this.counts,
      messages: this.messages,
    };
  }

  setup(options) {
    Object.assign(this.options, options);
  }

  // Sends one "speak_message" to the room as this person.
  send(to, event, data, type) {
    const person = this.person();
    const value = { toid: to, fromid: person.id, fromname: person.name, fromrole: person.role, event, type, data };
    this.messages.push({ direction: 'sent', peer: to, event, type, data });
    this.service.realtime.sendAs(this.roomId, person, 'speak_message', value);
  }

  async listen(session) {
    session.server = net.createServer((socket) => this.accepted(session, socket));
    await new Promise((resolve, reject) => {
      session.server.once('error', reject);
      session.server.listen(0, '127.0.0.1', resolve);
    });
    return `${CANDIDATE_PREFIX}127.0.0.1 ${session.server.address().port}`;
  }

  newSession(peer, offerer, type, width, height) {
    this.closeMedia(null);
    this.resetCounts();
    this.session = {
      peer, offerer, type, width, height,
      token: crypto.randomBytes(16).toString('hex'),
      remoteToken: null,
      server: null,
      sockets: new Set(),
      waiting: [], // accepted connections whose hello waits for the remote token
      socket: null,
      open: false,
      timers: [],
      candidates: [], // ports of the offer's candidates (when answering)
      connecting: false,
      frameNumber: 0,
      toneIndex: 0,
    };
    return this.session;
  }

  async offer({ to, type = 'audiovideo', candidates = 'before', width = this.options.width,
    height = this.options.height }) {
    const session = this.newSession(to, true, type, width, height);
    const candidate = await this.listen(session);
    const description = JSON.stringify({ sdp: PREFIX + session.token });
    if (candidates === 'before') this.send(to, '', candidate, type);
    this.send(to, 'offer', description, type);
    if (candidates !== 'before') this.send(to, '', candidate, type);
  }

  // The presenter accepted this viewer's request to speak.
  acceptReceived(payload) {
    const m = parseValue(payload);
    if (!m || m.viewerId !== this.personId) return;
    this.acceptance = m;
    if (this.options.waitOnAccept) return;
    const to = typeof m.publisherId === 'string' ? m.publisherId : '';
    if (!to) return;
    const person = this.person();
    const type = m.type === 'audio' ? 'audio' : 'audiovideo';
    this.service.realtime.sendAs(this.roomId, person, 'flash_speak_published',
      { viewerId: person.id, viewerName: person.name, type: String(m.type || '') });
    setImmediate(() => this.offer({ to, type }).catch(() => this.fail()));
  }

  hangupReceived(payload) {
    const m = parseValue(payload);
    if (m && m.viewerId === this.personId) this.closeMedia('remote');
  }

  // The viewer ends its talk: its media closes and the room hears it.
  hangup() {
    const person = this.person();
    const type = this.acceptance ? String(this.acceptance.type || '') : '';
    this.closeMedia();
    this.service.realtime.sendAs(this.roomId, person, 'hangup_interaction',
      { viewerId: person.id, viewerName: person.name, type });
  }

  // A "speak_message" the room delivered to this person.
  received(payload) {
    const m = parseValue(payload);
    if (!m) return;
    const from = String(m.fromid || '');
    const event = String(m.event || '');
    const data = String(m.data || '');
    this.messages.push({ direction: 'received', peer: from, event, type: String(m.type || ''), data });
    setImmediate(() => this.handle(from, event, data).catch(() => this.fail()));
  }

  async handle(from, event, data) {
    let sdp = data;
    if (event) {
      try {
        const parsed = JSON.parse(data);
        if (parsed && typeof parsed.sdp === 'string') sdp = parsed.sdp;
      } catch { /* the description as plain text */ }
    }
    const s = this.session;
    if (event === 'offer') {
      if (!this.options.answerOffers) return;
      const remote = parseDescription(sdp);
      if (!remote) return;
      const session = this.newSession(from, false, this.options.answerType, this.options.width, this.options.height);
      session.remoteToken = remote;
      session.candidates.push(...(this.early.get(from) || []));
      this.early.delete(from);
      const candidate = await this.listen(session);
      this.send(from, 'answer', JSON.stringify({ sdp: PREFIX + session.token }), session.type);
      this.send(from, '', candidate, session.type);
      this.connectNext(session);
      return;
    }
    if (!s || s.peer !== from) {
      const port = event === '' ? parseCandidate(data) : null;
      if (port) this.early.set(from, [...(this.early.get(from) || []), port]);
      return;
    }
    if (event === '') {
      const port = parseCandidate(data);
      if (port && !s.offerer) {
        s.candidates.push(port);
        this.connectNext(s);
      }
      return;
    }
    if (s.offerer && !s.remoteToken) {
      s.remoteToken = parseDescription(sdp);
      for (const waiting of s.waiting.splice(0)) this.checkHello(s, waiting.socket, waiting.tokens);
    }
  }

  // The answering side connects to the offer's candidates, one at a time.
  connectNext(session) {
    if (session !== this.session || session.connecting || session.socket || !session.remoteToken) return;
    const port = session.candidates.shift();
    if (!port) return;
    session.connecting = true;
    const socket = net.connect({ host: '127.0.0.1', port });
    session.sockets.add(socket);
    socket.once('connect', () => {
      session.connecting = false;
      session.socket = socket;
      socket.write(frame(TYPE.hello, Buffer.from(`${session.remoteToken} ${session.token}`, 'latin1')));
    });
    socket.once('error', () => {
      if (session.socket === socket) return;
      session.connecting = false;
      this.connectNext(session);
    });
    this.read(session, socket, (f) => {
      if (f.type !== TYPE.welcome || session.open) return false;
      this.opened(session, socket);
      return true;
    });
  }

  accepted(session, socket) {
    session.sockets.add(socket);
    socket.on('error', () => {});
    this.read(session, socket, (f) => {
      if (f.type !== TYPE.hello || session.open) return false;
      const tokens = tokenPair(f.payload.toString('latin1'));
      if (!session.remoteToken) {
        session.waiting.push({ socket, tokens });
        return true;
      }
      return this.checkHello(session, socket, tokens);
    });
  }

  checkHello(session, socket, tokens) {
    const ok = session.offerer
      ? tokens.offer === session.token && tokens.answer === session.remoteToken
      : tokens.offer === session.remoteToken && tokens.answer === session.token;
    if (!ok || session.open) {
      socket.destroy();
      return false;
    }
    socket.write(frame(TYPE.welcome));
    this.opened(session, socket);
    return true;
  }

  // Reads frames; before the connection opens, the handshake hook takes them.
  read(session, socket, handshake) {
    const reader = new FrameReader();
    socket.on('data', (chunk) => {
      const frames = reader.feed(chunk);
      if (frames === null) {
        socket.destroy();
        return;
      }
      for (const f of frames) {
        if (session.socket !== socket || !session.open) {
          if (!handshake(f)) {
            socket.destroy();
            return;
          }
          continue;
        }
        if (f.type === TYPE.video) {
          this.counts.framesReceived += 1;
          this.counts.lastSize = { width: f.width, height: f.height };
        } else if (f.type === TYPE.audio) {
          this.counts.audioBlocksReceived += 1;
        } else if (f.type === TYPE.bye) {
          this.ended(session, 'remote');
          return;
        }
      }
    });
    socket.on('close', () => {
      if (session.socket === socket && session.open) this.ended(session, 'remote');
    });
  }

  opened(session, socket) {
    if (session !== this.session) {
      socket.destroy();
      return;
    }
    session.socket = socket;
    session.open = true;
    if (session.server) session.server.close();
    for (const other of session.sockets) if (other !== socket) other.destroy();
    if (session.type === 'audiovideo') {
      session.timers.push(setInterval(() => {
        if (socket.writableLength > 2 * i420Size(session.width, session.height)) return;
        socket.write(testPicture(session.width, session.height, session.frameNumber));
        session.frameNumber += 1;
        this.counts.framesSent += 1;
      }, Math.round(1000 / PICTURE_RATE)));
    }
    session.timers.push(setInterval(() => {
      socket.write(toneBlock(session.toneIndex));
      session.toneIndex += TONE_BLOCK;
      this.counts.audioBlocksSent += 1;
    }, 10));
  }

  ended(session, by) {
    if (session === this.session && session.open) this.closedBy = by;
    this.stop(session);
  }

  stop(session) {
    session.open = false;
    for (const t of session.timers) clearInterval(t);
    session.timers = [];
    for (const socket of session.sockets) socket.destroy();
    if (session.server) session.server.close();
  }

  fail() {
    if (this.session) this.ended(this.session, 'failed');
  }

  // Ends this viewer's media: a bye on an open connection, then the close.
  closeMedia(by = 'viewer') {
    const s = this.session;
    if (!s) return;
    if (s.open && s.socket) {
      s.socket.end(frame(TYPE.bye));
      this.closedBy = by;
    }
    s.open = false;
    for (const t of s.timers) clearInterval(t);
    s.timers = [];
    for (const socket of s.sockets) if (socket !== s.socket) socket.destroy();
    if (s.server) s.server.close();
    this.session = null;
  }
}

class Viewers {
  constructor(service) {
    this.service = service;
    this.viewers = new Map(); // `${roomId}\n${personId}` -> Viewer
    service.people.onDelivered((roomId, person, action, payload) => {
      if (action === 'accept_speak') {
        this.of(roomId, person.id).acceptReceived(payload);
        return;
      }
      const viewer = this.viewers.get(`${roomId}\n${person.id}`);
      if (!viewer) return;
      if (action === 'speak_message') viewer.received(payload);
      else if (action === 'hangup_interaction') viewer.hangupReceived(payload);
    });
  }

  get(roomId, personId) {
    return this.viewers.get(`${roomId}\n${personId}`) || null;
  }

  // The person's viewer, made on first use.
  of(roomId, personId) {
    const key = `${roomId}\n${personId}`;
    if (!this.viewers.has(key)) this.viewers.set(key, new Viewer(this.service, roomId, personId));
    return this.viewers.get(key);
  }

  closeAll() {
    for (const viewer of this.viewers.values()) viewer.closeMedia();
    this.viewers.clear();
  }
}

module.exports = { Viewers, FrameReader, parseCandidate, parseDescription, testPicture, i420Size };
