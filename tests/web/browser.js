// Browser tests of the web build, one case per run (ctest runs each as its own test):
//   node tests/web/browser.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR [--askisi NATIVE_EXE]
// Each case serves the build on a free loopback port, starts Debian's chromium headless and plays
// the game as a learner would: taps, drags, typing, reloads, a killed browser, a lost network.
'use strict';
const assert = require('assert/strict');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const repo = path.resolve(__dirname, '..', '..');

// The path of the start menu's button whose level loader opens `scene`, read from the menu's file.
function menuButtonFor(scene) {
  const file = path.join(repo, 'content/menu/CS_StartMenu.scene.json');
  const menu = JSON.parse(fs.readFileSync(file, 'utf8'));
  const walk = (list, prefix) => {
    for (const o of list || []) {
      const p = prefix ? `${prefix}/${o.name}` : o.name;
      if ((o.components || []).some((c) => c.levelName === scene)) return p;
      const found = walk(o.children, p);
      if (found) return found;
    }
    return null;
  };
  const found = walk(menu.objects, '');
  if (!found) throw new Error(`${file}: no button loads ${scene}`);
  return found;
}

async function tap(page, objectPath) {
  const c = await h.centerOf(page, objectPath);
  await page.touchscreen.tap(c.x, c.y);
}

async function readData(page, name) {
  return page.evaluate((n) => {
    try {
      return Module.FS.readFile('/data/' + n, { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  }, name);
}

const cases = {
  // The start menu as the browser draws it, beside `askisi shot` of the same scene on the desktop.
  async 'menu-draws'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await h.openGame(browser, server.url);
      await h.sleep(300);
      const inBrowser = await h.canvasShot(page, path.join(o.work, 'browser-menu.png'));
      assert.ok(o.askisi, 'the desktop askisi (--askisi) is needed to compare with');
      const shotFile = path.join(o.work, 'desktop-menu.png');
      execFileSync(o.askisi, ['shot', '--content', 'content', '--start', 'CS_StartMenu', '--data',
        path.join(o.work, 'shot-data'), '--size', '1280x720', '--out', shotFile], { cwd: repo, stdio: 'pipe' });
      const cmp = await h.comparePictures(page, inBrowser, fs.readFileSync(shotFile));
      console.log(`menu: ${cmp.colours} colours; ${(cmp.differing * 100).toFixed(2)}% of the pixels differ from askisi shot`);
      assert.ok(!cmp.sizeA, `the canvas is ${cmp.sizeA} but the shot ${cmp.sizeB}`);
      assert.ok(cmp.colours > 50, `the menu looks blank (${cmp.colours} colours)`);
      assert.ok(cmp.differing < 0.02, `${(cmp.differing * 100).toFixed(2)}% of the pixels differ from askisi shot`);
    } finally {
      await browser.close();
      server.close();
    }
  },

  // A tap on a menu button opens its exercise, and that first tap lets the sound start.
  async 'tap-opens-exercise'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await h.openGame(browser, server.url, { touch: true });
      // Headless chromium lets a page's sound start without a gesture whatever the policy flag says,
      // so the context is put back where a phone's browser leaves it (suspended) before the tap.
      const state = await page.evaluate(async () => {
        const context = Module.SDL2 && Module.SDL2.audioContext;
        if (!context) return 'none';
        await context.suspend();
        return context.state;
      });
      assert.equal(state, 'suspended', 'the game has an audio context');
      await tap(page, menuButtonFor('MP_TextText'));
      await h.waitForScene(page, 'MP_TextText');
      await h.waitFor(page, 'the sound running after the tap', () => Module.SDL2.audioContext.state === 'running');
      await h.canvasShot(page, path.join(o.work, 'text-text.png'));
    } finally {
      await browser.close();
      server.close();
    }
  },

  // A finger drags the apple of the sorting exercise onto the fruit group, where it stays.
  async 'drag-places-piece'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await h.openGame(browser, `${server.url}?start=DD_Sorting`, { touch: true });
      const from = await h.centerOf(page, 'Canvas/Pieces/μήλο');
      const to = await h.centerOf(page, 'Canvas/PanelFruit');
      await page.touchscreen.touchStart(from.x, from.y);
      await h.sleep(100);
      for (let i = 1; i <= 10; i++) {
        await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 10, from.y + ((to.y - from.y) * i) / 10);
        await h.sleep(30);
      }
      await h.canvasShot(page, path.join(o.work, 'dragging.png'));
      await page.touchscreen.touchEnd();
      await h.waitFor(page, 'the apple in the fruit group', () => {
        const dump = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
        return JSON.stringify(dump).includes('"PanelIdManager":["μήλο"]');
      });
      const dump = await h.state(page);
      const apple = h.objectAt(dump, 'Canvas/Pieces/μήλο');
      assert.ok(apple, 'the apple is back under Canvas/Pieces');
      assert.equal(apple.components.ObjectSettings.Dropped, true);
      const placed = await h.centerOf(page, 'Canvas/Pieces/μήλο');
      const panel = await h.rectOf(page, 'Canvas/PanelFruit');
      assert.ok(placed.x >= panel.x && placed.x <= panel.x + panel.width && placed.y >= panel.y &&
        placed.y <= panel.y + panel.height, `the apple (${placed.x}, ${placed.y}) lies outside the fruit group`);
      await h.canvasShot(page, path.join(o.work, 'placed.png'));
    } finally {
      await browser.close();
      server.close();
    }
  },

  // The sound toggle and a name typed on a phone's keyboard come back after a reload and after
  // the browser is killed.
  async 'settings-survive-reload'(o) {
    const server = await h.serve(o.web);
    const profile = path.join(o.work, 'profile');
    let browser = await h.launch(profile);
    try {
      let page = await h.openGame(browser, server.url, { touch: true });
      assert.notEqual(h.preference(await h.state(page), 'SoundVolume'), 0, 'a new profile starts with the sound on');
      await tap(page, soundButton(await h.state(page)));
      await h.waitFor(page, 'the sound switched off', () =>
        JSON.parse(Module.UTF8ToString(Module._askisi_web_state())).preferences.some((p) => p.key === 'SoundVolume' && p.value === 0));
      await page.goto(`${server.url}?start=RC_NameEntry`);
      await h.waitForFirstFrame(page);
      await tap(page, 'Canvas/NameField');
      await h.waitFor(page, "the page's text box focused for the phone's keyboard", () => document.activeElement.id === 'typing');
      await page.keyboard.sendCharacter('Άννα');
      await h.waitFor(page, 'the typed name in the field', () =>
        JSON.stringify(JSON.parse(Module.UTF8ToString(Module._askisi_web_state()))).includes('"text":"Άννα"'));
      await tap(page, 'Canvas/SaveButton');
      await h.waitFor(page, 'the name saved', () =>
        JSON.parse(Module.UTF8ToString(Module._askisi_web_state())).preferences.some((p) => p.value === 'Άννα'));
      await h.waitStored(page);
      // The store keeps a rollback journal here: one database file, no write-ahead log beside it.
      const files = await page.evaluate(() => Module.FS.readdir('/data'));
      assert.ok(files.some((f) => f.endsWith('.sqlite')), `a store file in /data: ${files}`);
      assert.ok(!files.some((f) => /-(wal|shm|journal)$/.test(f)), `only whole files in /data: ${files}`);
      const saved = await h.state(page);
      const nameKey = saved.preferences.find((p) => p.value === 'Άννα').key;

      await page.reload();
      await h.waitForFirstFrame(page);
      let dump = await h.state(page);
      assert.equal(h.preference(dump, 'SoundVolume'), 0, 'the sound setting after a reload');
      assert.equal(h.preference(dump, nameKey), 'Άννα', 'the name after a reload');

      // A browser killed outright (a phone closing it to free memory) keeps them too.
      browser.process().kill('SIGKILL');
      await h.sleep(500);
      browser = await h.launch(profile);
      page = await h.openGame(browser, server.url);
      dump = await h.state(page);
      assert.equal(h.preference(dump, 'SoundVolume'), 0, 'the sound setting after the browser was killed');
      assert.equal(h.preference(dump, nameKey), 'Άννα', 'the name after the browser was killed');
    } finally {
      await browser.close().catch(() => {});
      server.close();
    }
  },

  // The results log record written when the sorting exercise starts is there after a reload and
  // after the browser is killed, and the review lists it.
  async 'log-survives-reload'(o) {
    const server = await h.serve(o.web);
    const profile = path.join(o.work, 'profile');
    let browser = await h.launch(profile);
    try {
      let page = await h.openGame(browser, `${server.url}?start=DD_Sorting`);
      await h.waitFor(page, 'Log4.txt written', () => {
        try {
          return Module.FS.readFile('/data/Log4.txt', { encoding: 'utf8' }).length > 0;
        } catch (e) {
          return false;
        }
      });
      await h.waitStored(page);
      const written = await readData(page, 'Log4.txt');
      assert.ok(written.split('\n').length >= 5, `a record has five lines:\n${written}`);

      await page.goto(`${server.url}?start=CS_StartMenu`);
      await h.waitForFirstFrame(page);
      assert.equal(await readData(page, 'Log4.txt'), written, 'the log after a reload');

      browser.process().kill('SIGKILL');
      await h.sleep(500);
      browser = await h.launch(profile);
      page = await h.openGame(browser, `${server.url}?start=RC_Review`);
      assert.equal(await readData(page, 'Log4.txt'), written, 'the log after the browser was killed');
      const dump = JSON.stringify(await h.state(page));
      const date = written.split('\n').find((l) => /\d/.test(l));
      assert.ok(dump.includes(JSON.stringify(date).slice(1, -1)), `the review lists the record's line '${date}'`);
    } finally {
      await browser.close().catch(() => {});
      server.close();
    }
  },

  // The quiz played to its end leaves a results row; the progress screen lists it, and its
  // «Λήψη CSV» button downloads a file whose bytes are what `askisi export` writes from the same
  // database, parsed back as the spreadsheet's rows.
  async 'progress-downloads-csv'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      let page = await h.openGame(browser, `${server.url}?start=RC_Quiz`);
      // Each question answered right once its feedback from the last one is gone.
      const quiz = async () => {
        const dump = await h.state(page);
        const round = h.objectAt(dump, 'Quiz').components.QuizRound;
        return { current: round.current, finished: round.finished, feedback: h.objectAt(dump, 'Canvas/RightPanel').active };
      };
      const until = async (what, test) => {
        for (let waited = 0; waited < 15000; waited += 50) {
          if (test(await quiz())) return;
          await h.sleep(50);
        }
        throw new Error(`${what}: not within 15 s (${JSON.stringify(await quiz())})`);
      };
      for (let question = 0; question < 8; question++) {
        await until(`question ${question + 1} ready`, (q) => q.current === question && !q.feedback);
        const right = await h.centerOf(page, 'Canvas/Answers/Right');
        await page.mouse.click(right.x, right.y);
        await until(`question ${question + 1} answered`, (q) => q.current > question || q.finished);
      }
      await until('the quiz at its end', (q) => q.finished);
      assert.ok(h.objectAt(await h.state(page), 'Canvas/EndPanel').active, 'the end panel shows');
      await h.waitStored(page);

      await page.goto(`${server.url}?start=RC_Progress`);
      await h.waitForFirstFrame(page);
      await h.waitForScene(page, 'RC_Progress');
      let dump = await h.state(page);
      assert.equal(h.objectAt(dump, 'Canvas/Progress').components.ProgressScreen.rowsShown, 1, 'one result listed');
      const exercise = h.objectAt(dump, 'Canvas/Progress/List/View/Content/Row/Exercise');
      assert.equal(exercise.components.TextLabel.text, 'Κουίζ');

      const downloads = path.join(o.work, 'downloads');
      fs.mkdirSync(downloads, { recursive: true });
      const cdp = await page.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      const button = await h.centerOf(page, 'Canvas/Progress/Export');
      await page.mouse.click(button.x, button.y);
      let file = null;
      for (let waited = 0; waited < 15000 && !file; waited += 100) {
        file = fs.readdirSync(downloads).find((f) => f.endsWith('.csv'));
        if (!file) await h.sleep(100);
      }
      assert.ok(file, `no CSV downloaded into ${downloads} (${fs.readdirSync(downloads).join(', ')})`);
      assert.match(file, /^askisi-apotelesmata-\d{4}-\d{2}-\d{2}\.csv$/);
      await h.sleep(200);  // the download is renamed to its name once complete
      const bytes = fs.readFileSync(path.join(downloads, file));
      await h.canvasShot(page, path.join(o.work, 'progress.png'));
      dump = await h.state(page);
      const note = h.objectAt(dump, 'Canvas/Progress/ExportNote').components.TextLabel.text;
      assert.ok(note.includes(file), `the screen says which file came down: '${note}'`);

      // The spreadsheet's reading: a byte-order mark, CRLF lines, the header and the quiz's row.
      const text = bytes.toString('utf8');
      assert.ok(text.startsWith('\ufeff'), 'UTF-8 with a byte-order mark');
      const lines = text.slice(1).split('\r\n');
      assert.equal(lines.pop(), '', 'every line ends in CRLF');
      assert.deepEqual(lines[0].split(','), ['learner', 'exercise', 'started', 'seconds', 'score', 'mistakes',
        'level', 'finished']);
      assert.equal(lines.length, 2, `one row:\n${text}`);
      const row = lines[1].split(',');
      assert.equal(row[1], 'RC_Quiz');
      assert.match(row[2], /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}$/);
      assert.deepEqual(row.slice(4), ['8', '0', '1', 'yes']);

      // The same bytes as the desktop's `askisi export` of the page's own database.
      assert.ok(o.askisi, 'the desktop askisi (--askisi) is needed to compare with');
      const db = await page.evaluate(() => Array.from(Module.FS.readFile('/data/preferences.sqlite')));
      const dataDir = path.join(o.work, 'page-data');
      fs.mkdirSync(dataDir, { recursive: true });
      fs.writeFileSync(path.join(dataDir, 'preferences.sqlite'), Buffer.from(db));
      const exported = path.join(o.work, 'exported.csv');
      execFileSync(o.askisi, ['export', '--csv', exported, '--data', dataDir], { cwd: repo, stdio: 'pipe' });
      assert.ok(bytes.equals(fs.readFileSync(exported)), 'the download differs from askisi export');
    } finally {
      await browser.close();
      server.close();
    }
  },

  // A desktop browser: the mouse picks the name field, a Greek keyboard types into it, Return
  // saves, and the arrow keys move the menu's selection.
  async 'keyboard-and-mouse'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await h.openGame(browser, `${server.url}?start=RC_NameEntry`);
      const field = await h.centerOf(page, 'Canvas/NameField');
      await page.mouse.click(field.x, field.y);
      await h.waitFor(page, 'the name field focused by the click', () =>
        JSON.stringify(JSON.parse(Module.UTF8ToString(Module._askisi_web_state()))).includes('"focused":true'));
      // Keys as a Greek keyboard layout sends them: a key down with the letter, then up.
      const cdp = await page.target().createCDPSession();
      for (const ch of 'Νίκος') {
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
      }
      await h.waitFor(page, 'the typed name in the field', () =>
        JSON.stringify(JSON.parse(Module.UTF8ToString(Module._askisi_web_state()))).includes('"text":"Νίκος"'));
      await page.keyboard.press('Enter');
      await h.waitFor(page, 'the name saved by Return', () =>
        JSON.parse(Module.UTF8ToString(Module._askisi_web_state())).preferences.some((p) => p.value === 'Νίκος'));

      await page.goto(server.url);
      await h.waitForFirstFrame(page);
      const selected = async () => {
        const dump = await h.state(page);
        const es = (dump.objects || []).find((ob) => ob.components && ob.components.EventSystem);
        return es ? es.components.EventSystem.selected : undefined;
      };
      const before = await selected();
      await page.keyboard.press('ArrowRight');
      await h.sleep(200);
      await page.keyboard.press('ArrowDown');
      await h.waitFor(page, 'the selection moved by the arrow keys', (b) => {
        const dump = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
        const es = dump.objects.find((ob) => ob.components && ob.components.EventSystem);
        return es && es.components.EventSystem.selected && es.components.EventSystem.selected !== b;
      }, before || '');
      console.log(`selection: '${before}' -> '${await selected()}'`);
    } finally {
      await browser.close();
      server.close();
    }
  },

  // Storage refused (private mode, no IndexedDB): a clear notice, and the game still plays.
  async 'storage-refused'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await browser.newPage();
      page.consoleLines = [];
      await page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', {
          get() {
            throw new DOMException('The user denied permission to access the database.', 'SecurityError');
          },
        });
      });
      await page.setViewport({ width: 1280, height: 720 });
      await page.goto(server.url);
      await h.waitForFirstFrame(page);
      const notice = await page.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
      assert.match(notice, /δεν θα κρατηθεί/, `the notice says progress will not be kept: '${notice}'`);
      await tap(page, menuButtonFor('MP_TextText')).catch(async () => {
        const c = await h.centerOf(page, menuButtonFor('MP_TextText'));
        await page.mouse.click(c.x, c.y);
      });
      await h.waitForScene(page, 'MP_TextText');
    } finally {
      await browser.close();
      server.close();
    }
  },

  // A content download that fails shows a retry, and the retry starts the game once it can.
  async 'download-retry'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await browser.newPage();
      page.consoleLines = [];
      await page.setViewport({ width: 1280, height: 720 });
      server.fail.add('askisi.data');
      await page.goto(`${server.url}?no-offline`);
      await page.waitForSelector('#retry:not([hidden])', { timeout: 30000 });
      const text = await page.$eval('#status', (n) => n.textContent);
      assert.match(text, /δεν κατέβηκε/, `the page says the download failed: '${text}'`);
      server.fail.clear();
      await page.click('#retry');
      await h.waitForFirstFrame(page);
    } finally {
      await browser.close();
      server.close();
    }
  },

  // The sounds come after the first frame: the menu shows while every sound file is still held at
  // the server; a click asked for during its download plays once it comes, and the music
  // starts when it arrives. A sound file the server does not have is named in the log, and the page
  // plays on, silent for that sound.
  async 'sounds-after-first-frame'(o) {
    const click = '/content/common/sounds/effects/click.wav';
    const music = '/content/common/sounds/music/loop.ogg';
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    const soundOf = (page, file) => page.evaluate((f) => Module.askisiSounds.files[f], file);
    try {
      // Every sound file is held: the first frame must come without any of them.
      const sounds = (dir) =>
        fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
          e.isDirectory() ? sounds(path.join(dir, e.name)) : [e.name]);
      for (const name of sounds(path.join(o.web, 'content'))) server.hold.add(name);
      const page = await h.openGame(browser, `${server.url}?no-offline`, { touch: true });
      assert.ok(!server.requests.includes(click), 'the click is not fetched before it is played');
      assert.equal((await soundOf(page, music)).state, 'downloading', 'the menu asked for its music');
      assert.ok(server.held.length > 0, 'the music is held at the server while the menu shows');

      await tap(page, menuButtonFor('MP_TextText'));
      await h.waitFor(page, 'the click asked for', (f) => Module.askisiSounds.files[f].state === 'downloading', click);
      assert.equal((await soundOf(page, click)).started, 0, 'nothing plays before the file is there');
      server.release();
      await h.waitFor(page, 'the click played once it came', (f) => Module.askisiSounds.files[f].started > 0, click);
      await h.waitFor(page, 'the music started once it came', (f) => Module.askisiSounds.files[f].started > 0, music);
      const heard = await soundOf(page, click);
      console.log(`click: ${heard.state}, played ${(heard.lateBy * 1000).toFixed(0)} ms after the tap`);
      assert.equal(heard.state, 'arrived');
      await h.waitForScene(page, 'MP_TextText');
      // The file the game reads now is the whole one the server sent, not the header it started with.
      const bytes = Buffer.from(await page.evaluate((f) => Array.from(Module.FS.readFile(f)), click));
      assert.ok(bytes.equals(fs.readFileSync(path.join(o.web, click))), 'the click on the page is the served file');
      await page.close();

      // The click missing on the server: its name in the game's log, and the exercise opens all the same.
      server.extra[click] = path.join(o.work, 'no-such-file.wav');
      const second = await h.openGame(browser, `${server.url}?no-offline`, { touch: true });
      await tap(second, menuButtonFor('MP_TextText'));
      await h.waitForScene(second, 'MP_TextText');
      await h.waitFor(second, 'the failed download', (f) => Module.askisiSounds.files[f].state === 'failed', click);
      await h.waitFor(second, 'a log line naming the missing sound', (f) =>
        JSON.parse(Module.UTF8ToString(Module._askisi_web_state())).log.some((e) => e.text.includes(f)), click);
      const dump = await h.state(second);
      const line = dump.log.find((e) => e.text.includes(click));
      console.log(`log: ${line.level}: ${line.text}`);
      assert.match(line.text, /HTTP 404/);
      assert.equal(await second.evaluate(() => window.askisiPage.failed), null, 'the page plays on');
      assert.ok(!second.consoleLines.some((l) => l.startsWith('pageerror')), second.consoleLines.join('\n'));
      await h.canvasShot(second, path.join(o.work, 'exercise-without-click.png'));
    } finally {
      server.release();
      await browser.close();
      server.close();
    }
  },

  // A browser without WebAssembly gets a message instead of a stuck loading bar.
  async 'no-webassembly'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(() => {
        delete window.WebAssembly;
      });
      await page.goto(server.url);
      await page.waitForFunction(() => window.askisiPage && window.askisiPage.failed, { timeout: 15000 });
      const text = await page.$eval('#status', (n) => n.textContent);
      assert.match(text, /WebAssembly/);
      assert.equal(await page.$eval('#retry', (b) => b.hidden), true, 'no retry: retrying cannot help');
      assert.ok(!server.requests.includes('/askisi.wasm'), 'the game itself is not downloaded');
    } finally {
      await browser.close();
      server.close();
    }
  },

  // After one visit the game starts with no network at all, and the page is an installable app:
  // a manifest with a Greek name, full-screen display and icons that are there.
  async 'offline-start'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      let page = await h.openGame(browser, server.url);
      await h.waitFor(page, 'the service worker in charge with the game cached', async () => {
        if (!navigator.serviceWorker.controller) return false;
        const names = await caches.keys();
        for (const n of names) {
          const cache = await caches.open(n);
          if (await cache.match('askisi.data')) return true;
        }
        return false;
      }, undefined, 30000);
      const manifest = await page.evaluate(async () => {
        const link = document.querySelector('link[rel=manifest]');
        const m = await (await fetch(link.href)).json();
        const icons = [];
        for (const i of m.icons) {
          const r = await fetch(new URL(i.src, link.href));
          const b = await createImageBitmap(await r.blob());
          icons.push({ sizes: i.sizes, ok: r.ok, size: `${b.width}x${b.height}` });
        }
        return { name: m.name, display: m.display, start: m.start_url, icons };
      });
      assert.match(manifest.name, /^[\u0370-\u03ff\u1f00-\u1fff ]+$/, `a Greek name: '${manifest.name}'`);
      assert.equal(manifest.display, 'fullscreen');
      for (const i of manifest.icons) assert.ok(i.ok && i.size === i.sizes, `the icon ${JSON.stringify(i)}`);
      assert.ok(manifest.icons.some((i) => i.sizes === '512x512') && manifest.icons.some((i) => i.sizes === '192x192'));

      server.offline = true;
      const before = server.requests.length;
      page = await browser.newPage();
      page.consoleLines = [];
      await page.setViewport({ width: 1280, height: 720 });
      await page.goto(`${server.url}?start=DD_Sorting`);
      await h.waitForFirstFrame(page);
      assert.equal((await h.state(page)).scene, 'DD_Sorting');
      console.log(`offline start: ${server.requests.length - before} requests reached the (dead) server`);
    } finally {
      await browser.close();
      server.close();
    }
  },

  // The canvas fills a phone's screen in portrait and landscape and a desktop window, at the
  // screen's own pixel density, and the page does not scroll.
  // Long Greek words break at syllables, with a hyphen, as on the desktop (tests/sdl/TextLayoutTest):
  // the patterns are in the page's data and libhyphen is in its wasm.
  async 'long-words-break-at-syllables'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await h.openGame(browser, server.url);
      const marks = await layout(page, 'ηλεκτροκαρδιογράφημα ΗΛΕΚΤΡΟΚΑΡΔΙΟΓΡΑΦΗΜΑ Αποτελέσματα «καλημέρα», και computer abcδεζηθ 3ος', 32, 0);
      assert.ok(marks.patterns, 'the page found no Greek hyphenation patterns');
      assert.deepEqual(marks.words, ['ηλε-κτρο-καρ-διο-γρά-φη-μα', 'ΗΛΕ-ΚΤΡΟ-ΚΑΡ-ΔΙΟ-ΓΡΑ-ΦΗ-ΜΑ', 'Απο-τε-λέ-σμα-τα',
        '«κα-λη-μέ-ρα»,', 'και', 'computer', 'abcδεζηθ', '3ος']);
      const word = 'ηλεκτροκαρδιογράφημα';
      // Where the word may break, as character counts from its start.
      const breaks = [];
      for (const part of marks.words[0].split('-').slice(0, -1))
        breaks.push((breaks.length ? breaks[breaks.length - 1] : 0) + part.length);
      for (const text of [word, 'το ' + word]) {
        const l = await layout(page, text, 32, 150);
        console.log(`'${text}' in 150 px: ${JSON.stringify(l.lines)}, ${l.width} px wide`);
        assert.ok(l.lines.length >= 3, `'${text}' is in ${l.lines.length} lines`);
        assert.ok(l.width <= 150, `'${text}' is ${l.width} px wide in 150`);
        let inWord = 0;
        l.lines.forEach((line, i) => {
          const last = i === l.lines.length - 1;
          if (!last) {
            assert.ok(line.endsWith('-'), `line ${i} '${line}' does not end with a hyphen`);
            line = line.slice(0, -1);
          }
          const part = line.slice(line.lastIndexOf(' ') + 1);
          assert.equal(word.substr(inWord, part.length), part, `line ${i} '${l.lines[i]}'`);
          inWord += part.length;
          if (!last) assert.ok(breaks.includes(inWord), `line ${i} '${l.lines[i]}' ends inside a syllable`);
        });
        assert.equal(inWord, word.length, `the lines of '${text}' do not give back the word`);
      }
    } finally {
      await browser.close();
      server.close();
    }
  },

  async 'fills-the-screen'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const screens = [
        { name: 'phone-portrait', width: 390, height: 844, scale: 3, touch: true },
        { name: 'phone-landscape', width: 844, height: 390, scale: 3, touch: true },
        { name: 'tablet', width: 1024, height: 768, scale: 2, touch: true },
        { name: 'desktop', width: 1280, height: 720, scale: 1, touch: false },
      ];
      for (const s of screens) {
        const page = await h.openGame(browser, server.url, s);
        await h.sleep(300);
        await h.canvasShot(page, path.join(o.work, `${s.name}.png`));
        const m = await page.evaluate(() => {
          const c = document.getElementById('canvas');
          const r = c.getBoundingClientRect();
          return { cw: c.width, ch: c.height, left: r.left, top: r.top, w: r.width, h: r.height,
            iw: innerWidth, ih: innerHeight, dpr: devicePixelRatio,
            scroll: document.scrollingElement.scrollHeight - innerHeight };
        });
        assert.deepEqual([m.left, m.top, Math.round(m.w), Math.round(m.h)], [0, 0, s.width, s.height], `${s.name}: the canvas covers the page`);
        assert.deepEqual([m.cw, m.ch], [s.width * s.scale, s.height * s.scale], `${s.name}: one canvas pixel per screen pixel`);
        assert.ok(m.scroll <= 0, `${s.name}: the page scrolls by ${m.scroll}px`);
        const dump = await h.state(page);
        assert.equal(dump.scene, 'CS_StartMenu');
        // The whole menu is on the screen: every button of it lies inside the canvas.
        const button = await h.rectOf(page, menuButtonFor('MP_TextText'));
        assert.ok(button.x >= 0 && button.y >= 0 && button.x + button.width <= s.width + 0.5 &&
          button.y + button.height <= s.height + 0.5,
          `${s.name}: a menu button falls off the screen: ${JSON.stringify(button)}`);
        await page.close();
      }
      // A window resized while playing (a phone turned, a desktop window dragged): the canvas and the
      // game's screen follow at once.
      const page = await h.openGame(browser, server.url, { width: 1280, height: 720 });
      await page.setViewport({ width: 700, height: 900, deviceScaleFactor: 2 });
      await h.waitFor(page, 'the canvas at the new size', () => {
        const c = document.getElementById('canvas');
        return c.width === 1400 && c.height === 1800;
      });
      await h.waitFor(page, "the game's screen at the new size", () => {
        const r = JSON.parse(Module.ccall('askisi_web_rect', 'string', ['string'], ['Canvas']));
        return r && Math.round(r.width) === 1400 && Math.round(r.height) === 1800;
      });
      await h.canvasShot(page, path.join(o.work, 'resized.png'));
    } finally {
      await browser.close();
      server.close();
    }
  },
};

// The page's layout of a text (app/main.cpp's askisi_web_layout).
async function layout(page, text, px, wrap) {
  return page.evaluate(
    (t, p, w) => JSON.parse(Module.ccall('askisi_web_layout', 'string', ['string', 'number', 'number'], [t, p, w])),
    text, px, wrap);
}

function soundButton(dump) {
  // The object that carries the sound toggle's button, wherever the menu puts it.
  const walk = (list) => {
    for (const ob of list || []) {
      if (ob.components && Object.keys(ob.components).some((k) => /ToggleSound/.test(k)) && ob.components.Button)
        return ob.path;
      const f = walk(ob.children);
      if (f) return f;
    }
    return null;
  };
  const found = walk(dump.objects);
  if (!found) throw new Error('no button with the sound toggle in the menu');
  return found;
}

h.runCase(cases, h.caseOptions('node browser.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR [--askisi EXE]'));
