'use strict';
// The rooms' document libraries. An upload converts honestly and small: a
// picture becomes one page of itself, a PDF one picture per page (drawn by
// poppler's pdftoppm, titled by the first line of the page's text), any
// other file the three fixture pages; with the slide option on, each page
// gets a page movie that carries its picture. The conversion moves one page
// further per status poll; a page file that is asked for before its page is
// converted is answered once it is.

const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFile } = require('node:child_process');
const { promisify } = require('node:util');

const run = promisify(execFile);

const FIXTURE_DIR = path.join(__dirname, '..', 'fixtures', 'documents');
const FIXTURE_PAGES = ['page-1.jpg', 'page-2.jpg', 'page-3.jpg']
  .map((name) => fs.readFileSync(path.join(FIXTURE_DIR, name)));
const PICTURE_SUFFIXES = ['jpg', 'jpeg', 'png', 'bmp'];

const PDF_DPI = '96';
const CONVERT_TIMEOUT_MS = 60000;
const TITLE_LENGTH = 60;

// A page movie in the format of the slide player stand-in: a few header
// lines, an empty line, then the page's picture.
function pageMovie(page, steps, picture) {
  return Buffer.concat([Buffer.from(`VelaLive page movie\npage=${page}\nsteps=${steps}\n\n`), picture]);
}

function md5(bytes) {
  return crypto.createHash('md5').update(bytes).digest('hex').toUpperCase();
}

function suffixOf(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

function titlesOf(name, count) {
  const dot = name.lastIndexOf('.');
  const base = dot < 0 ? name : name.slice(0, dot);
  return Array.from({ length: count }, (_, k) => `${base} ${k + 1}`);
}

function pageNumberOf(fileName) {
  return Number(/-(\d+)\.jpg$/.exec(fileName)[1]);
}

// The page pictures of a PDF and each page's title: the page's first line
// of text, or the file's name and the page number when it has none. Throws
// when the file is not a readable PDF.
async function convertPdf(fileName, bytes) {
  const dir = await fs.promises.mkdtemp(path.join(os.tmpdir(), 'vela-pdf-'));
  try {
    const file = path.join(dir, 'upload.pdf');
    await fs.promises.writeFile(file, bytes);
    const options = { timeout: CONVERT_TIMEOUT_MS, maxBuffer: 64 * 1024 * 1024 };
    await run('pdftoppm', ['-jpeg', '-r', PDF_DPI, file, path.join(dir, 'page')], options);
    const names = (await fs.promises.readdir(dir))
      .filter((name) => /^page-\d+\.jpg$/.test(name))
      .sort((a, b) => pageNumberOf(a) - pageNumberOf(b));
    if (names.length === 0) throw new Error('no pages');
    const pages = await Promise.all(names.map((name) => fs.promises.readFile(path.join(dir, name))));
    const { stdout } = await run('pdftotext', ['-enc', 'UTF-8', file, '-'], options);
    const texts = stdout.split('\f');
    const fallback = titlesOf(fileName, pages.length);
    const titles = pages.map((_, k) => {
      const line = (texts[k] || '').split('\n').map((l) => l.trim()).find((l) => l.length > 0);
      return line ? line.slice(0, TITLE_LENGTH) : fallback[k];
    });
    return { pages, titles };
  } finally {
    await fs.promises.rm(dir, { recursive: true, force: true });
  }
}

class Documents {
  // rooms: the rooms of the fixture file, each with an optional "documents" list.
  constructor(rooms) {
    this.fixtureRooms = rooms;
    this.reset();
  }

  reset() {
    this.rooms = new Map();
    for (const room of this.fixtureRooms) {
      this.rooms.set(room.id, (room.documents || []).map((d) => this.fromFixture(room.id, d)));
    }
    this.refusals = { upload: null, poll: null };
    // True: a page file asked for before its page is converted is answered
    // 404 at once, as some document servers do, instead of once it is.
    this.refuseUnconverted = false;
    this.failingDeletes = 0;
    this.pageFaults = new Map();
    this.lastId = 0;
  }

  fromFixture(roomId, entry) {
    if (entry.picture) {
      const bytes = fs.readFileSync(path.join(FIXTURE_DIR, entry.picture));
      return this.make(roomId, entry.id, entry.name, [bytes], 0, entry.converted);
    }
    return this.make(roomId, entry.id, entry.name, FIXTURE_PAGES, entry.useSDK ? 1 : 0, entry.converted);
  }

  make(roomId, id, name, pages, useSDK, converted) {
    return {
      id,
      roomId,
      name,
      md5: md5(Buffer.concat(pages)),
      useSDK,
      pages,
      movies: useSDK ? pages.map((picture, k) => pageMovie(k, 2, picture)) : null,
      titles: titlesOf(name, pages.length),
      converted: converted === undefined ? pages.length : converted,
      held: false,
    };
  }

  hasRoom(roomId) {
    return this.rooms.has(roomId);
  }

  find(id) {
    for (const docs of this.rooms.values()) {
      const doc = docs.find((d) => d.id === id);
      if (doc) return doc;
    }
    return null;
  }

  // A new document of the room from the uploaded file; rejects when a PDF
  // cannot be read.
  async upload(roomId, fileName, bytes, asPicture, useSDK) {
    this.lastId += 1;
    const id = `upload-${this.lastId}`;
    const suffix = suffixOf(fileName);
    let doc;
    if (asPicture || PICTURE_SUFFIXES.includes(suffix)) {
      doc = this.make(roomId, id, fileName, [bytes], 0, 0);
    } else if (suffix === 'pdf') {
      const { pages, titles } = await convertPdf(fileName, bytes);
      doc = this.make(roomId, id, fileName, pages, useSDK ? 1 : 0, 0);
      doc.titles = titles;
    } else {
      doc = this.make(roomId, id, fileName, FIXTURE_PAGES, useSDK ? 1 : 0, 0);
    }
    doc.md5 = md5(bytes);
    this.rooms.get(roomId).push(doc);
    return doc;
  }

  remove(id) {
    for (const docs of this.rooms.values()) {
      const at = docs.findIndex((d) => d.id === id);
      if (at >= 0) {
        docs.splice(at, 1);
        return true;
      }
    }
    return false;
  }

  // One status poll: the conversion moves one page further unless it is held.
  poll(doc) {
    if (doc.converted >= doc.pages.length) return 'OK';
    if (!doc.held) doc.converted += 1;
    return 'CONVERT';
  }

  describe(doc) {
    return {
      name: doc.name,
      pageSize: doc.pages.length,
      useSDK: doc.useSDK,
      id: doc.id,
      roomId: doc.roomId,
      md5: doc.md5,
      pageTitles: doc.titles,
    };
  }

  // The next matching request of a page file fails or waits as told.
  takeFault(pagePath) {
    const fault = this.pageFaults.get(pagePath);
    if (!fault) return null;
    if (fault.count !== undefined) {
      fault.count -= 1;
      if (fault.count <= 0) this.pageFaults.delete(pagePath);
    }
    return fault;
  }
}

module.exports = { Documents, pageMovie };
