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

// The object of `objects` (a scene file's list, its templates' overrides' added children too) whose
// level loader opens `scene`, as a path, or null.
function loaderOf(objects, scene) {
  const walk = (list, prefix) => {
    for (const o of list || []) {
      const p = prefix ? `${prefix}/${o.name}` : o.name;
      if ((o.components || []).some((c) => c.levelName === scene)) return p;
      const found = walk(o.children, p);
      if (found) return found;
      for (const [at, override] of Object.entries(o.overrides || {})) {
        const added = walk(override.addChildren, at);
        if (added) return added;
      }
    }
    return null;
  };
  return walk(objects, '');
}

// The way from the start menu to `scene`, read from the scene files: the menu's topic tile, the
// topic screen it opens, and that screen's button of the exercise.
function menuPathTo(scene) {
  const file = path.join(repo, 'content/menu/CS_StartMenu.scene.json');
  const menu = JSON.parse(fs.readFileSync(file, 'utf8'));
  for (const name of fs.readdirSync(path.join(repo, 'content/topics'))) {
    if (!/^TP_.*\.scene\.json$/.test(name)) continue;
    const topicFile = path.join(repo, 'content/topics', name);
    const topic = JSON.parse(fs.readFileSync(topicFile, 'utf8'));
    const button = loaderOf(topic.objects, scene);
    if (!button) continue;
    const tile = loaderOf(menu.objects, topic.scene);
    if (!tile) throw new Error(`${file}: no tile opens ${topic.scene}, which lists ${scene}`);
    return { tile, topic: topic.scene, button };
  }
  throw new Error(`content/topics: no topic screen lists ${scene}`);
}

// A finger from the start menu to `scene`: its topic's tile, then its button there.
async function openFromMenu(page, scene, tapWith = tap) {
  const way = menuPathTo(scene);
  await tapWith(page, way.tile);
  await h.waitForScene(page, way.topic);
  await tapWith(page, way.button);
  await h.waitForScene(page, scene);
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


// The quiz's «Ξανά»: the quiz starts over, on the same page.
async function quizAgain(page) {
  const again = await h.centerOf(page, 'Canvas/Again');
  await page.mouse.click(again.x, again.y);
  await h.waitFor(page, 'the quiz started over', () => {
    const dump = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
    const quiz = (dump.objects || []).find((o) => o.path === 'Quiz');
    return dump.scene === 'RC_Quiz' && quiz && !quiz.components.QuizRound.finished && quiz.components.QuizRound.current === 0;
  });
}

// Plays the quiz `times` times on the page, waiting each time until its row is in IndexedDB.
async function quizzes(page, times) {
  for (let i = 0; i < times; i++) {
    if (i > 0 || (await h.state(page)).objects.find((o) => o.path === 'Quiz').components.QuizRound.finished)
      await quizAgain(page);
    await h.playQuiz(page);
    await h.waitStored(page);
  }
}

// The results rows a new browser on `profile` finds, as the progress screen lists them.
async function rowsIn(profile, url) {
  const browser = await h.launch(profile);
  try {
    const page = await h.openGame(browser, `${url}?start=RC_Progress&no-offline`);
    await h.waitForScene(page, 'RC_Progress');
    return h.objectAt(await h.state(page), 'Canvas/Progress').components.ProgressScreen.rowsShown;
  } finally {
    await browser.close();
  }
}

// In a page: the service worker is active and one version of the game is kept whole (its cache
// has the mark the worker puts last); gives that version's name, or false.
async function keptWhole() {
  const reg = await navigator.serviceWorker.getRegistration();
  if (!reg || !reg.active) return false;
  const whole = [];
  for (const n of await caches.keys()) {
    const cache = await caches.open(n);
    if ((await cache.match('.askisi-complete')) && (await cache.match('askisi.data'))) whole.push(n);
  }
  return whole.length === 1 ? whole[0] : false;
}

// Opens a page without waiting for the game: for pages that are meant to stop before it starts.
// `before(page)` runs before the page loads.
async function openPage(browser, url, before) {
  const page = await browser.newPage();
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
  await page.setViewport({ width: 1280, height: 720 });
  if (before) await before(page);
  await page.goto(url);
  return page;
}

// Another build made from this one: the start menu's file in the content package grows by a few
// bytes of white space, so that every file after it moves, and the script's list of the package
// says so; the folder is then sealed (digests, worker) as the build seals its own. The old script
// cannot read the new package (nor the new script the old one).
function secondBuild(web, dir) {
  const list = JSON.parse(fs.readFileSync(path.join(web, 'askisi-files.json'), 'utf8'));
  for (const name of Object.keys(list.files)) {
    fs.mkdirSync(path.dirname(path.join(dir, name)), { recursive: true });
    fs.copyFileSync(path.join(web, name), path.join(dir, name));
  }
  const js = fs.readFileSync(path.join(web, 'askisi.js'), 'utf8');
  const m = /loadPackage\((\{"files":.*?"package_uuid":"[^"]*"\})\)/.exec(js);
  if (!m) throw new Error('askisi.js: no content package list found');
  const meta = JSON.parse(m[1]);
  const menu = meta.files.find((f) => f.filename.endsWith('/CS_StartMenu.scene.json'));
  const grow = 64;
  const data = fs.readFileSync(path.join(web, 'askisi.data'));
  const grown = Buffer.concat([data.subarray(0, menu.start), Buffer.alloc(grow, 0x20), data.subarray(menu.start)]);
  for (const f of meta.files) {
    if (f.start > menu.start) f.start += grow;
    if (f.end > menu.start) f.end += grow;
  }
  meta.remote_package_size += grow;
  meta.package_uuid = meta.package_uuid.replace(/^./, (c) => (c === '0' ? '1' : '0'));
  fs.writeFileSync(path.join(dir, 'askisi.js'), js.replace(m[1], JSON.stringify(meta)));
  fs.writeFileSync(path.join(dir, 'askisi.data'), grown);
  execFileSync('bash', [path.join(repo, 'scripts/web-build.sh'), '--seal', dir], { stdio: 'pipe' });
  return JSON.parse(fs.readFileSync(path.join(dir, 'askisi-files.json'), 'utf8')).version;
}

// In a page: asks the browser to look for a new worker now and waits until its install ends;
// gives the new worker's state ("redundant" when its install failed, "unchanged" when the server's
// worker is the one the browser runs). An install the browser began by itself (it looks again after
// a navigation, a while later) got the files the server had then: it is waited out first, so that
// what is given is the install of the files served now.
async function updateWorker() {
  const reg = await navigator.serviceWorker.getRegistration();
  const settled = (w) =>
    new Promise((resolve) => {
      const check = () => {
        if (w.state === 'redundant' || w.state === 'installed' || w.state === 'activated') resolve(w.state);
      };
      w.addEventListener('statechange', check);
      check();
    });
  if (reg.installing) {
    const state = await settled(reg.installing);
    if (state !== 'redundant') return state; // it found every file whole: the new build
  }
  let fresh = null;
  reg.addEventListener('updatefound', () => (fresh = fresh || reg.installing));
  await reg.update().catch(() => {});
  const worker = fresh || reg.installing || reg.waiting;
  return worker ? settled(worker) : 'unchanged';
}

const cases = {
  // The start menu as the browser draws it, beside `askisi shot` of the same scene on the desktop.
  async 'menu-draws'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await h.openGame(browser, server.url);
      await h.frames(page);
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
      await openFromMenu(page, 'MP_TextText');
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
      // One step of the finger per frame, as a real drag reaches the game.
      await page.touchscreen.touchStart(from.x, from.y);
      await h.frames(page);
      for (let i = 1; i <= 10; i++) {
        await page.touchscreen.touchMove(from.x + ((to.x - from.x) * i) / 10, from.y + ((to.y - from.y) * i) / 10);
        await h.frames(page, 1);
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
      await h.killBrowser(browser);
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

      await h.killBrowser(browser);
      browser = await h.launch(profile);
      page = await h.openGame(browser, `${server.url}?start=RC_Review`);
      assert.equal(await readData(page, 'Log4.txt'), written, 'the log after the browser was killed');
      const dump = JSON.stringify(await h.state(page));
      const date = written.split('\n').find((l) => /\d/.test(l));
      // Written as the game's language writes a date, day first with the whole year, in any browser.
      const today = new Date();
      const dayMonth = `${String(today.getDate()).padStart(2, '0')}/${String(today.getMonth() + 1).padStart(2, '0')}/`;
      assert.match(date, /^\d\d\/\d\d\/\d{4} \d\d:\d\d:\d\d$/, `the record's date '${date}'`);
      assert.ok(date.startsWith(dayMonth) || new Date().getDate() !== today.getDate(), `'${date}' begins with ${dayMonth}`);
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
      await h.playQuiz(page);
      assert.ok(h.objectAt(await h.state(page), 'Canvas/EndPanel').active, 'the end panel shows');
      await h.waitStored(page);

      await page.goto(`${server.url}?start=RC_Progress`);
      await h.waitForFirstFrame(page);
      await h.waitForScene(page, 'RC_Progress');
      let dump = await h.state(page);
      assert.equal(h.objectAt(dump, 'Canvas/Progress').components.ProgressScreen.rowsShown, 1, 'one result listed');
      const exercise = h.objectAt(dump, 'Canvas/Progress/List/View/Content/Row/Exercise');
      assert.equal(exercise.components.TextLabel.text, 'Κουίζ με εικόνες');

      const downloads = path.join(o.work, 'downloads');
      fs.mkdirSync(downloads, { recursive: true });
      const cdp = await page.target().createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
      // The browser says when the download begins (with its name) and when it is complete.
      let suggested = null;
      cdp.on('Browser.downloadWillBegin', (e) => (suggested = e.suggestedFilename));
      const completed = new Promise((resolve, reject) => {
        cdp.on('Browser.downloadProgress', (e) => {
          if (e.state === 'completed') resolve();
          if (e.state === 'canceled') reject(new Error('the download was cancelled'));
        });
      });
      const button = await h.centerOf(page, 'Canvas/Progress/Export');
      await page.mouse.click(button.x, button.y);
      await completed;
      const file = fs.readdirSync(downloads).find((f) => f.endsWith('.csv'));
      assert.ok(file, `no CSV downloaded into ${downloads} (${fs.readdirSync(downloads).join(', ')})`);
      assert.equal(file, suggested, 'the file has the name the page gave it');
      assert.match(file, /^askisi-apotelesmata-\d{4}-\d{2}-\d{2}\.csv$/);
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
      assert.deepEqual(lines[0].split(','), ['Μαθητής', 'Κωδικός άσκησης', 'Άσκηση', 'Έναρξη',
        'Διάρκεια (δευτερόλεπτα)', 'Βαθμός', 'Λάθη', 'Επίπεδο', 'Ολοκληρώθηκε', 'Μέγιστος βαθμός', 'Ζώνη ώρας']);
      assert.equal(lines.length, 2, `one row:\n${text}`);
      const row = lines[1].split(',');
      assert.deepEqual(row.slice(1, 3), ['RC_Quiz', 'Κουίζ με εικόνες'], 'the code and, beside it, the title');
      assert.match(row[3], /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
      assert.match(row[4], /^\d+$/, 'whole seconds');
      assert.deepEqual(row.slice(5, 10), ['8', '0', '1', 'ναι', '8']);
      assert.match(row[10], /^UTC[+-]\d{2}:\d{2}$/);

      // The same bytes as the desktop's `askisi export` of the page's own database, but for the
      // exercise's title: the page has the content to name it, `askisi export` (no content folder)
      // leaves the column empty.
      assert.ok(o.askisi, 'the desktop askisi (--askisi) is needed to compare with');
      const db = await page.evaluate(() => Array.from(Module.FS.readFile('/data/preferences.sqlite')));
      const dataDir = path.join(o.work, 'page-data');
      fs.mkdirSync(dataDir, { recursive: true });
      fs.writeFileSync(path.join(dataDir, 'preferences.sqlite'), Buffer.from(db));
      const exported = path.join(o.work, 'exported.csv');
      execFileSync(o.askisi, ['export', '--csv', exported, '--data', dataDir], { cwd: repo, stdio: 'pipe' });
      const untitled = (t) => t.split('\r\n').map((l) => l.split(',').filter((_, i) => i !== 2).join(',')).join('\r\n');
      const exportedText = fs.readFileSync(exported, 'utf8');
      assert.equal(exportedText.split('\r\n')[1].split(',')[2], '', 'askisi export leaves the title empty');
      assert.equal(untitled(text), untitled(exportedText), 'the download differs from askisi export');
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
      await h.frames(page);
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
      await openFromMenu(page, 'MP_TextText', (p, at) => tap(p, at).catch(async () => {
        const c = await h.centerOf(p, at);
        await p.mouse.click(c.x, c.y);
      }));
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

  // Two tabs of the game: A stores two results, B opens, A stores two more, B stores one. B says
  // the game is open in A and takes it over on «Παίξε εδώ»; A stops, and a new browser on the same
  // profile finds all five results. A takes the game back the same way.
  async 'two-tabs'(o) {
    const server = await h.serve(o.web);
    const profile = path.join(o.work, 'profile');
    const browser = await h.launch(profile);
    const quiz = `${server.url}?start=RC_Quiz&no-offline`;
    try {
      const a = await h.openGame(browser, quiz);
      await quizzes(a, 2);
      const b = await openPage(browser, quiz);
      await h.waitFor(b, 'the second tab started or said the game is open elsewhere', () =>
        window.askisiPage && (askisiPage.firstFrameAt !== null || askisiPage.failed || !(document.getElementById('here') || { hidden: true }).hidden));
      const waited = await b.evaluate(() => ({ here: !(document.getElementById('here') || { hidden: true }).hidden,
        text: document.getElementById('status').textContent, started: askisiPage.firstFrameAt !== null }));
      await a.bringToFront();
      await quizAgain(a);
      await quizzes(a, 2);
      await b.bringToFront();
      if (waited.here) {
        await b.click('#here');
        await h.waitForFirstFrame(b);
      }
      await quizzes(b, 1);
      const left = await a.evaluate(() => ({ store: askisiPage.store, here: !(document.getElementById('here') || { hidden: true }).hidden,
        text: document.getElementById('status').textContent }));

      // A takes the game back: B stops, A starts again from what B stored.
      if (left.here) {
        await a.bringToFront();
        await a.click('#here');
        await h.waitForFirstFrame(a);
        await h.waitFor(b, 'the second tab stopped', () => askisiPage.store === 'released');
      }
      const back = await a.evaluate(() => askisiPage.store);
      await browser.close();

      const rows = await rowsIn(profile, server.url);
      console.log(`a new browser finds ${rows} of 5 results; the second tab said: '${waited.text}'`);
      assert.equal(rows, 5, `a new browser finds ${rows} of the 5 results`);
      assert.ok(waited.here && !waited.started, 'the second tab offered to take over instead of starting');
      assert.match(waited.text, /άλλη καρτέλα/, 'the second tab says where the game is open');
      assert.equal(left.store, 'released', 'the first tab stopped once the second took over');
      assert.ok(left.here && /συνεχίζεται σε άλλη καρτέλα/.test(left.text), `the first tab says why: '${left.text}'`);
      assert.equal(back, 'stored', 'the first tab plays again with the data');
    } finally {
      await browser.close().catch(() => {});
      server.close();
    }
  },

  // Storage running out. A browser that says little space is left (its estimate): a warning while
  // everything is still stored. The quota then cut to 40 KB while a learner plays: a warning that
  // results are not stored, the result written before is still there, those after it are kept in
  // the page, go with the game to a tab that takes it over, and are written once the space is back;
  // a new browser finds them all.
  async 'storage-full'(o) {
    const server = await h.serve(o.web);
    const profile = path.join(o.work, 'profile');
    const browser = await h.launch(profile);
    try {
      // Chromium's estimate does not follow the quota override: the estimate is made small itself.
      const page = await openPage(browser, `${server.url}?start=RC_Quiz&no-offline`, (p) =>
        p.evaluateOnNewDocument(() => {
          const real = navigator.storage.estimate.bind(navigator.storage);
          navigator.storage.estimate = () => real().then((e) => ({ usage: e.usage, quota: e.usage + 100 * 1024 }));
        }));
      await h.waitForFirstFrame(page);
      await h.waitFor(page, 'a warning that the space runs out', () => {
        const n = document.getElementById('notice');
        return !n.hidden && /κοντεύει να γεμίσει/.test(n.textContent);
      });
      assert.equal(await page.evaluate(() => Module.askisiStorage.state), 'stored', 'warned while all is stored');
      await quizzes(page, 1);
      const cdp = await page.target().createCDPSession();
      const origin = new URL(server.url).origin;
      await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 40 * 1024 });
      for (let i = 0; i < 3; i++) {
        await quizAgain(page);
        await h.playQuiz(page);
      }
      await h.waitFor(page, 'a warning about the space on screen', () => {
        const n = document.getElementById('notice');
        return !n.hidden && /χώρο/.test(n.textContent);
      });
      const full = await page.evaluate(() => ({ notice: document.getElementById('notice').textContent,
        state: Module.askisiStorage.state, usable: Module.askisiStorage.usable, error: Module.askisiStorage.error,
        estimate: Module.askisiStorage.estimate, persisted: askisiPage.persisted }));
      console.log(`with 40 KB: ${JSON.stringify(full)}`);
      await h.canvasShot(page, path.join(o.work, 'storage-full.png'));
      await page.screenshot({ path: path.join(o.work, 'storage-full-page.png') });
      assert.equal(full.state, 'unsaved', 'the page knows the results are not stored');
      assert.equal(full.usable, false, 'askisiStorage.usable says the changes are not kept');
      assert.match(full.notice, /δεν αποθηκεύτηκαν/);

      // A second tab takes the game over while the results are still unstored: they go with it.
      const second = await openPage(browser, `${server.url}?start=RC_Progress&no-offline`);
      await h.waitFor(second, 'the second tab offering to take over', () => !document.getElementById('here').hidden);
      await second.click('#here');
      await h.waitForFirstFrame(second);
      await h.waitForScene(second, 'RC_Progress');
      const listed = h.objectAt(await h.state(second), 'Canvas/Progress').components.ProgressScreen.rowsShown;
      assert.equal(listed, 4, `the tab that took over lists ${listed} of the 4 results`);
      assert.equal(await page.evaluate(() => askisiPage.store), 'released', 'the first tab stopped');
      await h.waitFor(second, 'the second tab trying to store them', () => Module.askisiStorage.state === 'unsaved');

      await cdp.send('Storage.overrideQuotaForOrigin', { origin });
      await h.waitFor(second, 'the kept results written once the space is back', () => Module.askisiStored(), undefined, 60000);
      const notice = await second.$eval('#notice', (n) => (n.hidden ? '' : n.textContent));
      assert.match(notice, /αποθηκεύτηκαν\./, `the page says the results are stored: '${notice}'`);
      await browser.close();
      const rows = await rowsIn(profile, server.url);
      assert.equal(rows, 4, `a new browser finds ${rows} of the 4 results`);
    } finally {
      await browser.close().catch(() => {});
      server.close();
    }
  },

  // A deploy seen half-way: the server holds the new worker, list and content package beside the
  // old script and wasm. The new worker's install fails on the first file that is not the new
  // build's, the old version keeps playing (also in a page opened after), and once the server holds
  // the whole new build the new version installs, and a new page runs it, nothing of the old mixed in.
  async 'half-deploy'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    const v2 = path.join(o.work, 'v2');
    const newVersion = secondBuild(o.web, v2);
    const oldVersion = JSON.parse(fs.readFileSync(path.join(o.web, 'askisi-files.json'), 'utf8')).version;
    try {
      let page = await h.openGame(browser, server.url);
      await h.waitFor(page, 'the first version kept whole', keptWhole, undefined, 30000);
      assert.equal(await page.evaluate(keptWhole), `askisi-${oldVersion}`);
      await page.close();

      for (const f of ['sw.js', 'askisi-files.json', 'askisi.data']) server.extra[`/${f}`] = path.join(v2, f);
      page = await h.openGame(browser, server.url);
      const outcome = await page.evaluate(updateWorker);
      assert.equal(outcome, 'redundant', 'a worker whose files do not match is not installed');
      assert.equal(await page.evaluate(keptWhole), `askisi-${oldVersion}`, 'the old version is still kept whole');
      await page.close();
      page = await h.openGame(browser, `${server.url}?start=DD_Sorting`);
      assert.equal(await page.evaluate(() => askisiPage.version), oldVersion, 'a new page plays the old version');
      assert.equal((await h.state(page)).scene, 'DD_Sorting');

      server.extra = {};
      server.root = v2;
      assert.equal(await page.evaluate(updateWorker), 'installed', 'the whole new build installs');
      await page.close();
      page = await h.openGame(browser, server.url);
      // In some runs the browser leaves the waiting worker waiting for longer than the page waits
      // for it after it said it takes over (it answers "alone" and skips waiting): that page stays
      // on the old build, whole, and the next page opened gets the new one.
      if ((await page.evaluate(() => askisiPage.version)) !== newVersion) {
        console.log('half-deploy: the first page after the install stayed on the old build; opening another');
        await page.close();
        page = await h.openGame(browser, server.url);
      }
      assert.equal(await page.evaluate(() => askisiPage.version), newVersion, 'a new page plays the new version');
      await h.waitFor(page, 'one version kept whole', keptWhole);
      assert.equal(await page.evaluate(keptWhole), `askisi-${newVersion}`, 'only the new version is kept');
      assert.equal((await h.state(page)).scene, 'CS_StartMenu');
    } finally {
      await browser.close();
      server.close();
    }
  },

  // A download cut short with no length said (the connection closed mid-way): each of the game's
  // files is refused with «Δοκίμασε ξανά», whatever share of it came, and the retry plays.
  async 'cut-download'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      for (const [file, share] of [['askisi.data', 0.5], ['askisi.data', 0.98], ['askisi.wasm', 0.5], ['askisi.js', 0.98]]) {
        server.cut = { [`/${file}`]: share };
        const page = await openPage(browser, `${server.url}?no-offline`);
        await h.waitFor(page, `${file} cut at ${share * 100}%: the page starts or fails`, () =>
          window.askisiPage && (askisiPage.firstFrameAt !== null || askisiPage.failed), undefined, 30000);
        const seen = await page.evaluate(() => ({ failed: askisiPage.failed, retry: !document.getElementById('retry').hidden }));
        console.log(`${file} cut at ${share * 100}%: ${JSON.stringify(seen)}`);
        assert.ok(seen.failed && seen.retry, `${file} cut at ${share * 100}%: no retry (${JSON.stringify(seen)})\n${page.consoleLines.join('\n')}`);
        assert.match(seen.failed, /δεν κατέβηκε ολόκληρο/);
        server.cut = {};
        await page.click('#retry');
        await h.waitForFirstFrame(page);
        await page.close();
      }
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

      const way = menuPathTo('MP_TextText');
      await tap(page, way.tile);
      await h.waitFor(page, 'the click asked for', (f) => Module.askisiSounds.files[f].state === 'downloading', click);
      assert.equal((await soundOf(page, click)).started, 0, 'nothing plays before the file is there');
      server.release();
      await h.waitFor(page, 'the click played once it came', (f) => Module.askisiSounds.files[f].started > 0, click);
      await h.waitFor(page, 'the music started once it came', (f) => Module.askisiSounds.files[f].started > 0, music);
      const heard = await soundOf(page, click);
      console.log(`click: ${heard.state}, played ${(heard.lateBy * 1000).toFixed(0)} ms after the tap`);
      assert.equal(heard.state, 'arrived');
      await h.waitForScene(page, way.topic);
      await tap(page, way.button);
      await h.waitForScene(page, 'MP_TextText');
      // The file the game reads now is the whole one the server sent, not the header it started with.
      const bytes = Buffer.from(await page.evaluate((f) => Array.from(Module.FS.readFile(f)), click));
      assert.ok(bytes.equals(fs.readFileSync(path.join(o.web, click))), 'the click on the page is the served file');
      await page.close();

      // The click missing on the server: its name in the game's log, and the exercise opens all the same.
      server.extra[click] = path.join(o.work, 'no-such-file.wav');
      const second = await h.openGame(browser, `${server.url}?no-offline`, { touch: true });
      await openFromMenu(second, 'MP_TextText');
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

  // The exercises' pictures come after the first frame too: the menu shows while every one is
  // held at the server; an exercise's pictures are asked for when it draws them, drawn once they
  // come (never decoded from the header the page starts with: no picture error in the log), and
  // are then the files the server sent.
  async 'pictures-after-first-frame'(o) {
    const fruit = '/content/common/pictures/fruit/';
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    const fruitIn = (page, state) =>
      page.evaluate((folder, st) => Object.keys(Module.askisiSounds.files)
        .filter((f) => f.startsWith(folder) && Module.askisiSounds.files[f].state === st), fruit, state);
    try {
      const pictures = (dir) =>
        fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
          e.isDirectory() ? pictures(path.join(dir, e.name)) : e.name.endsWith('.png') ? [e.name] : []);
      for (const name of pictures(path.join(o.web, 'content'))) server.hold.add(name);
      const page = await h.openGame(browser, `${server.url}?no-offline`, { touch: true });
      assert.deepEqual(await fruitIn(page, 'downloading'), [], 'no exercise picture is fetched for the menu');
      assert.ok((await fruitIn(page, 'waiting')).length >= 10, 'the fruit pictures are listed, each its header only');
      await openFromMenu(page, 'MP_PictureWord');
      // The level's cards ask for their pictures as they are drawn (the level shows some of the list).
      await h.waitFor(page, 'the cards ask for their pictures', (folder) => Object.keys(Module.askisiSounds.files)
        .some((f) => f.startsWith(folder) && Module.askisiSounds.files[f].state === 'downloading'), fruit);
      const asked = await fruitIn(page, 'downloading');
      server.release();
      await h.waitFor(page, 'the pictures came', (files) =>
        files.every((f) => Module.askisiSounds.files[f].state === 'arrived'), asked);
      for (const file of asked) {
        const bytes = Buffer.from(await page.evaluate((f) => Array.from(Module.FS.readFile(f)), file));
        assert.ok(bytes.equals(fs.readFileSync(path.join(o.web, file))), `${file} on the page is the served file`);
      }
      console.log(`pictures asked for by the first level: ${asked.length}`);
      // Frames drawn after the arrival (the game draws on the page's animation frames), then the
      // log: no picture failed to load.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const dump = await h.state(page);
      const failed = dump.log.filter((e) => e.text.startsWith('Cannot load the picture'));
      assert.deepEqual(failed.map((e) => e.text), [], 'every picture drawn once it came');
      await h.canvasShot(page, path.join(o.work, 'pictures-arrived.png'));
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
      await h.waitFor(page, 'the service worker active with the game cached whole', keptWhole, undefined, 30000);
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

      // The first page is closed: a second tab would wait for it (one tab owns the learner's data).
      await page.close();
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
        await h.frames(page);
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
        const button = await h.rectOf(page, menuPathTo('MP_TextText').tile);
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
