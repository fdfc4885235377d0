'use strict';
// A web browser as a viewer of the local service's classroom, driven
// headless for the tests and benchmarks:
//   node browserViewer.js chromium|firefox <viewer page address>
// Starts Debian's browser (/usr/bin/chromium, /usr/bin/firefox-esr, or
// VELA_CHROMIUM / VELA_FIREFOX) with its fake camera and microphone, opens
// the page (public/viewer.html) and, once the page is in the room, prints
//   {"ready": true, "version"}
// Then each line read is a call of the page's window.viewer,
// {"id", "call", "args"}, a click on one of the page's elements as a
// person's mouse makes it, {"id", "click": "<CSS selector>"}, or a picture
// of the page, {"id", "screenshot": "<PNG file>"}; each is answered by one
// line {"id", "result"} or {"id", "error"} (an error when the page gives no
// answer to a call or click in 10 s). The call "connectionEvents" is the driver's own: what each
// of the page's connections went through, [{"pc", "at", "what"}] with "at" in
// the page's Date.now() ("connection failed", "ice disconnected", "dtls
// closed", "video track ended", ...). The end of the input closes the
// browser.

const readline = require('node:readline');
const puppeteer = require('puppeteer-core');

const browsers = {
  chromium: {
    browser: 'chrome',
    executablePath: process.env.VELA_CHROMIUM || '/usr/bin/chromium',
    args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream', '--no-sandbox',
      '--autoplay-policy=no-user-gesture-required', '--disable-gpu'],
  },
  firefox: {
    browser: 'firefox',
    executablePath: process.env.VELA_FIREFOX || '/usr/bin/firefox-esr',
    extraPrefsFirefox: {
      'media.navigator.streams.fake': true,
      'media.navigator.permission.disabled': true,
      'media.autoplay.default': 0,
    },
  },
};

const write = (value) => process.stdout.write(`${JSON.stringify(value)}\n`);
// Longest a call of the page may take.
const kCallMs = 10000;

// Runs in the page before its own scripts: every RTCPeerConnection it makes
// is watched from outside the page's code, so what the browser itself saw of
// a connection's end shows even when the page closes it on a room message.
function watchConnections() {
  const events = [];
  let made = 0;
  const Native = window.RTCPeerConnection;
  window.RTCPeerConnection = class extends Native {
    constructor(...args) {
      super(...args);
      const pc = ++made;
      const seen = (what) => events.push({ pc, at: Date.now(), what });
      const transports = new Set();
      // A transport exists once a description is set.
      const watchTransports = () => {
        for (const t of [...this.getSenders(), ...this.getReceivers()].map((x) => x.transport)) {
          if (!t || transports.has(t)) continue;
          transports.add(t);
          t.addEventListener('statechange', () => seen(`dtls ${t.state}`));
        }
      };
      this.addEventListener('connectionstatechange', () => seen(`connection ${this.connectionState}`));
      this.addEventListener('iceconnectionstatechange', () => seen(`ice ${this.iceConnectionState}`));
      this.addEventListener('signalingstatechange', watchTransports);
      this.addEventListener('track', (e) => {
        const { track } = e;
        for (const kind of ['ended', 'mute', 'unmute']) track.addEventListener(kind, () => seen(`${track.kind} track ${kind}`));
      });
    }
  };
  window.connectionEvents = () => events;
}

async function main() {
  const [which, address] = process.argv.slice(2);
  const kind = browsers[which];
  if (!kind || !address) throw new Error('usage: browserViewer.js chromium|firefox <page address>');
  const browser = await puppeteer.launch({ headless: true, ...kind });
  const close = async () => {
    await browser.close().catch(() => {});
    process.exit(0);
  };
  try {
    const page = await browser.newPage();
    page.on('console', (m) => process.stderr.write(`page: ${m.text()}\n`));
    page.on('pageerror', (e) => process.stderr.write(`page error: ${e.message}\n`));
    await page.evaluateOnNewDocument(watchConnections);
    await page.goto(address);
    await page.evaluate(() => window.viewer.ready);
    write({ ready: true, version: await browser.version() });
    const lines = readline.createInterface({ input: process.stdin });
    lines.on('line', async (line) => {
      let request;
      try { request = JSON.parse(line); } catch { return; }
      let timer = null;
      try {
        let evaluated;
        if (typeof request.click === 'string') {
          evaluated = page.click(request.click).then(() => true);
        } else if (typeof request.screenshot === 'string') {
          evaluated = page.screenshot({ path: request.screenshot, fullPage: true }).then(() => true);
        } else if (request.call === 'connectionEvents') {
          evaluated = page.evaluate(() => window.connectionEvents());
        } else {
          evaluated = page.evaluate((call, args) => window.viewer[call](...args), String(request.call),
            Array.isArray(request.args) ? request.args : []);
        }
        // Firefox never settles a getStats() whose connection the page closes
        // meanwhile: such a call is answered with an error, and the caller
        // asks again rather than waiting out its own limit. A picture of the
        // page takes what it takes on a loaded machine.
        const result = typeof request.screenshot === 'string' ? await evaluated
          : await Promise.race([evaluated, new Promise((resolve, reject) => {
            timer = setTimeout(() => reject(new Error(`no answer from the page in ${kCallMs} ms`)), kCallMs);
          })]);
        write({ id: request.id, result: result === undefined ? null : result });
      } catch (err) {
        write({ id: request.id, error: String(err && err.message || err) });
      } finally {
        clearTimeout(timer);
      }
    });
    lines.on('close', close);
  } catch (err) {
    await browser.close().catch(() => {});
    throw err;
  }
}

main().catch((err) => {
  process.stderr.write(`browser viewer failed: ${err.message}\n`);
  process.exit(1);
});
