'use strict';
// The view server's room information: the room's questions and answers so
// far, private answers included (the client decides what to show).
//   GET /api/view/info?userid&roomid
//   {"datas": {"meta": {"question": [{"encryptId", "questionUserId",
//     "questionUserName", "content"}], "answer": [{"isPrivate", "encryptId",
//     "answerUserId", "answerUserName", "content"}]}}}
// An unknown room answers 404 {"success": false, "msg"}.

const { sendJson } = require('../lib/http');

module.exports = function register(service) {
  service.router.get('/api/view/info', (ctx) => {
    const roomId = ctx.query.get('roomid') || '';
    if (!service.state.room(roomId)) {
      sendJson(ctx.res, 404, { success: false, msg: 'unknown room' });
      return;
    }
    const { question, answer } = service.state.qaOf(roomId);
    sendJson(ctx.res, 200, { datas: { meta: { question, answer } } });
  });
};
