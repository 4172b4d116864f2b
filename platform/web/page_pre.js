// Runs before the game's module: the arguments from the page's address, the
// files the game keeps in the browser's storage, the SDL drivers.
//   index.html?seed=N&fast=1&script=LINES  is  orchardia --seed N --fast --script FILE
// where FILE holds LINES (the script's own text, one command a line).
(function () {
  var params = new URLSearchParams(window.location.search);
  var args = [];
  if (params.has('fast')) args.push('--fast');
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  var script = params.get('script');
  if (script !== null) args.push('--script', '/tmp/orchardia.script');
  Module['arguments'] = args;
  Module['thisProgram'] = '@CMAKE_INSTALL_FULL_BINDIR@/orchardia';
  // What the game writes to standard output and error, kept for tests.
  var page = window.orchardia = { out: [], err: [] };
  Module['print'] = function (text) { page.out.push(text); console.log(text); };
  Module['printErr'] = function (text) { page.err.push(text); console.warn(text); };
  // The download's progress until the first picture.
  Module['setStatus'] = function (text) {
    var shown = document.getElementById('loading'), m = /\((\d+)\/(\d+)\)/.exec(text);
    if (shown && m && +m[2] > 0) shown.textContent = 'Loading\u2026 ' + Math.floor((100 * m[1]) / m[2]) + ' %';
  };
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    ENV['SDL_VIDEODRIVER'] = 'dummy';
    // The executable's folder, as an installed game has it: the media are
    // found from there.
    FS.mkdirTree('@CMAKE_INSTALL_FULL_BINDIR@');
    // The continue save and the high scores in $XDG_DATA_HOME/orchardia/,
    // the preferences in $XDG_CONFIG_HOME/orchardia/: both in a folder kept
    // in IndexedDB and read back before the game starts.
    ENV['XDG_DATA_HOME'] = '/persist';
    ENV['XDG_CONFIG_HOME'] = '/persist/config';
    FS.mkdir('/persist');
    FS.mount(IDBFS, {}, '/persist');
    addRunDependency('persist');
    FS.syncfs(true, function (err) {
      if (err) Module['printErr']('Could not read the stored files: ' + err);
      removeRunDependency('persist');
    });
    if (script !== null) FS.writeFile('/tmp/orchardia.script', script);
  });
})();
