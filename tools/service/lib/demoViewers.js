'use strict';
// Simulated viewers of a demo room, so that the classroom is alive when
// someone looks at it: once a presenter's client is in the room, a few
// viewers join one after another, then now and then one of them chats or
// asks a question, and each of them answers the presenter's answer cards
// ("start_vote"), roll calls ("start_rollcall") and requests to speak
// ("accept_speak" is handled by the virtual viewers of lib/viewers.js).
// Everything they send goes through the room as a person's action does
// (realtime.sendAs), so the program sees what a real viewer's client sends.

const { roomContext } = require('./realtime');

const VIEWERS = [
  { id: 'demo-viewer-1', name: '小雨' },
  { id: 'demo-viewer-2', name: 'Lena Fischer' },
  { id: 'demo-viewer-3', name: '王小明' },
  { id: 'demo-viewer-4', name: 'Tomás Rivera' },
  { id: 'demo-viewer-5', name: '李思思' },
];

const CHAT = [
  '老师好！',
  'Good morning, everyone',
  '声音很清楚 👍',
  'Can you zoom in a little?',
  '这一页讲得很好，谢谢老师',
  'I can see the slides now',
  '[em1_1]',
];

const QUESTIONS = [
  '请问这道题为什么选 B？',
  'Will the recording be available after class?',
  '作业什么时候交？',
  'Could you explain the second step again?',
];

function payloadObject(payload) {
  if (payload && typeof payload === 'object') return payload;
  try {
    const parsed = JSON.parse(payload);
    return parsed && typeof parsed === 'object' ? parsed : {};
  } catch {
    return {};
  }
}

class DemoViewers {
  // options: joinMs (between two joins), talkMs (between two chat lines or
  // questions), answerMs (the longest time a viewer takes to answer).
  constructor(service, roomId, options = {}) {
    this.service = service;
    this.roomId = roomId;
    this.joinMs = options.joinMs ?? 4000;
    this.talkMs = options.talkMs ?? 9000;
    this.answerMs = options.answerMs ?? 6000;
    this.timers = new Set();
    this.joined = [];
    this.turn = 0;
    this.waiting = null;
    service.people.onDelivered((roomId, person, action, payload) => {
      if (roomId === this.roomId && this.joined.includes(person.id)) this.delivered(person, action, payload);
    });
  }

  // Waits for a presenter's client, then lets the viewers in.
  start() {
    this.waiting = setInterval(() => {
      if (this.service.realtime.clients(this.roomId) === 0) return;
      clearInterval(this.waiting);
      this.waiting = null;
      this.later(0, () => this.joinNext());
    }, 500);
  }

  stop() {
    if (this.waiting) clearInterval(this.waiting);
    for (const timer of this.timers) clearTimeout(timer);
    this.timers.clear();
  }

  later(ms, fn) {
    const timer = setTimeout(() => {
      this.timers.delete(timer);
      fn();
    }, ms);
    this.timers.add(timer);
  }

  // Within up to ms, at random.
  soon(ms, fn) {
    this.later(Math.floor(Math.random() * ms), fn);
  }

  send(id, action, payload) {
    const person = this.service.people.get(this.roomId, id);
    if (person && person.inRoom) this.service.realtime.sendAs(this.roomId, person, action, payload);
  }

  joinNext() {
    const next = VIEWERS[this.joined.length];
    if (!next) {
      this.later(this.talkMs, () => this.talk());
      return;
    }
    const people = this.service.people;
    if (people.get(this.roomId, next.id)) people.change(this.roomId, next.id, { inRoom: true });
    else people.add(this.roomId, { ...next, role: 'student', inRoom: true });
    this.joined.push(next.id);
    this.service.realtime.emit(this.roomId, 'room_context', this.context());
    this.later(this.joinMs, () => this.joinNext());
  }

  context() {
    return roomContext(this.roomId, this.service.state.room(this.roomId), this.service.people);
  }

  // One chat line or, every third turn, one question, from the next viewer.
  talk() {
    const id = this.joined[this.turn % this.joined.length];
    if (this.turn % 3 === 2) this.send(id, 'question', QUESTIONS[Math.floor(this.turn / 3) % QUESTIONS.length]);
    else this.send(id, 'chat_message', CHAT[this.turn % CHAT.length]);
    this.turn += 1;
    this.later(this.talkMs, () => this.talk());
  }

  delivered(person, action, payload) {
    const value = payloadObject(payload);
    if (action === 'start_vote') {
      const count = Number.isInteger(value.voteCount) && value.voteCount > 0 ? value.voteCount : 2;
      const option = Math.floor(Math.random() * count);
      this.soon(this.answerMs, () => this.send(person.id, 'reply_vote', {
        voteId: value.voteId,
        publisherId: value.publisherId,
        voteOption: value.voteType === 1 ? [option] : option,
        userName: person.name,
      }));
    } else if (action === 'start_rollcall') {
      this.soon(this.answerMs, () => this.send(person.id, 'answer_rollcall', {
        rollcallId: value.rollcallId,
        publisherId: value.publisherId,
        userId: person.id,
        userName: person.name,
      }));
    }
  }
}

module.exports = { DemoViewers, VIEWERS };
