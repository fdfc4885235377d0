'use strict';
// The run script's start of the service (scripts/local-service.sh): the
// asked port when it is free, a free one when it is taken, and every service
// address the program reads pointed at it.
const test = require('node:test');
const assert = require('node:assert');
const net = require('node:net');
const path = require('node:path');
const { spawn } = require('node:child_process');

const root = path.join(__dirname, '..', '..', '..');

function listen() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

function listenOn(port) {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.once('error', () => resolve(null));
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// A port that is free with the two after it, which the service's ingest
// nodes take.
async function freePortRun() {
  for (;;) {
    const first = await listen();
    const port = first.address().port;
    const next = [await listenOn(port + 1), await listenOn(port + 2)];
    await Promise.all([first, ...next].filter(Boolean).map((s) => new Promise((r) => s.close(r))));
    if (next.every(Boolean)) return port;
  }
}

// Runs a bash script from the repository's root: {code, stdout}. It runs in
// a process group of its own, ended whole at the wait limit, so that a
// service it started never outlives it. The limit is 90 s: on a busy
// machine one start of the service takes seconds, and the port-taken rows
// start it twice.
function bash(script) {
  return new Promise((resolve) => {
    const child = spawn('bash', ['-c', script], { cwd: root, detached: true, stdio: ['ignore', 'pipe', 'inherit'] });
    let stdout = '';
    child.stdout.on('data', (d) => { stdout += d; });
    const timer = setTimeout(() => process.kill(-child.pid, 'SIGKILL'), 90000);
    child.once('close', (code) => {
      clearTimeout(timer);
      resolve({ code, stdout });
    });
  });
}

function runScript(port) {
  const script = `
    . scripts/local-service.sh
    log=$(mktemp)
    vela_start_service ${port} "$log" || { cat "$log"; exit 3; }
    echo "ADDRESS $service_address"
    listening=\${service_address##*:}
    (echo > /dev/tcp/127.0.0.1/$listening) 2>/dev/null && echo "ANSWERS"
    vela_point_program_at "$service_address"
    for variable in $vela_service_variables; do echo "VARIABLE $variable=\${!variable}"; done
    kill $service_pid
    wait $service_pid
    rm -f "$log"`;
  return bash(script);
}

// Which port is held: none, the asked one, or the one after it (the first
// ingest node's).
for (const held of ['none', 'asked', 'next']) {
  test(`port held: ${held}`, async () => {
    const port = await freePortRun();
    const holder = held === 'none' ? null : await listenOn(held === 'asked' ? port : port + 1);
    const taken = holder !== null;

    const { code, stdout } = await runScript(port);
    if (taken) holder.close();
    assert.strictEqual(code, 0, stdout);
    const address = (stdout.match(/^ADDRESS (\S+)$/m) || [])[1];
    assert.ok(address, stdout);
    const used = Number(address.split(':').pop());
    assert.match(stdout, /^ANSWERS$/m);
    if (taken) {
      assert.notStrictEqual(used, port);
      const clash = held === 'asked' ? port : port + 1;
      assert.match(stdout, new RegExp(`^port ${clash} is taken`, 'm'));
    } else {
      assert.strictEqual(used, port);
      assert.doesNotMatch(stdout, /is taken/);
    }
    const variables = [...stdout.matchAll(/^VARIABLE (\w+)=(.*)$/gm)];
    const names = variables.map((v) => v[1]).sort();
    for (const name of ['VELAENGINE_SERVICE', 'VELALIVE_API_SERVER', 'VELALIVE_DOC_HOST', 'VELALIVE_UPDATE_URL']) {
      assert.ok(names.includes(name), `${name} in ${names}`);
    }
    for (const v of variables) assert.strictEqual(v[2], address, v[1]);
  });
}

// The lines the run script prints for the room it opens: the room of the
// launch URL, and a viewer's request to co-host that reaches the service at
// the address in use.
for (const [url, room] of [
  ['velalive://teacher01/demo-room/Demo%2520Teacher/demo', 'demo-room'],
  ['velalive://teacher05/board-room/Board%2520Teacher/board', 'board-room'],
]) {
  test(`viewer request for ${room}`, async () => {
    const script = `
      . scripts/local-service.sh
      log=$(mktemp)
      vela_start_service 0 "$log" || { cat "$log"; exit 3; }
      room=$(vela_launch_room '${url}')
      echo "ROOM $room"
      request=$(vela_viewer_request "$service_address" "$room")
      echo "REQUEST $request"
      echo "ANSWER $(eval "$request -s")"
      kill $service_pid
      wait $service_pid
      rm -f "$log"`;
    const { code, stdout } = await bash(script);
    assert.strictEqual(code, 0, stdout);
    assert.match(stdout, new RegExp(`^ROOM ${room}$`, 'm'));
    assert.match(stdout, new RegExp(`^REQUEST curl .*/_test/rooms/${room}/people/[^/]+/send'$`, 'm'));
    const answer = JSON.parse((stdout.match(/^ANSWER (.*)$/m) || [])[1]);
    assert.strictEqual(answer.ok, true, stdout);
  });
}

// The run script's end (its exit trap): the service it started is stopped,
// and the script's status stays its own, also when the service ended or was
// replaced meanwhile.
for (const [service, status] of [['running', 0], ['gone', 0], ['gone', 5]]) {
  test(`run script ends with its status ${status}, the service ${service}`, async () => {
    const script = `
      set -euo pipefail
      . scripts/local-service.sh
      log=$(mktemp)
      service_pid=""
      eval "$(grep '^trap ' scripts/run.sh)"
      vela_start_service 0 "$log"
      echo "PID $service_pid"
      ${service === 'gone' ? 'kill -9 "$service_pid"; sleep 0.5' : ''}
      exit ${status}`;
    const { code, stdout } = await bash(script);
    assert.strictEqual(code, status, stdout);
    const pid = Number((stdout.match(/^PID (\d+)$/m) || [])[1]);
    assert.ok(pid > 0, stdout);
    assert.throws(() => process.kill(pid, 0), /ESRCH/, 'the service runs on');
  });
}
