'use strict';
// The document servers: upload, conversion status, the room's list,
// deletion and the page files (GET and HEAD), plus their test controls
// under /_test/documents/. Every request is recorded in /_test/requests.

const fs = require('node:fs');
const { sendJson, sendText } = require('../lib/http');
const { Documents } = require('../lib/documents');

const PAGE_WAIT_MS = 20000;
const PAGE_WAIT_STEP_MS = 50;
const TYPES = { jpg: 'image/jpeg', jpeg: 'image/jpeg', png: 'image/png', bmp: 'image/bmp', swf: 'application/x-shockwave-flash' };

// The first part named "file" of a multipart body: its file name and bytes.
function filePart(ctx) {
  const type = String(ctx.req.headers['content-type'] || '');
  const match = /boundary=(?:"([^"]+)"|([^;]+))/.exec(type);
  if (!match) return null;
  const boundary = Buffer.from(`--${match[1] || match[2]}`);
  const body = ctx.body;
  let at = body.indexOf(boundary);
  while (at >= 0) {
    const next = body.indexOf(boundary, at + boundary.length);
    if (next < 0) break;
    const part = body.subarray(at + boundary.length, next);
    const headerEnd = part.indexOf('\r\n\r\n');
    if (headerEnd >= 0) {
      const headers = part.subarray(0, headerEnd).toString('utf8');
      const disposition = /content-disposition:([^\r\n]*)/i.exec(headers);
      if (disposition && /name="file"/.test(disposition[1])) {
        const name = /filename="([^"]*)"/.exec(disposition[1]);
        return {
          fileName: name ? decodedName(name[1]) : 'upload',
          bytes: part.subarray(headerEnd + 4, part.length - 2),
        };
      }
    }
    at = next;
  }
  return null;
}

// The client escapes quotes and line breaks of a file name as %22, %0D, %0A.
function decodedName(name) {
  try {
    return decodeURIComponent(name);
  } catch {
    return name;
  }
}

function refusal(errorMsg) {
  return { result: 'FAIL', errorMsg };
}

module.exports = function register(service) {
  const docs = new Documents(JSON.parse(fs.readFileSync(service.roomsFile, 'utf8')).rooms);
  service.documents = docs;
  const r = service.router;
  const record = (ctx) => service.state.requests.push({ method: ctx.req.method, path: ctx.url.pathname, query: ctx.url.search });
  const picDomain = () => `http://127.0.0.1:${service.port}`;

  r.post(/^\/servlet\/(doc|image)\/upload$/, async (ctx) => {
    record(ctx);
    if (docs.refusals.upload !== null) {
      const text = docs.refusals.upload;
      docs.refusals.upload = null;
      return sendJson(ctx.res, 200, refusal(text));
    }
    const roomId = ctx.query.get('roomid') || '';
    if (!docs.hasRoom(roomId)) return sendJson(ctx.res, 200, refusal(`unknown room ${roomId}`));
    const file = filePart(ctx);
    if (!file || file.bytes.length === 0) return sendJson(ctx.res, 200, refusal('no file'));
    let doc;
    try {
      doc = await docs.upload(roomId, file.fileName, file.bytes, ctx.match[1] === 'image', ctx.query.get('usesdk') === '1');
    } catch {
      return sendJson(ctx.res, 200, refusal(`${file.fileName} is not a readable PDF`));
    }
    return sendJson(ctx.res, 200, { result: 'OK', docId: doc.id });
  });

  r.get('/servlet/doc', (ctx) => {
    record(ctx);
    if (docs.refusals.poll !== null) {
      const text = docs.refusals.poll;
      docs.refusals.poll = null;
      return sendJson(ctx.res, 200, refusal(text));
    }
    const doc = docs.find(ctx.query.get('docid') || '');
    if (!doc) return sendJson(ctx.res, 200, refusal('no such document'));
    const result = docs.poll(doc);
    return sendJson(ctx.res, 200, {
      result,
      errorMsg: '',
      totalPageNum: doc.pages.length,
      finishPageNum: doc.converted,
      picDomain: picDomain(),
      doc: docs.describe(doc),
    });
  });

  r.get('/servlet/docs', (ctx) => {
    record(ctx);
    const roomId = ctx.query.get('roomid') || '';
    if (!docs.hasRoom(roomId)) return sendJson(ctx.res, 200, refusal(`unknown room ${roomId}`));
    const list = docs.rooms.get(roomId);
    const done = list.filter((d) => d.converted >= d.pages.length);
    const undone = list.filter((d) => d.converted < d.pages.length);
    return sendJson(ctx.res, 200, {
      result: 'OK',
      picDomain: picDomain(),
      docs: done.map((d) => docs.describe(d)),
      undoneDocs: undone.map((d) => ({ name: d.name, md5: d.md5, id: d.id, useSDK: d.useSDK })),
    });
  });

  r.get('/servlet/delete', (ctx) => {
    record(ctx);
    if (docs.failingDeletes > 0) {
      docs.failingDeletes -= 1;
      return sendJson(ctx.res, 200, refusal('delete failed'));
    }
    if (!docs.remove(ctx.query.get('docid') || '')) return sendJson(ctx.res, 200, refusal('no such document'));
    return sendJson(ctx.res, 200, { result: 'OK' });
  });

  r.get(/^\/image\/([^/]+)\/([^/]+)\/(\d+)\.([A-Za-z]+)$/, async (ctx) => {
    record(ctx);
    const [, roomId, docId, pageText, ext] = ctx.match.map((s) => decodedName(s));
    const page = Number(pageText);
    const fault = docs.takeFault(ctx.url.pathname);
    if (fault && fault.delayMs) await new Promise((resolve) => setTimeout(resolve, fault.delayMs));
    if (fault && fault.fail === 'close') {
      ctx.res.writeHead(200, { 'Content-Type': 'image/jpeg', 'Content-Length': 1000 });
      ctx.res.write(Buffer.alloc(10));
      ctx.res.socket.destroy();
      return;
    }
    if (fault && typeof fault.fail === 'number') return sendText(ctx.res, fault.fail, 'page failed');
    // A page is served once it is converted.
    const started = Date.now();
    let doc = docs.find(docId);
    while (!docs.refuseUnconverted && doc && doc.roomId === roomId && page < doc.pages.length
           && page >= doc.converted && Date.now() - started < PAGE_WAIT_MS) {
      await new Promise((resolve) => setTimeout(resolve, PAGE_WAIT_STEP_MS));
      doc = docs.find(docId);
    }
    if (!doc || doc.roomId !== roomId || page >= doc.pages.length || page >= doc.converted) {
      return sendText(ctx.res, 404, 'not found');
    }
    const lower = ext.toLowerCase();
    if (lower === 'swf') {
      if (!doc.movies) return sendText(ctx.res, 404, 'not found');
      return sendText(ctx.res, 200, doc.movies[page], TYPES.swf);
    }
    return sendText(ctx.res, 200, doc.pages[page], TYPES[lower] || 'application/octet-stream');
  });

  // {"upload": errorMsg} or {"poll": errorMsg}: the next such request is
  // refused. {"unconverted": bool}: page files of pages not converted yet
  // are answered 404 at once (until a reset), not held until they are.
  r.post('/_test/documents/refuse', (ctx) => {
    const f = JSON.parse(ctx.body.toString('utf8') || '{}');
    if (typeof f.upload === 'string') docs.refusals.upload = f.upload;
    if (typeof f.poll === 'string') docs.refusals.poll = f.poll;
    if (typeof f.unconverted === 'boolean') docs.refuseUnconverted = f.unconverted;
    sendJson(ctx.res, 200, { ok: true });
  });
  // {"count": n}: the next n deletions fail (1 when not given).
  r.post('/_test/documents/fail-delete', (ctx) => {
    const f = JSON.parse(ctx.body.toString('utf8') || '{}');
    docs.failingDeletes = Number.isInteger(f.count) ? f.count : 1;
    sendJson(ctx.res, 200, { ok: true });
  });
  // {"docId", "hold": bool}: a held conversion answers "CONVERT" without moving on.
  r.post('/_test/documents/hold', (ctx) => {
    const f = JSON.parse(ctx.body.toString('utf8') || '{}');
    const doc = docs.find(f.docId || '');
    if (!doc) return sendJson(ctx.res, 404, { ok: false, error: 'no such document' });
    doc.held = f.hold !== false;
    return sendJson(ctx.res, 200, { ok: true });
  });
  // {"path": "/image/...", "fail": "close" | status, "delayMs", "count"}: the
  // page file's next requests (all when no count) fail or wait; no fail and
  // no delay clears the path.
  r.post('/_test/documents/page-fault', (ctx) => {
    const f = JSON.parse(ctx.body.toString('utf8') || '{}');
    if (typeof f.path !== 'string') return sendJson(ctx.res, 400, { ok: false, error: 'path missing' });
    if (f.fail === undefined && !f.delayMs) docs.pageFaults.delete(f.path);
    else docs.pageFaults.set(f.path, { fail: f.fail, delayMs: f.delayMs || 0, count: f.count });
    return sendJson(ctx.res, 200, { ok: true });
  });
  r.post('/_test/documents/reset', (ctx) => {
    docs.reset();
    sendJson(ctx.res, 200, { ok: true });
  });
  r.get(/^\/_test\/documents\/([^/]+)$/, (ctx) => {
    const roomId = decodeURIComponent(ctx.match[1]);
    if (!docs.hasRoom(roomId)) return sendJson(ctx.res, 404, { ok: false, error: 'no such room' });
    return sendJson(ctx.res, 200, docs.rooms.get(roomId).map((d) => ({
      id: d.id, name: d.name, useSDK: d.useSDK, pageSize: d.pages.length, converted: d.converted, held: d.held,
    })));
  });
};
