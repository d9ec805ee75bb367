// The game's screen for screen readers: a layer of real elements over the canvas, one for each
// thing the learner can press (a button, a switch, a text box), at its place on the canvas, with
// its Greek name and state, kept in step with the game by the changes it sends after each frame
// it changes (engine/backend/sdl/WebAccessibility.cpp). Focus and activation go back to the game.
// A polite live region says what happens («Σωστό!», the score), one text at a time, each held
// long enough to be spoken. Names are only ever text (textContent, attributes), never markup.
(function () {
  'use strict';
  var layer = document.createElement('div');
  layer.id = 'a11y';
  var live = document.createElement('div');
  live.id = 'a11y-live';
  live.setAttribute('aria-live', 'polite');
  live.setAttribute('aria-atomic', 'true');

  // Transparent over the canvas, which draws the element; the focus ring is the page's own, in
  // two colours so it shows on any picture. Taps and clicks go through to the canvas.
  var style = document.createElement('style');
  style.textContent =
    '#a11y{position:fixed;left:0;top:0;width:0;height:0;z-index:1;pointer-events:none}' +
    '.a11y-item{position:fixed;margin:0;padding:0;border:0;border-radius:4px;background:transparent;' +
    'color:transparent;pointer-events:none;box-sizing:border-box;font-size:16px;overflow:hidden;' +
    'caret-color:transparent;-webkit-appearance:none;appearance:none}' +
    '.a11y-item:focus{outline:none}' +
    '.a11y-item:focus-visible{outline:4px solid #ffd23f;outline-offset:2px;box-shadow:0 0 0 3px #1d2a38}' +
    '.a11y-name,#a11y-live{position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;' +
    'overflow:hidden;clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap}';
  document.head.appendChild(style);

  var byId = new Map(); // node id → { el, node }
  var order = [];
  var focusId = 0;
  var queue = [];
  var speaking = null;

  var state = (window.askisiA11y = {
    said: [], // every text the live region has shown, in order
    updates: 0,
    update: update,
    element: function (id) {
      var e = byId.get(Number(id));
      return e ? e.el : null;
    },
    // The element of the game's object at that root path (for tests and people debugging).
    byPath: function (p) {
      var found = null;
      byId.forEach(function (e) {
        if (e.node.path === p) found = e.el;
      });
      return found;
    },
    // Milliseconds a text stays before the next replaces it: about as long as it takes to say.
    holdFor: function (text) {
      return Math.max(1000, 60 * text.length);
    },
  });

  function attach() {
    if (!layer.parentNode) document.body.appendChild(layer);
    if (!live.parentNode) document.body.appendChild(live);
  }
  if (document.body) attach();
  else document.addEventListener('DOMContentLoaded', attach);

  function call(name, id) {
    var M = window.Module;
    var f = M && M['_' + name];
    return f ? f(id) : 0;
  }

  var canvas = null;
  // Canvas pixels (y up from the bottom, as the game counts) to the page's CSS pixels.
  function place(el, n) {
    canvas = canvas || document.getElementById('canvas');
    if (!canvas || !canvas.width) return;
    var box = canvas.getBoundingClientRect();
    var k = box.width / canvas.width;
    var ky = box.height / canvas.height;
    el.style.left = box.left + n.x * k + 'px';
    el.style.top = box.top + (canvas.height - n.y - n.h) * ky + 'px';
    el.style.width = n.w * k + 'px';
    el.style.height = n.h * ky + 'px';
  }

  function placeAll() {
    byId.forEach(function (e) {
      place(e.el, e.node);
    });
  }
  window.addEventListener('resize', placeAll);
  if (window.ResizeObserver) {
    var watch = function () {
      var c = document.getElementById('canvas');
      if (c) new ResizeObserver(placeAll).observe(c);
    };
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', watch);
    else watch();
  }

  function make(n) {
    var el;
    if (n.role === 'textfield') {
      el = document.createElement('input');
      el.type = 'text';
      el.autocomplete = 'off';
      el.spellcheck = false;
      el.addEventListener('input', typed);
    } else if (n.role === 'slider') {
      el = document.createElement('input');
      el.type = 'range';
    } else {
      el = document.createElement('button');
      el.type = 'button';
      if (n.role === 'toggle') el.setAttribute('role', 'switch');
      var label = document.createElement('span');
      label.className = 'a11y-name';
      el.appendChild(label);
      el.addEventListener('click', function () {
        call('askisi_a11y_activate', n.id);
      });
    }
    el.className = 'a11y-item';
    el.dataset.id = String(n.id);
    el.addEventListener('focus', function () {
      if (!state.syncing) call('askisi_a11y_focus', Number(el.dataset.id));
    });
    // Keys that work the element stay with it: the game would take Enter or Space as its own
    // Submit on its selection (a second click) and Tab for nothing. The arrows and Escape go on
    // to the game, which moves its selection (and this focus with it) or pauses.
    ['keydown', 'keypress', 'keyup'].forEach(function (type) {
      el.addEventListener(type, function (e) {
        if (n.role === 'textfield') {
          e.stopPropagation();
          if (type === 'keydown' && e.key === 'Enter') {
            e.preventDefault();
            var M = window.Module;
            if (M && M._askisi_web_key) M._askisi_web_key(13);
          }
          return;
        }
        if (e.key === 'Enter' || e.key === ' ' || e.key === 'Tab') e.stopPropagation();
      });
    });
    return el;
  }

  // What the learner typed into the text box goes to the game's field as typed text; the box
  // then shows the field's text as the game has it (its limit and its rules applied).
  function typed(e) {
    var el = e.target;
    var entry = byId.get(Number(el.dataset.id));
    var M = window.Module;
    if (!entry || !M) return;
    var was = entry.node.value || '';
    var now = el.value;
    var common = 0;
    while (common < was.length && common < now.length && was[common] === now[common]) common++;
    for (var i = common; i < was.length; i++) if (M._askisi_web_key) M._askisi_web_key(8);
    if (now.length > common && M.ccall) M.ccall('askisi_web_type', null, ['string'], [now.slice(common)]);
    entry.node.value = now;
  }

  function show(entry, n) {
    var el = entry.el;
    if (n.role === 'textfield' || n.role === 'slider') {
      el.setAttribute('aria-label', n.name);
      if (n.role === 'textfield' && document.activeElement !== el) el.value = n.value || '';
    } else {
      el.firstChild.textContent = n.name;
    }
    if (n.role === 'toggle') el.setAttribute('aria-checked', n.checked ? 'true' : 'false');
    if (n.pickable) el.setAttribute('aria-pressed', n.selected ? 'true' : 'false');
    else el.removeAttribute('aria-pressed');
    if (n.disabled) el.setAttribute('aria-disabled', 'true');
    else el.removeAttribute('aria-disabled');
    el.dataset.path = n.path;
    entry.node = n;
    place(el, n);
  }

  // The page itself has the focus and the learner is on the layer (or nowhere): only then does
  // the game's selection move the focus. Someone on the canvas or another part of the page keeps it.
  function mayFocus() {
    if (!document.hasFocus()) return false;
    var a = document.activeElement;
    return !a || a === document.body || layer.contains(a);
  }

  function focusNow() {
    var entry = byId.get(focusId);
    if (!entry || document.activeElement === entry.el || !mayFocus()) return;
    state.syncing = true;
    entry.el.focus({ preventScroll: true });
    state.syncing = false;
  }

  function update(text) {
    var m = JSON.parse(text);
    attach();
    state.updates++;
    (m.removed || []).forEach(function (id) {
      var e = byId.get(id);
      if (!e) return;
      if (document.activeElement === e.el) {
        // Focus would fall to the page's body; the game's next selection takes it up again.
        e.el.blur();
      }
      e.el.remove();
      byId.delete(id);
    });
    (m.set || []).forEach(function (n) {
      var e = byId.get(n.id);
      if (e && e.node.role !== n.role) {
        e.el.remove();
        byId.delete(n.id);
        e = null;
      }
      if (!e) {
        e = { el: make(n), node: n };
        byId.set(n.id, e);
      }
      show(e, n);
    });
    if (m.order) order = m.order;
    if (m.order || m.set) {
      // Tab follows the game's order: the elements stand in the layer in that order.
      var prev = null;
      order.forEach(function (id) {
        var e = byId.get(id);
        if (!e) return;
        var want = prev ? prev.nextSibling : layer.firstChild;
        if (want !== e.el) layer.insertBefore(e.el, want);
        prev = e.el;
      });
    }
    if (m.focus !== undefined) focusId = m.focus;
    if (m.focus !== undefined || m.set) focusNow();
    (m.say || []).forEach(say);
  }

  // The live region: a text that is the one being said or the last one waiting is not said again.
  function say(text) {
    if (speaking === text || queue[queue.length - 1] === text) return;
    queue.push(text);
    if (!speaking) next();
  }
  function next() {
    speaking = queue.shift() || null;
    if (!speaking) return;
    live.textContent = speaking;
    state.said.push(speaking);
    setTimeout(function () {
      var was = speaking;
      speaking = null;
      if (queue.length) next();
      else if (live.textContent === was) live.textContent = '';
    }, state.holdFor(speaking));
  }
})();
