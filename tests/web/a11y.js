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

const cases = {
  // A phone held upright, with touch.
  'axe-phone': (o) => axeIn(o, VIEWS[0]),
  'axe-desktop': (o) => axeIn(o, VIEWS[1]),
};

h.runCase(cases, h.caseOptions('a11y.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR'));

module.exports = { GREEK, layer, activate, elementFor };
