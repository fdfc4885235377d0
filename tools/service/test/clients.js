'use strict';
// Shared by the service's tests: requests to the service and signed-in
// socket.io clients of the demo room.
const asyncHooks = require('node:async_hooks');
const { io } = require('socket.io-client');

// {status, json} of one request; a string body goes as it is.
async function call(base, method, p, body) {
  const init = { method, headers: { 'Content-Type': 'application/json' } };
  if (body !== undefined) init.body = typeof body === 'string' ? body : JSON.stringify(body);
  const res = await fetch(base + p, init);
  return { status: res.status, json: await res.json() };
}

// A client of the demo room, signed in as the user (with the display name,
// when given) and authorized.
async function signedInClient(service, userid, name) {
  const fields = { roomid: 'demo-room', userid, password: 'demo' };
  if (name) fields.name = name;
  const res = await fetch(`${service.address}/api/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams(fields).toString(),
  });
  const sessionId = (await res.json()).user.sessionId;
  const s = io(`ws://127.0.0.1:${service.port}/demo-room`, {
    transports: ['websocket'], auth: { sessionId }, reconnection: false, forceNew: true,
  });
  await new Promise((resolve) => s.once('authorized', resolve));
  return s;
}

// The arguments of the next event of that name.
const once = (socket, event) => new Promise((resolve) => socket.once(event, (...args) => resolve(args)));

// The timer callbacks this process runs in ms: the periodic work of a
// service started in it.
async function timerCallbacks(ms) {
  let n = 0;
  const hook = asyncHooks.createHook({
    before() {
      const resource = asyncHooks.executionAsyncResource();
      if (resource && resource.constructor && resource.constructor.name === 'Timeout') n += 1;
    },
  });
  hook.enable();
  await new Promise((resolve) => setTimeout(resolve, ms));
  hook.disable();
  return n;
}

module.exports = { call, signedInClient, once, timerCallbacks };
