'use strict';
// socket.io rooms: each classroom is the namespace "/<roomId>". A client
// hands its sign-in session id in the handshake (auth.sessionId or the
// query "sessionid"); an unknown one is refused, an accepted one receives
// "authorized". Every event a client sends is recorded for the tests, and
// the actions the classroom answers are relayed as the service would.
// Payloads travel as the client sent them: the program sends JSON text and
// chat text as strings, and both are relayed without being re-encoded.
//
// A room is its connected clients and its simulated people (people.js):
// everything the room delivers reaches both, and a person can send an
// action to the room as a client does (routes/people.js).

const { Server } = require('socket.io');

function parseObject(payload) {
  if (typeof payload !== 'string') return payload;
  try { return JSON.parse(payload); } catch { return null; }
}

function nowText() {
  const d = new Date();
  const p = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())} ${p(d.getHours())}:${p(d.getMinutes())}:${p(d.getSeconds())}`;
}

// What the classroom does with an action, by name. Each handler receives
// (ctx, payload), payload exactly as sent, and ctx with:
//   roomId, room (the fixture's room), user { userId, userName, role } of
//   the sender, state, people, socket (null when a person sent) and person
//   (null when a client sent), and the ways to deliver:
//   toRoom(action, payload)          every client and every person in the room
//   toOthers(action, payload)        the same without the sender
//   reply(action, payload)           the sender alone
//   toUser(userId, action, payload)  the clients signed in as that user and
//                                    the person of that id
// Handlers deliver only through these, so that people get what clients get.
// A person's action without a handler goes to the others as it came.
const actions = {
  login(ctx, payload) {
    if (!ctx.socket) return;
    const message = parseObject(payload);
    const value = message && typeof message === 'object' ? message.value : null;
    ctx.socket.data.login = value && typeof value === 'object' ? value : null;
  },
  room_context(ctx) {
    ctx.reply('room_context', roomContext(ctx.roomId, ctx.room, ctx.people));
  },
  chat_message(ctx, payload) {
    ctx.toRoom('chat_message', {
      userid: ctx.user.userId,
      username: ctx.user.userName,
      msg: typeof payload === 'string' ? payload : JSON.stringify(payload),
      time: nowText(),
      userrole: String(ctx.user.role),
    });
  },
  change_layout(ctx, payload) {
    ctx.toOthers('change_layout', payload);
  },
};

// The room's context: its id, the people in it and its settings.
function roomContext(roomId, room, people) {
  const { userCount, onlineUsers } = people.context(roomId);
  return { roomId, userCount, onlineUsers, roomSettings: room.roomSettings };
}

function attach(service, httpServer) {
  const io = new Server(httpServer, { cors: { origin: '*' }, transports: ['websocket', 'polling'] });
  const rooms = io.of(/^\/[^/]+$/);

  rooms.use((socket, next) => {
    const roomId = socket.nsp.name.slice(1);
    const auth = socket.handshake.auth || {};
    const sessionId = auth.sessionId || socket.handshake.query.sessionid || '';
    const session = service.state.session(String(sessionId));
    if (!service.state.room(roomId) || !session || session.roomId !== roomId) {
      next(new Error('unauthorized'));
      return;
    }
    socket.data.user = session;
    next();
  });

  const socketsOf = (roomId) => {
    const nsp = io._nsps.get(`/${roomId}`);
    return nsp ? [...nsp.sockets.values()] : [];
  };
  const emitTo = (socket, action, payload) => {
    if (payload === undefined) socket.emit(action);
    else socket.emit(action, payload);
  };

  // Delivers to the room's clients and people that pass the test; the
  // number of clients reached.
  function deliver(roomId, action, payload, include) {
    let clients = 0;
    for (const socket of socketsOf(roomId)) {
      if (!include({ socket })) continue;
      emitTo(socket, action, payload);
      clients += 1;
    }
    for (const person of service.people.present(roomId)) {
      if (include({ person })) service.people.deliver(roomId, person.id, action, payload);
    }
    return clients;
  }

  // One action sent to the room by a client (socket) or a person.
  function handle(roomId, sender, action, payload) {
    const isSender = (to) => (sender.socket ? to.socket === sender.socket : to.person && to.person.id === sender.person.id);
    const ctx = {
      roomId,
      room: service.state.room(roomId),
      user: sender.user,
      state: service.state,
      people: service.people,
      socket: sender.socket || null,
      person: sender.person || null,
      toRoom: (a, p) => deliver(roomId, a, p, () => true),
      toOthers: (a, p) => deliver(roomId, a, p, (to) => !isSender(to)),
      reply: (a, p) => deliver(roomId, a, p, isSender),
      toUser: (userId, a, p) => deliver(roomId, a, p,
        (to) => (to.socket ? to.socket.data.user.userId === userId : to.person.id === userId)),
    };
    const handler = actions[action];
    if (handler) handler(ctx, payload);
    else if (sender.person) ctx.toOthers(action, payload);
    return Boolean(handler);
  }

  rooms.on('connection', (socket) => {
    const roomId = socket.nsp.name.slice(1);
    socket.emit('authorized', {});
    socket.onAny((action, ...args) => {
      const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
      const raw = args.length ? args[0] : undefined;
      service.state.record(roomId, { action, payload: raw === undefined ? null : raw, userId: socket.data.user.userId });
      handle(roomId, { socket, user: socket.data.user }, action, raw);
      if (ack) ack({ ok: true });
    });
  });

  return {
    io,
    // The room delivers an event to everyone in it; the clients reached.
    emit(roomId, action, payload) {
      return deliver(roomId, action, payload, () => true);
    },
    // A person in the room sends an action as a client would; true when the
    // classroom has a handler for it.
    sendAs(roomId, person, action, payload) {
      const user = { userId: person.id, userName: person.name, role: person.role };
      return handle(roomId, { person, user }, action, payload);
    },
    clients(roomId) {
      const nsp = io._nsps.get(`/${roomId}`);
      return nsp ? nsp.sockets.size : 0;
    },
    kick(roomId) {
      const nsp = io._nsps.get(`/${roomId}`);
      if (!nsp) return 0;
      const n = nsp.sockets.size;
      nsp.disconnectSockets(true);
      return n;
    },
  };
}

module.exports = { attach, actions, roomContext };
