// The page's replay buttons beside the picture: while the high scores show,
// "Download" saves the replay the table offers (the chosen entry's, else the
// best one's) as a file; in the main menu, "Open" takes a replay file, which
// the game plays as --replay plays it on the desktop, then the menu comes
// back. A file the game cannot play is named with the game's reason.
(function () {
  var state = window.orchardia;
  var download = document.getElementById('download-replay'), open = document.getElementById('open-replay');
  var picker = document.getElementById('replay-file'), said = document.getElementById('replay-notice');
  var saidTimer = 0;

  function say(text) {
    said.textContent = text;
    said.hidden = false;
    clearTimeout(saidTimer);
    saidTimer = setTimeout(function () { said.hidden = true; }, 8000);
  }
  said.addEventListener('click', function () { said.hidden = true; });

  // The header's value of `name` in a replay's text, or "".
  function field(text, name) {
    var m = new RegExp('^' + name + ' (.*)$', 'm').exec(text);
    return m ? m[1] : '';
  }
  // A file name that says whose game it was: orchardia-NAME-SCORE.replay.
  function fileName(text) {
    var who = field(text, 'name').replace(/[^A-Za-z0-9]+/g, '_').replace(/^_+|_+$/g, '');
    var points = field(text, 'score').replace(/[^0-9]/g, '');
    return 'orchardia' + (who ? '-' + who : '') + (points ? '-' + points : '') + '.replay';
  }

  download.addEventListener('click', function (e) {
    e.preventDefault();
    if (state.ended || state.away) return;
    var path = UTF8ToString(Module['_page_table_replay']());
    if (!path) return;
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (err) {
      say('The replay could not be read: ' + err);
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = fileName(new TextDecoder().decode(bytes));
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    state.downloads = (state.downloads || 0) + 1;
  });

  open.addEventListener('click', function (e) {
    e.preventDefault();
    if (state.ended || state.away) return;
    picker.value = '';
    picker.click();
  });
  picker.addEventListener('change', function () {
    var file = picker.files && picker.files[0];
    if (!file) return;
    var limit = Module['_page_replay_limit']();
    if (file.size > limit) {
      say(file.name + ' cannot be played: it cannot be read: larger than ' + limit + ' bytes.');
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      if (state.ended || state.away) return;
      var path = '/tmp/opened.replay';
      FS.writeFile(path, new Uint8Array(buffer));
      var why = Module['ccall']('page_open_replay', 'string', ['string'], [path]);
      FS.unlink(path);
      if (why) say(file.name + ' cannot be played: ' + why + '.');
      else said.hidden = true;
    }, function (err) {
      say(file.name + ' could not be read: ' + err);
    });
  });

  // Each frame: the buttons that apply where the game stands, set only when
  // that changes (a written attribute makes the page work out its style).
  var shown = Module['showFrame'];
  Module['showFrame'] = function () {
    shown.apply(this, arguments);
    var place = Module['_page_replay_place']();
    if (open.hidden !== (place !== 1)) open.hidden = place !== 1;
    if (download.hidden !== (place !== 2)) download.hidden = place !== 2;
  };
})();
