'use strict';
// The simulated people of each room: presenters, assistants and viewers,
// each with an id, a name, a role ("publisher", "teacher", "host",
// "student" or "Student") and whether the person is in the room now. Seeded from the
// rooms fixture ("people" of each room); tests add, change and remove them
// through the /_test/ routes. The room's context and user count are read
// from here, and each person keeps, in order, what the room delivered to
// them while in the room.
//
// The program's own connection is not one of these people: a person whose
// id matches the signed-in user only stands for that user in the lists.
// A person with the id "exceed_max_threshold" in the room is how the room
// says it has too many users to list.
//
// Beside its people each room keeps its whitelist and blacklist: user ids,
// each with the name the room knew at the time, changed by the presenters'
// moderation actions (lib/realtime.js).

const fs = require('node:fs');

// "Student" is a viewer whose role the room spells with a capital; clients
// that match roles exactly leave such a person out of their student lists.
const ROLES = ['publisher', 'teacher', 'host', 'student', 'Student'];
// The fields a person has; anything else in a request is refused, so that a
// misspelt field does not pass silently. "speaker": the person is in the
// room's media chat (listed in "speak_peer_list"); not part of the person's
// view, read it from the person's virtual viewer (lib/viewers.js).
const FIELDS = ['id', 'name', 'role', 'inRoom', 'speaker'];

class PeopleError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

function checkFields(fields, { withId }) {
  if (!fields || typeof fields !== 'object' || Array.isArray(fields)) {
    throw new PeopleError(400, 'a person is a JSON object');
  }
  const unknown = Object.keys(fields).filter((k) => !FIELDS.includes(k) || (k === 'id' && !withId));
  if (unknown.length) throw new PeopleError(400, `unknown field(s): ${unknown.join(', ')}`);
  if (withId && (typeof fields.id !== 'string' || fields.id === '')) {
    throw new PeopleError(400, 'id must be a non-empty string');
  }
  if ('name' in fields && typeof fields.name !== 'string') throw new PeopleError(400, 'name must be a string');
  if ('role' in fields && !ROLES.includes(fields.role)) {
    throw new PeopleError(400, `role must be one of ${ROLES.join(', ')}`);
  }
  if ('inRoom' in fields && typeof fields.inRoom !== 'boolean') throw new PeopleError(400, 'inRoom must be true or false');
  if ('speaker' in fields && typeof fields.speaker !== 'boolean') throw new PeopleError(400, 'speaker must be true or false');
}

function newPerson(fields) {
  return {
    id: fields.id,
    name: fields.name === undefined ? fields.id : fields.name,
    role: fields.role === undefined ? 'student' : fields.role,
    inRoom: fields.inRoom === undefined ? true : fields.inRoom,
    speaker: fields.speaker === true,
    received: [],
  };
}

const view = (p) => ({ id: p.id, name: p.name, role: p.role, inRoom: p.inRoom });

class People {
  constructor(fixtureRooms) {
    this.seed = new Map(); // roomId -> [fields]
    this.rooms = new Map(); // roomId -> Map(personId -> person), in the order added
    this.lists = new Map(); // roomId -> { whiteList: {id: name}, blackList: {id: name} }
    this.deliveryHooks = []; // (roomId, person, action, payload) after each delivery
    for (const room of fixtureRooms) {
      const people = room.people || [];
      for (const fields of people) checkFields(fields, { withId: true });
      this.seed.set(room.id, people.map((p) => ({ ...p })));
      this.reset(room.id);
    }
  }

  static fromFile(roomsFile) {
    return new People(JSON.parse(fs.readFileSync(roomsFile, 'utf8')).rooms);
  }

  hasRoom(roomId) {
    return this.rooms.has(roomId);
  }

  roomOf(roomId) {
    const room = this.rooms.get(roomId);
    if (!room) throw new PeopleError(404, `no room ${roomId}`);
    return room;
  }

  personOf(roomId, id) {
    const person = this.roomOf(roomId).get(id);
    if (!person) throw new PeopleError(404, `no person ${id} in room ${roomId}`);
    return person;
  }

  // Back to the fixture's people, with nothing delivered.
  reset(roomId) {
    const seed = this.seed.get(roomId);
    if (!seed) throw new PeopleError(404, `no room ${roomId}`);
    this.rooms.set(roomId, new Map(seed.map((fields) => [fields.id, newPerson(fields)])));
    this.lists.set(roomId, { whiteList: {}, blackList: {} });
  }

  list(roomId) {
    return [...this.roomOf(roomId).values()].map(view);
  }

  get(roomId, id) {
    const room = this.rooms.get(roomId);
    return (room && room.get(id)) || null;
  }

  present(roomId) {
    const room = this.rooms.get(roomId);
    return room ? [...room.values()].filter((p) => p.inRoom) : [];
  }

  add(roomId, fields) {
    const room = this.roomOf(roomId);
    checkFields(fields, { withId: true });
    if (room.has(fields.id)) throw new PeopleError(409, `person ${fields.id} is already in room ${roomId}`);
    const person = newPerson(fields);
    room.set(person.id, person);
    return view(person);
  }

  change(roomId, id, fields) {
    const person = this.personOf(roomId, id);
    checkFields(fields, { withId: false });
    for (const key of ['name', 'role', 'inRoom', 'speaker']) {
      if (key in fields) person[key] = fields[key];
    }
    return view(person);
  }

  remove(roomId, id) {
    this.personOf(roomId, id);
    this.rooms.get(roomId).delete(id);
  }

  // Hands one event to a person in the room; false for anyone else.
  deliver(roomId, id, action, payload) {
    const person = this.get(roomId, id);
    if (!person || !person.inRoom) return false;
    person.received.push({ action, payload: payload === undefined ? null : structuredClone(payload) });
    for (const hook of this.deliveryHooks) hook(roomId, person, action, payload);
    return true;
  }

  // Calls fn(roomId, person, action, payload) after every delivery to a person.
  onDelivered(fn) {
    this.deliveryHooks.push(fn);
  }

  // The people in the room's media chat, as "speak_peer_list" lists them.
  speakers(roomId) {
    return this.present(roomId).filter((p) => p.speaker).map((p) => ({ id: p.id, name: p.name, role: p.role }));
  }

  received(roomId, id) {
    return this.personOf(roomId, id).received;
  }

  clearReceived(roomId) {
    for (const person of this.roomOf(roomId).values()) person.received = [];
  }

  // A kicked person leaves the room; false when nobody of that id is in it.
  takeOut(roomId, id) {
    const person = this.get(roomId, id);
    if (!person || !person.inRoom) return false;
    person.inRoom = false;
    return true;
  }

  blacklist(roomId, id) {
    const person = this.get(roomId, id);
    this.lists.get(roomId).blackList[id] = person ? person.name : '';
  }

  // Replaces the lists given ({whiteList?, blackList?}, each an array of ids).
  setLists(roomId, given) {
    const lists = this.lists.get(roomId);
    if (!lists) throw new PeopleError(404, `no room ${roomId}`);
    if (!given || typeof given !== 'object' || Array.isArray(given)) {
      throw new PeopleError(400, 'the lists are a JSON object');
    }
    const unknown = Object.keys(given).filter((k) => k !== 'whiteList' && k !== 'blackList');
    if (unknown.length) throw new PeopleError(400, `unknown field(s): ${unknown.join(', ')}`);
    for (const key of ['whiteList', 'blackList']) {
      if (!(key in given)) continue;
      const ids = given[key];
      if (!Array.isArray(ids) || ids.some((id) => typeof id !== 'string' || id === '')) {
        throw new PeopleError(400, `${key} must be an array of non-empty ids`);
      }
      lists[key] = Object.fromEntries(ids.map((id) => {
        const person = this.get(roomId, id);
        return [id, person ? person.name : ''];
      }));
    }
    return { whiteList: Object.keys(lists.whiteList), blackList: Object.keys(lists.blackList) };
  }

  // Off both lists.
  unlist(roomId, id) {
    const lists = this.lists.get(roomId);
    delete lists.whiteList[id];
    delete lists.blackList[id];
  }

  // The people part of the room's context: who is in the room, how many,
  // and the room's two lists.
  context(roomId) {
    const onlineUsers = this.present(roomId).map((p) => ({ id: p.id, name: p.name, role: p.role }));
    const lists = this.lists.get(roomId) || { whiteList: {}, blackList: {} };
    return {
      userCount: onlineUsers.length,
      onlineUsers,
      whiteList: { ...lists.whiteList },
      blackList: { ...lists.blackList },
    };
  }
}

module.exports = { People, PeopleError, ROLES, FIELDS };
