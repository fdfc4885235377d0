'use strict';
// The ingest nodes: TCP listeners that accept a stream and discard it.

const net = require('node:net');

class IngestNode {
  constructor(name) {
    this.name = name;
    this.sockets = new Set();
    this.connections = 0;
    this.bytes = 0;
    this.server = net.createServer((socket) => {
      this.connections += 1;
      this.sockets.add(socket);
      socket.on('data', (d) => { this.bytes += d.length; });
      socket.on('error', () => {});
      socket.on('close', () => this.sockets.delete(socket));
    });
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
    return { name: this.name, port: this.port, open: this.sockets.size, connections: this.connections, bytes: this.bytes };
  }

  close() {
    this.dropAll();
    return new Promise((resolve) => this.server.close(() => resolve()));
  }
}

module.exports = { IngestNode };
