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

// One field of a payload that is an object or its JSON text, or undefined.
function payloadField(payload, key) {
  const message = parseObject(payload);
  return message && typeof message === 'object' ? message[key] : undefined;
}

// The time of day of a chat line, as the classroom stamps it.
function nowText() {
  const d = new Date();
  const p = (n) => String(n).padStart(2, '0');
  return `${p(d.getHours())}:${p(d.getMinutes())}:${p(d.getSeconds())}`;
}

// A chat sender's role: a person's own, or for a signed-in client
// "publisher" when it is the room's presenter (sign-in role 1).
function roleName(user) {
  if (typeof user.role === 'string') return user.role;
  return user.role === 1 ? 'publisher' : 'student';
}

// A presenter changes one of the room's settings ("allow_chat",
// "allow_question"); the whole room is told.
function setRoomSetting(ctx, key, value) {
  if (!isPresenter(ctx.user)) return;
  ctx.room.roomSettings = { ...ctx.room.roomSettings, [key]: value };
  ctx.toRoom('room_context', ctx.context());
}

// Viewers chat and ask only while the room's setting allows it (the string
// "true", as the clients read it); presenters always may.
function allowedBySettings(ctx, key) {
  return isPresenter(ctx.user) || (ctx.room.roomSettings || {})[key] === 'true';
}

// The "value" object of an envelope {"action", "value"}, or null.
function envelopeValue(payload) {
  const value = payloadField(payload, 'value');
  return value && typeof value === 'object' && !Array.isArray(value) ? value : null;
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
// and disconnectUser(userId), which ends the connections of that user, and
// context(), the room's context as the room would send it now.
// Handlers deliver only through these, so that people get what clients get.
// A person's action without a handler goes to the others as it came.
const actions = {
  // Co-hosting's media chat: the sender joins it and hears who is in it,
  // itself included.
  speak_enter(ctx) {
    if (ctx.person) ctx.people.change(ctx.roomId, ctx.person.id, { speaker: true });
    const peers = ctx.people.speakers(ctx.roomId);
    if (!peers.some((p) => p.id === ctx.user.userId)) {
      peers.push({ id: ctx.user.userId, name: ctx.user.userName, role: roleName(ctx.user) });
    }
    ctx.reply('speak_peer_list', peers);
  },
  // Media-chat signalling goes to the peer named by "toid", as it came. A
  // viewer's client speaks only for itself.
  speak_message(ctx, payload) {
    if (!speaksForItself(ctx, payload, 'fromid')) return;
    const to = payloadField(payload, 'toid');
    if (typeof to === 'string' && to !== '') ctx.toUser(to, 'speak_message', payload);
  },
  // Co-hosting opened or closed by a presenter: the others hear it, and the
  // next "room_context" carries it.
  enable_speak_interaction(ctx) {
    if (!isPresenter(ctx.user)) return;
    ctx.room.roomSettings = { ...ctx.room.roomSettings, allow_speak_interaction: 'true' };
    ctx.toOthers('enable_speak_interaction');
  },
  disable_speak_interaction(ctx) {
    if (!isPresenter(ctx.user)) return;
    ctx.room.roomSettings = { ...ctx.room.roomSettings, allow_speak_interaction: 'false' };
    ctx.toOthers('disable_speak_interaction');
  },
  // A presenter lets the viewer named by "viewerId" speak: that viewer hears
  // it, with the presenter as "publisherId" where the client left it empty.
  accept_speak(ctx, payload) {
    const message = parseObject(payload);
    const to = message && typeof message === 'object' ? message.viewerId : undefined;
    if (!isPresenter(ctx.user)) {
      if (ctx.person) ctx.toOthers('accept_speak', payload);
      return;
    }
    if (typeof to !== 'string' || to === '') return;
    const value = { ...message, publisherId: message.publisherId || ctx.user.userId };
    ctx.toUser(to, 'accept_speak', typeof payload === 'string' ? JSON.stringify(value) : value);
  },
  // A presenter ends the talk of the viewer named by "viewerId": that viewer
  // hears it. A viewer who hangs up tells the others.
  hangup_interaction(ctx, payload) {
    if (!isPresenter(ctx.user)) {
      if (speaksForItself(ctx, payload, 'viewerId')) ctx.toOthers('hangup_interaction', payload);
      return;
    }
    const to = payloadField(payload, 'viewerId');
    if (typeof to === 'string' && to !== '') ctx.toUser(to, 'hangup_interaction', payload);
  },
  // A client that signs in to the room is told the room's context at once,
  // as it would be on any change.
  login(ctx, payload) {
    if (!ctx.socket) return;
    const value = payloadField(payload, 'value');
    ctx.socket.data.login = value && typeof value === 'object' ? value : null;
    ctx.reply('room_context', ctx.context());
  },
  room_context(ctx) {
    ctx.reply('room_context', ctx.context());
  },
  // To the whole room; a viewer's only while the room's chat is not silenced.
  chat_message(ctx, payload) {
    if (!allowedBySettings(ctx, 'allow_chat')) return;
    ctx.toRoom('chat_message', {
      userid: ctx.user.userId,
      username: ctx.user.userName,
      msg: typeof payload === 'string' ? payload : JSON.stringify(payload),
      time: nowText(),
      userrole: roleName(ctx.user),
    });
  },
  // To the named user and back to the sender, the value as it came.
  private_chat(ctx, payload) {
    const to = String(payloadField(payload, 'touserid') || '');
    if (to) ctx.toUser(to, 'private_chat', payload);
    ctx.reply('private_chat_self', payload);
  },
  broadcast_msg(ctx, payload) {
    ctx.toRoom('broadcast_msg', payload);
  },
  silence_room_chat(ctx) {
    setRoomSetting(ctx, 'allow_chat', 'false');
  },
  recover_silence_room_chat(ctx) {
    setRoomSetting(ctx, 'allow_chat', 'true');
  },
  // A viewer asks a question: the text, as a string or as {"content"}; none
  // while the room's questions are silenced. The room gets {"action":
  // "question", "time", "value": {"id", "userId", "userName", "content"}}
  // and the history keeps the question.
  question(ctx, payload) {
    if (!allowedBySettings(ctx, 'allow_question')) return;
    const content = typeof payload === 'string' ? payload : payloadField(payload, 'content');
    if (typeof content !== 'string') return;
    const entry = ctx.state.addQuestion(ctx.roomId, ctx.user.userId, ctx.user.userName, content);
    ctx.toRoom('question', {
      action: 'question',
      time: Math.floor(Date.now() / 1000),
      value: { id: entry.encryptId, userId: entry.questionUserId, userName: entry.questionUserName, content },
    });
  },
  // A presenter's answer {"action": "answer", "value": {"questionId",
  // "content", "userId", "userName", "isPrivate", "questionUserId"}} goes to
  // the room as it came, a private one only to the sender and the asker;
  // the history keeps it under the signed-in sender.
  answer(ctx, payload) {
    if (!isPresenter(ctx.user)) return;
    const value = envelopeValue(payload);
    if (!value || typeof value.questionId !== 'string' || value.questionId === '') return;
    const isPrivate = Boolean(Number(value.isPrivate));
    const content = typeof value.content === 'string' ? value.content : '';
    ctx.state.addAnswer(ctx.roomId, value.questionId, ctx.user.userId, ctx.user.userName, content, isPrivate);
    if (!isPrivate) {
      ctx.toRoom('answer', payload);
      return;
    }
    ctx.reply('answer', payload);
    const asker = typeof value.questionUserId === 'string' ? value.questionUserId : '';
    if (asker && asker !== ctx.user.userId) ctx.toUser(asker, 'answer', payload);
  },
  // {"action": "publish_question", "value": {"questionId"}} to the whole room.
  publish_question(ctx, payload) {
    if (!isPresenter(ctx.user)) return;
    const value = envelopeValue(payload);
    if (!value || typeof value.questionId !== 'string') return;
    ctx.toRoom('publish_question', payload);
  },
  silence_room_question(ctx) {
    setRoomSetting(ctx, 'allow_question', 'false');
  },
  recover_silence_room_question(ctx) {
    setRoomSetting(ctx, 'allow_question', 'true');
  },
  change_layout(ctx, payload) {
    ctx.toOthers('change_layout', payload);
  },
  // The presenter's answer cards, lotteries and documents reach everyone
  // else in the room as they came (see relayToViewers below).
  // Moderation: only a presenter's is taken; each change sends the whole
  // room a fresh context.
  kick_out(ctx, payload) {
    const id = moderatedId(ctx, payload, 'viewerid');
    if (id === null) return;
    ctx.toUser(id, 'kick_out', payload);
    ctx.people.takeOut(ctx.roomId, id);
    ctx.disconnectUser(id);
    ctx.toRoom('room_context', ctx.context());
  },
  blacklist_user(ctx, payload) {
    const id = moderatedId(ctx, payload, 'userid');
    if (id === null) return;
    ctx.people.blacklist(ctx.roomId, id);
    ctx.toRoom('room_context', ctx.context());
  },
  remove_list(ctx, payload) {
    const id = moderatedId(ctx, payload, 'userid');
    if (id === null) return;
    ctx.people.unlist(ctx.roomId, id);
    ctx.toRoom('room_context', ctx.context());
  },
  // A presenter's roll call ({"rollcallId", "duration", "publisherId"}): the
  // sender gets the room's people to call, unless the tests scripted a
  // refusal, another roll call's id or no answer (routes/rollcall.js); the
  // others are asked to sign in.
  start_rollcall(ctx, payload) {
    if (!isPresenter(ctx.user)) return;
    const rollcallId = payloadField(payload, 'rollcallId');
    const next = ctx.state.rollcallLists.shift() || {};
    if (next.mode !== 'withhold') {
      ctx.reply('rollcall_list', {
        rollcallId: next.mode === 'otherId' ? `${rollcallId}-other` : rollcallId,
        allowRollcall: next.mode !== 'refuse',
        userList: presentList(ctx),
      });
    }
    ctx.toOthers('start_rollcall', payload);
  },
  // {"action": "room_base_user_count", "value": {"baseCount": n}}; kept as a
  // string of digits, as the room settings carry it.
  room_base_user_count(ctx, payload) {
    if (!isPresenter(ctx.user)) return;
    const value = envelopeValue(payload);
    const count = value ? value.baseCount : undefined;
    if (!Number.isSafeInteger(count) || count < 0) return;
    ctx.room.roomSettings = { ...ctx.room.roomSettings, room_base_user_count: String(count) };
    ctx.toRoom('room_context', ctx.context());
  },
  // {"lotteryId"}: a presenter asks who may take part in a lottery; the
  // answer, to the sender alone, carries the same id and the room's people
  // as they are in the room, whatever their role. A test can withhold it
  // (/_test/rooms/<room>/lottery-list).
  lottery_list(ctx, payload) {
    if (!isPresenter(ctx.user) || ctx.state.lotteryListWithheld.has(ctx.roomId)) return;
    const lotteryId = payloadField(payload, 'lotteryId');
    ctx.reply('lottery_list', { lotteryId: lotteryId === undefined ? '' : lotteryId, userList: presentList(ctx) });
  },
};

// A viewer asks to speak, takes the request back, or tells the room it
// publishes once accepted: the others hear it, as it came.
for (const name of ['request_speak', 'cancel_request_speak', 'flash_speak_published']) {
  actions[name] = (ctx, payload) => {
    if (speaksForItself(ctx, payload, 'viewerId')) ctx.toOthers(name, payload);
  };
}

// A viewer's client may name only itself as the one who speaks (the room's
// people are the tests' own and speak as scripted).
function speaksForItself(ctx, payload, key) {
  if (!ctx.socket || isPresenter(ctx.user)) return true;
  return payloadField(payload, key) === ctx.user.userId;
}

// What a presenter starts, stops or shows in the room goes to everyone else
// in it, as it came; the same action from a viewer goes nowhere.
const relayToViewers = [
  'start_vote', 'stop_vote', 'vote_result', 'start_lottery', 'stop_lottery', 'win_lottery',
  'page_change', 'animation_change', 'draw',
];
for (const name of relayToViewers) {
  actions[name] = (ctx, payload) => {
    if (isPresenter(ctx.user)) ctx.toOthers(name, payload);
  };
}

// Presenters sign in with role 1; people are presenters by their role.
function isPresenter(user) {
  return user.role === 1 || ['publisher', 'teacher', 'host'].includes(user.role);
}

// The user id a presenter's moderation action names, or null.
function moderatedId(ctx, payload, key) {
  if (!isPresenter(ctx.user)) return null;
  const id = payloadField(payload, key);
  return typeof id === 'string' && id !== '' ? id : null;
}

// The room's people as the lists that name them carry them.
function presentList(ctx) {
  return ctx.people.present(ctx.roomId).map((p) => ({ id: p.id, name: p.name, role: p.role }));
}

// The room's context: its id, who is in it (its people, and a signed-in
// presenter who is none of them as the publisher), its lists and settings.
function roomContext(roomId, room, people, presenters = []) {
  const { onlineUsers, whiteList, blackList } = people.context(roomId);
  for (const user of presenters) {
    if (!onlineUsers.some((u) => u.id === user.userId)) {
      onlineUsers.push({ id: user.userId, name: user.userName, role: 'publisher' });
    }
  }
  return { roomId, userCount: onlineUsers.length, onlineUsers, whiteList, blackList, roomSettings: room.roomSettings };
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

  const connectedPresenters = (roomId) => socketsOf(roomId).map((socket) => socket.data.user).filter(isPresenter);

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
      disconnectUser: (userId) => {
        for (const socket of socketsOf(roomId)) {
          if (socket.data.user.userId === userId) socket.disconnect(true);
        }
      },
      context: () => roomContext(roomId, service.state.room(roomId), service.people, connectedPresenters(roomId)),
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
    // Whether a client is signed in to the room as that user.
    signedIn(roomId, userId) {
      return socketsOf(roomId).some((socket) => socket.data.user.userId === userId);
    },
    kick(roomId) {
      const nsp = io._nsps.get(`/${roomId}`);
      if (!nsp) return 0;
      const n = nsp.sockets.size;
      nsp.disconnectSockets(true);
      return n;
    },
    // "kick_out" to the user's clients, then the end of their connections;
    // the clients reached. The word leaves before the close on the same
    // connection, so every client hears it first.
    kickOut(roomId, userId, dropTransport) {
      const kicked = socketsOf(roomId).filter((socket) => socket.data.user.userId === userId);
      for (const socket of kicked) {
        socket.emit('kick_out');
        if (dropTransport) socket.conn.close();
        else socket.disconnect(true);
      }
      return kicked.length;
    },
  };
}

module.exports = { attach, actions, roomContext };
