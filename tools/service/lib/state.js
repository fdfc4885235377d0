'use strict';
// Rooms, sign-in sessions, what each room's clients sent and the room's
// questions and answers so far (the question history of the view server).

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
    this.nextAnnouncement = null; // scripted refusal for the next announcement request
    this.qa = new Map(); // roomId -> { question: [...], answer: [...] } in the history's keys
    this.rollcallLists = []; // scripted answers to the next roll calls (routes/rollcall.js)
    this.lotteryListWithheld = new Set(); // rooms that leave "lottery_list" unanswered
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

  // Drops every session of the room; how many there were.
  forgetSessions(roomId) {
    let n = 0;
    for (const [id, session] of this.sessions) {
      if (session.roomId === roomId) {
        this.sessions.delete(id);
        n += 1;
      }
    }
    return n;
  }

  record(roomId, entry) {
    if (!this.sent.has(roomId)) this.sent.set(roomId, []);
    this.sent.get(roomId).push(entry);
  }

  // Keeps a feature endpoint's request: its raw query and body and the
  // fields decoded from them.
  recordRequest(ctx, fields) {
    const raw = ctx.req.url;
    const mark = raw.indexOf('?');
    this.requests.push({
      method: ctx.req.method,
      path: ctx.url.pathname,
      query: mark < 0 ? '' : raw.slice(mark + 1),
      body: ctx.body.toString('utf8'),
      fields,
    });
  }

  sentBy(roomId) {
    return this.sent.get(roomId) || [];
  }

  // A question asked in the room gets an id of the room's making; the
  // history entry as the view server lists it.
  addQuestion(roomId, userId, userName, content) {
    const entry = {
      encryptId: crypto.randomBytes(8).toString('hex'),
      questionUserId: userId,
      questionUserName: userName,
      content,
    };
    this.qaOf(roomId).question.push(entry);
    return entry;
  }

  addAnswer(roomId, questionId, userId, userName, content, isPrivate) {
    this.qaOf(roomId).answer.push({
      isPrivate: isPrivate ? 1 : 0,
      encryptId: questionId,
      answerUserId: userId,
      answerUserName: userName,
      content,
    });
  }

  qaOf(roomId) {
    if (!this.qa.has(roomId)) this.qa.set(roomId, { question: [], answer: [] });
    return this.qa.get(roomId);
  }

  reset(roomId) {
    this.sent.delete(roomId);
    this.qa.delete(roomId);
    this.lotteryListWithheld.delete(roomId);
  }
}

module.exports = { State };
