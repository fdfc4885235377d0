'use strict';
// Downloads the client links to: the installer of the slide player control.
// Locally it is a placeholder, never a program.

const { sendText } = require('../lib/http');

const INSTALLER_PLACEHOLDER = Buffer.from('placeholder of the slide player installer\n');

module.exports = function register(service) {
  service.router.get('/live/tools/install_flash_player_ax.exe', (ctx) => {
    service.state.requests.push({ method: ctx.req.method, path: ctx.url.pathname });
    sendText(ctx.res, 200, INSTALLER_PLACEHOLDER, 'application/octet-stream');
  });
};
