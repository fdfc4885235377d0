'use strict';
// Test control of the simulated people (people.js), under
// /_test/rooms/<roomId>/people:
//   GET  .../people                  [{id, name, role, inRoom}] in the order added
//   POST .../people                  {id, name?, role?, inRoom?} adds one (name
//                                    defaults to the id, role to "student", inRoom
//                                    to true); answers {ok, person}
//   POST .../people/reset            back to the fixture's people; {ok, people}
//   POST .../people/<id>/set         {name?, role?, inRoom?}; {ok, person}
//   POST .../people/<id>/remove      {ok}
//   POST .../people/<id>/send        {action, payload?}: the person sends the
//                                    action to the room; {ok, handled}
//   GET  .../people/<id>/received    [{action, payload}] the room delivered to
//                                    the person while in the room, in order
//   POST .../people/lists            {whiteList?: [ids], blackList?: [ids]} replaces
//                                    the room's lists given; {ok, whiteList, blackList}
// Refusals answer {ok: false, error}: 400 a bad request, 404 an unknown room
// or person, 409 an id already taken or a send by someone not in the room.

const { sendJson } = require('../lib/http');
const { PeopleError } = require('../people');

module.exports = function register(service) {
  const r = service.router;
  const people = service.people;
  const base = '^/_test/rooms/([^/]+)/people';
  const roomOnly = (tail) => new RegExp(`${base}${tail}$`);
  const personPath = (tail) => new RegExp(`${base}/([^/]+)/${tail}$`);

  // Runs one request; refusals become their status and {ok: false, error}.
  const answer = (fn) => (ctx) => {
    try {
      const ids = ctx.match.slice(1).map(decodeId);
      const body = ctx.req.method === 'POST' ? parseBody(ctx) : undefined;
      const value = fn(ids, body);
      sendJson(ctx.res, 200, value);
    } catch (err) {
      if (!(err instanceof PeopleError)) throw err;
      sendJson(ctx.res, err.status, { ok: false, error: err.message });
    }
  };

  r.get(roomOnly(''), answer(([roomId]) => people.list(roomId)));
  r.post(roomOnly(''), answer(([roomId], body) => ({ ok: true, person: people.add(roomId, body) })));
  r.post(roomOnly('/lists'), answer(([roomId], body) => ({ ok: true, ...people.setLists(roomId, body) })));
  r.post(roomOnly('/reset'), answer(([roomId]) => {
    people.reset(roomId);
    return { ok: true, people: people.list(roomId) };
  }));
  r.post(personPath('set'), answer(([roomId, id], body) => ({ ok: true, person: people.change(roomId, id, body) })));
  r.post(personPath('remove'), answer(([roomId, id]) => {
    people.remove(roomId, id);
    return { ok: true };
  }));
  r.post(personPath('send'), answer(([roomId, id], body) => {
    const person = people.personOf(roomId, id);
    if (!body || typeof body.action !== 'string' || body.action === '') {
      throw new PeopleError(400, 'action must be a non-empty string');
    }
    if (!person.inRoom) throw new PeopleError(409, `person ${id} is not in room ${roomId}`);
    return { ok: true, handled: service.realtime.sendAs(roomId, person, body.action, body.payload) };
  }));
  r.get(personPath('received'), answer(([roomId, id]) => people.received(roomId, id)));
};

function decodeId(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    throw new PeopleError(400, 'bad percent-encoding in the path');
  }
}

function parseBody(ctx) {
  const text = ctx.body.toString('utf8');
  if (!text) return {};
  try {
    return JSON.parse(text);
  } catch {
    throw new PeopleError(400, 'the body is no JSON');
  }
}
