'use strict';
// Test control of the virtual viewers (lib/viewerMedia.js), under
// /_test/rooms/<roomId>/people/<id>/viewer:
//   GET  .../viewer         {id, speaker, peer, role, type, connected, closedBy,
//                           framesReceived, lastSize {width, height} | null,
//                           lastFrameNumber (the counter of the last picture
//                           received, read as the test picture carries it),
//                           audioBlocksReceived, audioPeak (the peak sample
//                           of the last half second), loudestPeak, framesSent,
//                           audioBlocksSent, times {offerSent, answerReceived,
//                           connected, firstFrame} (Date.now() of each),
//                           messages [{direction "sent"|"received", peer,
//                           event, type, data}] in order, accepted: the last
//                           "accept_speak" value that named it | null}
//   POST .../viewer/setup   {answerOffers?, answerType? ("audio"|"audiovideo"),
//                           width?, height?, waitOnAccept?}: how offers are
//                           answered, the picture's size, and whether an
//                           accepted request waits instead of publishing
//   POST .../viewer/offer   {to, type? ("audiovideo"), candidates? ("before"|
//                           "after"), width?, height?}: offers a connection to
//                           the user "to"
//   POST .../viewer/close   closes the viewer's media
//   POST .../viewer/vanish  stops sending anything, the connection left silent
//   POST .../viewer/hangup  closes the viewer's media and sends
//                           "hangup_interaction" to the room
// Each POST answers {ok, viewer}; refusals {ok: false, error} with 400 (bad
// request), 404 (unknown room or person) or 409 (the person is not in the room).

const { sendJson } = require('../lib/http');
const { PeopleError } = require('../people');

const SETUP = ['answerOffers', 'answerType', 'width', 'height', 'waitOnAccept'];
const OFFER = ['to', 'type', 'candidates', 'width', 'height'];
const TYPES = ['audio', 'audiovideo'];

function check(body, allowed) {
  if (!body || typeof body !== 'object' || Array.isArray(body)) throw new PeopleError(400, 'the body is a JSON object');
  const unknown = Object.keys(body).filter((k) => !allowed.includes(k));
  if (unknown.length) throw new PeopleError(400, `unknown field(s): ${unknown.join(', ')}`);
  for (const key of ['width', 'height']) {
    if (key in body && !(Number.isInteger(body[key]) && body[key] >= 1 && body[key] <= 4096)) {
      throw new PeopleError(400, `${key} must be a whole number from 1 to 4096`);
    }
  }
  for (const key of ['type', 'answerType']) {
    if (key in body && !TYPES.includes(body[key])) throw new PeopleError(400, `${key} must be one of ${TYPES.join(', ')}`);
  }
  for (const key of ['answerOffers', 'waitOnAccept']) {
    if (key in body && typeof body[key] !== 'boolean') throw new PeopleError(400, `${key} must be true or false`);
  }
  if ('candidates' in body && !['before', 'after'].includes(body.candidates)) {
    throw new PeopleError(400, 'candidates must be "before" or "after"');
  }
}

module.exports = function register(service) {
  const r = service.router;
  const path = (tail) => new RegExp(`^/_test/rooms/([^/]+)/people/([^/]+)/viewer${tail}$`);

  const answer = (fn) => async (ctx) => {
    try {
      const [roomId, personId] = ctx.match.slice(1).map((t) => {
        try {
          return decodeURIComponent(t);
        } catch {
          throw new PeopleError(400, 'bad percent-encoding in the path');
        }
      });
      const person = service.people.personOf(roomId, personId);
      let body;
      if (ctx.req.method === 'POST') {
        const text = ctx.body.toString('utf8');
        try {
          body = text ? JSON.parse(text) : {};
        } catch {
          throw new PeopleError(400, 'the body is no JSON');
        }
      }
      const viewer = (command, b) => service.viewers.command(roomId, person, command, b);
      sendJson(ctx.res, 200, await fn(viewer, person, body));
    } catch (err) {
      if (!(err instanceof PeopleError)) throw err;
      sendJson(ctx.res, err.status, { ok: false, error: err.message });
    }
  };

  r.get(path(''), answer((viewer) => viewer('state')));
  r.post(path('/setup'), answer(async (viewer, person, body) => {
    check(body, SETUP);
    return { ok: true, viewer: await viewer('setup', body) };
  }));
  r.post(path('/offer'), answer(async (viewer, person, body) => {
    check(body, OFFER);
    if (typeof body.to !== 'string' || body.to === '') throw new PeopleError(400, 'to must be a non-empty user id');
    if (!person.inRoom) throw new PeopleError(409, `person ${person.id} is not in the room`);
    return { ok: true, viewer: await viewer('offer', body) };
  }));
  r.post(path('/close'), answer(async (viewer) => ({ ok: true, viewer: await viewer('close') })));
  r.post(path('/vanish'), answer(async (viewer) => ({ ok: true, viewer: await viewer('vanish') })));
  r.post(path('/hangup'), answer(async (viewer, person) => {
    if (!person.inRoom) throw new PeopleError(409, `person ${person.id} is not in the room`);
    return { ok: true, viewer: await viewer('hangup') };
  }));
};
