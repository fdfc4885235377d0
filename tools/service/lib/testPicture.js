'use strict';
// The virtual viewers' test picture: what they send, and how a received one
// is read back.

const COUNTER_BITS = 16;
const BAR_Y = [235, 210, 170, 145, 106, 81, 41, 16];
const BAR_U = [128, 16, 166, 54, 202, 90, 240, 128];
const BAR_V = [128, 146, 16, 34, 222, 240, 110, 128];

const i420Size = (w, h) => w * h + 2 * Math.ceil(w / 2) * Math.ceil(h / 2);
const counterSide = (w) => Math.max(1, Math.floor(w / (COUNTER_BITS + 8)));

// Packed I420: colour bars, a light block moving along the upper half, and
// the frame number's 16 low bits as light and dark cells along the top (as
// the presenter's media-chat library draws its own test picture).
function testPicture(w, h, n) {
  const cw = Math.ceil(w / 2);
  const ch = Math.ceil(h / 2);
  const out = Buffer.alloc(i420Size(w, h));
  const u = w * h;
  const v = u + cw * ch;
  for (let x = 0; x < w; x += 1) out[x] = BAR_Y[Math.floor((x * 8) / w)];
  for (let row = 1; row < h; row += 1) out.copy(out, row * w, 0, w);
  for (let x = 0; x < cw; x += 1) {
    const bar = Math.min(7, Math.floor((2 * x * 8) / w));
    out[u + x] = BAR_U[bar];
    out[v + x] = BAR_V[bar];
  }
  for (let row = 1; row < ch; row += 1) {
    out.copy(out, u + row * cw, u, u + cw);
    out.copy(out, v + row * cw, v, v + cw);
  }
  const side = Math.max(1, Math.floor(Math.min(w, h) / 8));
  const counter = counterSide(w);
  const left = (n * 8) % Math.max(1, w - side);
  const top = Math.max(counter + 1, Math.floor(h / 4) - Math.floor(side / 2));
  for (let row = top; row < Math.min(Math.floor(h / 2), top + side); row += 1) {
    out.fill(250, row * w + left, row * w + Math.min(w, left + side));
  }
  for (let bit = 0; bit < COUNTER_BITS && (bit + 1) * counter <= w; bit += 1) {
    const luma = (n >> (COUNTER_BITS - 1 - bit)) & 1 ? 235 : 16;
    for (let row = 0; row < Math.min(counter, h); row += 1) {
      out.fill(luma, row * w + bit * counter, row * w + (bit + 1) * counter);
    }
  }
  return out;
}

// The frame counter of a received test picture (luma plane first).
function frameNumberOf(luma, w, h) {
  const counter = counterSide(w);
  const row = Math.min(Math.floor(counter / 2), h - 1);
  let n = 0;
  for (let bit = 0; bit < COUNTER_BITS; bit += 1) {
    const x = bit * counter + Math.floor(counter / 2);
    n = n * 2 + (x < w && luma[row * w + x] > 128 ? 1 : 0);
  }
  return n;
}

module.exports = { testPicture, frameNumberOf, i420Size };
