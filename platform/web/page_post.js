// The page around the game: the canvas and its size, keys and stylus,
// audio start, storage sync, and window.orchardia for tests and benchmarks.
(function () {
  var canvas = document.getElementById('game');
  var ctx = canvas.getContext('2d', { alpha: false });
  var state = Object.assign(window.orchardia, {
    phase: 'start', ended: false, exitCode: null, frames: 0, firstPictureAt: 0, syncs: 0, syncing: false,
    readFile: function (path) { return FS.readFile(path, { encoding: 'utf8' }); },
    readBytes: function (path) { return Array.from(FS.readFile(path)); },
    exists: function (path) { try { FS.stat(path); return true; } catch (e) { return false; } },
    writeFile: function (path, text) { FS.writeFile(path, text); },
    sync: function () { return new Promise(function (done) { syncNow(done); }); },
    dump: function (path) {
      path = path || '/tmp/orchardia.dump';
      Module['ccall']('page_dump', null, ['string'], [path]);
      return FS.readFile(path, { encoding: 'utf8' });
    },
    passes: function () { return Module['_page_passes'](); },
    passMs: function () { return Module['_page_pass_ms'](); },
    worstPassMs: function () { return Module['_page_worst_pass_ms'](); },
    audioState: function () { return typeof SDL !== 'undefined' && SDL.audioContext ? SDL.audioContext.state : 'none'; },
    title: document.title
  });

  // The picture as large as the viewport allows: a whole number of device
  // pixels per game pixel where that fits, else scaled down, aspect kept.
  function layout() {
    var dpr = window.devicePixelRatio || 1;
    var vw = window.innerWidth, vh = window.innerHeight;
    var zoom = Math.floor(Math.min(vw * dpr / canvas.width, vh * dpr / canvas.height));
    var w, h;
    if (zoom >= 1) {
      w = canvas.width * zoom / dpr;
      h = canvas.height * zoom / dpr;
    } else {
      var s = Math.min(vw / canvas.width, vh / canvas.height);
      w = canvas.width * s;
      h = canvas.height * s;
    }
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  window.addEventListener('resize', layout);
  layout();

  Module['showFrame'] = function (ptr, w, h, title) {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      layout();
    }
    ctx.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h), 0, 0);
    if (title && title !== state.title) document.title = state.title = title;
    state.frames++;
    if (!state.firstPictureAt) {
      state.firstPictureAt = performance.now();
      document.getElementById('loading').hidden = true;
    }
    if (state.phase === 'start') audio(false);
  };
  Module['gamePhase'] = function (phase, sound) {
    state.phase = phase;
    // The answer to "Enable Sound?": "Yes" plays, "No" keeps the audio stopped.
    if (phase === 'play') audio(sound);
  };
  Module['gameEnded'] = function (code) {
    state.ended = true;
    state.exitCode = code;
    document.getElementById('ended').hidden = false;
  };

  // Browsers start audio only on a gesture, and the game's is its "Yes" to
  // "Enable Sound?": a press while the question is asked resumes the audio
  // the game opened at start-up, and the answer keeps it running or stops it
  // again. Before the question the audio stays stopped, whatever is pressed.
  autoResumeAudioContext = function () {};
  var audioWanted = false;
  function audio(on) {
    audioWanted = on;
    var c = typeof SDL !== 'undefined' ? SDL.audioContext : null;
    if (!c) return;
    // A change asked for while the last one is still under way follows it.
    c.onstatechange = function () { audio(audioWanted); };
    if (on && c.state === 'suspended') c.resume();
    if (!on && c.state === 'running') c.suspend();
  }
  function audioGesture() {
    if (state.phase === 'prompt') audio(true);
  }

  // The browser's back gesture is the desktop's Escape: one page entry of
  // our own stays on top of the history while the game runs.
  var trapped = false;
  function trapBack() {
    if (trapped || state.ended) return;
    trapped = true;
    history.pushState({ orchardia: true }, '');
  }
  window.addEventListener('popstate', function () {
    trapped = false;
    if (state.ended) return;
    Module['_page_key'](1, 27, 0, 27);
    Module['_page_key'](0, 27, 0, 27);
    trapBack();
  });

  // Keys by their place on the keyboard, as SDL 1.2's key symbols.
  var named = {
    Backspace: 8, Tab: 9, Enter: 13, Pause: 19, Escape: 27, Space: 32, Quote: 39, Comma: 44, Minus: 45,
    Period: 46, Slash: 47, Semicolon: 59, Equal: 61, BracketLeft: 91, Backslash: 92, BracketRight: 93,
    Backquote: 96, Delete: 127, NumpadDecimal: 266, NumpadDivide: 267, NumpadMultiply: 268,
    NumpadSubtract: 269, NumpadAdd: 270, NumpadEnter: 271, NumpadEqual: 272, ArrowUp: 273, ArrowDown: 274,
    ArrowRight: 275, ArrowLeft: 276, Insert: 277, Home: 278, End: 279, PageUp: 280, PageDown: 281,
    NumLock: 300, CapsLock: 301, ScrollLock: 302, ShiftRight: 303, ShiftLeft: 304, ControlRight: 305,
    ControlLeft: 306, AltRight: 307, AltLeft: 308
  };
  function sdlKey(code) {
    if (named[code]) return named[code];
    var m;
    if ((m = /^Key([A-Z])$/.exec(code))) return m[1].toLowerCase().charCodeAt(0);
    if ((m = /^Digit([0-9])$/.exec(code))) return 48 + +m[1];
    if ((m = /^Numpad([0-9])$/.exec(code))) return 256 + +m[1];
    if ((m = /^F([0-9]+)$/.exec(code)) && +m[1] >= 1 && +m[1] <= 10) return 281 + +m[1];
    return 0;  // F11, F12 and the rest stay the browser's
  }
  function mods(e) {
    return (e.shiftKey ? 0x1 : 0) | (e.ctrlKey ? 0x40 : 0) | (e.altKey ? 0x100 : 0);
  }
  function onKey(e, down) {
    if (state.ended || e.ctrlKey || e.metaKey) return;
    if (down && e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    var sym = sdlKey(e.code);
    if (!sym) return;
    e.preventDefault();
    if (down) {
      audioGesture();
      trapBack();
      if (e.repeat) return;
    }
    var unicode = e.key && e.key.length === 1 ? e.key.charCodeAt(0) : (sym < 128 ? sym : 0);
    Module['_page_key'](down ? 1 : 0, sym, mods(e), unicode);
  }
  window.addEventListener('keydown', function (e) { onKey(e, true); });
  window.addEventListener('keyup', function (e) { onKey(e, false); });

  // Mouse and touch are the stylus, at the canvas's own pixels.
  function point(e) {
    var r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * canvas.width / r.width),
            Math.floor((e.clientY - r.top) * canvas.height / r.height)];
  }
  var stylusDown = false;
  canvas.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    audioGesture();
    trapBack();
    if (!e.isPrimary || state.ended) return;
    try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* the pointer is gone already */ }
    stylusDown = true;
    var p = point(e);
    Module['_page_button'](1, p[0], p[1]);
  });
  function lift(e) {
    if (!e.isPrimary || !stylusDown) return;
    e.preventDefault();
    stylusDown = false;
    var p = point(e);
    Module['_page_button'](0, p[0], p[1]);
  }
  canvas.addEventListener('pointerup', lift);
  canvas.addEventListener('pointercancel', lift);
  // No scrolling, zooming, selection or menu while playing.
  ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'dblclick', 'wheel', 'contextmenu', 'selectstart']
    .forEach(function (type) {
      document.addEventListener(type, function (e) { if (e.target.id !== 'fullscreen') e.preventDefault(); },
                                { passive: false });
    });

  function toggleFullscreen() {
    var page = document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    if (!page.requestFullscreen) return;
    page.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(function () {});
    }).catch(function () {});
  }
  document.getElementById('fullscreen').addEventListener('click', function (e) {
    e.preventDefault();
    toggleFullscreen();
  });
  document.addEventListener('fullscreenchange', layout);

  // Whatever the game writes, renames or removes under /persist goes to
  // IndexedDB straight away; writes during a sync are caught by another.
  var again = false, waiting = [];
  function syncNow(done) {
    if (done) waiting.push(done);
    if (state.syncing) {
      again = true;
      return;
    }
    state.syncing = true;
    FS.syncfs(false, function (err) {
      if (err) Module['printErr']('Could not store the saved files: ' + err);
      state.syncing = false;
      if (again) {
        again = false;
        syncNow();
        return;
      }
      state.syncs++;
      var calls = waiting;
      waiting = [];
      calls.forEach(function (f) { f(); });
    });
  }
  function persisted(path) { return typeof path === 'string' && path.indexOf('/persist/') === 0; }
  var close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.close = function (stream) {
    var wrote = stream && (stream.flags & 3) !== 0 && persisted(stream.path);
    var r = close.apply(this, arguments);
    if (wrote) syncNow();
    return r;
  };
  FS.rename = function (from, to) {
    var r = rename.apply(this, arguments);
    if (persisted(to)) syncNow();
    return r;
  };
  FS.unlink = function (path) {
    var r = unlink.apply(this, arguments);
    if (persisted(path)) syncNow();
    return r;
  };
})();
