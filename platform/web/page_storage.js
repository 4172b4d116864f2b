// The files the game keeps in the browser and the one tab that plays.
//
// Saves ($XDG_DATA_HOME) and preferences ($XDG_CONFIG_HOME) live under
// /persist, one IndexedDB record a file, in the layout emscripten's IDBFS
// used before (database "/persist", store "FILE_DATA"), so that files stored
// by earlier builds are read. All of them are read before the game starts;
// afterwards only the files this tab wrote, renamed or removed are written
// back or deleted, each on its own, so a file another tab stored is never
// overwritten unless this tab changed it.
//
// One tab plays at a time: it holds a Web Lock. Another tab says so and offers
// "Play here", which asks the playing tab (over a BroadcastChannel) to save
// its level, write its files and step aside; the lock then passes over.
var orchardiaStorage = (function () {
  var DB_NAME = '/persist', DB_VERSION = 21, STORE = 'FILE_DATA', ROOT = '/persist/';
  var LOCK = 'orchardia-play', TAKE = 'orchardia-take';
  var page = window.orchardia;
  var db = null;
  var dirty = new Set();
  var chain = Promise.resolve();
  var scheduled = false;
  var release = null;  // gives the held lock back
  var channel = typeof BroadcastChannel !== 'undefined' ? new BroadcastChannel('orchardia') : null;
  Object.assign(page, { syncs: 0, syncing: false, away: false, stored: 'none', persistAsked: false });

  function el(id) { return document.getElementById(id); }
  function notice(text) {
    var n = el('notice');
    if (!n) return;
    n.textContent = text;
    n.hidden = false;
  }

  // ---- files ----
  function isStored(path) { return typeof path === 'string' && path.indexOf(ROOT) === 0; }
  function mark(path) {
    if (!isStored(path)) return;
    dirty.add(path);
    if (scheduled) return;
    scheduled = true;
    // The game writes a file, then renames it over the old one, within one
    // pass: both go in one transaction after the pass.
    queueMicrotask(function () {
      scheduled = false;
      flush();
    });
  }

  function openDb(done) {
    var req;
    try {
      req = indexedDB.open(DB_NAME, DB_VERSION);
    } catch (e) {
      done(null, e);
      return;
    }
    req.onupgradeneeded = function () {
      var d = req.result;
      var store = d.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE) : d.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () { done(req.result, null); };
    req.onerror = function (e) {
      e.preventDefault();
      done(null, req.error);
    };
    req.onblocked = function () { done(null, new Error('the storage is held by an older copy of the page')); };
  }

  // Every stored file into /persist.
  function readAll(done) {
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      page.stored = 'unavailable';
      notice('This browser does not let the page keep files (IndexedDB is off, as in some private windows): ' +
             'you can play, but saved games, high scores and settings are lost when the page closes.');
      done();
      return;
    }
    openDb(function (d, err) {
      if (!d) {
        page.stored = 'unavailable';
        notice('The browser refused the page its storage (' + (err && err.message || err) + '): you can play, ' +
               'but saved games, high scores and settings are lost when the page closes. Reloading may help.');
        done();
        return;
      }
      db = d;
      // Another copy of the page with a newer layout asks for the database.
      db.onversionchange = function () { db.close(); db = null; };
      var tx = db.transaction(STORE, 'readonly'), store = tx.objectStore(STORE), keys, values;
      store.getAllKeys().onsuccess = function (e) { keys = e.target.result; };
      store.getAll().onsuccess = function (e) { values = e.target.result; };
      tx.oncomplete = function () {
        for (var i = 0; i < keys.length; i++) {
          var path = String(keys[i]), v = values[i];
          if (!isStored(path) || !v || typeof v.mode !== 'number') continue;
          try {
            if (FS.isDir(v.mode)) {
              FS.mkdirTree(path, v.mode & 511);
            } else if (FS.isFile(v.mode) && v.contents) {
              FS.mkdirTree(path.slice(0, path.lastIndexOf('/')), 448);
              FS.writeFile(path, new Uint8Array(v.contents));
              FS.chmod(path, v.mode & 511);
            }
          } catch (e) {
            Module['printErr']('Could not read the stored file ' + path + ': ' + e);
          }
        }
        page.stored = 'indexeddb';
        done();
      };
      tx.onerror = function (e) {
        e.preventDefault();
        notice('The saved games could not be read from the browser\'s storage (' + tx.error + '). Reload the page.');
        done();
      };
    });
  }

  // The files marked since the last write, stored or deleted in one
  // transaction; resolves when the browser has them.
  function flush() {
    chain = chain.then(function () {
      if (!dirty.size || !db) return;
      var paths = Array.from(dirty);
      dirty.clear();
      page.syncing = true;
      return new Promise(function (done) {
        var tx;
        try {
          tx = db.transaction(STORE, 'readwrite', { durability: 'strict' });
        } catch (e) {
          failed(e);
          return;
        }
        var store = tx.objectStore(STORE);
        paths.forEach(function (path) {
          var st = null;
          try { st = FS.stat(path); } catch (e) { /* removed or renamed away */ }
          if (st && FS.isFile(st.mode))
            store.put({ timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) }, path);
          else if (!st) store.delete(path);
        });
        tx.oncomplete = function () {
          page.syncing = false;
          page.syncs++;
          done();
        };
        tx.onerror = tx.onabort = function (e) {
          if (e) e.preventDefault();
          failed(tx.error);
        };
        if (tx.commit) tx.commit();
        function failed(err) {
          page.syncing = false;
          paths.forEach(function (p) { dirty.add(p); });  // tried again with the next write
          Module['printErr']('Could not store the saved files: ' + err);
          notice('The game could not be saved to the browser\'s storage (' + (err && err.message || err) +
                 '). Free some space or allow the site to store data, then play on.');
          done();
        }
      });
    });
    return chain;
  }

  // Writes, renames and removals under /persist mark their files.
  function watch() {
    var close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      var wrote = stream && (stream.flags & 3) !== 0 && stream.path;
      var r = close.apply(this, arguments);
      if (wrote) mark(wrote);
      return r;
    };
    FS.rename = function (from, to) {
      var r = rename.apply(this, arguments);
      mark(from);
      mark(to);
      return r;
    };
    FS.unlink = function (path) {
      var r = unlink.apply(this, arguments);
      mark(path);
      return r;
    };
  }

  // ---- the one tab that plays ----
  function showElsewhere(waiting, onPlayHere) {
    var box = el('elsewhere'), button = el('play-here');
    if (!box) return;
    el('loading').hidden = true;
    box.hidden = false;
    el('elsewhere-text').textContent = waiting ? 'Waiting for the other tab to save\u2026'
                                               : 'Orchardia is open in another tab.';
    button.hidden = waiting;
    button.onclick = onPlayHere;
  }
  function hideElsewhere() {
    el('elsewhere').hidden = true;
    if (!page.firstPictureAt) el('loading').hidden = false;
  }

  function hold(granted) {
    return new Promise(function (done) {
      release = done;
      granted();
    });
  }
  function takeOver(granted) {
    showElsewhere(true);
    navigator.locks.request(LOCK, function () {
      hideElsewhere();
      return hold(granted);
    });
    if (channel) channel.postMessage('take');
  }
  // The level saved, the files written, the game stopped, the lock given
  // back: the other tab plays on from here.
  function stepAside() {
    if (page.away) return;
    page.away = true;
    var running = Module['calledRun'] && !page.ended;
    if (running) Module['_page_leave'](0);
    if (Module['pageAway']) Module['pageAway']();
    if (running) Module['_page_stop']();
    flush().then(function () {
      var r = release;
      release = null;
      if (r) r();
      showElsewhere(false, function () {
        // The other tab may have changed every file: a fresh start reads them.
        sessionStorage.setItem(TAKE, '1');
        location.reload();
      });
    });
  }
  if (channel) channel.onmessage = function (e) { if (e.data === 'take' && release) stepAside(); };

  function playLock(granted) {
    if (!navigator.locks) {
      granted();  // no locks in this browser: the tab plays as if alone
      return;
    }
    if (sessionStorage.getItem(TAKE) === '1') {
      sessionStorage.removeItem(TAKE);
      takeOver(granted);
      return;
    }
    navigator.locks.request(LOCK, { ifAvailable: true }, function (lock) {
      if (lock) return hold(granted);
      showElsewhere(false, function () { takeOver(granted); });
      return null;
    });
  }

  // Called before the game starts: the lock, then the files; the game waits
  // for both.
  function start() {
    if (navigator.storage && navigator.storage.persist) {
      page.persistAsked = true;
      navigator.storage.persist().then(function (yes) { page.persisted = yes; }, function () {});
    }
    FS.mkdir('/persist');
    watch();
    addRunDependency('persist');
    playLock(function () {
      readAll(function () {
        if (!page.away) removeRunDependency('persist');
      });
    });
  }

  return { start: start, flush: flush };
})();
