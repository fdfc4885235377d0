'use strict';
// A viewer's page for a web browser (public/viewer.html and its script):
//   GET /viewer?room&user&name&password   the page
//   GET /viewer.js                        its socket.io client
// The page signs in as that user and co-hosts with the browser's own WebRTC.
// Without a room or a user, or with a room the service does not have, the
// address answers a page that says what to add, with a form that fills it in.

const fs = require('node:fs');
const path = require('node:path');
const { sendText } = require('../lib/http');

const HTML = 'text/html; charset=utf-8';
const publicFile = (name) => fs.readFileSync(path.join(__dirname, '..', 'public', name));

const FIELDS = [
  ['room', 'the room\'s id', 'text', 'off'],
  ['user', 'your user id in the room', 'text', 'username'],
  ['name', 'the name others see (your user id when left out)', 'text', 'name'],
  ['password', 'the room\'s password', 'password', 'current-password'],
];

const escapeHtml = (text) => String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

function helpPage(query, problem) {
  const rows = FIELDS.map(([key, meaning, type, autocomplete]) => {
    const value = key === 'password' ? '' : escapeHtml(query.get(key) || '');
    return `<label><span>${key}</span><input name="${key}" type="${type}" value="${value}" autocomplete="${autocomplete}">`
      + `<span>${escapeHtml(meaning)}</span></label>`;
  }).join('\n');
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Viewer: what to add</title>
<style>body{font:14px sans-serif;margin:16px;max-width:46em}
label{display:grid;grid-template-columns:5em 14em auto;gap:8px;align-items:center;margin:4px 0}
code{background:#eee;padding:0 3px}#problem{color:#a00}button{margin-top:8px}</style>
</head>
<body>
<h1>A viewer of a classroom</h1>
<p id="problem">${escapeHtml(problem)}</p>
<p>This page's address names the room and who you are:
<code>/viewer?room=ROOM&amp;user=YOUR_ID&amp;name=YOUR_NAME&amp;password=PASSWORD</code>,
for example <code>/viewer?room=demo-room&amp;user=guest1&amp;name=Guest&amp;password=demo</code>
for the demo room of <code>scripts/run.sh</code>.</p>
<form method="get" action="/viewer">
${rows}
<button type="submit">Open the room</button>
</form>
</body>
</html>
`;
}

module.exports = function register(service) {
  service.router.get('/viewer', (ctx) => {
    const missing = ['room', 'user'].filter((key) => !ctx.query.get(key));
    const room = ctx.query.get('room');
    if (missing.length) {
      sendText(ctx.res, 200, helpPage(ctx.query, `Add ${missing.join(' and ')} to the address.`), HTML);
    } else if (!service.state.room(room)) {
      sendText(ctx.res, 200, helpPage(ctx.query, `There is no room "${room}" here.`), HTML);
    } else {
      sendText(ctx.res, 200, publicFile('viewer.html'), HTML);
    }
  });
  service.router.get('/viewer.js', (ctx) => {
    sendText(ctx.res, 200, publicFile('viewer.js'), 'text/javascript; charset=utf-8');
  });
};
