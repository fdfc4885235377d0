'use strict';
// A viewer of a classroom in a web browser: signs in to the room given in
// the address (?room, user, name, password). Its buttons ask to speak, take
// the request back and hang up; its status line tells where the talk is.
// Asking opens the camera and microphone (shown as "You"), so that an
// accepted request goes on air at once. Once the presenter accepts, the page
// co-hosts with the browser's own RTCPeerConnection: it offers to the
// presenter ("publisherId" of the acceptance), sends its candidates as they
// are found, and takes the presenter's answer and candidates; the
// presenter's picture and sound play as "The presenter". The presenter's
// "hangup_interaction" naming it ends its media; so does its own hang-up,
// which the room hears. Everything is reachable as window.viewer.

(() => {
  const params = new URLSearchParams(location.search);
  const room = params.get('room') || '';
  const user = params.get('user') || '';
  const name = params.get('name') || user;
  let codec = 'vp8';
  const element = (id) => document.getElementById(id);
  const statusLine = element('status');
  const presenterVideo = element('presenter');
  const ownVideo = element('own');
  const buttons = { ask: element('ask'), cancel: element('cancel'), hangup: element('hangup') };

  const log = [];
  const note = (text) => {
    log.push(`${Date.now()} ${text}`);
    console.log(text);
  };
  const times = {};
  const mark = (what) => { if (!(what in times)) times[what] = Date.now(); };

  // Where the talk is: "signing-in", "idle", "asking", "connecting",
  // "talking", or "out" (not in the room). The buttons follow it.
  let talk = 'signing-in';
  const show = (state, text) => {
    talk = state;
    statusLine.textContent = text;
    note(`${state}: ${text}`);
    buttons.ask.disabled = state !== 'idle';
    buttons.cancel.disabled = state !== 'asking';
    buttons.hangup.disabled = !['connecting', 'talking'].includes(state);
  };

  let socket = null;
  let session = null;
  let closedBy = null;
  let accepted = null;
  let requestedType = 'audiovideo';
  // The camera and microphone of the request, once open. Each request and
  // each acceptance takes a new turn, so that a step that finishes after the
  // viewer moved on (took the request back, hung up) does nothing.
  let devices = null;
  let turn = 0;
  const openDevices = (withVideo) => navigator.mediaDevices.getUserMedia({
    audio: true, video: withVideo ? { width: 640, height: 480 } : false,
  });
  const stopDevices = () => {
    if (devices) for (const track of devices.getTracks()) track.stop();
    devices = null;
    ownVideo.srcObject = null;
  };

  const parse = (payload) => {
    if (typeof payload !== 'string') return payload && typeof payload === 'object' ? payload : null;
    try { return JSON.parse(payload); } catch { return null; }
  };
  const emit = (action, value) => socket.emit(action, JSON.stringify(value));
  const speakMessage = (to, event, data) => emit('speak_message', {
    toid: to, fromid: user, fromname: name, fromrole: 'student', event, type: requestedType, data,
  });
  const aboutMe = (payload) => {
    const m = parse(payload);
    return m && m.viewerId === user ? m : null;
  };

  const refusals = {
    2: 'wrong password for this room',
    3: `there is no room "${room}" here`,
  };

  async function signIn() {
    const body = new URLSearchParams({ roomid: room, userid: user, name, password: params.get('password') || '' });
    const res = await fetch('/api/login', { method: 'POST', body });
    const reply = await res.json();
    if (!reply.user) throw new Error(`sign-in refused: ${refusals[reply.code] || reply.msg || `code ${reply.code}`}`);
    socket = io(`/${room}`, { transports: ['websocket'], auth: { sessionId: reply.user.sessionId }, reconnection: false });
    await new Promise((resolve, reject) => {
      socket.once('authorized', resolve);
      socket.once('connect_error', (err) => reject(new Error(`the room did not let the page in: ${err.message}`)));
    });
    socket.on('accept_speak', (payload) => {
      const m = aboutMe(payload);
      if (m) acceptance(m);
    });
    socket.on('hangup_interaction', (payload) => {
      const m = aboutMe(payload);
      if (m) presenterHungUp(m);
    });
    socket.on('disable_speak_interaction', () => {
      if (talk === 'asking') takeBack('The presenter closed co-hosting; the request is gone.');
    });
    socket.on('speak_message', (payload) => {
      const m = parse(payload);
      if (m && m.toid === user) signal(m).catch((err) => failed(`the presenter's answer was refused: ${err.message}`));
    });
    socket.on('disconnect', (reason) => {
      end('remote', null);
      stopDevices();
      show('out', `Out of the room (${reason}). Reload the page to sign in again.`);
    });
    element('who').textContent = `Room ${room}, signed in as ${name}`;
    show('idle', 'In the room. Ask to speak to co-host with the presenter.');
  }

  // The request goes out once the camera and microphone are open: a request
  // the presenter accepts is then on air at once.
  async function requestSpeak(type, pictures) {
    if (!['idle', 'asking'].includes(talk)) return false;
    requestedType = type;
    codec = String(pictures).toLowerCase();
    const mine = ++turn;
    stopDevices();
    show('asking', 'Opening your camera and microphone…');
    let media;
    try {
      media = await openDevices(type !== 'audio');
    } catch (err) {
      if (mine === turn) show('idle', `No camera or microphone (${err.message}): nothing was asked.`);
      return false;
    }
    if (mine !== turn) {
      for (const track of media.getTracks()) track.stop();
      return false;
    }
    devices = media;
    ownVideo.srcObject = media;
    ownVideo.play().catch(() => {});
    emit('request_speak', { viewerId: user, viewerName: name, type });
    show('asking', 'Asking to speak: waiting for the presenter to accept.');
    return true;
  }

  function takeBack(text) {
    turn += 1;
    stopDevices();
    show('idle', text);
  }

  function cancelRequest() {
    if (talk !== 'asking') return false;
    takeBack('You took the request back.');
    emit('cancel_request_speak', { viewerId: user, viewerName: name, type: requestedType });
    return true;
  }

  function acceptance(m) {
    if (['asking', 'connecting', 'talking'].includes(talk)) {
      publish(m).catch((err) => failed(`the talk could not start: ${err.message}`));
      return;
    }
    // Taken back (or never asked) meanwhile: the presenter waits for no one.
    emit('hangup_interaction', { viewerId: user, viewerName: name, type: String(m.type || '') });
  }

  function presenterHungUp(m) {
    if (session || talk === 'connecting') {
      end('presenter', 'The presenter ended the talk.');
    } else if (talk === 'asking' && m.type) {
      // A refusal answers the request with its type; the end of an earlier
      // talk, told by the presenter's media side, carries none.
      takeBack('The presenter turned the request down (co-hosting may be closed).');
    }
  }

  // Only the wanted codec for the pictures both ways.
  function preferCodec(transceiver) {
    if (!transceiver.setCodecPreferences || !RTCRtpReceiver.getCapabilities) return;
    const wanted = `video/${codec === 'h264' ? 'h264' : 'vp8'}`;
    const codecs = RTCRtpReceiver.getCapabilities('video').codecs.filter((c) => c.mimeType.toLowerCase() === wanted);
    if (codecs.length) transceiver.setCodecPreferences(codecs);
  }

  async function publish(m) {
    end(null, null);
    const mine = ++turn;
    mark('accepted');
    accepted = m;
    closedBy = null;
    const to = m.publisherId;
    show('connecting', 'Accepted: connecting to the presenter…');
    emit('flash_speak_published', { viewerId: user, viewerName: name, type: String(m.type || '') });
    const withVideo = m.type !== 'audio';
    const media = devices || await openDevices(withVideo);
    if (mine !== turn) {
      if (media !== devices) for (const track of media.getTracks()) track.stop();
      return;
    }
    devices = null;
    ownVideo.srcObject = media;
    ownVideo.play().catch(() => {});
    const pc = new RTCPeerConnection({ bundlePolicy: 'max-bundle', iceServers: [] });
    const remote = new MediaStream();
    const s = { pc, to, media, pending: [], remoteSet: false, mid: '0' };
    session = s;
    for (const track of media.getTracks()) pc.addTrack(track, media);
    if (!withVideo) pc.addTransceiver('video', { direction: 'recvonly' });
    for (const t of pc.getTransceivers()) if (t.receiver.track.kind === 'video') preferCodec(t);
    pc.ontrack = (e) => {
      remote.addTrack(e.track);
      if (presenterVideo.srcObject !== remote) {
        presenterVideo.srcObject = remote;
        watchFrames();
      }
    };
    pc.onicecandidate = (e) => {
      if (session === s && e.candidate && e.candidate.candidate) speakMessage(to, '', e.candidate.candidate);
    };
    pc.onconnectionstatechange = () => {
      if (session !== s) return;
      const state = pc.connectionState;
      note(`connection ${state}`);
      if (state === 'connected') {
        mark('connected');
        show('talking', 'In the talk with the presenter.');
      } else if (state === 'disconnected') {
        show('talking', 'The connection to the presenter is interrupted…');
      } else if (state === 'failed') {
        failed('the connection to the presenter failed');
      } else if (state === 'closed') {
        end('remote', 'The connection to the presenter closed.');
      }
    };
    const offer = await pc.createOffer();
    await pc.setLocalDescription(offer);
    if (session !== s) return;
    speakMessage(to, 'offer', JSON.stringify({ sdp: pc.localDescription.sdp }));
    mark('offerSent');
  }

  function watchFrames() {
    const seen = () => { mark('firstFrame'); };
    if (presenterVideo.requestVideoFrameCallback) presenterVideo.requestVideoFrameCallback(seen);
    else presenterVideo.addEventListener('loadeddata', seen, { once: true });
    presenterVideo.play().catch(() => {
      // The browser holds back sound it was not let play: the picture shows
      // muted, and its controls give the sound.
      presenterVideo.muted = true;
      presenterVideo.controls = true;
      presenterVideo.play().catch(() => {});
    });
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

  // Ends the talk's media; with a text, the page shows it and is ready to ask again.
  function end(by, text) {
    turn += 1;
    const s = session;
    session = null;
    if (s) {
      closedBy = by;
      s.pc.onconnectionstatechange = null;
      s.pc.close();
      for (const track of s.media.getTracks()) track.stop();
    }
    presenterVideo.srcObject = null;
    ownVideo.srcObject = null;
    if (text) show('idle', text);
  }

  // A talk that cannot go on ends, and the room hears it, as a hang-up.
  function failed(reason) {
    if (!session && talk !== 'connecting') return;
    const type = accepted ? String(accepted.type || '') : requestedType;
    end('remote', `The talk ended: ${reason}.`);
    emit('hangup_interaction', { viewerId: user, viewerName: name, type });
  }

  // What a video element shows: its picture's size and the pictures it has
  // put on screen so far.
  function shown(video) {
    const quality = video.getVideoPlaybackQuality ? video.getVideoPlaybackQuality() : null;
    return {
      width: video.videoWidth,
      height: video.videoHeight,
      frames: quality ? quality.totalVideoFrames : 0,
      playing: Boolean(video.srcObject) && !video.paused,
    };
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

  buttons.ask.addEventListener('click', () => { window.viewer.requestSpeak(); });
  buttons.cancel.addEventListener('click', () => { window.viewer.cancelRequest(); });
  buttons.hangup.addEventListener('click', () => { window.viewer.hangup(); });

  window.viewer = {
    ready: signIn().then(() => true, (err) => {
      show('out', `${err.message[0].toUpperCase()}${err.message.slice(1)}. Check the address and load the page again.`);
      throw err;
    }),
    // The pictures' codec this talk prefers: "vp8" or "h264". True once the
    // request went out.
    requestSpeak(type = 'audiovideo', pictures = 'vp8') {
      return requestSpeak(type, pictures);
    },
    cancelRequest,
    hangup() {
      if (!session && talk !== 'connecting') return false;
      const type = accepted ? String(accepted.type || '') : requestedType;
      end('viewer', 'You hung up.');
      emit('hangup_interaction', { viewerId: user, viewerName: name, type });
      return true;
    },
    async state() {
      return {
        talk,
        status: statusLine.textContent,
        buttons: Object.fromEntries(Object.entries(buttons).map(([key, b]) => [key, !b.disabled])),
        own: shown(ownVideo),
        presenter: shown(presenterVideo),
        connected: Boolean(session && session.pc.connectionState === 'connected'),
        inCall: Boolean(session),
        closedBy, accepted, times, log,
        ...(await stats()),
      };
    },
    // Forgets the times of the last co-hosting.
    clearTimes() { for (const k of Object.keys(times)) delete times[k]; return true; },
  };
  // The page itself has said why; the refusal stays for those who wait on it.
  window.viewer.ready.catch(() => {});
})();
