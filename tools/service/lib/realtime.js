'use strict';
// socket.io rooms: each classroom is the namespace "/<roomId>". A client
// hands its sign-in session id in the handshake (auth.sessionId or the
// query "sessionid"); an unknown one is refused, an accepted one receives
// "authorized". Every event a client sends is recorded for the tests, and
// the actions the classroom answers are relayed as the service would.
// Payloads travel as the client sent them: the program sends JSON text and
// chat text as strings, and both are relayed without being re-encoded.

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
// (ctx, payload) where ctx = { nsp, socket, room, user, state } and payload
// is exactly what the client sent.
const actions = {
  login(ctx, payload) {
    const message = parseObject(payload);
    const value = message && typeof message === 'object' ? message.value : null;
    ctx.socket.data.login = value && typeof value === 'object' ? value : null;
  },
  room_context(ctx) {
    const r = ctx.room;
    ctx.socket.emit('room_context', {
      userCount: r.userCount,
      roomSettings: r.roomSettings,
    });
  },
  chat_message(ctx, payload) {
    ctx.nsp.emit('chat_message', {
      userid: ctx.user.userId,
      username: ctx.user.userName,
      msg: typeof payload === 'string' ? payload : JSON.stringify(payload),
      time: nowText(),
      userrole: String(ctx.user.role),
    });
  },
  change_layout(ctx, payload) {
    ctx.socket.broadcast.emit('change_layout', payload);
  },
};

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

  rooms.on('connection', (socket) => {
    const roomId = socket.nsp.name.slice(1);
    socket.emit('authorized', {});
    socket.onAny((action, ...args) => {
      const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
      const raw = args.length ? args[0] : undefined;
      service.state.record(roomId, { action, payload: raw === undefined ? null : raw, userId: socket.data.user.userId });
      const handler = actions[action];
      if (handler) {
        handler({ nsp: socket.nsp, socket, room: service.state.room(roomId), user: socket.data.user, state: service.state },
          raw);
      }
      if (ack) ack({ ok: true });
    });
  });

  return {
    io,
    emit(roomId, action, payload) {
      const nsp = io._nsps.get(`/${roomId}`);
      if (!nsp) return 0;
      if (payload === undefined) nsp.emit(action);
      else nsp.emit(action, payload);
      return nsp.sockets.size;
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

module.exports = { attach, actions };
