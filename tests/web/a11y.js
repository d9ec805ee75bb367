// The game for a learner with a screen reader, in Debian's chromium: the page's layer of real
// elements (web/askisi-a11y.js) checked by axe-core on every kind of screen, read through
// chromium's own accessibility tree, held against the rectangles the game draws, and played to the
// end through it alone (focus, Enter, the names), with the live region heard in order.
//   node tests/web/a11y.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const GREEK = /[\u0370-\u03ff\u1f00-\u1fff]/;

// One screen of each kind the game ships; `then` brings up what the screen opens to (a window).
const SCREENS = [
  { scene: 'CS_StartMenu' },
  { scene: 'TP_Farm' },
  { scene: 'MP_FarmWords' }, // picture and word
  { scene: 'MP_TextText' }, // word and word
  { scene: 'MP_BodySounds' }, // picture and sound
  { scene: 'MP_AnimalFood' }, // picture and picture
  { scene: 'MP_Choices' }, // a question and its answers
  { scene: 'DD_Sorting' },
  { scene: 'DD_WordsUnderPictures' },
  { scene: 'RC_Review' },
  { scene: 'RC_Quiz' },
  { scene: 'RC_Progress' },
  { scene: 'RC_NameEntry' },
  { scene: 'CS_Settings' },
  { scene: 'HS_HighScores', then: (page) => activate(page, 'Canvas/Scores/submitScoreBtn') },
];

const VIEWS = [
  { name: 'phone', width: 390, height: 844, touch: true, scale: 2 },
  { name: 'desktop', width: 1280, height: 720, touch: false, scale: 1 },
];

// The layer's elements as the page has them: each with its node (id, path, name, states) and its
// place in CSS pixels.
async function layer(page) {
  return page.evaluate(() =>
    Array.from(document.querySelectorAll('#a11y .a11y-item')).map((el) => {
      const r = el.getBoundingClientRect();
      return {
        id: Number(el.dataset.id),
        tag: el.tagName.toLowerCase(),
        role: el.getAttribute('role'),
        name: el.tagName === 'INPUT' ? el.getAttribute('aria-label') : el.textContent,
        pressed: el.getAttribute('aria-pressed'),
        disabled: el.getAttribute('aria-disabled'),
        checked: el.getAttribute('aria-checked'),
        rect: { x: r.left, y: r.top, width: r.width, height: r.height },
      };
    })
  );
}

// The game's own node of an element (its path), from the tree it last sent.
async function pathOf(page, id) {
  return page.evaluate((i) => {
    const el = window.askisiA11y.element(i);
    return el ? el.dataset.path || null : null;
  }, id);
}

// Waits until the layer shows the object at `objectPath` (a root path of the game's scene).
async function elementFor(page, objectPath) {
  await h.waitFor(page, `the layer's element of ${objectPath}`, (p) => !!window.askisiA11y.byPath(p), objectPath);
  return page.evaluateHandle((p) => window.askisiA11y.byPath(p), objectPath);
}

// Focus, then Enter, as a keyboard or screen reader user works a button.
async function activate(page, objectPath) {
  const el = await elementFor(page, objectPath);
  await el.focus();
  await page.keyboard.press('Enter');
}

async function open(browser, server, scene, view) {
  const page = await h.openGame(browser, `${server.url}?start=${scene}`, view);
  await h.waitFor(page, `the layer of ${scene}`, () => window.askisiA11y && window.askisiA11y.updates > 0);
  await h.frames(page, 3);
  return page;
}

async function axe(page) {
  const source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  await page.evaluate(source);
  return page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.help}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

// Every element of the layer lies inside the rectangle the game draws its object in (from the
// game itself, in CSS pixels), within half a pixel.
async function insideDrawn(page, where) {
  for (const e of await layer(page)) {
    const p = await pathOf(page, e.id);
    const drawn = await h.rectOf(page, p);
    assert.ok(drawn, `${where}: no drawn rectangle for ${p}`);
    const ok =
      e.rect.x >= drawn.x - 0.5 &&
      e.rect.y >= drawn.y - 0.5 &&
      e.rect.x + e.rect.width <= drawn.x + drawn.width + 0.5 &&
      e.rect.y + e.rect.height <= drawn.y + drawn.height + 0.5 &&
      e.rect.width > 0 &&
      e.rect.height > 0;
    assert.ok(ok, `${where}: ${p} («${e.name}») at ${JSON.stringify(e.rect)}, drawn at ${JSON.stringify(drawn)}`);
  }
}

// axe-core on every kind of screen in one view, and each element where the game draws it.
async function axeIn(o, view) {
  const server = await h.serve(o.web);
  const browser = await h.launch(path.join(o.work, 'profile'));
  const found = [];
  try {
    for (const s of SCREENS) {
      const page = await open(browser, server, s.scene, view);
      if (s.then) {
        await s.then(page);
        await h.frames(page, 10);
      }
      const where = `${s.scene} (${view.name})`;
      const items = await layer(page);
      assert.ok(items.length > 0, `${where}: the layer is empty`);
      for (const v of await axe(page)) found.push(`${where}: ${v}`);
      await insideDrawn(page, where);
      await h.canvasShot(page, path.join(o.work, `${s.scene}-${view.name}.png`));
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  assert.deepEqual(found, [], `axe-core found serious or critical violations:\n${found.join('\n')}`);
}

// Chromium's own accessibility tree of the page, flat: what a screen reader is given.
async function axNodes(page) {
  const root = await page.accessibility.snapshot({ interestingOnly: true });
  const out = [];
  const walk = (n) => {
    if (!n) return;
    out.push(n);
    (n.children || []).forEach(walk);
  };
  walk(root);
  return out;
}

async function axNamed(page, role, name) {
  return (await axNodes(page)).find((n) => n.role === role && n.name === name) || null;
}

// Waits until chromium's tree has a node of that role and name for which `test` holds.
async function untilAx(page, what, role, name, test = () => true) {
  for (;;) {
    // Counted before looking, so that a change while chromium's tree is read is waited for no more.
    const before = await page.evaluate(() => window.askisiA11y.updates);
    const n = (await axNodes(page)).find((x) => x.role === role && x.name === name && test(x));
    if (n) return n;
    try {
      await page.waitForFunction((b) => window.askisiA11y.updates > b, { timeout: 10000, polling: 'raf' }, before);
    } catch (e) {
      throw new Error(`${what}: chromium's tree never had ${role} «${name}» as wanted; it has:\n` +
        (await axNodes(page)).map((x) => `${x.role} «${x.name}»${x.pressed ? ' pressed' : ''}${x.disabled ? ' disabled' : ''}`).join('\n'));
    }
  }
}

// The texts of every label at or under a dumped object, in scene order; with `ownOnly`, not those
// of the buttons under it (which name themselves), nor of what is hidden.
function labelTexts(o, ownOnly = false) {
  const out = [];
  const walk = (x, root) => {
    if (ownOnly && !root && (x.active === false || (x.components && x.components.Button))) return;
    const label = x.components && x.components.TextLabel;
    if (label && label.text && (!ownOnly || label.enabled !== false)) out.push(label.text);
    (x.children || []).forEach((c) => walk(c, false));
  };
  walk(o, true);
  return out;
}

// Focus on the layer's element of node `id`, then Enter: nothing but what a screen reader does.
async function press(page, id) {
  const el = await page.evaluateHandle((i) => window.askisiA11y.element(i), id);
  assert.ok(await el.evaluate((e) => !!e), `no element ${id} in the layer`);
  await el.focus();
  await page.keyboard.press('Enter');
}

async function until(page, what, fn, arg) {
  try {
    await h.waitFor(page, what, fn, arg, 20000);
  } catch (e) {
    const items = (await layer(page)).map((x) => `${x.id} «${x.name}» pressed=${x.pressed} disabled=${x.disabled}`);
    throw new Error(`${e.message}\nthe layer:\n${items.join('\n')}`);
  }
}

// The live region's texts, with the clock's reminder left out (when it comes depends on the
// machine's speed, not on what was played).
async function heard(page) {
  return (await page.evaluate(() => window.askisiA11y.said.slice())).filter((t) => t !== 'Δέκα δευτερόλεπτα ακόμη');
}

// Plays a picture-and-word exercise to its end through the layer: two cards that say the same
// word are a pair (the picture is named by its word). One wrong pair first.
async function playMatching(page) {
  const expected = [];
  const level = async () => (await heard(page)).filter((t) => /^Επίπεδο \d+$/.test(t)).length;
  await until(page, 'the first level announced', () => window.askisiA11y.said.some((t) => /^Επίπεδο 1$/.test(t)));
  expected.push('Επίπεδο 1');
  let score = 0;
  let wrongDone = false;
  for (;;) {
    const cards = (await layer(page)).filter((e) => e.pressed !== null && e.disabled !== 'true');
    if (!cards.length) {
      const levels = await level();
      await until(page, 'the next level or the end', (n) => {
        const said = window.askisiA11y.said;
        const cardsLeft = Array.from(document.querySelectorAll('#a11y .a11y-item[aria-pressed]'))
          .some((el) => el.getAttribute('aria-disabled') !== 'true');
        return cardsLeft || said.filter((t) => /^Επίπεδο \d+$/.test(t)).length > n || window.askisiA11yTest.ended();
      }, levels);
      if (await page.evaluate(() => window.askisiA11yTest.ended())) break;
      if ((await level()) > levels) expected.push(`Επίπεδο ${levels + 1}`);
      continue;
    }
    const byName = new Map();
    for (const e of cards) byName.set(e.name, [...(byName.get(e.name) || []), e]);
    let a, b;
    if (!wrongDone) {
      const names = [...byName.keys()];
      assert.ok(names.length >= 2, `cards: ${names.join(', ')}`);
      [a, b] = [byName.get(names[0])[0], byName.get(names[1])[0]];
      expected.push(`Λάθος ${a.name} – ${b.name}`);
      wrongDone = true;
    } else {
      const pair = [...byName.values()].find((l) => l.length === 2);
      assert.ok(pair, `no two cards say the same word: ${cards.map((e) => e.name).join(', ')}`);
      [a, b] = pair;
      score++;
      expected.push(`Σωστό! ${a.name}. Βαθμοί: ${score}`);
    }
    await press(page, a.id);
    await until(page, `«${a.name}» picked`, (i) => window.askisiA11y.element(i).getAttribute('aria-pressed') === 'true', a.id);
    await press(page, b.id);
    await until(page, 'the pair judged', (n) => window.askisiA11y.said.length >= n, expected.length);
  }
  return { expected, score };
}

// Plays a words-under-pictures exercise to its end through the layer: each word onto the panel of
// its picture, a word with no picture onto the panel left over. One wrong drop first.
async function playDragDrop(page) {
  const PANEL = /^Πλαίσιο «(.*)»$/;
  const items = async () => (await layer(page)).filter((e) => e.pressed !== null || PANEL.test(e.name));
  const all = await items();
  const panels = all.filter((e) => PANEL.test(e.name)).map((e) => ({ ...e, word: PANEL.exec(e.name)[1] }));
  const pieces = all.filter((e) => !PANEL.test(e.name));
  assert.ok(pieces.length > 1 && panels.length > 1, `pieces ${pieces.length}, panels ${panels.length}`);
  assert.ok(panels.every((p) => p.disabled === 'true'), 'a panel open with no piece in hand');
  const own = (piece) => panels.find((p) => p.word === piece.name);
  const leftOver = panels.find((p) => !pieces.some((piece) => piece.name === p.word));
  const odd = pieces.find((piece) => !own(piece));
  assert.ok(leftOver && odd, 'a word with no picture, and a panel for it');
  const expected = [];
  const drop = async (piece, panel) => {
    await until(page, `«${piece.name}» free to take`, (i) => window.askisiA11y.element(i).getAttribute('aria-disabled') !== 'true', piece.id);
    await press(page, piece.id);
    await until(page, `«${piece.name}» in hand`, (i) => window.askisiA11y.element(i).getAttribute('aria-pressed') === 'true', piece.id);
    await until(page, 'the panels open', (i) => window.askisiA11y.element(i).getAttribute('aria-disabled') !== 'true', panel.id);
    await press(page, panel.id);
    // Let go; the last piece goes under the end panel, which leaves it out of the layer.
    await until(page, `«${piece.name}» let go`, (i) => {
      const el = window.askisiA11y.element(i);
      return !el || el.getAttribute('aria-pressed') === 'false';
    }, piece.id);
  };
  // The word with no picture onto another word's picture: refused, and back where it was.
  const wrong = panels.find((p) => p !== leftOver);
  await drop(odd, wrong);
  expected.push(`Λάθος ${odd.name}`);
  for (const [k, piece] of pieces.entries()) {
    const panel = own(piece) || leftOver;
    await drop(piece, panel);
    if (k === pieces.length - 1) break;
    await until(page, `«${piece.name}» on its panel`, (w) => Array.from(document.querySelectorAll('#a11y .a11y-item'))
      .some((el) => el.textContent === w), `${piece.name}, στο πλαίσιο «${panel.word}»`);
  }
  // The end panel over the screen: its buttons are all the layer has besides the panels.
  await until(page, 'the end panel', () => !document.querySelector('#a11y .a11y-item[aria-pressed]'));
  return expected;
}

const cases = {
  // A phone held upright, with touch.
  'axe-phone': (o) => axeIn(o, VIEWS[0]),
  'axe-desktop': (o) => axeIn(o, VIEWS[1]),

  // One matching exercise and one drag-and-drop exercise played to their ends through the layer
  // alone, the live region's texts in order, each once.
  async play(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await open(browser, server, 'MP_FarmWords', VIEWS[1]);
      // Each text would stay a second or more, to be spoken; the test reads them as they come.
      await page.evaluate(() => {
        window.askisiA11y.holdFor = () => 20;
        // The victory or game-over panel is up.
        window.askisiA11yTest = {
          ended() {
            const dump = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
            const find = (list, p) => {
              for (const o of list || []) {
                if (o.path === p) return o;
                const f = find(o.children, p);
                if (f) return f;
              }
              return null;
            };
            const c = find(dump.objects, 'GameController').components['Zorbel.ZRBGameController'];
            return [c.victoryCanvas, c.gameOverCanvas].some((p) => {
              const o = p && find(dump.objects, p);
              return o && o.active !== false;
            });
          },
        };
      });
      const { expected, score } = await playMatching(page);
      const dump = await h.state(page);
      const c = h.objectAt(dump, 'GameController').components['Zorbel.ZRBGameController'];
      assert.equal(c.score, score);
      const panel = h.objectAt(dump, c.victoryCanvas);
      assert.ok(panel && panel.active !== false, `the victory panel (${c.victoryCanvas}) is not shown`);
      await until(page, 'the end panel said', (n) => window.askisiA11y.said.length > n, (await page.evaluate(() => window.askisiA11y.said.length)) - 1);
      const said = await heard(page);
      console.log(`heard: ${said.join(' | ')}`);
      const end = said[said.length - 1];
      const scoreText = labelTexts(h.objectAt(dump, `${c.victoryCanvas}/ScoreTexts/TextScore`) || {})[0];
      assert.ok(scoreText && end.includes(scoreText), `the end panel's text «${end}» has not its score «${scoreText}»`);
      assert.deepEqual(said.slice(0, expected.length), expected);
      for (let i = 1; i < said.length; i++) assert.notEqual(said[i], said[i - 1], `said twice: ${said[i]}`);
      await page.close();

      const dd = await open(browser, server, 'DD_WordsUnderPictures', VIEWS[1]);
      await dd.evaluate(() => {
        window.askisiA11y.holdFor = () => 20;
      });
      const ddExpected = await playDragDrop(dd);
      // The end panel's words, as the game shows them (its result line among them), are the last heard.
      const ddDump = await h.state(dd);
      const tally = ddDump.objects.flatMap(function all(o) {
        return [o, ...(o.children || []).flatMap(all)];
      }).find((o) => o.components && o.components.DropTally).components.DropTally;
      const result = labelTexts(h.objectAt(ddDump, tally.doneLabel))[0].replace(/\s+/g, ' ').trim();
      assert.ok(GREEK.test(result), `the end panel says «${result}»`);
      await until(dd, `the end panel said («${result}»)`, (t) => window.askisiA11y.said.some((x) => x.includes(t)), result);
      const ddSaid = await heard(dd);
      console.log(`heard: ${ddSaid.join(' | ')}`);
      assert.deepEqual(ddSaid.slice(0, -1), ddExpected);
      assert.ok(ddSaid[ddSaid.length - 1].includes(result), ddSaid[ddSaid.length - 1]);
      await dd.close();
    } finally {
      await browser.close();
      server.close();
    }
  },

  // What chromium tells a screen reader: the menu's every tile by its Greek title, the sound as a
  // switch that is on; a matching screen's cards by their words, the first pick pressed and a
  // matched pair disabled; a drag-and-drop screen's pieces and panels, and where a piece rests.
  async tree(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const menu = await open(browser, server, 'CS_StartMenu', VIEWS[1]);
      const buttons = (await axNodes(menu)).filter((n) => n.role === 'button').map((n) => n.name);
      const tiles = h.objectAt(await h.state(menu), 'Canvas/Buttons').children.filter((t) => t.active !== false);
      assert.ok(tiles.length > 10, `the menu has ${tiles.length} tiles`);
      for (const tile of tiles) {
        const title = labelTexts(tile).join(' ');
        assert.ok(GREEK.test(title), `${tile.path}: «${title}»`);
        assert.ok(buttons.includes(title), `no button «${title}» (${tile.path}) among: ${buttons.join(' | ')}`);
        assert.ok(buttons.includes(`Άκουσε: ${title}`), `no speaker button for «${title}»`);
      }
      for (const b of buttons) assert.ok(GREEK.test(b), `a menu button not named in Greek: «${b}»`);
      const sound = await axNamed(menu, 'switch', 'Ήχος');
      assert.ok(sound, 'no «Ήχος» switch');
      assert.equal(sound.checked, true);
      await menu.close();

      const cards = await open(browser, server, 'MP_FarmWords', VIEWS[1]);
      const dump = await h.state(cards);
      const first = h.objectAt(dump, 'Canvas/FirstGroup').children.filter((c) => c.active !== false);
      // The picture cards are named by the word the partner card shows.
      const words = h.objectAt(dump, 'Canvas/SecondGroup').children.filter((c) => c.active !== false)
        .map((c) => ({ name: c.name, word: labelTexts(c)[0] }));
      assert.equal(first.length, words.length);
      for (const w of words) assert.ok(GREEK.test(w.word), `${w.name}: «${w.word}»`);
      const { word } = words[0];
      const named = (await axNodes(cards)).filter((n) => n.role === 'button' && n.name === word);
      assert.equal(named.length, 2, `two cards «${word}» (the picture and the word)`);
      assert.ok(named.every((n) => n.pressed === false && !n.disabled), JSON.stringify(named));
      await activate(cards, `Canvas/FirstGroup/${words[0].name}`);
      await untilAx(cards, 'the first pick', 'button', word, (n) => n.pressed === true);
      await activate(cards, `Canvas/SecondGroup/${words[0].name}`);
      await h.waitFor(cards, 'the pair matched', (w) => {
        const both = Array.from(document.querySelectorAll('#a11y .a11y-item')).filter((el) => el.textContent === w);
        return both.length === 2 && both.every((el) => el.getAttribute('aria-disabled') === 'true');
      }, word);
      const matched = (await axNodes(cards)).filter((n) => n.role === 'button' && n.name === word);
      assert.ok(matched.length === 2 && matched.every((n) => n.disabled && n.pressed === false), JSON.stringify(matched));
      await cards.close();

      const dd = await open(browser, server, 'DD_Sorting', VIEWS[1]);
      await untilAx(dd, 'a piece', 'button', 'μήλο', (n) => n.pressed === false);
      await untilAx(dd, 'a panel', 'button', 'Πλαίσιο «Φρούτα»', (n) => n.disabled);
      await activate(dd, 'Canvas/Pieces/μήλο');
      await untilAx(dd, 'the piece taken', 'button', 'μήλο', (n) => n.pressed === true);
      await untilAx(dd, 'the panels open to it', 'button', 'Πλαίσιο «Φρούτα»', (n) => !n.disabled);
      await activate(dd, 'Canvas/PanelFruit');
      await untilAx(dd, 'the piece on its panel', 'button', 'μήλο, στο πλαίσιο «Φρούτα»', (n) => n.pressed === false);
      await dd.close();
    } finally {
      await browser.close();
      server.close();
    }
  },
};

h.runCase(cases, h.caseOptions('a11y.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR'));

module.exports = { GREEK, layer, activate, elementFor };
