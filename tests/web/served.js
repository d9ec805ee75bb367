// What the page downloads and how: served as `make serve-web` serves it (scripts/web-serve.py), with
// the compressed copies the build writes beside its files, and the font families beside DejaVu Sans
// fetched only when the game asks for one:
//   node tests/web/served.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness');

function get(url, encodings) {
  return new Promise((resolve, reject) => {
    const headers = encodings === null ? {} : { 'Accept-Encoding': encodings };
    http
      .get(url, { headers }, (res) => {
        const parts = [];
        res.on('data', (d) => parts.push(d));
        res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
      })
      .on('error', reject);
  });
}

function decoded(r) {
  const e = r.headers['content-encoding'];
  if (e === 'br') return zlib.brotliDecompressSync(r.body);
  if (e === 'gzip') return zlib.gunzipSync(r.body);
  return r.body;
}

async function keptWhole() {
  const reg = await navigator.serviceWorker.getRegistration();
  if (!reg || !reg.active) return false;
  for (const n of await caches.keys()) {
    const cache = await caches.open(n);
    if ((await cache.match('.askisi-complete')) && (await cache.match('askisi.wasm'))) return n;
  }
  return false;
}

const cases = {
  // What a request gets for each Accept-Encoding, on a folder of its own: the best copy the browser
  // takes, the file itself when it takes none or when the copy is older than the file (a build
  // that rewrote the file but not yet its copies must never send the old bytes).
  async 'compressed-copies'(o) {
    const dir = path.join(o.work, 'site');
    fs.mkdirSync(dir, { recursive: true });
    const text = Buffer.from('Άσκηση '.repeat(2000));
    fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html>');
    fs.writeFileSync(path.join(dir, 'game.wasm'), text);
    fs.writeFileSync(path.join(dir, 'game.wasm.br'), zlib.brotliCompressSync(text));
    fs.writeFileSync(path.join(dir, 'game.wasm.gz'), zlib.gzipSync(text));
    const server = await h.serveBuilt(dir);
    try {
      const table = [
        { accept: 'gzip, deflate, br', encoding: 'br' },
        { accept: 'gzip;q=1.0, br;q=0', encoding: 'gzip' },
        { accept: 'gzip', encoding: 'gzip' },
        { accept: 'identity', encoding: undefined },
        { accept: null, encoding: undefined },
      ];
      for (const t of table) {
        const r = await get(server.url + 'game.wasm', t.accept);
        assert.equal(r.status, 200);
        assert.equal(r.headers['content-encoding'], t.encoding, `Accept-Encoding ${t.accept}`);
        assert.equal(r.headers['content-type'], 'application/wasm', `the file's own type under ${t.accept}`);
        assert.ok(decoded(r).equals(text), `the file's bytes under Accept-Encoding ${t.accept}`);
        if (t.encoding) assert.match(String(r.headers.vary), /Accept-Encoding/);
      }
      // The file rewritten after its copies: the new bytes, not a stale copy.
      const newer = Buffer.from('νέο '.repeat(3000));
      fs.writeFileSync(path.join(dir, 'game.wasm'), newer);
      const later = new Date(Date.now() + 5000);
      fs.utimesSync(path.join(dir, 'game.wasm'), later, later);
      const r = await get(server.url + 'game.wasm', 'gzip, br');
      assert.equal(r.headers['content-encoding'], undefined, 'a copy older than its file is not sent');
      assert.ok(r.body.equals(newer));
    } finally {
      server.close();
    }
  },

  // The real build through the real server in chromium: the wasm, script and package arrive as
  // brotli copies, pass the page's digest checks (of what they decode to), the menu draws, and the
  // service worker keeps the build whole from the same server.
  async 'page-from-copies'(o) {
    for (const f of ['askisi.wasm', 'askisi.js', 'askisi.data']) {
      const copy = path.join(o.web, f + '.br');
      assert.ok(fs.existsSync(copy), `${copy}: the build wrote no brotli copy`);
      assert.ok(fs.statSync(copy).mtimeMs >= fs.statSync(path.join(o.web, f)).mtimeMs, `${copy} is older than ${f}`);
    }
    const server = await h.serveBuilt(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await h.openGame(browser, server.url);
      const sent = await page.evaluate(() =>
        performance.getEntriesByType('resource').map((e) => ({
          name: new URL(e.name).pathname.slice(1),
          encoded: e.encodedBodySize,
          decoded: e.decodedBodySize,
        }))
      );
      const sizes = JSON.parse(fs.readFileSync(path.join(o.web, 'askisi-files.json'), 'utf8')).files;
      for (const f of ['askisi.wasm', 'askisi.js', 'askisi.data']) {
        const e = sent.find((s) => s.name === f);
        assert.ok(e, `${f} was not fetched: ${JSON.stringify(sent)}`);
        const br = fs.statSync(path.join(o.web, f + '.br')).size;
        assert.equal(e.decoded, sizes[f].size, `${f} decoded to the size of the build's list`);
        assert.equal(e.encoded, br, `${f} came as its brotli copy (${br} bytes), not as ${e.encoded} bytes`);
      }
      assert.equal((await h.state(page)).scene, 'CS_StartMenu');
      await h.waitFor(page, 'the service worker active with the build cached whole', keptWhole, undefined, 30000);
    } finally {
      await browser.close();
      server.close();
    }
  },

  // The settings screen's first frame comes while every other family's font file is held at the
  // server, and none is asked for; choosing OpenDyslexic, then Gentium Plus asks for each family's
  // files (regular and bold at once), the game drawing on in DejaVu Sans meanwhile; once they come
  // the labels are drawn in Gentium Plus.
  async 'fonts-on-first-use'(o) {
    const list = fs.readFileSync(path.join(o.web, 'askisi.js'), 'utf8').match(/askisiFontFiles\s*=\s*(\{.*?\});/);
    assert.ok(list, 'askisi.js lists no fonts fetched on first use');
    const fonts = Object.keys(JSON.parse(list[1]));
    const family = (name) => fonts.filter((f) => path.basename(f).startsWith(name));
    assert.equal(family('GentiumPlus').length, 2, `the fonts fetched on first use: ${fonts.join(', ')}`);
    assert.equal(family('OpenDyslexic').length, 2, `the fonts fetched on first use: ${fonts.join(', ')}`);
    const packed = fs.readFileSync(path.join(o.web, 'askisi.js'), 'utf8');
    for (const f of fonts) assert.ok(!new RegExp(`"filename":\\s*"${f}"`).test(packed), `${f} is still in the content package`);

    const server = await h.serve(o.web);
    for (const f of fonts) server.hold.add(path.basename(f));
    // Without the service worker, whose install fetches every file of the build: what the server
    // is asked for is what the game asks for.
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await h.openGame(browser, `${server.url}?start=CS_Settings&no-offline`);
      assert.deepEqual(server.requests.filter((r) => fonts.includes(r)), [], 'no font asked for before a family is chosen');
      // What the server was asked for is known here, not in the page: waited for by polling it.
      const askedFor = (names, what) =>
        new Promise((resolve, reject) => {
          const t0 = Date.now();
          const poll = () => {
            if (names.every((n) => server.requests.includes(n))) return resolve();
            if (Date.now() - t0 > 15000) return reject(new Error(`${what} not asked for: ${server.requests.join(', ')}`));
            setTimeout(poll, 50);
          };
          poll();
        });
      const choice = await h.centerOf(page, 'Canvas/Rows/Font/Choice');
      await page.mouse.click(choice.x, choice.y);
      await askedFor(family('OpenDyslexic'), "OpenDyslexic's files");
      await page.mouse.click(choice.x, choice.y);
      await askedFor(family('GentiumPlus'), "Gentium Plus's files");
      const dump = await h.state(page);
      assert.equal(h.preference(dump, 'Appearance.Font'), 'GentiumPlus');
      // Still held: the game draws on, in DejaVu Sans.
      await h.frames(page, 3);
      const before = await h.canvasShot(page, path.join(o.work, 'gentium-held.png'));
      server.release();
      await h.waitFor(page, 'the Gentium Plus files there', (names) =>
        names.every((n) => Module.askisiSounds.files[n] && Module.askisiSounds.files[n].state === 'arrived'), family('GentiumPlus'));
      await h.frames(page, 3);
      const after = await h.canvasShot(page, path.join(o.work, 'gentium-arrived.png'));
      const diff = await h.comparePictures(page, before.toString('base64'), after.toString('base64'));
      assert.ok(diff.differing > 0.001, `the labels did not change once Gentium Plus came (${JSON.stringify(diff)})`);
      const log = (await h.state(page)).log || [];
      assert.ok(!JSON.stringify(log).includes('did not come'), 'no font reported missing');
    } finally {
      await browser.close();
      server.close();
    }
  },
};

h.runCase(cases, h.caseOptions('served.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR'));
