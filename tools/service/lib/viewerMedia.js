'use strict';
// Virtual viewers, in a process of their own beside the service (see
// serve() below): any person of a room can take part in co-hosting's media
// chat as a viewer's client does, over real WebRTC (a browser's own stack,
// through @roamhq/wrtc). A viewer:
//   - on command offers a connection ("speak_message" event "offer", type
//     "audiovideo" or "audio", data {"sdp"}), its candidates before or after
//     the offer, each a "speak_message" with an empty event and the ICE
//     candidate line as data;
//   - answers an offer it receives (data {"sdp"}), the answer before its
//     candidates; candidates that come before the offer wait for it;
//   - once connected, sends a test picture of its size at 15 per second (when
//     its connection carries video) and a 48 kHz tone in 10 ms blocks, and
//     counts what it receives (pictures, their size and frame counter, sound
//     blocks and their loudness);
//   - on command closes its media, or vanishes: stops sending anything and
//     keeps its connection silent, as a client whose network went away;
//   - on an "accept_speak" naming it, unless told to wait, it sends
//     "flash_speak_published" and offers the accepted type to the presenter
//     ("publisherId"); on a "hangup_interaction" naming it, it closes its
//     media; on command it hangs up: closes its media and sends
//     "hangup_interaction".
// Every "speak_message" it sends or receives is kept in order.

const wrtc = require('@roamhq/wrtc');
const { testPicture, frameNumberOf } = require('./testPicture');

const { RTCVideoSource, RTCVideoSink, RTCAudioSource, RTCAudioSink } = wrtc.nonstandard;
const TONE_RATE = 48000;
const TONE_BLOCK = TONE_RATE / 100;
const PICTURE_RATE = 15;
// Longest description and candidate taken from the room.
const MAX_DESCRIPTION = 64 * 1024;
const MAX_CANDIDATE = 1024;
// Sound blocks over which the loudness heard now is taken (half a second).
const RECENT_BLOCKS = 50;
// A connection whose media stops for this long is taken as gone.
const SILENCE_MS = 4000;

function toneBlock(index) {
  const samples = new Int16Array(TONE_BLOCK);
  for (let i = 0; i < TONE_BLOCK; i += 1) {
    samples[i] = Math.round(8000 * Math.sin((2 * Math.PI * 440 * ((index + i) % TONE_RATE)) / TONE_RATE));
  }
  return samples;
}

// A delivered value as an object: JSON text is parsed; anything else is null.
function parseValue(payload) {
  let m = payload;
  if (typeof m === 'string') {
    try { m = JSON.parse(m); } catch { return null; }
  }
  return m && typeof m === 'object' && !Array.isArray(m) ? m : null;
}

// The candidate lines of a description's first media section, without "a=".
function candidateLines(sdp) {
  const sections = sdp.split(/\r?\nm=/);
  if (sections.length < 2) return [];
  return sections[1].split(/\r?\n/).filter((l) => l.startsWith('a=candidate:')).map((l) => l.slice(2));
}

// The first media line's id of a description: every candidate belongs to it,
// the connection being bundled.
function firstMid(sdp) {
  const m = /^a=mid:(\S+)/m.exec(sdp);
  return m ? m[1] : '0';
}

class Viewer {
  // person: {id, name, role, speaker} as the room knows them now (kept
  // current by the service); sendAs(action, payload) sends an action to the
  // room as this person.
  constructor(roomId, person, sendAs) {
    this.roomId = roomId;
    this.personId = person.id;
    this.who = person;
    this.sendAs = sendAs;
    this.options = { answerOffers: true, answerType: 'audio', width: 360, height: 640, waitOnAccept: false };
    this.acceptance = null; // the last "accept_speak" that named this viewer
    this.messages = [];
    this.session = null;
    this.early = new Map(); // peer id -> candidate lines that came before its offer
    this.resetCounts();
  }

  resetCounts() {
    this.counts = {
      framesReceived: 0, lastSize: null, lastFrameNumber: null, audioBlocksReceived: 0, audioPeak: 0,
      loudestPeak: 0, framesSent: 0, audioBlocksSent: 0,
      // Date.now() of the talk's steps, for the benchmarks: offerSent,
      // answerReceived, connected, firstFrame.
      times: {},
    };
    this.closedBy = null;
  }

  person() {
    return this.who;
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
    this.sendAs('speak_message', value);
  }

  // A new connection with this viewer's picture and tone on it.
  newSession(peer, offerer, type, width, height) {
    this.closeMedia(null);
    this.resetCounts();
    const pc = new wrtc.RTCPeerConnection({ bundlePolicy: 'max-bundle', iceServers: [] });
    const session = {
      peer, offerer, type, width, height, pc,
      open: false,
      remoteSet: false,
      pending: [], // candidates that wait for the remote description
      candidates: [],
      gathered: null,
      timers: [],
      sinks: [],
      sources: [],
      frameNumber: 0,
      toneIndex: 0,
      lastMedia: 0,
      peaks: [], // of the latest sound blocks received
    };
    // The end of gathering can be reported before the candidates' own events
    // arrive, so the candidates are read from the finished local description.
    session.gathered = new Promise((resolve) => {
      pc.onicecandidate = (e) => {
        if (e.candidate && e.candidate.candidate) return;
        session.candidates = candidateLines(pc.localDescription ? pc.localDescription.sdp : '');
        resolve();
      };
    });
    const audio = new RTCAudioSource();
    session.sources.push({ audio });
    pc.addTrack(audio.createTrack());
    if (type === 'audiovideo') {
      const video = new RTCVideoSource();
      session.sources.push({ video });
      pc.addTrack(video.createTrack());
    } else {
      // Pictures are still welcome.
      pc.addTransceiver('video', { direction: 'recvonly' });
    }
    pc.ontrack = (e) => this.receive(session, e.track);
    const changed = () => {
      if (session !== this.session) return;
      const state = pc.connectionState;
      if (state === 'connected' && !session.open) this.opened(session);
      else if (session.open && ['disconnected', 'failed', 'closed'].includes(state)) this.ended(session, 'remote');
    };
    pc.onconnectionstatechange = changed;
    pc.oniceconnectionstatechange = () => {
      if (session === this.session && session.open && ['disconnected', 'failed', 'closed'].includes(pc.iceConnectionState)) {
        this.ended(session, 'remote');
      }
    };
    this.session = session;
    return session;
  }

  receive(session, track) {
    if (track.kind === 'video') {
      const sink = new RTCVideoSink(track);
      sink.onframe = ({ frame }) => {
        if (session !== this.session) return;
        if (!this.counts.framesReceived) this.counts.times.firstFrame = Date.now();
        this.counts.framesReceived += 1;
        this.counts.lastSize = { width: frame.width, height: frame.height };
        this.counts.lastFrameNumber = frameNumberOf(frame.data, frame.width, frame.height);
      };
      session.sinks.push(sink);
    } else if (track.kind === 'audio') {
      const sink = new RTCAudioSink(track);
      sink.ondata = ({ samples }) => {
        if (session !== this.session) return;
        let peak = 0;
        for (let i = 0; i < samples.length; i += 1) peak = Math.max(peak, Math.abs(samples[i]));
        this.counts.audioBlocksReceived += 1;
        session.peaks.push(peak);
        if (session.peaks.length > RECENT_BLOCKS) session.peaks.shift();
        this.counts.audioPeak = Math.max(...session.peaks);
        this.counts.loudestPeak = Math.max(this.counts.loudestPeak, peak);
      };
      session.sinks.push(sink);
    }
  }

  async offer({ to, type = 'audiovideo', candidates = 'before', width = this.options.width,
    height = this.options.height }) {
    const session = this.newSession(to, true, type, width, height);
    const offer = await session.pc.createOffer();
    await session.pc.setLocalDescription(offer);
    await session.gathered;
    if (session !== this.session) return;
    const description = JSON.stringify({ sdp: session.pc.localDescription.sdp });
    if (candidates === 'before') for (const c of session.candidates) this.send(to, '', c, type);
    this.send(to, 'offer', description, type);
    this.counts.times.offerSent = Date.now();
    if (candidates !== 'before') for (const c of session.candidates) this.send(to, '', c, type);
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
    this.sendAs('flash_speak_published',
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
    this.sendAs('hangup_interaction',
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
      if (sdp.length > MAX_DESCRIPTION || !sdp.startsWith('v=0')) return;
    } else if (data.length > MAX_CANDIDATE || !/^(a=)?candidate:/.test(data)) {
      return;
    }
    const s = this.session;
    if (event === 'offer') {
      if (!this.options.answerOffers) return;
      const session = this.newSession(from, false, this.options.answerType, this.options.width, this.options.height);
      await session.pc.setRemoteDescription({ type: 'offer', sdp });
      this.remoteSet(session, [...(this.early.get(from) || [])]);
      this.early.delete(from);
      const answer = await session.pc.createAnswer();
      await session.pc.setLocalDescription(answer);
      await session.gathered;
      if (session !== this.session) return;
      this.send(from, 'answer', JSON.stringify({ sdp: session.pc.localDescription.sdp }), session.type);
      for (const c of session.candidates) this.send(from, '', c, session.type);
      return;
    }
    if (!s || s.peer !== from) {
      if (event === '') this.early.set(from, [...(this.early.get(from) || []), data]);
      return;
    }
    if (event === '') {
      if (s.remoteSet) await this.addCandidate(s, data);
      else s.pending.push(data);
      return;
    }
    if (s.offerer && !s.remoteSet) {
      this.counts.times.answerReceived = Date.now();
      await s.pc.setRemoteDescription({ type: 'answer', sdp });
      this.remoteSet(s, s.pending.splice(0));
    }
  }

  remoteSet(session, waiting) {
    session.remoteSet = true;
    session.mid = firstMid(session.pc.remoteDescription.sdp);
    for (const c of waiting) this.addCandidate(session, c).catch(() => {});
  }

  addCandidate(session, line) {
    const candidate = line.startsWith('a=') ? line.slice(2) : line;
    return session.pc.addIceCandidate({ candidate, sdpMid: session.mid, sdpMLineIndex: 0 }).catch(() => {});
  }

  opened(session) {
    session.open = true;
    this.counts.times.connected = Date.now();
    session.lastMedia = Date.now();
    // The other side's goodbye is its packets stopping (the sound sink plays
    // silence on its own, so the packet count tells).
    session.packets = 0;
    session.timers.push(setInterval(() => {
      session.pc.getStats().then((report) => {
        let packets = 0;
        report.forEach((r) => { if (r.type === 'inbound-rtp') packets += r.packetsReceived || 0; });
        if (packets !== session.packets) {
          session.packets = packets;
          session.lastMedia = Date.now();
        } else if (session.open && Date.now() - session.lastMedia > SILENCE_MS) {
          this.ended(session, 'remote');
        }
      }).catch(() => {});
    }, 500));
    for (const source of session.sources) {
      if (source.video) {
        session.timers.push(setInterval(() => {
          const { width, height } = session;
          source.video.onFrame({ width, height, data: new Uint8ClampedArray(testPicture(width, height, session.frameNumber)) });
          session.frameNumber += 1;
          this.counts.framesSent += 1;
        }, Math.round(1000 / PICTURE_RATE)));
      } else if (source.audio) {
        session.timers.push(setInterval(() => {
          source.audio.onData({
            samples: toneBlock(session.toneIndex), sampleRate: TONE_RATE, bitsPerSample: 16, channelCount: 1,
            numberOfFrames: TONE_BLOCK,
          });
          session.toneIndex += TONE_BLOCK;
          this.counts.audioBlocksSent += 1;
        }, 10));
      }
    }
  }

  ended(session, by) {
    if (session === this.session && session.open) this.closedBy = by;
    this.stop(session);
    if (session === this.session) this.session = null;
  }

  stop(session) {
    session.open = false;
    for (const t of session.timers) clearInterval(t);
    session.timers = [];
    for (const sink of session.sinks) sink.stop();
    session.sinks = [];
    for (const sender of session.pc.getSenders()) if (sender.track) sender.track.stop();
    session.sources = [];
    session.pc.onconnectionstatechange = null;
    session.pc.oniceconnectionstatechange = null;
    session.pc.close();
  }

  fail() {
    if (this.session) this.ended(this.session, 'failed');
  }

  // Stops sending pictures and sound without closing the connection, as a
  // client whose network went away.
  vanish() {
    const s = this.session;
    if (!s) return;
    for (const t of s.timers) clearInterval(t);
    s.timers = [];
    for (const sink of s.sinks) sink.stop();
    s.sinks = [];
    this.closedBy = 'vanished';
  }

  // Ends this viewer's media.
  closeMedia(by = 'viewer') {
    const s = this.session;
    if (!s) return;
    if (s.open) this.closedBy = by;
    this.stop(s);
    this.session = null;
  }
}

// The service's virtual viewers run in this process of their own, so that
// their pictures and sound neither wait for the service's thread nor hold it
// (lib/viewers.js starts it). The service sends each viewer's deliveries and
// commands, with the person as the room knows them now; what a viewer sends
// to the room goes back to the service to be sent.
const DELIVERIES = { accept_speak: 'acceptReceived', speak_message: 'received', hangup_interaction: 'hangupReceived' };
const COMMANDS = {
  state: () => {},
  setup: (viewer, body) => viewer.setup(body),
  offer: (viewer, body) => viewer.offer(body),
  close: (viewer) => viewer.closeMedia(),
  vanish: (viewer) => viewer.vanish(),
  hangup: (viewer) => viewer.hangup(),
};

function serve() {
  const viewers = new Map(); // `${roomId}\n${personId}` -> Viewer
  const of = (roomId, person) => {
    const key = `${roomId}\n${person.id}`;
    if (!viewers.has(key)) {
      viewers.set(key, new Viewer(roomId, person,
        (action, payload) => process.send({ type: 'send', roomId, personId: person.id, action, payload })));
    }
    const viewer = viewers.get(key);
    viewer.who = person;
    return viewer;
  };
  process.on('message', async (m) => {
    if (m.type === 'deliver') {
      of(m.roomId, m.person)[DELIVERIES[m.action]](m.payload);
    } else if (m.type === 'call') {
      const viewer = of(m.roomId, m.person);
      try {
        await COMMANDS[m.command](viewer, m.body);
        process.send({ type: 'reply', id: m.id, state: viewer.state() });
      } catch (err) {
        process.send({ type: 'reply', id: m.id, error: String((err && err.message) || err) });
      }
    } else if (m.type === 'closeAll') {
      for (const viewer of viewers.values()) viewer.closeMedia();
      // Ended outright: the WebRTC stack's native objects crash its own
      // clean-up at the natural end of a process.
      process.exit(0);
    }
  });
  // The service's end, however it ends, is this process's end.
  process.on('disconnect', () => process.exit(0));
}

if (require.main === module) serve();
