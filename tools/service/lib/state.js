'use strict';
// Rooms, sign-in sessions and what each room's clients sent.

const crypto = require('node:crypto');
const fs = require('node:fs');

class State {
  constructor(roomsFile) {
    const fixture = JSON.parse(fs.readFileSync(roomsFile, 'utf8'));
    this.rooms = new Map();
    for (const room of fixture.rooms) this.rooms.set(room.id, structuredClone(room));
    this.sessions = new Map(); // sessionId -> { roomId, userId, userName, role }
    this.sent = new Map(); // roomId -> [{ action, payload, userId }]
    this.requests = []; // recorded HTTP requests of the feature endpoints
    this.nextLogin = null; // scripted refusal for the next sign-in
  }

  room(id) {
    return this.rooms.get(id) || null;
  }

  issueSession(roomId, userId, userName, role) {
    const sessionId = crypto.randomBytes(12).toString('hex');
    this.sessions.set(sessionId, { roomId, userId, userName, role });
    return sessionId;
  }

  session(sessionId) {
    return this.sessions.get(sessionId) || null;
  }

  record(roomId, entry) {
    if (!this.sent.has(roomId)) this.sent.set(roomId, []);
    this.sent.get(roomId).push(entry);
  }

  sentBy(roomId) {
    return this.sent.get(roomId) || [];
  }

  reset(roomId) {
    this.sent.delete(roomId);
  }
}

module.exports = { State };
