// Linked in front of the game's module (--pre-js), after the lists scripts/web-sounds.py makes
// (Module.askisiSoundFiles, Module.askisiPictureFiles and Module.askisiFontFiles: per file its size
// and the bytes the game reads before it needs the rest). The sounds, the exercises' pictures and
// the fonts of the other families are not in the content package, so the first frame waits for
// none of them. Each file is made as the game starts: its
// header, then zeros (silence) in place of the rest, so the scenes find it and know a sound's length
// as on the desktop. The first time the game plays a sound or draws a picture, its bytes are fetched
// (from the service worker's cache after one visit) and written over it; until then the game keeps
// the play waiting or draws nothing there (engine/backend/sdl/WebFetchedFiles.cpp asks
// askisiSoundState).
var askisiSounds = (Module.askisiSounds = {
  // path -> { state: 'waiting' (header only), 'downloading', 'arrived' or 'failed'; status: the
  // HTTP status of a failed answer (0: none came); started: the plays that waited for the file and
  // began once it came; lateBy: seconds the last of them waited }
  files: {},
  fetches: 0,
});

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var list = Object.assign({}, Module.askisiSoundFiles || {}, Module.askisiPictureFiles || {}, Module.askisiFontFiles || {});
  Object.keys(list).forEach(function (path) {
    var entry = list[path];
    var bytes = new Uint8Array(entry.size);
    entry.keep.forEach(function (part) {
      var text = atob(part[1]);
      for (var i = 0; i < text.length; i++) bytes[part[0] + i] = text.charCodeAt(i);
    });
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, bytes);
    askisiSounds.files[path] = { state: 'waiting', status: 0, started: 0, lateBy: 0, url: entry.url };
  });
});

function askisiFetchSound(path, file) {
  file.state = 'downloading';
  askisiSounds.fetches++;
  // A package for a school's platform keeps its files under ASCII names; its list gives each one.
  var url = file.url || path.slice(1).split('/').map(encodeURIComponent).join('/');
  fetch(url)
    .then(function (response) {
      if (!response.ok) throw { status: response.status };
      return response.arrayBuffer();
    })
    .then(function (buffer) {
      FS.writeFile(path, new Uint8Array(buffer));
      file.state = 'arrived';
    })
    .catch(function (err) {
      file.state = 'failed';
      file.status = (err && err.status) || 0;
    });
}

// 0: the file is whole (or was never left out); 1: on its way, its download started by the first
// ask; -1: its download failed with no answer; -N: the server answered with HTTP status N.
Module.askisiSoundState = function (path) {
  var file = askisiSounds.files[path];
  if (!file || file.state === 'arrived') return 0;
  if (file.state === 'failed') return file.status > 0 ? -file.status : -1;
  if (file.state === 'waiting') askisiFetchSound(path, file);
  return 1;
};

Module.askisiSoundStarted = function (path, lateBy) {
  var file = askisiSounds.files[path];
  if (!file) return;
  file.started++;
  file.lateBy = lateBy;
};
