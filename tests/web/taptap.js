// A phone's finger on the web build, in one chromium, without a single drag: every piece of two
// shipped drag-and-drop screens placed by a tap on it and a tap on its place, until the screen's
// end; and, with the browser asking for reduced motion, a refused piece home at once.
//   node tests/web/taptap.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR
'use strict';
const assert = require('assert/strict');
const path = require('path');
const h = require('./harness');

// The pieces of the screen's manager and the panel each belongs on (the first its filter allows).
function plan(dump) {
  const walk = (list, out) => {
    for (const o of list || []) {
      out.push(o);
      walk(o.children, out);
    }
    return out;
  };
  const all = walk(dump.objects, []);
  const manager = all.find((o) => o.components && o.components.DragDropManager);
  assert.ok(manager, 'a drag-and-drop manager on the screen');
  const panels = manager.components.DragDropManager.AllPanels.map((p) => ({
    path: p,
    id: h.objectAt(dump, p).components.PanelSettings.Id,
  }));
  return manager.components.DragDropManager.AllObjects.map((p) => {
    const s = h.objectAt(dump, p).components.ObjectSettings;
    const home = s.FilterPanels ? panels.find((x) => s.AllowedPanels.includes(x.id)) : panels[0];
    assert.ok(home, `${p}: no panel takes it`);
    const wrong = panels.find((x) => x !== home && s.FilterPanels && !s.AllowedPanels.includes(x.id));
    return { path: p, id: s.Id, movable: s.UserControl && !s.Dropped, panel: home.path, wrong: wrong && wrong.path };
  });
}

// The piece's settings now, wherever it lies (it is under the drag canvas while held).
function pieceState(dump, id) {
  const walk = (list) => {
    for (const o of list || []) {
      if (o.components && o.components.ObjectSettings && o.components.ObjectSettings.Id === id) return o;
      const f = walk(o.children);
      if (f) return f;
    }
    return null;
  };
  return walk(dump.objects);
}

async function tap(page, objectPath) {
  const c = await h.centerOf(page, objectPath);
  await page.touchscreen.tap(c.x, c.y);
}

const held = () => {
  const d = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
  const walk = (l) => {
    for (const o of l || []) {
      if (o.components && o.components.KeyboardDragDrop) return o.components.KeyboardDragDrop.heldId;
      const f = walk(o.children);
      if (f !== undefined) return f;
    }
    return undefined;
  };
  return walk(d.objects);
};

// A tap takes the piece up (the keys' hold, over its halo), a tap on its panel puts it down.
async function placeByTaps(page, piece) {
  await tap(page, piece.path);
  await h.waitFor(page, `${piece.id} taken up by a tap`, `(${held})() === ${JSON.stringify(piece.id)}`);
  await tap(page, piece.panel);
  await h.waitFor(page, `${piece.id} put down on ${piece.panel} by a tap`, (id) => {
    const d = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
    const find = (l) => {
      for (const o of l || []) {
        if (o.components && o.components.ObjectSettings && o.components.ObjectSettings.Id === id) return o;
        const f = find(o.children);
        if (f) return f;
      }
      return null;
    };
    const o = find(d.objects);
    return o && o.components.ObjectSettings.Dropped && !o.components.ObjectSettings.OnReturning;
  }, piece.id);
}

async function playToTheEnd(page, scene) {
  await page.goto(`${page.base}?start=${scene}`);
  await h.waitForFirstFrame(page);
  await h.waitForScene(page, scene);
  const pieces = plan(await h.state(page)).filter((p) => p.movable);
  assert.ok(pieces.length >= 2, `${scene}: pieces to place`);
  for (const piece of pieces) await placeByTaps(page, piece);
  await h.waitFor(page, `${scene}: the end panel`, () => {
    const d = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
    const done = (d.objects || []).find((o) => o.path === 'DoneCanvas');
    return done && done.active;
  });
  const dump = await h.state(page);
  const tally = (dump.objects || []).find((o) => o.path === 'Tally').components.DropTally;
  assert.equal(tally.placed, tally.total, `${scene}: every piece placed`);
  assert.equal(tally.wrongDrops, 0, `${scene}: no mistake counted for a piece taken up and put down`);
  return pieces;
}

// A tap on a piece and a tap on a group that refuses it, under reduced motion.
async function lessMotion(page) {
  const piece = plan(await h.state(page)).find((p) => p.movable && p.wrong);
  assert.ok(piece, 'a piece with a wrong group');
  const home = await h.centerOf(page, piece.path);
  await tap(page, piece.path);
  await h.waitFor(page, `${piece.id} taken up`, `(${held})() === ${JSON.stringify(piece.id)}`);
  await tap(page, piece.wrong);
  // Read in the first look after the piece is let go, before a glide could have ended.
  await h.waitFor(page, `${piece.id} let go`, `(() => {
    if ((${held})() !== '') return false;
    const d = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
    window.askisiLetGo = JSON.stringify(d);
    return true;
  })()`);
  const letGo = JSON.parse(await page.evaluate(() => window.askisiLetGo));
  const after = pieceState(letGo, piece.id).components.ObjectSettings;
  assert.equal(after.OnReturning, false, 'no glide home');
  assert.equal(after.Dropped, false);
  const at = await h.centerOf(page, piece.path);
  assert.ok(Math.abs(at.x - home.x) < 1 && Math.abs(at.y - home.y) < 1, `home at once: ${JSON.stringify(at)}`);
}

const cases = {
  async 'both-screens'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      // An upright phone: CSS pixels of 390 x 844 at three device pixels each.
      const page = await h.openGame(browser, `${server.url}?start=DD_WordsUnderPictures`, {
        width: 390,
        height: 844,
        touch: true,
        scale: 3,
      });
      page.base = server.url;
      await playToTheEnd(page, 'DD_WordsUnderPictures');
      await h.canvasShot(page, path.join(o.work, 'words-done.png'));
      await playToTheEnd(page, 'DD_Sorting');
      await h.canvasShot(page, path.join(o.work, 'sorting-done.png'));

      // Reduced motion, asked by the browser: a piece the wrong group refuses is home in the very
      // frame it is let go (it glides for most of a second otherwise). In a context of its own, so
      // that the pieces kept from the game above are not there.
      const fresh = await browser.createBrowserContext();
      const still = await fresh.newPage();
      still.consoleLines = [];
      still.on('console', (m) => still.consoleLines.push(`${m.type()}: ${m.text()}`));
      await still.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 });
      await still.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
      await still.goto(`${server.url}?start=DD_Sorting`);
      await h.waitForFirstFrame(still);
      await lessMotion(still);
    } finally {
      await browser.close();
      server.close();
    }
  },
};

h.runCase(cases, h.caseOptions('node taptap.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR'));
