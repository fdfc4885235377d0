'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { startService } = require('../server');

const PAGE_1 = fs.readFileSync(path.join(__dirname, '..', 'fixtures', 'documents', 'page-1.jpg'));

// A small PDF whose pages hold the given lines of text (none: an empty page).
function pdfOf(pageTexts) {
  const objects = ['<< /Type /Catalog /Pages 2 0 R >>', null,
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>'];
  const kids = [];
  for (const text of pageTexts) {
    const stream = text ? `BT /F1 24 Tf 72 720 Td (${text}) Tj ET` : '';
    objects.push(`<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`);
    objects.push(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> `
      + `/Contents ${objects.length} 0 R >>`);
    kids.push(`${objects.length} 0 R`);
  }
  objects[1] = `<< /Type /Pages /Kids [${kids.join(' ')}] /Count ${kids.length} >>`;
  let body = '%PDF-1.4\n';
  const offsets = objects.map((object, k) => {
    const at = body.length;
    body += `${k + 1} 0 obj\n${object}\nendobj\n`;
    return at;
  });
  const xref = body.length;
  body += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  body += offsets.map((at) => `${String(at).padStart(10, '0')} 00000 n \n`).join('');
  body += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, 'latin1');
}

const JPEG_START = Buffer.from([0xff, 0xd8, 0xff]);

async function json(url, init) {
  const res = await fetch(url, init);
  return res.json();
}

async function upload(base, fileName, bytes, servlet = 'doc', usesdk = 0, room = 'test-room') {
  const form = new FormData();
  form.append('file', new Blob([bytes]), fileName);
  return json(`${base}/servlet/${servlet}/upload?roomid=${room}&usesdk=${usesdk}`, { method: 'POST', body: form });
}

const control = (base, p, body) => json(`${base}/_test/documents/${p}`, {
  method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body || {}),
});

test('documents', async (t) => {
  const service = await startService({ port: 0 });
  const base = service.address;
  t.after(() => service.close());
  t.beforeEach(() => control(base, 'reset'));

  await t.test('the sign-in lists this service as the document node, ending in "/"', async () => {
    const reply = await json(`${base}/api/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      body: 'roomid=test-room&userid=teacher02&password=secret',
    });
    assert.deepStrictEqual(reply.docNodes, [{ host: `${base}/` }]);
  });

  await t.test('the room lists its converted documents and the one still converting', async () => {
    const list = await json(`${base}/servlet/docs?roomid=test-room`);
    assert.strictEqual(list.result, 'OK');
    assert.strictEqual(list.picDomain, base);
    assert.deepStrictEqual(list.docs.map((d) => [d.id, d.pageSize, d.useSDK]),
      [['doc-picture-1', 1, 0], ['doc-slides-1', 3, 1]]);
    assert.deepStrictEqual(list.undoneDocs.map((d) => d.id), ['doc-converting-1']);
    assert.strictEqual((await json(`${base}/servlet/docs?roomid=demo-room`)).docs.length, 0);
  });

  await t.test('an upload converts one page further per poll, then answers OK', async () => {
    const up = await upload(base, '课件.pptx', Buffer.from('slides'), 'doc', 1);
    assert.strictEqual(up.result, 'OK');
    const polls = [];
    for (let i = 0; i < 5; i += 1) {
      const reply = await json(`${base}/servlet/doc?docid=${encodeURIComponent(up.docId)}`);
      polls.push([reply.result, reply.finishPageNum, reply.totalPageNum]);
      assert.strictEqual(reply.doc.useSDK, 1);
      assert.strictEqual(reply.doc.name, '课件.pptx');
    }
    assert.deepStrictEqual(polls, [['CONVERT', 1, 3], ['CONVERT', 2, 3], ['CONVERT', 3, 3], ['OK', 3, 3], ['OK', 3, 3]]);
    const movie = await (await fetch(`${base}/image/test-room/${up.docId}/2.swf`)).text();
    assert.match(movie, /steps=2/);
  });

  await t.test('a PDF becomes its own pages, titled by their first line; slides carry the page picture', async () => {
    const up = await upload(base, 'lesson.pdf', pdfOf(['Introduction', '']), 'doc', 1);
    assert.strictEqual(up.result, 'OK');
    let reply;
    do reply = await json(`${base}/servlet/doc?docid=${up.docId}`); while (reply.result !== 'OK');
    assert.strictEqual(reply.totalPageNum, 2);
    assert.deepStrictEqual(reply.doc.pageTitles, ['Introduction', 'lesson 2']);
    const pages = [];
    for (const k of [0, 1]) {
      pages.push(Buffer.from(await (await fetch(`${base}/image/test-room/${up.docId}/${k}.jpg`)).arrayBuffer()));
      assert.deepStrictEqual(pages[k].subarray(0, 3), JPEG_START);
    }
    assert.notDeepStrictEqual(pages[0], pages[1]);
    const movie = Buffer.from(await (await fetch(`${base}/image/test-room/${up.docId}/0.swf`)).arrayBuffer());
    const header = Buffer.from('VelaLive page movie\npage=0\nsteps=2\n\n');
    assert.deepStrictEqual(movie, Buffer.concat([header, pages[0]]));
  });

  await t.test('a PDF that cannot be read is refused with its name and leaves no document', async () => {
    const up = await upload(base, 'broken.pdf', Buffer.from('%PDF-1.4 nothing more'));
    assert.deepStrictEqual(up, { result: 'FAIL', errorMsg: 'broken.pdf is not a readable PDF' });
    const list = await json(`${base}/_test/documents/test-room`);
    assert.ok(!list.some((d) => d.name === 'broken.pdf'));
  });

  await t.test('a picture becomes one page of itself, served to GET and HEAD with its length', async () => {
    const picture = Buffer.from('not really a picture');
    const up = await upload(base, 'photo.jpg', picture, 'image');
    await json(`${base}/servlet/doc?docid=${up.docId}`);
    const got = Buffer.from(await (await fetch(`${base}/image/test-room/${up.docId}/0.jpg`)).arrayBuffer());
    assert.deepStrictEqual(got, picture);
    const head = await fetch(`${base}/image/test-room/${up.docId}/0.jpg`, { method: 'HEAD' });
    assert.strictEqual(head.headers.get('content-length'), String(picture.length));
    assert.strictEqual((await fetch(`${base}/image/test-room/${up.docId}/0.swf`)).status, 404);
  });

  await t.test('a page asked for before its conversion is answered once it is converted', async () => {
    const up = await upload(base, 'notes.docx', Buffer.from('words'));
    const pending = fetch(`${base}/image/test-room/${up.docId}/1.jpg`);
    await json(`${base}/servlet/doc?docid=${up.docId}`);
    await json(`${base}/servlet/doc?docid=${up.docId}`);
    const page = Buffer.from(await (await pending).arrayBuffer());
    assert.deepStrictEqual(page.subarray(0, 3), JPEG_START);
  });

  await t.test('refusing unconverted pages answers 404 at once until they are converted', async () => {
    await control(base, 'refuse', { unconverted: true });
    const up = await upload(base, 'notes.docx', Buffer.from('words'));
    assert.strictEqual((await fetch(`${base}/image/test-room/${up.docId}/1.jpg`)).status, 404);
    await json(`${base}/servlet/doc?docid=${up.docId}`);
    await json(`${base}/servlet/doc?docid=${up.docId}`);
    assert.strictEqual((await fetch(`${base}/image/test-room/${up.docId}/1.jpg`)).status, 200);
    await control(base, 'reset');
    const held = await upload(base, 'notes.docx', Buffer.from('words'));
    const pending = fetch(`${base}/image/test-room/${held.docId}/1.jpg`);
    await json(`${base}/servlet/doc?docid=${held.docId}`);
    await json(`${base}/servlet/doc?docid=${held.docId}`);
    assert.strictEqual((await pending).status, 200);
  });

  await t.test('refusals: the next upload and the next poll answer the given errorMsg once', async () => {
    await control(base, 'refuse', { upload: '文件太大', poll: 'conversion failed' });
    assert.deepStrictEqual(await upload(base, 'a.docx', Buffer.from('x')), { result: 'FAIL', errorMsg: '文件太大' });
    const up = await upload(base, 'a.docx', Buffer.from('x'));
    assert.strictEqual(up.result, 'OK');
    assert.strictEqual((await json(`${base}/servlet/doc?docid=${up.docId}`)).errorMsg, 'conversion failed');
    assert.strictEqual((await json(`${base}/servlet/doc?docid=${up.docId}`)).result, 'CONVERT');
  });

  await t.test('a held conversion stays where it is', async () => {
    await control(base, 'hold', { docId: 'doc-converting-1', hold: true });
    for (let i = 0; i < 3; i += 1) {
      const reply = await json(`${base}/servlet/doc?docid=doc-converting-1`);
      assert.deepStrictEqual([reply.result, reply.finishPageNum], ['CONVERT', 1]);
    }
  });

  await t.test('deletions: a failing one keeps the document, a confirmed one removes it', async () => {
    await control(base, 'fail-delete', { count: 1 });
    assert.strictEqual((await json(`${base}/servlet/delete?docid=doc-slides-1`)).result, 'FAIL');
    assert.strictEqual((await json(`${base}/servlet/delete?docid=doc-slides-1`)).result, 'OK');
    const list = await json(`${base}/servlet/docs?roomid=test-room`);
    assert.deepStrictEqual(list.docs.map((d) => d.id), ['doc-picture-1']);
    assert.strictEqual((await json(`${base}/servlet/delete?docid=doc-slides-1`)).result, 'FAIL');
  });

  await t.test('page faults: a status, a closed connection, a delay; requests are recorded', async () => {
    const page = '/image/test-room/doc-slides-1/0.jpg';
    await control(base, 'page-fault', { path: page, fail: 500, count: 1 });
    assert.strictEqual((await fetch(base + page)).status, 500);
    assert.deepStrictEqual(Buffer.from(await (await fetch(base + page)).arrayBuffer()), PAGE_1);
    await control(base, 'page-fault', { path: page, fail: 'close', count: 1 });
    await assert.rejects(async () => (await fetch(base + page)).arrayBuffer());
    // The delay goes to whichever request arrives first: the second is sent
    // only once the service has recorded the first.
    await control(base, 'page-fault', { path: page, delayMs: 2000, count: 1 });
    const gets = async () => (await json(`${base}/_test/requests`)).filter((r) => r.path === page).length;
    const before = await gets();
    const order = [];
    const delayed = fetch(base + page).then((res) => order.push(['delayed', res.status]));
    while (await gets() === before) await new Promise((resolve) => setTimeout(resolve, 10));
    const next = fetch(base + page).then((res) => order.push(['next', res.status]));
    await Promise.all([delayed, next]);
    assert.deepStrictEqual(order, [['next', 200], ['delayed', 200]]);
  });
});
