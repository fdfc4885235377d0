'use strict';
// The virtual viewers of the room's people (lib/viewerMedia.js says what one
// does), seen from the service. Their WebRTC runs in a process of its own,
// started on first use or when co-hosting opens, and ended with the service:
// decoding, encoding and the pictures and sound of a talk would otherwise
// take turns with the rooms, the API and the ingest nodes on the service's
// one thread.
//
// Every "accept_speak" delivered to a person, and every "speak_message" and
// "hangup_interaction" delivered to a person whose viewer exists, goes to
// that viewer; what a viewer sends goes to the room as its person's action.

const path = require('node:path');
const { fork } = require('node:child_process');

const MEDIA = path.join(__dirname, 'viewerMedia.js');
const FORWARDED = ['speak_message', 'hangup_interaction'];
// A talk is near: the media process, which takes seconds to start on a busy
// machine, starts now rather than at the acceptance.
const TALK_NEAR = ['enable_speak_interaction', 'request_speak'];
const CLOSE_WAIT_MS = 3000;

const keyOf = (roomId, personId) => `${roomId}\n${personId}`;
const snapshot = (person) => ({ id: person.id, name: person.name, role: person.role, speaker: Boolean(person.speaker) });

class Viewers {
  constructor(service) {
    this.service = service;
    this.made = new Set(); // keys of the viewers made so far
    this.child = null;
    this.calls = new Map(); // call id -> {resolve, reject}
    this.nextCall = 1;
    service.people.onDelivered((roomId, person, action, payload) => {
      // A person someone signed in as (the viewer's page) is that client
      // meanwhile: the client co-hosts, and a second offer under the same id
      // would replace its connection at the presenter's.
      if (service.realtime.signedIn(roomId, person.id)) return;
      if (TALK_NEAR.includes(action)) {
        if (!this.child) this.start();
        return;
      }
      const key = keyOf(roomId, person.id);
      if (action === 'accept_speak') this.made.add(key);
      else if (!FORWARDED.includes(action) || !this.made.has(key)) return;
      this.post({ type: 'deliver', roomId, person: snapshot(person), action, payload });
    });
  }

  // Runs a command ("state", "setup", "offer", "close", "vanish", "hangup")
  // on the person's viewer, made on first use; the viewer's state after it
  // (lib/viewerMedia.js, Viewer.state).
  command(roomId, person, command, body) {
    this.made.add(keyOf(roomId, person.id));
    const id = this.nextCall;
    this.nextCall += 1;
    return new Promise((resolve, reject) => {
      this.calls.set(id, { resolve, reject });
      this.post({ type: 'call', id, roomId, person: snapshot(person), command, body });
    });
  }

  post(message) {
    if (!this.child) this.start();
    this.child.send(message);
  }

  start() {
    // Without the service's own node options (a profiler, the test runner's).
    const child = fork(MEDIA, [], { execArgv: [], stdio: ['ignore', 'ignore', 'inherit', 'ipc'] });
    child.on('message', (m) => this.heard(m));
    child.on('error', () => {});
    child.once('exit', () => {
      if (this.child !== child) return;
      this.child = null;
      this.made.clear();
      for (const call of this.calls.values()) call.reject(new Error('the viewers\' media process ended'));
      this.calls.clear();
    });
    this.child = child;
  }

  heard(m) {
    if (m.type === 'send') {
      const person = this.service.people.get(m.roomId, m.personId);
      if (person) this.service.realtime.sendAs(m.roomId, person, m.action, m.payload);
    } else if (m.type === 'reply') {
      const call = this.calls.get(m.id);
      if (!call) return;
      this.calls.delete(m.id);
      if (m.error === undefined) call.resolve(m.state);
      else call.reject(new Error(m.error));
    }
  }

  // Closes every viewer's media and ends their process.
  async closeAll() {
    const { child } = this;
    if (!child) return;
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.send({ type: 'closeAll' });
    const timer = setTimeout(() => child.kill('SIGKILL'), CLOSE_WAIT_MS);
    await exited;
    clearTimeout(timer);
  }
}

module.exports = { Viewers };
