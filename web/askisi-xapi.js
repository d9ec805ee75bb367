// The game's HTTP requests (results sent to a learning record store) through fetch(). The game
// starts a request with an id and, once a frame, takes the outcomes of those that ended. An
// outcome without an answer names why: a refused or closed connection, a timeout.
Module.askisiNet = (function () {
  var ended = [];
  function describe(error, timedOut, ms) {
    if (timedOut) return 'timed out after ' + (ms / 1000) + ' s';
    var text = error && error.message ? error.message : String(error);
    return 'no answer (' + text + ')';
  }
  return {
    send: function (id, r) {
      var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
      var timedOut = false;
      var timer = controller ? setTimeout(function () { timedOut = true; controller.abort(); }, r.timeoutMs) : 0;
      var init = { method: r.method, headers: r.headers, credentials: 'omit', cache: 'no-store' };
      if (r.method !== 'GET') init.body = r.body;
      if (controller) init.signal = controller.signal;
      fetch(r.url, init).then(function (response) {
        return response.text().then(function (body) {
          ended.push({ id: id, status: response.status, body: body });
        });
      }).catch(function (error) {
        ended.push({ id: id, status: 0, body: '', error: describe(error, timedOut, r.timeoutMs) });
      }).then(function () { clearTimeout(timer); });
    },
    take: function () {
      if (ended.length === 0) return 0;
      var text = JSON.stringify(ended);
      ended = [];
      var n = lengthBytesUTF8(text) + 1;
      var p = _malloc(n);
      stringToUTF8(text, p, n);
      return p;
    },
  };
})();
