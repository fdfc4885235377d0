'use strict';
// The run script's start of the service (scripts/local-service.sh): the
// asked port when it is free, a free one when it is taken, and every service
// address the program reads pointed at it.
const test = require('node:test');
const assert = require('node:assert');
const net = require('node:net');
const path = require('node:path');
const { execFile } = require('node:child_process');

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
  return new Promise((resolve) => {
    execFile('bash', ['-c', script], { cwd: root, timeout: 30000 }, (error, stdout) => resolve({ error, stdout }));
  });
}

for (const taken of [true, false]) {
  test(`port ${taken ? 'taken' : 'free'}`, async () => {
    const holder = taken ? await listen() : null;
    const port = taken ? holder.address().port : await freePortRun();

    const { error, stdout } = await runScript(port);
    if (taken) holder.close();
    assert.ifError(error);
    const address = (stdout.match(/^ADDRESS (\S+)$/m) || [])[1];
    assert.ok(address, stdout);
    const used = Number(address.split(':').pop());
    assert.match(stdout, /^ANSWERS$/m);
    if (taken) {
      assert.notStrictEqual(used, port);
      assert.match(stdout, new RegExp(`port ${port} is taken`));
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
