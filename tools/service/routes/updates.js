'use strict';
// The update server's files: /packages/update.json, the per-version lists
// /packages/version/<a.b.c>.json and the files under /packages/bin/, all
// served from the updates folder given at start or through /_test/updates.

const fs = require('node:fs');
const path = require('node:path');
const { sendText } = require('../lib/http');

module.exports = function register(service) {
  service.router.get(/^\/packages\/(.+)$/, (ctx) => {
    service.state.requests.push({ method: ctx.req.method, path: ctx.url.pathname });
    const root = service.updatesDir;
    if (!root) return sendText(ctx.res, 404, 'no updates');
    let rel;
    try { rel = decodeURIComponent(ctx.match[1]); } catch { return sendText(ctx.res, 400, 'bad path'); }
    const base = path.resolve(root);
    const file = path.resolve(base, rel);
    if (file !== base && !file.startsWith(base + path.sep)) return sendText(ctx.res, 403, 'forbidden');
    let data;
    try { data = fs.readFileSync(file); } catch { return sendText(ctx.res, 404, 'not found'); }
    const truncateTo = service.truncate && service.truncate[rel];
    if (truncateTo !== undefined) {
      // Announce the whole length, send less and cut the connection: an
      // unfinished download for the client's failure path.
      ctx.res.writeHead(200, { 'Content-Length': data.length, 'Content-Type': 'application/octet-stream' });
      ctx.res.write(data.subarray(0, truncateTo));
      setTimeout(() => ctx.res.socket && ctx.res.socket.destroy(), 50);
      return undefined;
    }
    return sendText(ctx.res, 200, data, rel.endsWith('.json') ? 'application/json' : 'application/octet-stream');
  });

  // {"file": "<path under packages>", "bytes": n}: that file is cut short.
  service.router.post('/_test/updates/truncate', (ctx) => {
    const f = JSON.parse(ctx.body.toString('utf8') || '{}');
    service.truncate = service.truncate || {};
    service.truncate[f.file] = f.bytes;
    sendText(ctx.res, 200, 'ok');
  });
};
