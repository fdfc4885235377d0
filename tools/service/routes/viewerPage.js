'use strict';
// A viewer's page for a web browser (public/viewer.html and its script):
//   GET /viewer?room&user&name&password   the page
//   GET /viewer.js                        its socket.io client
// The page signs in as that user and co-hosts with the browser's own WebRTC.

const fs = require('node:fs');
const path = require('node:path');
const { sendText } = require('../lib/http');

const files = {
  '/viewer': ['viewer.html', 'text/html; charset=utf-8'],
  '/viewer.js': ['viewer.js', 'text/javascript; charset=utf-8'],
};

module.exports = function register(service) {
  for (const [route, [file, type]] of Object.entries(files)) {
    service.router.get(route, (ctx) => {
      sendText(ctx.res, 200, fs.readFileSync(path.join(__dirname, '..', 'public', file)), type);
    });
  }
};
