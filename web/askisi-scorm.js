// The page's side of a learning platform's SCORM run-time (1.2 or 2004). When the page is launched
// by a platform, its API object is found in a window above (or in the one that opened it); the game
// then tells this script each exercise's start, each answer and its end (game/records/ScormBridge),
// and the platform hears of them: the score, the status against the mastery score, the time, one
// interaction per answer, and the stars and progress kept in suspend_data for the next launch.
// Nothing the platform answers stops the game: an error code or a call that throws is logged with
// the call and its value, and play goes on. With no platform the page plays as it always has.
(function () {
  'use strict';
  var PARENTS = 10; // how many windows up the search goes, as platforms nest the content in frames
  var MOST_INTERACTIONS = 250;
  var SUSPEND_LIMIT = { '1.2': 4096, '2004': 64000 };
  var pkg = window.askisiPackage || {};

  var scorm = (window.askisiScorm = {
    version: null, // '1.2' or '2004' once an API answered Initialize
    api: null,
    calls: [], // every call made: { call, args, result, error } (error: the code, '0' when none)
    problems: [], // the calls that failed, as logged
    learnerGiven: '', // the given name from the platform's "Surname, Given"
    saved: null, // suspend_data read at the start, as the game wrote it last time
    mastery: typeof pkg.mastery === 'number' ? pkg.mastery : 80,
    interactions: 0,
    finished: false,
  });

  function look(win, name) {
    for (var k = 0; win && k <= PARENTS; k++) {
      try {
        if (win[name]) return win[name];
      } catch (e) {
        return null; // another origin's window: the search ends there
      }
      if (!win.parent || win.parent === win) break;
      win = win.parent;
    }
    return null;
  }
  function find(name) {
    var api = look(window, name);
    if (!api && window.opener) api = look(window.opener, name);
    return api;
  }

  var NAMES = {
    '1.2': { init: 'LMSInitialize', get: 'LMSGetValue', set: 'LMSSetValue', commit: 'LMSCommit',
      finish: 'LMSFinish', error: 'LMSGetLastError', text: 'LMSGetErrorString', diagnostic: 'LMSGetDiagnostic' },
    '2004': { init: 'Initialize', get: 'GetValue', set: 'SetValue', commit: 'Commit', finish: 'Terminate',
      error: 'GetLastError', text: 'GetErrorString', diagnostic: 'GetDiagnostic' },
  };

  function log(text) {
    scorm.problems.push(text);
    console.warn('askisi: ' + text);
  }

  // One call to the platform; '' when it throws. Its error code is read after it and logged with it.
  function call(what, args) {
    var names = NAMES[scorm.version];
    var name = names[what];
    var record = { call: name, args: args, result: '', error: '0' };
    scorm.calls.push(record);
    try {
      record.result = String(scorm.api[name].apply(scorm.api, args));
    } catch (e) {
      record.error = 'threw';
      log(name + '(' + args.map(JSON.stringify).join(', ') + ') threw: ' + (e && e.message ? e.message : e));
      return '';
    }
    var code = '0';
    try {
      code = String(scorm.api[names.error]());
    } catch (e) {
      code = '0';
    }
    record.error = code;
    if (code !== '0' && code !== '') {
      var text = '';
      try {
        text = String(scorm.api[names.text](code));
        var more = String(scorm.api[names.diagnostic](code) || '');
        if (more && more !== text) text += ' (' + more + ')';
      } catch (e) {}
      log(name + '(' + args.map(JSON.stringify).join(', ') + ') gave error ' + code + (text ? ': ' + text : ''));
    }
    return record.result;
  }
  function get(element) {
    return call('get', [element]);
  }
  function set(element, value) {
    return call('set', [element, String(value)]);
  }

  // --- Formats each version asks for.
  function pad(n, width) {
    var s = String(n);
    while (s.length < width) s = '0' + s;
    return s;
  }
  // 1.2's CMITimespan: HHHH:MM:SS.SS.
  function timespan12(seconds) {
    var cs = Math.max(0, Math.round(seconds * 100));
    var h = Math.min(9999, Math.floor(cs / 360000));
    var m = Math.floor((cs % 360000) / 6000);
    var s = (cs % 6000) / 100;
    return pad(h, 4) + ':' + pad(m, 2) + ':' + (s < 10 ? '0' : '') + s.toFixed(2);
  }
  // 2004's timeinterval: an ISO 8601 duration such as PT1M34.5S.
  function duration2004(seconds) {
    var cs = Math.max(0, Math.round(seconds * 100));
    var h = Math.floor(cs / 360000);
    var m = Math.floor((cs % 360000) / 6000);
    var s = (cs % 6000) / 100;
    var out = 'PT';
    if (h) out += h + 'H';
    if (m) out += m + 'M';
    return out + (Math.round(s * 100) / 100) + 'S';
  }
  function elapsed(seconds) {
    return scorm.version === '1.2' ? timespan12(seconds) : duration2004(seconds);
  }

  // An identifier both versions take (letters, digits, '-', '_'), Greek written in Latin letters.
  var LATIN = { α: 'a', β: 'v', γ: 'g', δ: 'd', ε: 'e', ζ: 'z', η: 'i', θ: 'th', ι: 'i', κ: 'k', λ: 'l', μ: 'm',
    ν: 'n', ξ: 'x', ο: 'o', π: 'p', ρ: 'r', σ: 's', ς: 's', τ: 't', υ: 'y', φ: 'f', χ: 'ch', ψ: 'ps', ω: 'o' };
  function identifier(text, most) {
    var plain = String(text || '').toLowerCase().normalize('NFD').replace(/[\u0300-\u036f]/g, '');
    var out = '';
    for (var i = 0; i < plain.length; i++) {
      var c = plain[i];
      if (/[a-z0-9_-]/.test(c)) out += c;
      else if (LATIN[c]) out += LATIN[c];
      else if (out && out[out.length - 1] !== '-') out += '-';
    }
    out = out.replace(/^-+|-+$/g, '').slice(0, most || 60);
    return out || 'x';
  }

  // --- What is kept for the next launch: per exercise the best score, its maximum and the stars.
  function readSaved() {
    var text = get('cmi.suspend_data');
    if (!text) return { v: 1, exercises: {} };
    try {
      var saved = JSON.parse(text);
      if (saved && typeof saved === 'object' && saved.exercises && typeof saved.exercises === 'object') return saved;
    } catch (e) {}
    log('cmi.suspend_data is not what this game writes; it starts afresh (' + text.slice(0, 80) + ')');
    return { v: 1, exercises: {} };
  }
  function writeSaved() {
    var text = JSON.stringify(scorm.saved);
    var limit = SUSPEND_LIMIT[scorm.version];
    // Too long for the platform: the exercises played longest ago go first.
    var names = Object.keys(scorm.saved.exercises).sort(function (a, b) {
      return (scorm.saved.exercises[a].at || 0) - (scorm.saved.exercises[b].at || 0);
    });
    while (text.length > limit && names.length) {
      var gone = names.shift();
      log('cmi.suspend_data would pass ' + limit + ' characters: ' + gone + ' is left out');
      delete scorm.saved.exercises[gone];
      text = JSON.stringify(scorm.saved);
    }
    set('cmi.suspend_data', text);
  }

  // --- The game's events (game/records/ScormBridge.cpp).
  var current = null;
  scorm.event = function (kind, data) {
    if (!scorm.version || scorm.finished) return;
    try {
      if (kind === 'started') {
        current = { scene: data.scene, title: data.title, maxScore: data.maxScore, at: Date.now() };
      } else if (kind === 'answered') {
        answered(data);
      } else if (kind === 'ended') {
        ended(data.row, data.stars || {});
      }
    } catch (e) {
      log('the ' + kind + ' event was not told to the platform: ' + (e && e.stack ? e.stack : e));
    }
  };

  function answered(a) {
    if (scorm.interactions >= MOST_INTERACTIONS) {
      if (scorm.interactions++ === MOST_INTERACTIONS) log('more than ' + MOST_INTERACTIONS + ' answers: the rest are not recorded');
      return;
    }
    var n = Number(get('cmi.interactions._count')) || scorm.interactions;
    var at = 'cmi.interactions.' + n + '.';
    scorm.interactions++;
    var v12 = scorm.version === '1.2';
    set(at + 'id', identifier(a.scene, 40) + '-' + identifier(a.interaction, 40) + '-' + n);
    set(at + 'type', a.type === 'choice' ? 'choice' : 'matching');
    var response, right;
    if (a.type === 'choice') {
      response = identifier(a.response);
      right = a.correctResponse ? identifier(a.correctResponse) : '';
    } else {
      response = identifier(a.prompt) + '.' + identifier(a.response);
      right = a.correctResponse ? identifier(a.prompt) + '.' + identifier(a.correctResponse) : '';
    }
    if (!v12) set(at + 'description', String(a.prompt || '').slice(0, 250));
    if (right) set(at + 'correct_responses.0.pattern', right);
    set(at + (v12 ? 'student_response' : 'learner_response'), response);
    set(at + 'result', a.correct ? 'correct' : v12 ? 'wrong' : 'incorrect');
    if (typeof a.latency === 'number' && a.latency >= 0) set(at + 'latency', elapsed(a.latency));
  }

  function ended(row, stars) {
    var v12 = scorm.version === '1.2';
    var max = typeof row.maxScore === 'number' && row.maxScore > 0 ? row.maxScore : null;
    if (max === null && current && current.scene === row.exercise && current.maxScore > 0) max = current.maxScore;
    var score = Math.max(0, row.score || 0);
    var scaled = max ? Math.min(1, score / max) : null;
    var passed = scaled !== null ? scaled * 100 >= scorm.mastery : !!row.finished;
    if (v12) {
      // 1.2 takes scores from 0 to 100: the share of the most points, as a percentage.
      set('cmi.core.score.raw', max ? Math.round(scaled * 100) : Math.min(100, score));
      set('cmi.core.score.min', 0);
      set('cmi.core.score.max', 100);
      set('cmi.core.lesson_status', passed ? 'passed' : row.finished ? 'failed' : 'incomplete');
      set('cmi.core.session_time', timespan12((Date.now() - startedAt) / 1000));
    } else {
      set('cmi.score.raw', score);
      set('cmi.score.min', 0);
      if (max) {
        set('cmi.score.max', max);
        set('cmi.score.scaled', Math.round(scaled * 10000) / 10000);
      }
      set('cmi.completion_status', row.finished ? 'completed' : 'incomplete');
      set('cmi.success_status', passed ? 'passed' : 'failed');
      set('cmi.session_time', duration2004((Date.now() - startedAt) / 1000));
    }
    var kept = scorm.saved.exercises[row.exercise] || { best: 0, plays: 0 };
    kept.plays = (kept.plays || 0) + 1;
    kept.best = Math.max(kept.best || 0, score);
    if (max) kept.max = max;
    if (row.finished) kept.finished = true;
    kept.at = Date.now();
    scorm.saved.exercises[row.exercise] = kept;
    Object.keys(stars).forEach(function (scene) {
      var e = scorm.saved.exercises[scene] || (scorm.saved.exercises[scene] = { best: 0, plays: 0 });
      e.stars = Math.max(e.stars || 0, stars[scene] || 0);
    });
    writeSaved();
    call('commit', ['']);
    current = null;
  }

  var startedAt = Date.now();
  function finish() {
    if (!scorm.version || scorm.finished) return;
    scorm.finished = true;
    var v12 = scorm.version === '1.2';
    set(v12 ? 'cmi.core.session_time' : 'cmi.session_time', elapsed((Date.now() - startedAt) / 1000));
    set(v12 ? 'cmi.core.exit' : 'cmi.exit', 'suspend');
    call('commit', ['']);
    call('finish', ['']);
  }

  // The stars kept in suspend_data, for the game to show as its own at start (ScormBridge).
  scorm.savedStars = function () {
    var out = {};
    var all = (scorm.saved && scorm.saved.exercises) || {};
    Object.keys(all).forEach(function (scene) {
      if (all[scene].stars > 0) out[scene] = all[scene].stars;
    });
    return JSON.stringify(out);
  };

  // --- The start: find the platform, greet the learner, read what was kept.
  var order = pkg.format === 'scorm12' ? ['1.2', '2004'] : ['2004', '1.2'];
  for (var i = 0; i < order.length && !scorm.api; i++) {
    var api = find(order[i] === '1.2' ? 'API' : 'API_1484_11');
    if (api) {
      scorm.api = api;
      scorm.version = order[i];
    }
  }
  if (!scorm.api) return;
  if (call('init', ['']) !== 'true') {
    log('the platform did not start a session; the game plays without it');
    scorm.version = null;
    return;
  }
  var v12 = scorm.version === '1.2';
  var name = get(v12 ? 'cmi.core.student_name' : 'cmi.learner_name');
  var comma = name.indexOf(',');
  scorm.learnerGiven = (comma >= 0 ? name.slice(comma + 1) : name).trim();
  // 1.2 hands on the manifest's mastery score. 2004's cmi.scaled_passing_score answers "not
  // initialized" (403) when the platform has none, which cannot be asked first, so there the
  // package's own setting (also in its manifest) is the one.
  if (v12) {
    var mastery = get('cmi.student_data.mastery_score');
    if (mastery !== '' && !isNaN(Number(mastery))) scorm.mastery = Number(mastery);
  }
  // Only a resumed session has suspend_data (reading it otherwise is an error in 2004).
  var entry = get(v12 ? 'cmi.core.entry' : 'cmi.entry');
  scorm.saved = entry === 'resume' ? readSaved() : { v: 1, exercises: {} };
  var status = get(v12 ? 'cmi.core.lesson_status' : 'cmi.completion_status');
  if (status === 'not attempted' || status === 'unknown' || status === '')
    set(v12 ? 'cmi.core.lesson_status' : 'cmi.completion_status', 'incomplete');
  startedAt = Date.now();

  // A tab put away may never come back: what is kept goes to the platform then, and the session
  // ends when the page itself goes.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState !== 'hidden' || scorm.finished) return;
    set(v12 ? 'cmi.core.session_time' : 'cmi.session_time', elapsed((Date.now() - startedAt) / 1000));
    call('commit', ['']);
  });
  window.addEventListener('pagehide', finish);
  scorm.finish = finish;
})();
