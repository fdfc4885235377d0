'use strict';
// The ingest nodes: loopback listeners that pass each stream on to the RTMP
// server when one runs (and discard it otherwise). Being in the middle, a
// node can drop its publishers, or close for good, for the fault tests.

const net = require('node:net');

// The first byte of an RTMP handshake.
const RTMP_VERSION = 3;
const STOPPED_CHECK_MS = 100;

class IngestNode {
  constructor(name, rtmp = null) {
    this.name = name;
    this.rtmp = rtmp;
    this.sockets = new Set();
    this.held = new Set(); // connections whose bytes wait for a stopped server
    this.heldWatch = null;
    this.connections = 0;
    this.bytes = 0;
    this.server = net.createServer((socket) => {
      this.connections += 1;
      this.sockets.add(socket);
      socket.on('data', (d) => { this.bytes += d.length; });
      socket.on('error', () => {});
      socket.on('close', () => this.sockets.delete(socket));
      if (this.rtmp && this.rtmp.port) this.pass(socket);
    });
  }

  // A client that does not speak RTMP (the node test's burst, the engine's
  // stand-in) is closed by the server; the node then keeps taking its bytes.
  // An RTMP publisher's connection ends with the server's (a server that
  // dies or cannot be reached), as it would without a node in between.
  pass(socket) {
    const upstream = net.connect(this.rtmp.port, '127.0.0.1');
    const link = { socket, upstream };
    let rtmp = null;
    let serverGone = false;
    socket.once('data', (d) => {
      rtmp = d[0] === RTMP_VERSION;
      if (rtmp && serverGone) socket.destroy();
    });
    socket.pipe(upstream);
    upstream.pipe(socket);
    // A stopped server reads nothing, and its node takes nothing more either:
    // the buffers between them would otherwise hide the stop for minutes.
    // The server is asked only while bytes come, so that a connection that
    // sends nothing costs nothing.
    socket.on('data', () => {
      if (!serverGone && !this.rtmp.readingNow()) this.hold(link);
    });
    upstream.on('error', () => {});
    upstream.on('close', () => {
      serverGone = true;
      this.release(link);
      socket.unpipe(upstream);
      // Unpiped, the socket stands paused: it would neither take bytes nor
      // see its client's end, and stay open for good.
      if (rtmp) socket.destroy();
      else socket.resume();
    });
    socket.on('close', () => {
      this.release(link);
      upstream.destroy();
    });
  }

  // Takes no more of a publisher's bytes until the server reads again.
  hold(link) {
    if (this.held.has(link)) return;
    link.socket.unpipe(link.upstream);
    link.socket.pause();
    this.held.add(link);
    if (this.heldWatch) return;
    this.heldWatch = setInterval(() => {
      if (!this.rtmp.readingNow()) return;
      for (const { socket, upstream } of this.held) socket.pipe(upstream);
      this.held.clear();
      this.stopHeldWatch();
    }, STOPPED_CHECK_MS);
  }

  release(link) {
    this.held.delete(link);
    if (!this.held.size) this.stopHeldWatch();
  }

  stopHeldWatch() {
    clearInterval(this.heldWatch);
    this.heldWatch = null;
  }

  listen(port) {
    return new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(port, '127.0.0.1', () => {
        this.port = this.server.address().port;
        resolve(this.port);
      });
    });
  }

  dropAll() {
    const n = this.sockets.size;
    for (const s of this.sockets) s.destroy();
    return n;
  }

  stats() {
    return { name: this.name, port: this.port, open: this.sockets.size, connections: this.connections,
      bytes: this.bytes, rtmp: Boolean(this.rtmp && this.rtmp.port) };
  }

  close() {
    this.dropAll();
    return new Promise((resolve) => {
      if (!this.server.listening) resolve();
      else this.server.close(() => resolve());
    });
  }
}

module.exports = { IngestNode };
