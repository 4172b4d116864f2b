// Runs before the game's module: the arguments from the page's address, the
// files the game keeps in the browser's storage (page_storage.js), the SDL
// drivers, and a message in plain words for whatever stops the game loading.
//   index.html?seed=N&fast=1&script=LINES  is  orchardia --seed N --fast --script FILE
// where FILE holds LINES (the script's own text, one command a line).
(function () {
  var page = window.orchardia = { out: [], err: [], failed: '',
                                  mediaDir: '@CMAKE_INSTALL_FULL_DATADIR@/orchardia/media/' };

  // What failed and what to do, in place of the loading notice; the first
  // failure is the one shown.
  page.fail = function (what, todo) {
    if (page.failed) return;
    page.failed = what;
    var box = document.getElementById('failed');
    document.getElementById('loading').hidden = true;
    document.getElementById('failed-what').textContent = what;
    document.getElementById('failed-todo').textContent = todo;
    box.hidden = false;
  };
  var reload = 'Check the connection and reload the page.';
  function loadFailure(text) {
    text = String(text || '');
    if (/orchardia\.data/.test(text)) {
      page.fail('The game\'s pictures and music (orchardia.data) could not be downloaded' +
                (/Not Found|404/.test(text) ? ': the server does not have them.' : '.'), reload);
    } else if (/wasm|WebAssembly|CompileError|LinkError/.test(text)) {
      page.fail('The game\'s program (orchardia.wasm) could not be downloaded or is damaged.', reload);
    } else {
      page.fail('The game stopped on an error: ' + text, 'Reload the page to play again.');
    }
  }
  window.addEventListener('error', function (e) { loadFailure(e.message || (e.error && e.error.message)); });
  window.addEventListener('unhandledrejection', function (e) {
    loadFailure(e.reason && (e.reason.message || e.reason));
  });
  Module['onAbort'] = function (what) { loadFailure(what); };

  // The media package whole, or the game does not start: index.html notes
  // the size the build gave it (the package loader tells it on the way).
  Module['onRuntimeInitialized'] = function () {
    var want = Module['dataSize'], got = 0;
    (function add(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var st = FS.stat(dir + '/' + name);
        if (FS.isDir(st.mode)) add(dir + '/' + name);
        else got += st.size;
      });
    })('@CMAKE_INSTALL_FULL_DATADIR@/orchardia/media');
    if (want && got < want) {
      page.fail('The game\'s pictures and music (orchardia.data) arrived incomplete (' + got + ' of ' + want +
                ' bytes).', reload);
      throw new Error('orchardia.data is incomplete');
    }
  };

  // The page's files kept for playing offline (sw.js): the worker is
  // registered once the media have arrived (page_post.js), so that its own
  // downloads do not slow the first picture's.
  page.keepOffline = function () {
    if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol))
      navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('No offline play: ' + e); });
  };

  var params = new URLSearchParams(window.location.search);
  var args = [];
  var bad = [];
  var fast = params.get('fast');
  if (fast === '1') args.push('--fast');
  else if (fast !== null && fast !== '0') bad.push('?fast= takes 1 (as fast as the browser allows) or 0');
  var seed = params.get('seed');
  if (seed !== null) {
    if (/^[0-9]{1,10}$/.test(seed) && +seed <= 4294967295) args.push('--seed', seed);
    else bad.push('?seed= takes a whole number from 0 to 4294967295, not "' + seed + '"');
  }
  var script = params.get('script');
  if (script !== null) args.push('--script', '/tmp/orchardia.script');
  Module['arguments'] = args;
  Module['thisProgram'] = '@CMAKE_INSTALL_FULL_BINDIR@/orchardia';
  // A bad option stops the game before it starts, as on the desktop.
  if (bad.length) {
    page.badOptions = true;
    Module['noInitialRun'] = true;
    page.fail('The address has a bad option: ' + bad.join('; ') + '.',
              'Correct the address, or open the page without options, to play.');
  }
  // What the game writes to standard output and error, kept for tests.
  Module['print'] = function (text) { page.out.push(text); console.log(text); };
  Module['printErr'] = function (text) { page.err.push(text); console.warn(text); };
  // The download's progress until the first picture.
  Module['setStatus'] = function (text) {
    var shown = document.getElementById('loading'), m = /\((\d+)\/(\d+)\)/.exec(text);
    if (shown && m && +m[2] > 0) shown.textContent = 'Loading\u2026 ' + Math.floor((100 * m[1]) / m[2]) + ' %';
  };
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    if (page.badOptions) return;
    ENV['SDL_VIDEODRIVER'] = 'dummy';
    // The name offered for a high score: the last one typed here, else
    // "Player" (the game offers the login name, and the page has none).
    var last = null;
    try { last = localStorage.getItem('orchardia-name'); } catch (e) { /* no storage: "Player" */ }
    ENV['USER'] = last || 'Player';
    // The executable's folder, as an installed game has it: the media are
    // found from there.
    FS.mkdirTree('@CMAKE_INSTALL_FULL_BINDIR@');
    // The continue save and the high scores in $XDG_DATA_HOME/orchardia/,
    // the preferences in $XDG_CONFIG_HOME/orchardia/: both kept in the
    // browser's storage and read back before the game starts.
    ENV['XDG_DATA_HOME'] = '/persist';
    ENV['XDG_CONFIG_HOME'] = '/persist/config';
    orchardiaStorage.start();
    if (script !== null) FS.writeFile('/tmp/orchardia.script', script);
  });
})();
