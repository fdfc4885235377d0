'use strict';
// Sign-in sessions that outlive the service: when VELA_SERVICE_SESSIONS
// names a file, every issued session is written to it and the file is read
// at start, so a client that reconnects after a restart is still known.

const fs = require('node:fs');

module.exports = function register(service) {
  const file = process.env.VELA_SERVICE_SESSIONS;
  if (!file) return;
  const state = service.state;
  try {
    const saved = JSON.parse(fs.readFileSync(file, 'utf8'));
    for (const [id, session] of Object.entries(saved)) state.sessions.set(id, session);
  } catch (err) {
    if (err.code !== 'ENOENT') process.stderr.write(`sessions file ignored: ${err.message}\n`);
  }
  const issue = state.issueSession.bind(state);
  state.issueSession = (...args) => {
    const id = issue(...args);
    const tmp = `${file}.tmp`;
    fs.writeFileSync(tmp, JSON.stringify(Object.fromEntries(state.sessions)));
    fs.renameSync(tmp, file);
    return id;
  };
};
