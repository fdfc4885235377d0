'use strict';
// A viewer of a classroom in a web browser: signs in to the room given in
// the address (?room, user, name, password), asks to speak, and once the presenter accepts co-hosts with the browser's own
// RTCPeerConnection, camera and microphone: it offers to the presenter
// ("publisherId" of the acceptance), sends its candidates as they are found,
// and takes the presenter's answer and candidates. The presenter's
// "hangup_interaction" naming it ends its media; so does its own hang-up,
// which the room hears. Everything is reachable as window.viewer.

(() => {
  const params = new URLSearchParams(location.search);
  const room = params.get('room') || '';
  const user = params.get('user') || '';
  const name = params.get('name') || user;
  let codec = 'vp8';
  const statusLine = document.getElementById('status');
  const video = document.getElementById('remote');

  const log = [];
  const note = (text) => {
    log.push(`${Date.now()} ${text}`);
    statusLine.textContent = text;
  };
  const times = {};
  const mark = (what) => { if (!(what in times)) times[what] = Date.now(); };

  let socket = null;
  let session = null;
  let closedBy = null;
  let accepted = null;
  let requestedType = 'audiovideo';
  // The camera and microphone open when the viewer asks to speak, as its
  // preview would, so that an accepted request goes on air at once.
  let devices = null;
  const openDevices = (withVideo) => navigator.mediaDevices.getUserMedia({
    audio: true, video: withVideo ? { width: 640, height: 480 } : false,
  });

  const parse = (payload) => {
    if (typeof payload !== 'string') return payload && typeof payload === 'object' ? payload : null;
    try { return JSON.parse(payload); } catch { return null; }
  };
  const emit = (action, value) => socket.emit(action, JSON.stringify(value));
  const speakMessage = (to, event, data) => emit('speak_message', {
    toid: to, fromid: user, fromname: name, fromrole: 'student', event, type: requestedType, data,
  });

  async function signIn() {
    const body = new URLSearchParams({ roomid: room, userid: user, name, password: params.get('password') || '' });
    const res = await fetch('/api/login', { method: 'POST', body });
    const reply = await res.json();
    if (!reply.user) throw new Error(`sign-in refused: ${JSON.stringify(reply)}`);
    socket = io(`/${room}`, { transports: ['websocket'], auth: { sessionId: reply.user.sessionId }, reconnection: false });
    await new Promise((resolve) => socket.once('authorized', resolve));
    socket.on('accept_speak', (payload) => {
      const m = parse(payload);
      if (m && m.viewerId === user) publish(m).catch((err) => note(`publish failed: ${err}`));
    });
    socket.on('hangup_interaction', (payload) => {
      const m = parse(payload);
      if (m && m.viewerId === user) end('presenter');
    });
    socket.on('speak_message', (payload) => {
      const m = parse(payload);
      if (m && m.toid === user) signal(m).catch((err) => note(`signal failed: ${err}`));
    });
    note('in the room');
  }

  // Only the wanted codec for the pictures both ways.
  function preferCodec(transceiver) {
    if (!transceiver.setCodecPreferences || !RTCRtpReceiver.getCapabilities) return;
    const wanted = `video/${codec === 'h264' ? 'h264' : 'vp8'}`;
    const codecs = RTCRtpReceiver.getCapabilities('video').codecs.filter((c) => c.mimeType.toLowerCase() === wanted);
    if (codecs.length) transceiver.setCodecPreferences(codecs);
  }

  async function publish(acceptance) {
    mark('accepted');
    accepted = acceptance;
    closedBy = null;
    const to = acceptance.publisherId;
    emit('flash_speak_published', { viewerId: user, viewerName: name, type: String(acceptance.type || '') });
    const withVideo = acceptance.type !== 'audio';
    const media = await (devices || openDevices(withVideo));
    devices = null;
    const pc = new RTCPeerConnection({ bundlePolicy: 'max-bundle', iceServers: [] });
    const s = { pc, to, media, pending: [], remoteSet: false, mid: '0' };
    session = s;
    for (const track of media.getTracks()) pc.addTrack(track, media);
    if (!withVideo) pc.addTransceiver('video', { direction: 'recvonly' });
    for (const t of pc.getTransceivers()) if (t.receiver.track.kind === 'video') preferCodec(t);
    pc.ontrack = (e) => {
      if (e.track.kind !== 'video') return;
      video.srcObject = new MediaStream([e.track]);
      watchFrames();
    };
    pc.onicecandidate = (e) => {
      if (session === s && e.candidate && e.candidate.candidate) speakMessage(to, '', e.candidate.candidate);
    };
    pc.onconnectionstatechange = () => {
      note(`connection ${pc.connectionState}`);
      if (pc.connectionState === 'connected') mark('connected');
      if (session === s && ['failed', 'closed'].includes(pc.connectionState)) end('remote');
    };
    const offer = await pc.createOffer();
    await pc.setLocalDescription(offer);
    speakMessage(to, 'offer', JSON.stringify({ sdp: pc.localDescription.sdp }));
    mark('offerSent');
    note('offered');
  }

  function watchFrames() {
    const seen = () => { mark('firstFrame'); };
    if (video.requestVideoFrameCallback) video.requestVideoFrameCallback(seen);
    else video.addEventListener('loadeddata', seen, { once: true });
    video.play().catch(() => {});
  }

  async function signal(m) {
    const s = session;
    if (!s || m.fromid !== s.to) return;
    const event = String(m.event || '');
    const data = String(m.data || '');
    if (event === 'answer') {
      const parsed = parse(data);
      await s.pc.setRemoteDescription({ type: 'answer', sdp: parsed && parsed.sdp ? parsed.sdp : data });
      mark('answerReceived');
      s.remoteSet = true;
      const mid = /^a=mid:(\S+)/m.exec(s.pc.remoteDescription.sdp);
      s.mid = mid ? mid[1] : '0';
      for (const c of s.pending.splice(0)) await addCandidate(s, c);
    } else if (event === '') {
      if (s.remoteSet) await addCandidate(s, data);
      else s.pending.push(data);
    }
  }

  function addCandidate(s, line) {
    const candidate = line.startsWith('a=') ? line.slice(2) : line;
    return s.pc.addIceCandidate({ candidate, sdpMid: s.mid, sdpMLineIndex: 0 }).catch((err) => note(`candidate refused: ${err}`));
  }

  function end(by) {
    const s = session;
    if (!s) return;
    session = null;
    closedBy = by;
    s.pc.onconnectionstatechange = null;
    s.pc.close();
    for (const track of s.media.getTracks()) track.stop();
    video.srcObject = null;
    note(`ended by ${by}`);
  }

  async function stats() {
    const out = {
      framesDecoded: 0, frameWidth: 0, frameHeight: 0, receivedCodec: '', sentCodec: '', sentWidth: 0, sentHeight: 0,
      audioPacketsReceived: 0, audioEnergy: 0, framesSent: 0, audioPacketsSent: 0,
    };
    const s = session;
    if (!s) return out;
    const report = await s.pc.getStats();
    const codecs = new Map();
    report.forEach((r) => { if (r.type === 'codec') codecs.set(r.id, r.mimeType); });
    report.forEach((r) => {
      const kind = r.kind || r.mediaType;
      if (r.type === 'inbound-rtp' && kind === 'video') {
        out.framesDecoded += r.framesDecoded || 0;
        out.frameWidth = r.frameWidth || out.frameWidth;
        out.frameHeight = r.frameHeight || out.frameHeight;
        out.receivedCodec = codecs.get(r.codecId) || out.receivedCodec;
      } else if (r.type === 'inbound-rtp' && kind === 'audio') {
        out.audioPacketsReceived += r.packetsReceived || 0;
        out.audioEnergy += r.totalAudioEnergy || 0;
      } else if (r.type === 'outbound-rtp' && kind === 'video') {
        out.framesSent += r.framesEncoded || r.framesSent || 0;
        out.sentWidth = r.frameWidth || out.sentWidth;
        out.sentHeight = r.frameHeight || out.sentHeight;
        out.sentCodec = codecs.get(r.codecId) || out.sentCodec;
      } else if (r.type === 'outbound-rtp' && kind === 'audio') {
        out.audioPacketsSent += r.packetsSent || 0;
      }
    });
    return out;
  }

  window.viewer = {
    ready: signIn().then(() => true, (err) => { note(String(err)); throw err; }),
    // The pictures' codec this talk prefers: "vp8" or "h264".
    requestSpeak(type = 'audiovideo', pictures = 'vp8') {
      requestedType = type;
      codec = String(pictures).toLowerCase();
      devices = openDevices(type !== 'audio');
      devices.catch((err) => note(`no camera or microphone: ${err}`));
      emit('request_speak', { viewerId: user, viewerName: name, type });
      return true;
    },
    hangup() {
      const type = accepted ? String(accepted.type || '') : requestedType;
      end('viewer');
      emit('hangup_interaction', { viewerId: user, viewerName: name, type });
      return true;
    },
    async state() {
      return {
        connected: Boolean(session && session.pc.connectionState === 'connected'),
        inCall: Boolean(session),
        closedBy, accepted, times, log,
        ...(await stats()),
      };
    },
    // Forgets the times of the last co-hosting.
    clearTimes() { for (const k of Object.keys(times)) delete times[k]; return true; },
  };
})();
