'use strict';
// A very small router over node:http, enough for the classroom endpoints.

const { URL } = require('node:url');

const MAX_BODY = 64 * 1024 * 1024;

class Router {
  constructor() {
    this.routes = [];
  }

  add(method, pattern, handler) {
    this.routes.push({ method, pattern, handler });
  }

  get(pattern, handler) { this.add('GET', pattern, handler); }
  post(pattern, handler) { this.add('POST', pattern, handler); }
  any(pattern, handler) { this.add(null, pattern, handler); }

  async handle(req, res) {
    const url = new URL(req.url, 'http://127.0.0.1');
    for (const route of this.routes) {
      if (route.method && route.method !== req.method &&
          !(route.method === 'GET' && req.method === 'HEAD')) {
        continue;
      }
      const match = typeof route.pattern === 'string'
        ? (route.pattern === url.pathname ? [url.pathname] : null)
        : route.pattern.exec(url.pathname);
      if (!match) continue;
      const body = await readBody(req);
      const ctx = { req, res, url, match, body, query: url.searchParams };
      try {
        await route.handler(ctx);
      } catch (err) {
        sendJson(res, 500, { success: false, msg: String(err && err.message || err) });
      }
      return true;
    }
    return false;
  }
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > MAX_BODY) {
        reject(new Error('body too large'));
        req.destroy();
        return;
      }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

// Form-encoded or JSON request bodies, read the same way.
function parseFields(ctx) {
  const type = String(ctx.req.headers['content-type'] || '');
  const text = ctx.body.toString('utf8');
  const fields = {};
  for (const [k, v] of ctx.query) fields[k] = v;
  if (type.includes('application/json')) {
    try { Object.assign(fields, JSON.parse(text || '{}')); } catch { /* keep query fields */ }
  } else if (text) {
    for (const [k, v] of new URLSearchParams(text)) fields[k] = v;
  }
  return fields;
}

function sendJson(res, status, value) {
  const body = Buffer.from(JSON.stringify(value));
  res.writeHead(status, { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': body.length });
  res.end(body);
}

function sendText(res, status, text, type) {
  const body = Buffer.isBuffer(text) ? text : Buffer.from(String(text));
  res.writeHead(status, { 'Content-Type': type || 'text/plain; charset=utf-8', 'Content-Length': body.length });
  res.end(res.req && res.req.method === 'HEAD' ? undefined : body);
}

module.exports = { Router, parseFields, sendJson, sendText, readBody };
