// The results sent to a learning record store, against xapi-statements (the LRS from npm) on
// loopback: one case per run (ctest runs each as its own test):
//   node tests/web/xapi.js CASE --work SCRATCH_DIR [--web BUILD_WEB_DIR] [--askisi NATIVE_EXE]
// The store keeps its statements in memory (its other stores need MongoDB or S3, which cannot run
// here), so a store stopped and started again is empty: "exactly once" is checked over the
// statements of both of its lives together, where a resend would show twice and a loss not at all.
'use strict';
const assert = require('assert/strict');
const { execFile, execFileSync, fork } = require('child_process');
const fs = require('fs');
const net = require('net');
const path = require('path');
const h = require('./harness');

const repo = path.resolve(__dirname, '..', '..');
const lrsMain = require.resolve('xapi-statements/dist/index.js');
const AUTH = 'Basic ' + Buffer.from('teacher:s3cret').toString('base64');
const REGISTRATION = '7a3c9f1e-2b4d-4e6f-8a1b-3c5d7e9f0a2b';
const ACTIVITY = 'https://school.example/courses/12/askisi';

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// The record store on `port`, ready when its server says so.
async function startLrs(port, work, life) {
  const dir = path.join(work, `lrs-${life}`);
  fs.mkdirSync(dir, { recursive: true });
  const child = fork(lrsMain, [], {
    cwd: dir,
    silent: true,
    env: {
      ...process.env,
      EXPRESS_PORT: String(port),
      MODELS_REPO: 'memory',
      STORAGE_REPO: 'local',
      EVENTS_REPO: 'test',
      AUTH_REPO: 'test',
      FS_LOCAL_STORAGE_DIR: path.join(dir, 'storage'),
      EXPRESS_MORGAN_DIRECTORY: path.join(dir, 'access'),
      WINSTON_CONSOLE_LEVEL: 'warn',
    },
  });
  child.output = '';
  child.stdout.on('data', (d) => (child.output += d));
  child.stderr.on('data', (d) => (child.output += d));
  await new Promise((resolve, reject) => {
    child.on('message', (m) => m === 'ready' && resolve());
    child.on('exit', (code) => reject(new Error(`the record store ended (${code}) before it was ready:\n${child.output}`)));
  });
  child.url = `http://127.0.0.1:${port}/xAPI/`;
  return child;
}

function stopLrs(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null) return resolve();
    child.on('exit', () => resolve());
    child.kill('SIGTERM');
  });
}

async function storedStatements(lrs) {
  const out = [];
  let next = `${lrs.url}statements?limit=100&ascending=true`;
  while (next) {
    const r = await fetch(next, { headers: { Authorization: AUTH, 'X-Experience-API-Version': '1.0.3' } });
    if (r.status !== 200) throw new Error(`GET statements: HTTP ${r.status} ${await r.text()}`);
    const page = await r.json();
    out.push(...page.statements);
    next = page.more ? new URL(page.more, lrs.url).href : null;
  }
  return out;
}

// Waits (polling the store, no fixed sleep) until it holds `count` statements.
async function waitForStatements(lrs, count, what, timeoutMs = 90000) {
  const until = Date.now() + timeoutMs;
  let got = [];
  while (Date.now() < until) {
    got = await storedStatements(lrs);
    if (got.length >= count) return got;
    await new Promise((resolve) => setTimeout(resolve, 100));  // the store is asked again
  }
  throw new Error(`${what}: the store has ${got.length} of ${count} statements after ${timeoutMs / 1000} s`);
}

// The quiz played the same way everywhere: a wrong answer to the first question (the quiz shows
// the right one and waits for it), then the right answer to each of the eight.
const QUIZ_CLICKS = ['Wrong', 'Right', 'Right', 'Right', 'Right', 'Right', 'Right', 'Right', 'Right'];
// What the store must hold for that play: the start, nine answers, the end twice.
const QUIZ_SHAPE = [
  ['attempted', 'RC_Quiz', null],
  ['answered', 'RC_Quiz/question-1', false],
  ...[1, 2, 3, 4, 5, 6, 7, 8].map((n) => ['answered', `RC_Quiz/question-${n}`, true]),
  ['completed', 'RC_Quiz', null],
  ['passed', 'RC_Quiz', true],
];

function shapeOf(statements) {
  return statements.map((s) => [
    s.verb.id.replace('http://adlnet.gov/expapi/verbs/', ''),
    s.object.id.replace(/^.*?(RC_Quiz.*)$/, '$1').replace(/:/g, '/'),
    s.result && 'success' in s.result ? s.result.success : null,
  ]);
}

// What every statement of the game must be, beyond the store's own validation.
function checkStatements(statements, base) {
  const ids = statements.map((s) => s.id);
  assert.equal(new Set(ids).size, ids.length, 'every statement is stored once');
  for (const s of statements) {
    assert.match(s.timestamp, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$/, `timestamp ${s.timestamp}`);
    assert.ok(s.verb.display['el-GR'], `a Greek display name for ${s.verb.id}`);
    assert.ok(s.object.definition.name['el-GR'], `a Greek name for ${s.object.id}`);
    assert.ok(s.object.id.startsWith(base), `${s.object.id} is under ${base}`);
    if (s.result && s.result.duration) assert.match(s.result.duration, /^PT(\d+H)?(\d+M)?(\d+(\.\d+)?S)?$/);
    if (s.result && s.result.score) {
      const sc = s.result.score;
      assert.equal(sc.min, 0);
      assert.equal(sc.max, 8);
      assert.equal(sc.raw, 7, 'right at the first try: seven of eight');
      assert.equal(sc.scaled, 7 / 8);
    }
  }
  assert.deepEqual(shapeOf(statements), QUIZ_SHAPE);
}

function runAskisi(exe, args) {
  return new Promise((resolve) => {
    execFile(exe, args, { cwd: repo, timeout: 120000 }, (error, stdout, stderr) =>
      resolve({ code: error ? error.code : 0, stdout, stderr })
    );
  });
}

function quizScript(work, clicks, name) {
  const file = path.join(work, name);
  // Each question stays a moment with its praise or correction before the next one comes.
  fs.writeFileSync(file, clicks.map((c) => `click Canvas/Answers/${c}\nseconds 2\n`).join(''));
  return file;
}

function netrc(work, port) {
  const file = path.join(work, 'netrc');
  fs.writeFileSync(file, `machine 127.0.0.1\n  login teacher\n  password s3cret\n`, { mode: 0o600 });
  return file;
}

const cases = {
  // `askisi run` with the store's endpoint sends the played quiz's statements, and the store
  // takes each under its own validation.
  async desktop(o) {
    assert.ok(o.askisi, '--askisi EXE is needed');
    const port = await freePort();
    const lrs = await startLrs(port, o.work, 1);
    try {
      const args = ['run', '--content', 'content', '--start', 'RC_Quiz', '--seed', '3', '--data', path.join(o.work, 'data'),
        '--script', quizScript(o.work, QUIZ_CLICKS, 'quiz.script'), '--lrs', lrs.url, '--lrs-netrc', netrc(o.work, port)];
      const run = await runAskisi(o.askisi, args);
      assert.equal(run.code, 0, `askisi run: ${run.stdout}${run.stderr}`);
      assert.ok(!run.stderr.includes('s3cret') && !run.stderr.includes(AUTH.slice(6)), 'the credential is never logged');
      const stored = await waitForStatements(lrs, QUIZ_SHAPE.length, 'the quiz played by askisi run');
      checkStatements(stored, 'urn:askisi:exercise:RC_Quiz');
      for (const s of stored) assert.deepEqual(s.actor.account, { homePage: `http://127.0.0.1:${port}`, name: 'askisi' });
    } finally {
      await stopLrs(lrs);
    }
  },

  // The store is down for the first part of the quiz (a run that ends with its statements still
  // queued), up again for the rest (a second run on the same data folder): every statement of
  // both arrives, once.
  async 'desktop-store-down'(o) {
    assert.ok(o.askisi, '--askisi EXE is needed');
    const port = await freePort();
    const data = path.join(o.work, 'data');
    const url = `http://127.0.0.1:${port}/xAPI/`;
    const base = ['run', '--content', 'content', '--start', 'RC_Quiz', '--seed', '3', '--data', data,
      '--lrs', url, '--lrs-netrc', netrc(o.work, port)];
    const first = await runAskisi(o.askisi, [...base, '--script', quizScript(o.work, QUIZ_CLICKS, 'first.script')]);
    assert.equal(first.code, 0, first.stdout + first.stderr);
    // Nothing went, and everything waits in the data folder's database.
    const queued = execFileSync('sqlite3', [path.join(data, 'preferences.sqlite'),
      'SELECT COUNT(*) FROM xapi_queue WHERE refused IS NULL'], { encoding: 'utf8' });
    assert.equal(Number(queued.trim()), QUIZ_SHAPE.length);
    const lrs = await startLrs(port, o.work, 1);
    try {
      const second = await runAskisi(o.askisi, [...base, '--script', quizScript(o.work, QUIZ_CLICKS, 'second.script')]);
      assert.equal(second.code, 0, second.stdout + second.stderr);
      const stored = await waitForStatements(lrs, 2 * QUIZ_SHAPE.length, 'both runs');
      const ids = stored.map((s) => s.id);
      assert.equal(new Set(ids).size, ids.length);
      assert.equal(stored.length, 2 * QUIZ_SHAPE.length);
      // Each run's statements in its own order, the first run's first.
      assert.deepEqual(shapeOf(stored), [...QUIZ_SHAPE, ...QUIZ_SHAPE]);
    } finally {
      await stopLrs(lrs);
    }
  },

  // The page launched with the launch parameters plays the quiz; the store is stopped in the
  // middle and started again: every statement arrives exactly once, with the launch's actor,
  // registration and activity.
  async browser(o) {
    assert.ok(o.web, '--web BUILD_WEB_DIR is needed');
    const port = await freePort();
    let lrs = await startLrs(port, o.work, 1);
    const server = await h.serve(path.resolve(o.web));
    const browser = await h.launch(path.join(o.work, 'profile'));
    const lives = [];
    try {
      const actor = { name: 'Μαρία Παπαδοπούλου', mbox: 'mailto:maria@school.example' };
      const q = new URLSearchParams({
        start: 'RC_Quiz',
        endpoint: lrs.url,
        auth: AUTH,
        actor: JSON.stringify(actor),
        registration: REGISTRATION,
        activity_id: ACTIVITY,
      });
      const page = await h.openGame(browser, `${server.url}?${q}`);
      await h.waitForScene(page, 'RC_Quiz');
      const quiz = h.quizPlayer(page);
      for (const c of QUIZ_CLICKS.slice(0, 4)) await quiz.answer(c);
      const before = await waitForStatements(lrs, 5, 'the start and four answers');
      assert.equal(before.length, 5);
      lives.push(before);
      await stopLrs(lrs);
      for (const c of QUIZ_CLICKS.slice(4)) await quiz.answer(c);
      await quiz.finish();
      await h.waitFor(page, 'the game saying the store cannot be reached', () =>
        JSON.parse(Module.UTF8ToString(Module._askisi_web_state())).log.some((e) => /are tried again/.test(e.text))
      );
      lrs = await startLrs(port, o.work, 2);
      const after = await waitForStatements(lrs, QUIZ_SHAPE.length - 5, 'the statements made while the store was down');
      lives.push(after);
      const all = [...before, ...after];
      checkStatements(all, ACTIVITY);
      for (const s of all) {
        assert.deepEqual(s.actor.mbox, actor.mbox);
        assert.equal(s.context.registration, REGISTRATION);
        assert.equal(s.context.contextActivities.grouping[0].id, ACTIVITY);
      }
      await h.canvasShot(page, path.join(o.work, 'quiz-end.png'));
    } finally {
      await browser.close();
      server.close();
      await stopLrs(lrs);
    }
  },
};

h.runCase(cases, h.caseOptions('node xapi.js CASE --work SCRATCH_DIR [--web BUILD_WEB_DIR] [--askisi EXE]', ['work']));
