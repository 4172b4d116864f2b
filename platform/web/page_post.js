// The page around the game: the canvas and its size, keys and stylus,
// audio start, the level kept when the page is hidden or left, focus, and
// window.orchardia for tests and benchmarks.
(function () {
  var canvas = document.getElementById('game');
  // Desynchronized: the canvas's pictures go to the screen without waiting
  // for the page's own rendering, which costs less in every process.
  var ctx = canvas.getContext('2d', { alpha: false, desynchronized: true });
  var state = Object.assign(window.orchardia, {
    phase: 'start', ended: false, exitCode: null, frames: 0, firstPictureAt: 0, mediaAt: 0,
    readFile: function (path) { return FS.readFile(path, { encoding: 'utf8' }); },
    readBytes: function (path) { return Array.from(FS.readFile(path)); },
    exists: function (path) { try { FS.stat(path); return true; } catch (e) { return false; } },
    writeFile: function (path, text) { FS.writeFile(path, text); },
    sync: function () { return orchardiaStorage.flush(); },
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

  // The picture as large as the viewport allows, aspect kept: sharp, at a
  // whole number of device pixels per canvas pixel, where that fills at
  // least 90 % of the largest size that fits; else smoothly scaled to that
  // largest size.
  function layout() {
    var dpr = window.devicePixelRatio || 1;
    var vw = window.innerWidth, vh = window.innerHeight;
    var fit = Math.min(vw * dpr / canvas.width, vh * dpr / canvas.height);  // device pixels per canvas pixel
    var zoom = Math.floor(fit);
    var sharp = zoom >= 1 && zoom >= 0.9 * fit;
    var scale = (sharp ? zoom : fit) / dpr;
    canvas.style.width = canvas.width * scale + 'px';
    canvas.style.height = canvas.height * scale + 'px';
    canvas.style.imageRendering = sharp ? '' : 'auto';
    placeControls(canvas.width * scale, canvas.height * scale, vw, vh);
  }
  // The buttons beside the picture where there is room for them (below it,
  // else to its right), else over its left edge; the "X"'s target on the
  // picture's top right corner.
  function placeControls(w, h, vw, vh) {
    var bar = document.getElementById('controls'), cs = bar.style, room = 56;
    cs.left = cs.top = cs.transform = '';
    if ((vh - h) / 2 >= room) {
      cs.flexDirection = 'row';
      cs.left = '50%';
      cs.transform = 'translateX(-50%)';
      cs.top = (vh + h) / 2 + 4 + 'px';
    } else {
      cs.flexDirection = 'column';
      cs.top = '50%';
      cs.transform = 'translateY(-50%)';
      cs.left = ((vw - w) / 2 >= room ? (vw + w) / 2 + 4 : (vw - w) / 2 + 4) + 'px';
    }
    var mark = document.getElementById('quit-mark').style;
    mark.left = (vw + w) / 2 - 48 + 'px';
    mark.top = (vh - h) / 2 + 'px';
  }
  // A viewport that grows, or a picture of a new size, may now fit a larger
  // scale's pictures.
  function resized() {
    layout();
    fetchScale();
  }
  window.addEventListener('resize', resized);
  layout();

  // The game's picture, of which the rectangle x, y, cw, ch changed since the
  // last one (none when cw is 0): only that is put on the canvas.
  var image = null;
  Module['showFrame'] = function (ptr, w, h, title, x, y, cw, ch) {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      resized();
    }
    // A view of the game's memory, made again when the memory grew or moved.
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== ptr || image.width !== w ||
        image.height !== h)
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, w * h * 4), w, h);
    if (cw > 0 && ch > 0) ctx.putImageData(image, 0, 0, x, y, cw, ch);
    if (title && title !== state.title) document.title = state.title = title;
    state.frames++;
    if (!state.firstPictureAt) {
      state.firstPictureAt = performance.now();
      document.getElementById('loading').hidden = true;
      setTimeout(fetchLater, 0);
    }
    if (state.phase === 'start') audio(false);
    // In play the audio follows the game's sound: M turns it on after "No"
    // (the key is the gesture browsers ask for), and off again.
    if (state.phase === 'play' && !!Module['_page_sound_on']() !== audioWanted) audio(!audioWanted);
    touchControls();
    gamepad();
  };
  Module['gamePhase'] = function (phase, sound) {
    state.phase = phase;
    // The answer to "Enable Sound?": "Yes" plays, "No" keeps the audio stopped.
    if (phase === 'play') audio(sound);
  };
  Module['gameEnded'] = function (code) {
    state.ended = true;
    state.exitCode = code;
    audioUpdate();
    controls.hidden = quitMark.hidden = nameBox.hidden = true;
    if (code === 0) {
      document.getElementById('ended').hidden = false;
      return;
    }
    // What the game said on its way out, without its usage text.
    var said = state.err.filter(function (line) { return line && !/^usage:|^  /.test(line); });
    var why = said.length ? said[said.length - 1].replace(/^orchardia: /, '') : 'exit status ' + code;
    if (code === 2) state.fail('The game could not start: ' + why + '.', 'Correct the address\'s options ' +
                               '(?seed=, ?script=, ?fast=), or open the page without them, to play.');
    else state.fail('The game could not start: ' + why + '.', 'Reload the page to try again.');
  };
  // Another tab plays now: this one stays silent and takes no input.
  Module['pageAway'] = function () {
    audioUpdate();
    controls.hidden = quitMark.hidden = nameBox.hidden = true;
  };

  // ---- The media that come after the first picture ----
  // orchardia.data holds what the first screens need; orchardia-more.data
  // the rest, fetched once the first picture shows (the game waits for it at
  // its loading picture, with the download's progress shown); then, on a
  // screen where a larger scale's picture fits in CSS pixels, that scale's
  // pictures (orchardia-scaleN.data), which the game takes once they are in
  // place. Each data file has a table (.json) of the files it holds, in
  // order, with their paths inside the media folder and sizes.
  var later = { wanted: false, got: 0, size: 0, arrived: false };
  function laterFile(name, progress) {
    var failed = function (why) {
      var e = new Error(name + '.data ' + why);
      e.file = name + '.data';
      e.why = why;
      return e;
    };
    var notThere = 'could not be downloaded: the server does not have them';
    return fetch(name + '.json').then(function (r) {
      if (!r.ok) throw failed(r.status === 404 ? notThere : 'could not be downloaded');
      return r.json();
    }).then(function (table) {
      return fetch(name + '.data').then(function (r) {
        if (!r.ok) throw failed(r.status === 404 ? notThere : 'could not be downloaded');
        var bytes = new Uint8Array(table.size), got = 0, reader = r.body.getReader();
        return (function more() {
          return reader.read().then(function (part) {
            if (part.done) return;
            if (got + part.value.length > table.size) throw failed('arrived damaged (larger than the build made them)');
            bytes.set(part.value, got);
            got += part.value.length;
            if (progress) progress(got, table.size);
            return more();
          });
        })().then(function () {
          if (got < table.size) throw failed('arrived incomplete (' + got + ' of ' + table.size + ' bytes)');
          var at = 0;
          table.files.forEach(function (f) {
            var path = state.mediaDir + f.path;
            FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
            FS.writeFile(path, bytes.subarray(at, at + f.size));
            at += f.size;
          });
        });
      });
    });
  }
  function laterProgress() {
    if (!later.wanted || later.arrived || state.failed) return;
    var shown = document.getElementById('loading');
    shown.hidden = false;
    shown.textContent = 'Loading\u2026 ' + (later.size ? Math.floor((100 * later.got) / later.size) : 0) + ' %';
  }
  // The game waits at its loading picture for the rest of the media.
  Module['mediaWanted'] = function () {
    if (later.wanted) return;
    later.wanted = true;
    laterProgress();
  };
  // The largest scale whose picture fits the viewport in CSS pixels; 0 when
  // the game's own is that.
  function largerScale() {
    var now = Module['_page_scale_now'](), best = 0;
    for (var n = now + 1; n <= 4; n++)
      if (canvas.width * n / now <= window.innerWidth && canvas.height * n / now <= window.innerHeight) best = n;
    return best;
  }
  function fetchLater() {
    laterFile('orchardia-more', function (got, size) {
      later.got = got;
      later.size = size;
      laterProgress();
    }).then(function () {
      later.arrived = true;
      state.mediaAt = performance.now();
      Module['_page_media_arrived']();
      state.keepOffline();
      if (later.wanted) document.getElementById('loading').hidden = true;
      fetchScale();
    }).catch(function (e) {
      state.fail('The game\'s pictures and music (' + (e.file || 'orchardia-more.data') + ') ' +
                 (e.why || 'could not be downloaded') + '.', 'Check the connection and reload the page.');
    });
  }
  // A larger scale's pictures, fetched when the viewport can show them: once
  // the rest of the media are in, and again whenever it grows (a phone
  // turned, a window enlarged, full screen); each scale's file at most once,
  // one at a time. The game takes the scale once its file is in place.
  var scales = { fetched: {}, busy: false };
  function fetchScale() {
    if (!later.arrived || scales.busy || state.ended || state.away) return;
    var n = largerScale();
    if (!n || scales.fetched[n]) return;
    scales.fetched[n] = scales.busy = true;
    laterFile('orchardia-scale' + n).then(function () {
      if (!state.ended && !state.away) Module['_page_scale'](n);
    }, function (e) {
      console.warn('The pictures of scale ' + n + ' are not there (' + e.message + '); the game plays at its ' +
                   'own scale');
    }).then(function () {
      scales.busy = false;
      fetchScale();
    });
  }

  // Browsers start audio only on a gesture, and the game's is its "Yes" to
  // "Enable Sound?": a press while the question is asked resumes the audio
  // the game opened at start-up, and the answer keeps it running or stops it
  // again. Before the question the audio stays stopped, whatever is pressed.
  // A page without focus, or hidden, stays silent too.
  autoResumeAudioContext = function () {};
  var audioWanted = false, focused = true, shown = document.visibilityState !== 'hidden';
  function audio(on) {
    audioWanted = on;
    audioUpdate();
  }
  function audioUpdate() {
    var on = audioWanted && focused && shown && !state.away && !state.ended;
    var c = typeof SDL !== 'undefined' ? SDL.audioContext : null;
    if (!c) return;
    // A change asked for while the last one is still under way follows it.
    c.onstatechange = audioUpdate;
    if (on && c.state === 'suspended') c.resume();
    if (!on && c.state === 'running') c.suspend();
    audioTimers(c.state === 'running');
  }
  // Emscripten's SDL audio asks the game for sound by timers that go on
  // while the audio is stopped too (some 60 a second, each finding nothing
  // to do): they end while it is stopped and start again when it runs.
  function audioTimers(running) {
    var a = SDL.audio;
    if (!a || !a.caller) return;
    if (!a.pageCaller) {
      var call = a.caller;
      a.pageCaller = a.caller = function () {
        if (SDL.audio === a && SDL.audioContext.state === 'running') return call();
        a.numAudioTimersPending--;
      };
    }
    if (running && !a.paused && a.numAudioTimersPending <= 0) {
      a.numAudioTimersPending = 1;
      setTimeout(a.caller, 1);
    }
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
  // Play keys go by their place (W A S D walk from their places, whatever
  // letters the layout prints there); letter commands (M, P, H) and a name being typed go by
  // the character the key types.
  var byPlace = { KeyW: true, KeyA: true, KeyS: true, KeyD: true };
  var pressed = {};  // e.code -> the key symbol its press sent, for its release
  function keySym(e) {
    var place = sdlKey(e.code);
    var c = e.key && e.key.length === 1 ? e.key.toLowerCase().charCodeAt(0) : 0;
    if (c <= 32 || c >= 127) return place;  // space, named keys, and what SDL 1.2 has no symbol for
    if (Module['_page_takes_text']()) return c;
    if (byPlace[e.code]) return place;
    var letter = function (k) { return k >= 97 && k <= 122; };
    // A walking letter typed elsewhere walks nowhere; other letters and
    // what a letter's place types here are the characters.
    if (letter(c)) return byPlace['Key' + String.fromCharCode(c - 32)] ? place : c;
    return letter(place) ? c : place;
  }
  function onKey(e, down) {
    if (state.ended || state.away || e.ctrlKey || e.metaKey) return;
    // The name field types for itself, but for Return and Escape.
    if (e.target && e.target.id === 'name' && e.key !== 'Enter' && e.key !== 'Escape') return;
    if (down && e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    var sym;
    if (down) {
      sym = sdlKey(e.code) && keySym(e);
    } else {
      sym = pressed[e.code] || 0;
      delete pressed[e.code];
    }
    if (!sym) return;
    e.preventDefault();
    if (down) {
      audioGesture();
      trapBack();
      if (e.repeat) return;
      pressed[e.code] = sym;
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
    if (!e.isPrimary || state.ended || state.away) return;
    // While a name is typed a tap brings the field's keyboard, and does not
    // take the name as it stands.
    if (typing) {
      nameField.focus();
      return;
    }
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
      document.addEventListener(type, function (e) {
        if (!(e.target.closest && e.target.closest('button, input'))) e.preventDefault();
      }, { passive: false });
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
  document.addEventListener('fullscreenchange', resized);

  // ---- Touch does what keys do ----
  var controls = document.getElementById('controls'), quitMark = document.getElementById('quit-mark');
  var nameBox = document.getElementById('name-entry'), nameField = document.getElementById('name');
  var typing = false, fieldText = '';
  function tapKey(sym, mod) {
    if (state.ended || state.away) return;
    var unicode = sym < 128 ? sym : 0;
    Module['_page_key'](1, sym, mod || 0, unicode);
    Module['_page_key'](0, sym, mod || 0, unicode);
  }
  // Pause (P), sound on or off (M), softer (-) and louder (=), as their keys.
  [['pause', 112], ['mute', 109], ['softer', 45], ['louder', 61]].forEach(function (b) {
    document.getElementById(b[0]).addEventListener('click', function (e) {
      e.preventDefault();
      trapBack();
      tapKey(b[1]);
    });
  });
  // A press on the target is a press on the "X" itself.
  function quitMarkAt() { return [canvas.width - canvas.width / 60, canvas.height / 64]; }
  quitMark.addEventListener('pointerdown', function (e) {
    e.preventDefault();
    trapBack();
    var p = quitMarkAt();
    if (!state.ended && !state.away) Module['_page_button'](1, p[0], p[1]);
  });
  quitMark.addEventListener('pointerup', function (e) {
    e.preventDefault();
    var p = quitMarkAt();
    if (!state.ended && !state.away) Module['_page_button'](0, p[0], p[1]);
  });
  // A name is typed in a text field, so that a phone shows its keyboard (a
  // tap on the picture brings it up, above); what the field gains or loses goes to
  // the game as letters and Backspace, its Enter or "Done" as Return.
  function nameEntry(on) {
    typing = on;
    nameBox.hidden = !on;
    if (on) {
      nameField.value = fieldText = '';
      nameField.placeholder = UTF8ToString(Module['_page_typed_name']());
      return;
    }
    nameField.blur();
    var name = UTF8ToString(Module['_page_typed_name']()).trim();
    try { if (name) localStorage.setItem('orchardia-name', name); } catch (e) { /* offered "Player" again */ }
  }
  nameField.addEventListener('input', function () {
    var v = nameField.value.replace(/[^A-Za-z0-9 ]/g, '').toUpperCase();
    if (v !== nameField.value) nameField.value = v;
    var same = 0;
    while (same < fieldText.length && same < v.length && fieldText[same] === v[same]) same++;
    for (var i = same; i < fieldText.length; i++) tapKey(8);
    for (var j = same; j < v.length; j++) {
      var c = v.charCodeAt(j);
      if (c >= 65 && c <= 90) tapKey(c + 32, 0x1);  // a capital: the letter with Shift
      else tapKey(c);
    }
    fieldText = v;
  });
  document.getElementById('name-done').addEventListener('click', function (e) {
    e.preventDefault();
    tapKey(13);
  });
  // Set only when they change: an element's attribute written, even to
  // the value it has, makes the page work out its style again.
  function touchControls() {
    var takes = !!Module['_page_takes_text']();
    if (takes !== typing) nameEntry(takes);
    var noMark = !Module['_page_in_play']();
    if (quitMark.hidden !== noMark) quitMark.hidden = noMark;
    if (controls.hidden !== takes) controls.hidden = takes;
  }

  // The first gamepad, polled each frame, as the desktop's joystick: the left
  // stick as axes 0 and 1, the pad's cross (buttons 12 to 15 of the standard
  // layout) as the hat, the other buttons as they are numbered. Only changes
  // are sent.
  var pad = { axes: [0, 0], hat: 0, buttons: [] };
  function gamepad() {
    if (!navigator.getGamepads || state.ended || state.away) return;
    var p = Array.prototype.find.call(navigator.getGamepads(), function (g) { return g && g.connected; });
    if (!p) return;
    for (var a = 0; a < 2 && a < p.axes.length; a++) {
      var v = Math.round(Math.max(-1, Math.min(1, p.axes[a])) * 32767);
      if (v !== pad.axes[a]) Module['_page_pad'](0, a, (pad.axes[a] = v));
    }
    var held = function (i) { return !!(p.buttons[i] && p.buttons[i].pressed); };
    var hat = (held(12) ? 1 : 0) | (held(15) ? 2 : 0) | (held(13) ? 4 : 0) | (held(14) ? 8 : 0);  // SDL_HAT_*
    if (hat !== pad.hat) Module['_page_pad'](1, 0, (pad.hat = hat));
    for (var b = 0; b < p.buttons.length; b++) {
      if (b >= 12 && b <= 15) continue;
      var down = held(b);
      if (down !== !!pad.buttons[b]) {
        pad.buttons[b] = down;
        if (down) trapBack();
        Module['_page_pad'](2, b, down ? 1 : 0);
      }
    }
  }

  // Leaving the page keeps the level: hidden (a tab switched away, a phone
  // that may discard it) or gone, the level in play is saved as the quit
  // dialog's "Yes" saves it and written to the browser's storage at once.
  // A page that goes for good keeps a high score being named as well.
  function leave(forGood) {
    if (state.ended || state.away || !state.frames) return;
    Module['_page_leave'](forGood ? 1 : 0);
    orchardiaStorage.flush();
  }
  function focusChanged() {
    audioUpdate();
    if (!state.ended && !state.away && state.frames) Module['_page_focus'](focused ? 1 : 0, shown ? 1 : 0);
  }
  document.addEventListener('visibilitychange', function () {
    shown = document.visibilityState !== 'hidden';
    if (!shown) leave(false);
    focusChanged();
  });
  window.addEventListener('pagehide', function (e) { leave(!e.persisted); });
  // Without focus, play stands still as on the desktop, and goes on with it.
  window.addEventListener('blur', function () {
    focused = false;
    focusChanged();
  });
  window.addEventListener('focus', function () {
    focused = true;
    focusChanged();
  });
})();
