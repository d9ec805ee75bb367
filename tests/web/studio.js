// The studio page as a teacher uses it, and the link as a learner opens it, in Debian's chromium:
//   node studio.js teacher --web BUILD_WEB_DIR --work SCRATCH_DIR
// The teacher pastes ten Greek pairs, sees the preview play a pair, saves and shares; a second
// exercise takes two pictures from the library and one of the teacher's own. The link, opened in a
// fresh browser, plays the same exercise and still plays once the network is gone; the QR code on
// the teacher's screen, read by jsQR from a screenshot, is that link. Hostile input (a picture that
// is no image, an animated one, a link cut short or changed, an exercise file that is a scene)
// each gets its message, and the page still plays.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness');

const PAIRS = [
  ['μεγάλος', 'μικρός'],
  ['ψηλός', 'κοντός'],
  ['ζεστό', 'κρύο'],
  ['μέρα', 'νύχτα'],
  ['πάνω', 'κάτω'],
  ['ανοιχτό', 'κλειστό'],
  ['γρήγορα', 'αργά'],
  ['άσπρο', 'μαύρο'],
  ['μπροστά', 'πίσω'],
  ['αριστερά', 'δεξιά'],
];

// The frame of the studio's preview, where the game runs.
function previewFrame(page) {
  const f = page.frames().find((x) => x.url().includes('preview=1'));
  if (!f) throw new Error('the studio has no preview frame');
  return f;
}

async function dumpIn(frame) {
  return JSON.parse(await frame.evaluate(() => Module.UTF8ToString(Module._askisi_web_state())));
}

// What the exercise is, as the running game holds it: its pairs, clock and instruction.
function exerciseOf(dump) {
  const controller = h.objectAt(dump, 'GameController');
  const c = controller && controller.components['Zorbel.ZRBGameController'];
  const instruction = h.objectAt(dump, 'Canvas/Instruction');
  // The list as the scene gives it; the game shuffles its own copy at the start of each play.
  return {
    pairs: c && c.pairsTextText.map((p) => JSON.stringify(p)).sort(),
    time: c && c.time,
    instruction: instruction && instruction.components.TextLabel.text,
  };
}

async function waitIn(frame, what, fn, arg, timeout = 20000) {
  try {
    await frame.waitForFunction(fn, { timeout, polling: 50 }, arg);
  } catch (e) {
    throw new Error(`${what}: not within ${timeout / 1000} s`);
  }
}

// Presses a UI object of the game in `frame` through the page's accessible layer, as a screen
// reader user does: its element focused, then activated.
async function pressIn(frame, objectPath) {
  const pressed = await frame.evaluate((p) => {
    const el = document.querySelector(`#a11y [data-path="${p}"]`);
    if (!el) return false;
    el.focus();
    el.click();
    return true;
  }, objectPath);
  if (!pressed) throw new Error(`no ${objectPath} in the preview's accessible layer`);
}

async function studioProblem(page) {
  return page.evaluate(() => document.getElementById('problem').textContent);
}

// Pastes text into the element as a spreadsheet's copy would.
async function paste(page, selector, text) {
  await page.evaluate(
    (sel, t) => {
      const data = new DataTransfer();
      data.setData('text/plain', t);
      document.querySelector(sel).dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    },
    selector,
    text
  );
}

// A PNG whose acTL chunk says it moves (an animated PNG's first frame is an ordinary image).
function animatedPng() {
  const crc = (buf) => {
    let c = ~0;
    for (const b of buf) {
      c ^= b;
      for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
    }
    return ~c >>> 0;
  };
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const td = Buffer.concat([Buffer.from(type), data]);
    const c = Buffer.alloc(4);
    c.writeUInt32BE(crc(td));
    return Buffer.concat([len, td, c]);
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(2, 0);
  ihdr.writeUInt32BE(2, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  const actl = Buffer.alloc(8);
  actl.writeUInt32BE(2, 0);
  const raw = Buffer.from([0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0]);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr),
    chunk('acTL', actl),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

async function uploadOwn(page, file) {
  const input = await page.$('#own-picture');
  await input.uploadFile(file);
}

async function teacher(o) {
  const server = await h.serve(o.web);
  // A stand-in microphone (a tone) that the page may use without asking.
  const browser = await h.launch(path.join(o.work, 'teacher'), ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream']);
  const page = await browser.newPage();
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
  await page.setViewport({ width: 1400, height: 1000 });
  await page.goto(server.url + 'studio.html');
  await h.waitFor(page, 'the studio ready beside its preview', () => window.askisiStudio && window.askisiStudio.ready, null, 60000);
  const frame = previewFrame(page);
  frame.consoleLines = page.consoleLines;

  // Ten pairs pasted from a spreadsheet, a title and a clock.
  await page.click('#kind-text-text');
  await page.type('#title', 'Αντίθετα της Β΄ τάξης');
  await page.type('#clock', '90');
  await paste(page, '#paste', PAIRS.map((p) => p.join('\t')).join('\r\n') + '\r\n');
  const rows = await page.evaluate(() =>
    Array.from(document.querySelectorAll('#rows-body tr')).map((tr) =>
      Array.from(tr.querySelectorAll('input[data-column]')).map((i) => i.value)
    ).filter((r) => r.some((c) => c))
  );
  if (JSON.stringify(rows) !== JSON.stringify(PAIRS)) throw new Error(`the pasted rows: ${JSON.stringify(rows)}`);

  // The preview plays it: the game's own scene, a pair matched by two clicks.
  // The last change of the form played first: a preview coming later starts the exercise again.
  await h.waitFor(page, 'the form previewed as it stands', () => !window.askisiStudio.pending);
  await waitIn(frame, 'the preview playing the ten pairs', () => {
    const d = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
    const find = (list, p) => {
      for (const x of list || []) {
        if (x.path === p) return x;
        const f = find(x.children, p);
        if (f) return f;
      }
      return null;
    };
    const c = find(d.objects, 'GameController');
    return d.scene === 'MY_Preview' && c && c.components['Zorbel.ZRBGameController'].pairsTextText.length === 10 &&
      c.components['Zorbel.ZRBGameController'].time === 90 && find(d.objects, 'Canvas/FirstGroup/Pair0') &&
      !find(d.objects, 'Canvas/LevelBanner').active; // the level's banner gone: the cards take picks
  });
  const before = h.objectAt(await dumpIn(frame), 'GameController').components['Zorbel.ZRBGameController'].pairsLeft;
  // Pointer presses into the preview's frame are lost in some runs (seen with the game asleep
  // between frames); the pair is played through the accessible layer, which the same game answers.
  await pressIn(frame, 'Canvas/FirstGroup/Pair0');
  await waitIn(frame, 'the first card picked', () => {
    const d = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
    const c = (function find(list) {
      for (const x of list || []) {
        if (x.path === 'GameController') return x;
        const f = find(x.children);
        if (f) return f;
      }
      return null;
    })(d.objects);
    // Set while the game waits for the first card of a pair.
    return !c.components['Zorbel.ZRBGameController'].firstOfPair;
  });
  await pressIn(frame, 'Canvas/SecondGroup/Pair0');
  await waitIn(frame, 'a pair matched in the preview', (n) => {
    const d = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
    const walk = (list) => {
      for (const x of list || []) {
        if (x.path === 'GameController') return x;
        const f = walk(x.children);
        if (f) return f;
      }
      return null;
    };
    return walk(d.objects).components['Zorbel.ZRBGameController'].pairsLeft === n - 1;
  }, before);
  const previewed = exerciseOf(await dumpIn(frame));
  // Pictures of each step for docs/authoring.md (in the case's scratch folder).
  fs.writeFileSync(path.join(o.work, 'studio-preview.png'), await page.screenshot({ type: 'png' }));

  // Saved among the learner's own exercises, then shared.
  await page.click('#save');
  await h.waitFor(page, 'the exercise saved', () => window.askisiStudio.saved);
  await page.click('#share');
  await h.waitFor(page, 'the link and its QR code', () => window.askisiStudio.link && document.getElementById('qr-image'));
  const link = await page.evaluate(() => window.askisiStudio.link);
  if (!link.startsWith(server.url + 'index.html#a1.')) throw new Error(`the link: ${link}`);
  await page.evaluate(() => document.getElementById('qr-image').decode());
  const shot = await page.screenshot({ type: 'png', fullPage: true });
  fs.writeFileSync(path.join(o.work, 'studio-shared.png'), shot);
  const read = await h.qrText(page, shot);
  if (read !== link) throw new Error(`jsQR read ${JSON.stringify(read)} from the screenshot, not the link ${link}`);
  fs.writeFileSync(path.join(o.work, 'studio-share.png'), await (await page.$('#shared')).screenshot({ type: 'png' }));
  // On paper: the title, the code and the link, nothing of the form.
  await page.emulateMediaType('print');
  const paper = await page.evaluate(() => {
    const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none' && document.getElementById(id).getClientRects().length > 0;
    return { title: shown('shared-name'), code: shown('qr-image'), form: shown('form'), preview: shown('preview') };
  });
  if (!paper.title || !paper.code || paper.form || paper.preview) throw new Error(`printed: ${JSON.stringify(paper)}`);
  fs.writeFileSync(path.join(o.work, 'studio-print.png'), await page.screenshot({ type: 'png', fullPage: true }));
  await page.emulateMediaType(null);

  // A second exercise: two pictures from the library by word, one of the teacher's own.
  await page.click('#new');
  await page.click('#kind-picture-word');
  await page.type('#title', 'Τα φρούτα μας');
  for (const [row, word] of [[0, 'μήλο'], [1, 'μπαν']]) {
    await page.click(`#rows-body tr:nth-child(${row + 1}) td:nth-child(2) button`);
    await page.type('#picture-search', word);
    await page.waitForSelector('#picture-list button.pick');
    if (row === 0) fs.writeFileSync(path.join(o.work, 'studio-library.png'), await page.screenshot({ type: 'png' }));
    await page.click('#picture-list button.pick');
  }
  const ownFile = path.join(o.work, 'own.png');
  fs.copyFileSync(path.join(__dirname, '../../content/common/pictures/fruit/αχλάδι.png'), ownFile);
  const refused = [
    ['not-a-picture.png', Buffer.from('a page of text, not a picture'), 'δεν διαβάζεται ως εικόνα'],
    ['moving.png', animatedPng(), 'κινείται'],
  ];
  await page.click('#rows-body tr:nth-child(3) td:nth-child(2) button');
  for (const [name, bytes, message] of refused) {
    const file = path.join(o.work, name);
    fs.writeFileSync(file, bytes);
    await uploadOwn(page, file);
    await h.waitFor(page, `the refusal of ${name}`, (m) => document.getElementById('picture-problem').textContent.includes(m), message);
  }
  await uploadOwn(page, ownFile);
  await h.waitFor(page, 'the own picture in the third row', () =>
    /^own\/[0-9a-f]{16}\.png$/.test(document.querySelector('#rows-body tr:nth-child(3) input[data-column="0"]').value));
  await page.type('#rows-body tr:nth-child(3) input[data-column="1"]', 'αχλάδι');
  await waitIn(frame, 'the preview playing the three pictures', () => {
    const d = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
    const c = (function find(list) {
      for (const x of list || []) {
        if (x.path === 'GameController') return x;
        const f = find(x.children);
        if (f) return f;
      }
      return null;
    })(d.objects);
    const pairs = c && c.components['Zorbel.ZRBGameController'].pairs;
    return d.scene === 'MY_Preview' && pairs && pairs.length === 3;
  });
  const pictures = h.objectAt(await dumpIn(frame), 'GameController').components['Zorbel.ZRBGameController'].pairs;
  const asText = JSON.stringify(pictures);
  if (!asText.includes('common/pictures/fruit/μήλο.png') || !asText.includes('common/pictures/fruit/μπανάνα.png') || !/own\/[0-9a-f]{16}\.png/.test(asText))
    throw new Error(`the preview's pictures: ${asText}`);
  await page.click('#save');
  await h.waitFor(page, 'the picture exercise saved', () => /Τα φρούτα μας/.test(document.getElementById('status').textContent));
  // What «Μοιράσου» downloads for it: the data and the teacher's picture.
  const pictureFile = await page.evaluate(() => window.askisiStudio.exerciseFile());

  // A third: a picture and the teacher's own voice; a refused microphone is said first.
  await page.click('#new');
  await page.click('#kind-picture-sound');
  await page.type('#title', 'Άκου και βρες');
  await page.type('#rows-body tr:nth-child(1) input[data-column="0"]', 'common/pictures/fruit/μήλο.png');
  await page.type('#rows-body tr:nth-child(2) input[data-column="0"]', 'common/pictures/shapes/κύκλος.png');
  await page.type('#rows-body tr:nth-child(2) input[data-column="1"]', 'common/sounds/words/κύκλος.wav');
  await page.evaluate(() => {
    window.realGetUserMedia = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
    navigator.mediaDevices.getUserMedia = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
  });
  await page.click('#rows-body tr:nth-child(1) button.record');
  await h.waitFor(page, 'the refused microphone said', () => document.getElementById('problem').textContent.includes('δεν επέτρεψε το μικρόφωνο'));
  await page.evaluate(() => {
    navigator.mediaDevices.getUserMedia = window.realGetUserMedia;
  });
  await page.click('#rows-body tr:nth-child(1) button.record');
  await h.waitFor(page, 'half a second recorded', () => window.askisiStudio.listening > 0.5);
  await page.click('#rows-body tr:nth-child(1) button.record');
  await h.waitFor(page, 'the recording kept', () => window.askisiStudio.recorded);
  const recorded = await page.evaluate(() => window.askisiStudio.recorded);
  await waitIn(frame, 'the preview playing the recorded voice', (name) => {
    const d = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
    return d.scene === 'MY_Preview' && JSON.stringify(d).includes(name);
  }, recorded);
  const wav = await frame.evaluate((n) => Array.from(Module.FS.readFile('/content/' + n).subarray(0, 12)), recorded);
  if (String.fromCharCode(...wav.slice(0, 4)) !== 'RIFF' || String.fromCharCode(...wav.slice(8, 12)) !== 'WAVE')
    throw new Error(`the recording is not a WAV file: ${wav}`);
  await h.waitStored(frame);
  fs.writeFileSync(path.join(o.work, 'studio-pictures.png'), await page.screenshot({ type: 'png' }));

  // A second tab of the studio says that the first one edits, and saves nothing.
  const second = await browser.newPage();
  await second.goto(server.url + 'studio.html');
  await h.waitFor(second, 'the second tab told', () => !document.getElementById('lock-note').hidden);
  const refusedSave = await second.evaluate(() => document.getElementById('save').disabled);
  if (!refusedSave) throw new Error('the second tab of the studio can save');
  await second.close();
  await browser.close();

  // The learner: a fresh browser opens the link and gets the same exercise, in the menu too.
  const learner = await h.launch(path.join(o.work, 'learner'));
  let lp = await h.openGame(learner, link);
  await h.waitFor(lp, 'the exercise of the link opened', () => window.askisiExercises.opened);
  const opened = await lp.evaluate(() => window.askisiExercises.opened);
  await h.waitForScene(lp, opened.scene);
  const got = exerciseOf(await h.state(lp));
  if (JSON.stringify(got) !== JSON.stringify(previewed))
    throw new Error(`the learner's exercise differs from the preview's:\n${JSON.stringify(got)}\n${JSON.stringify(previewed)}`);
  await h.waitStored(lp);
  // Kept: the learner's own exercises list it, and it plays with the network gone.
  await lp.evaluate(() => Module.ccall('askisi_open_scene', 'string', ['string'], ['CS_MyExercises']));
  await h.waitFor(lp, 'its button in «Δικές μου ασκήσεις»', (s) =>
    Module.ccall('askisi_web_rect', 'string', ['string'], ['Canvas/Buttons/' + s]) !== 'null', opened.scene);
  await h.canvasShot(lp, path.join(o.work, 'my-exercises.png'));
  await h.waitFor(lp, 'the game kept whole by its service worker', async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    if (!reg || !reg.active) return false;
    for (const n of await caches.keys())
      if (await (await caches.open(n)).match('.askisi-complete')) return true;
    return false;
  }, undefined, 30000);
  // A second tab would wait for this one, which owns the learner's data: it goes first.
  await lp.close();
  server.offline = true;
  const offlinePage = await learner.newPage();
  offlinePage.consoleLines = [];
  await offlinePage.setViewport({ width: 1280, height: 720 });
  await offlinePage.goto(server.url + 'index.html');
  await h.waitForFirstFrame(offlinePage);
  lp = offlinePage;
  await lp.evaluate((s) => Module.ccall('askisi_open_scene', 'string', ['string'], [s]), opened.scene);
  await h.waitForScene(lp, opened.scene);
  const offline = exerciseOf(await h.state(lp));
  if (JSON.stringify(offline) !== JSON.stringify(previewed)) throw new Error(`offline: ${JSON.stringify(offline)}`);
  server.offline = false;

  // Hostile links and files: each refused with its message, and the game still plays.
  const fragment = link.slice(link.indexOf('#'));
  const changed = fragment.slice(0, -6) + (fragment.slice(-6, -5) === 'A' ? 'B' : 'A') + fragment.slice(-5);
  const hostile = [
    ['a link cut short', { link: fragment.slice(0, Math.floor(fragment.length / 2)) }, 'κομμένος'],
    ['a changed link', { link: changed }, 'αλλοιωθεί'],
    ['a scene file as an exercise file',
      { file: fs.readFileSync(path.join(__dirname, '../../content/matching/MP_TextText.scene.json'), 'utf8') }, 'αρχείο σκηνής'],
    ['an exercise file with a path for a picture',
      { file: JSON.stringify({ askisi: 1, data: { v: 1, kind: 'picture-word', title: 'x', rows: [['own/../../preferences.sqlite']] },
        files: { 'own/../x.png': 'AAAA' } }) }, 'άκυρο όνομα'],
    ['an exercise file naming a picture it does not bring',
      { file: JSON.stringify({ askisi: 1, data: { v: 1, kind: 'picture-word', title: 'x', rows: [['own/00000000000000aa.png']] }, files: {} }) },
      'δεν είναι εικόνα της βιβλιοθήκης'],
    ['an unknown kind, its name markup',
      { file: JSON.stringify({ v: 1, kind: '<img src=x onerror=alert(1)>', title: 't', rows: [['a', 'b']] }) }, 'Άγνωστο είδος άσκησης'],
  ];
  for (const [what, input, message] of hostile) {
    const problem = await lp.evaluate((i) => {
      window.askisiExercises.problem = '';
      if (i.link !== undefined) location.hash = i.link;
      else window.askisiExercises.openFile(i.file, 'άσκηση.askisi');
      return new Promise((resolve) => {
        const wait = () => (window.askisiExercises.problem ? resolve(window.askisiExercises.problem) : setTimeout(wait, 20));
        wait();
      });
    }, input);
    if (!problem.includes(message)) throw new Error(`${what}: the message '${problem}' does not say '${message}'`);
    // Shown as text: the page's notice holds no element made from what came in.
    const elements = await lp.evaluate(() => document.getElementById('notice').children.length);
    if (elements) throw new Error(`${what}: the notice shows markup`);
    console.log(`${what}: ${problem}`);
  }
  if ((await h.state(lp)).scene !== opened.scene) throw new Error('the hostile input moved the game off its exercise');
  // The exercise file with the teacher's own picture, dropped on the learner's game: kept and played,
  // its picture found.
  await lp.evaluate((text) => window.askisiExercises.openFile(text, 'Τα φρούτα μας.askisi'), pictureFile);
  await h.waitFor(lp, 'the exercise file opened', () => window.askisiExercises.opened && window.askisiExercises.opened.title === 'Τα φρούτα μας');
  const fromFile = await lp.evaluate(() => window.askisiExercises.opened);
  await h.waitForScene(lp, fromFile.scene);
  const ownPath = JSON.parse(pictureFile).data.rows[2][0];
  const found = await lp.evaluate((n) => {
    try {
      return Module.FS.stat('/content/' + n).size > 0 && Module.FS.stat('/data/exercises/' + n).size > 0;
    } catch (e) {
      return false;
    }
  }, ownPath);
  if (!found) throw new Error(`the picture ${ownPath} of the exercise file is not kept`);
  const missing = lp.consoleLines.filter((l) => l.includes(ownPath) && /missing|λείπει|cannot/i.test(l));
  if (missing.length) throw new Error(`the game did not find the exercise file's picture:\n${missing.join('\n')}`);

  await learner.close();
  server.close();
}

const o = h.caseOptions('node studio.js teacher --web BUILD_WEB_DIR --work SCRATCH_DIR');
h.runCase({ teacher }, o);
