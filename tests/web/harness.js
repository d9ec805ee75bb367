// What the browser tests share: a static server for the web build on a free loopback port (with
// switches that break or cut the network the way a phone's connection does), Debian's chromium
// started headless over puppeteer-core, and helpers that read the running game through the page.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (e) {
  puppeteer = null;
}

// Exit code ctest counts as skipped (SKIP_RETURN_CODE), for a machine where chromium cannot start.
const SKIP = 77;

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.wav': 'audio/wav',
  '.ogg': 'audio/ogg',
  '.webmanifest': 'application/manifest+json',
};

// Serves `root` on 127.0.0.1 (server.root, which a test may point elsewhere). server.fail is a set
// of file names answered with 503; server.offline answers every request with a dropped connection;
// server.extra maps URL paths to other files; server.hold is a set of file names whose answers wait
// until server.release() (a slow download); server.cut maps URL paths to the share of the file sent
// before the connection closes, with no length said (a close-delimited answer cut short).
function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let name = decodeURIComponent(url.pathname);
    if (name === '/') name = '/index.html';
    server.requests.push(name);
    if (server.offline) {
      req.socket.destroy();
      return;
    }
    if (server.fail.has(path.basename(name))) {
      res.writeHead(503, { 'Content-Type': 'text/plain' });
      res.end('unavailable');
      return;
    }
    if (server.hold.has(path.basename(name))) {
      server.held.push({ req, res });
      return;
    }
    answer(name, res);
  });
  const answer = (name, res) => {
    const root = server.root;
    let file = server.extra[name] || path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    if (!server.extra[name] && !file.startsWith(root)) file = '';
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('not found');
        return;
      }
      if (server.cut[name] !== undefined) {
        const socket = res.socket;
        socket.write(`HTTP/1.1 200 OK\r\nContent-Type: ${TYPES[path.extname(file)] || 'application/octet-stream'}\r\n` +
          'Cache-Control: no-cache\r\nConnection: close\r\n\r\n');
        socket.end(data.subarray(0, Math.floor(data.length * server.cut[name])));
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      res.end(data);
    });
  };
  server.root = root;
  server.cut = {};
  server.fail = new Set();
  server.hold = new Set();
  server.held = [];
  server.release = () => {
    server.hold.clear();
    for (const { req, res } of server.held.splice(0))
      answer(decodeURIComponent(new URL(req.url, 'http://localhost').pathname), res);
  };
  server.offline = false;
  server.extra = {};
  server.requests = [];
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    });
  });
}

function chromiumPath() {
  for (const p of [process.env.ASKISI_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser']) {
    if (p && fs.existsSync(p)) return p;
  }
  return null;
}

// Starts headless chromium with its own profile folder (kept between launches that name the same
// folder, which is how a test sees what a previous browser stored). Exits with SKIP when it cannot.
async function launch(profileDir, extraArgs = []) {
  const executablePath = chromiumPath();
  if (!puppeteer) {
    console.error('puppeteer-core is not installed: run scripts/install-deps.sh (it runs npm ci in tests/web)');
    process.exit(1);
  }
  if (!executablePath) {
    console.log('SKIP: no chromium found (Debian package chromium; scripts/install-deps.sh installs it)');
    process.exit(SKIP);
  }
  fs.mkdirSync(profileDir, { recursive: true });
  try {
    return await puppeteer.launch({
      executablePath,
      headless: true,
      userDataDir: profileDir,
      args: [
        '--no-sandbox',
        '--use-angle=swiftshader',
        '--enable-unsafe-swiftshader',
        '--no-first-run',
        '--no-default-browser-check',
        '--disable-features=Translate',
        // As on a real phone or desktop: sound waits for the first tap or key.
        '--autoplay-policy=user-gesture-required',
        ...extraArgs,
      ],
      timeout: 60000,
    });
  } catch (e) {
    console.log(`SKIP: chromium (${executablePath}) could not start: ${e.message.split('\n')[0]}`);
    process.exit(SKIP);
  }
}

// Opens the game and waits for its first frame; fails with what the page said when it does not come.
async function openGame(browser, url, { width = 1280, height = 720, touch = false, scale = 1 } = {}) {
  const page = await browser.newPage();
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
  await page.setViewport({ width, height, hasTouch: touch, isMobile: touch, deviceScaleFactor: scale });
  await page.goto(url);
  await waitForFirstFrame(page);
  return page;
}

async function waitForFirstFrame(page) {
  try {
    await page.waitForFunction(
      () => window.askisiPage && (window.askisiPage.firstFrameAt !== null || window.askisiPage.failed),
      { timeout: 60000 }
    );
  } catch (e) {
    throw new Error(`the game drew no frame in 60 s; the page said:\n${page.consoleLines.join('\n')}`);
  }
  const failed = await page.evaluate(() => window.askisiPage.failed);
  if (failed) throw new Error(`the page reports a failure: ${failed}\n${(page.consoleLines || []).join('\n')}`);
}

// The game's state dump (scene, objects with every field, preferences, log).
async function state(page) {
  return JSON.parse(await page.evaluate(() => Module.UTF8ToString(Module._askisi_web_state())));
}

// The laid-out rectangle of a UI object in CSS pixels of the page (y down), or null.
async function rectOf(page, objectPath) {
  return page.evaluate((p) => {
    const text = Module.ccall('askisi_web_rect', 'string', ['string'], [p]);
    const r = JSON.parse(text);
    if (!r) return null;
    const canvas = document.getElementById('canvas');
    const k = canvas.getBoundingClientRect().width / canvas.width;
    return { x: r.x * k, y: (canvas.height - r.y - r.height) * k, width: r.width * k, height: r.height * k };
  }, objectPath);
}

async function centerOf(page, objectPath) {
  const r = await rectOf(page, objectPath);
  if (!r) throw new Error(`no UI object at '${objectPath}' in the running game`);
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}

async function waitFor(page, what, fn, arg, timeout = 15000) {
  try {
    await page.waitForFunction(fn, { timeout, polling: 50 }, arg);
  } catch (e) {
    throw new Error(`${what}: not within ${timeout / 1000} s\n${page.consoleLines.slice(-20).join('\n')}`);
  }
}

async function waitForScene(page, name) {
  await waitFor(
    page,
    `the scene ${name}`,
    (n) => JSON.parse(Module.UTF8ToString(Module._askisi_web_state())).scene === n,
    name
  );
}

// Waits until every change the game made to its data folder is in IndexedDB.
async function waitStored(page) {
  await waitFor(page, 'the data folder copied to IndexedDB', () => Module.askisiStored());
}

function preference(dump, key) {
  const p = (dump.preferences || []).find((e) => e.key === key);
  return p ? p.value : undefined;
}

// Finds an object of the dump by its root path (the dump's own "path" field).
function objectAt(dump, objectPath) {
  const walk = (list) => {
    for (const o of list || []) {
      if (o.path === objectPath) return o;
      const found = walk(o.children);
      if (found) return found;
    }
    return null;
  };
  return walk(dump.objects) || walk(dump.kept);
}

// The text of the QR code in a PNG picture (a buffer), read by jsQR in the page (which has a canvas
// to read it with), or null; jsQR is put in the page first when it is not there.
async function qrText(page, png) {
  if (!(await page.evaluate(() => typeof window.jsQR === 'function')))
    await page.addScriptTag({ path: require.resolve('jsqr/dist/jsQR.js') });
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const code = window.jsQR(g.getImageData(0, 0, c.width, c.height).data, c.width, c.height);
    return code ? code.data : null;
  }, png.toString('base64'));
}

// Compares two PNG pictures (as buffers) in the page: the share of pixels whose colour differs by
// more than `tolerance` in some channel, and the number of distinct colours of the first.
async function comparePictures(page, pngA, pngB, tolerance = 48) {
  return page.evaluate(
    async (a, b, tol) => {
      const load = async (b64) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height);
      };
      const A = await load(a);
      const B = await load(b);
      if (A.width !== B.width || A.height !== B.height)
        return { sizeA: [A.width, A.height], sizeB: [B.width, B.height], differing: 1, colours: 0 };
      let differing = 0;
      const colours = new Set();
      for (let i = 0; i < A.data.length; i += 4) {
        colours.add((A.data[i] << 16) | (A.data[i + 1] << 8) | A.data[i + 2]);
        const d = Math.max(
          Math.abs(A.data[i] - B.data[i]),
          Math.abs(A.data[i + 1] - B.data[i + 1]),
          Math.abs(A.data[i + 2] - B.data[i + 2])
        );
        if (d > tol) differing++;
      }
      return { differing: differing / (A.width * A.height), colours: colours.size };
    },
    pngA.toString('base64'),
    pngB.toString('base64'),
    tolerance
  );
}

async function canvasShot(page, file) {
  const canvas = await page.$('#canvas');
  const png = await canvas.screenshot({ type: 'png' });
  if (file) fs.writeFileSync(file, png);
  return png;
}

// Waits until the page has drawn `count` more animation frames (the game draws one in each).
async function frames(page, count = 2) {
  await page.evaluate(
    (n) => new Promise((resolve) => {
      const next = (left) => (left ? requestAnimationFrame(() => next(left - 1)) : resolve());
      next(n);
    }),
    count
  );
}

// Kills the browser outright (a phone closing it to free memory) and waits until it is gone.
async function killBrowser(browser) {
  const proc = browser.process();
  const gone = new Promise((resolve) => (proc.exitCode !== null || proc.signalCode ? resolve() : proc.once('exit', resolve)));
  proc.kill('SIGKILL');
  await gone;
}

// The quiz on the page (RC_Quiz) played as a learner plays it. answer('Right' or 'Wrong') clicks that
// answer once the question is shown with no feedback left, and waits until the game took it (a
// right answer moves on, or ends the quiz; a wrong one is counted and the question stays); finish()
// waits for the end.
function quizPlayer(page) {
  let question = 0;
  let wrong = 0;
  const at = (what, want) =>
    waitFor(page, what, (w) => {
      const dump = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
      const find = (list, p) => {
        for (const o of list || []) {
          if (o.path === p) return o;
          const f = find(o.children, p);
          if (f) return f;
        }
        return null;
      };
      const quiz = find(dump.objects, 'Quiz');
      if (!quiz || dump.scene !== 'RC_Quiz') return false;
      const round = quiz.components.QuizRound;
      if (w.finished) return round.finished;
      if (w.wrong !== undefined) return round.wrongAnswers > w.wrong;
      if (w.answered !== undefined) return round.current > w.answered || round.finished;
      return round.current === w.ready && !round.finished && !round.waiting &&
        !find(dump.objects, 'Canvas/RightPanel').active;
    }, want);
  return {
    async questions() {
      return objectAt(await state(page), 'Quiz').components.QuizRound.questions.length;
    },
    async answer(name) {
      await at(`question ${question + 1} ready`, { ready: question });
      const c = await centerOf(page, `Canvas/Answers/${name}`);
      await page.mouse.click(c.x, c.y);
      if (name === 'Right') {
        await at(`question ${question + 1} answered`, { answered: question });
        question++;
      } else {
        await at(`question ${question + 1}'s wrong answer counted`, { wrong: wrong++ });
      }
    },
    finish: () => at('the quiz at its end', { finished: true }),
  };
}

// Plays the quiz on the page to its end, every answer right; the game writes its results row at
// the end.
async function playQuiz(page) {
  const quiz = quizPlayer(page);
  const questions = await quiz.questions();
  for (let q = 0; q < questions; q++) await quiz.answer('Right');
  await quiz.finish();
}

// A test script's arguments: CASE --web BUILD_WEB_DIR --work SCRATCH_DIR and more --name VALUE
// pairs; exits 2 with `usage` when CASE or one of `needed` is missing. The scratch folder is the
// case's own (work/CASE), emptied.
function caseOptions(usage, needed = ['web', 'work']) {
  const args = process.argv.slice(2);
  const o = { name: args[0] };
  for (let i = 1; i < args.length; i += 2) o[args[i].replace(/^--/, '')] = args[i + 1];
  if (!o.name || needed.some((k) => !o[k])) {
    console.error(`usage: ${usage}`);
    process.exit(2);
  }
  if (o.web) o.web = path.resolve(o.web);
  o.work = path.resolve(o.work, o.name);
  fs.rmSync(o.work, { recursive: true, force: true });
  fs.mkdirSync(o.work, { recursive: true });
  return o;
}

// Runs the case `o.name` of `cases` (each an async function of the options) and exits 1 with its
// error when it fails, 2 when there is no such case.
function runCase(cases, o) {
  const run = cases[o.name];
  if (!run) {
    console.error(`unknown case '${o.name}'; the cases: ${Object.keys(cases).join(', ')}`);
    process.exit(2);
  }
  return run(o).then(
    () => console.log(`ok: ${o.name}`),
    (e) => {
      console.error(`FAILED: ${o.name}: ${e.stack || e}`);
      process.exit(1);
    }
  );
}

// scripts/web-serve.py (what `make serve-web` runs: each file as the compressed copy beside it that
// the browser accepts) for `dir` on a free loopback port; resolves to { url, close } once it listens.
function serveBuilt(dir) {
  const { spawn } = require('child_process');
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(__dirname, '..', '..', 'scripts', 'web-serve.py'), '--port', '0', dir], {
      env: { ...process.env, ASKISI_SERVE_QUIET: '1' },
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/web-serve: (http:\/\/\S+\/)/);
      if (m) resolve({ url: m[1], close: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error(`web-serve.py ended (${code}) before it listened: ${out}`)));
  });
}

module.exports = {
  qrText,
  SKIP,
  serveBuilt,
  caseOptions,
  runCase,
  serve,
  launch,
  openGame,
  waitForFirstFrame,
  state,
  rectOf,
  centerOf,
  waitFor,
  waitForScene,
  waitStored,
  preference,
  objectAt,
  comparePictures,
  canvasShot,
  frames,
  killBrowser,
  quizPlayer,
  playQuiz,
};
