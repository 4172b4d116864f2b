// The web page in a real headless Chromium: the same game as the desktop's
// executable, driven by scripts, keys, mouse and touch; its saves kept in the
// browser; the page fitted to the viewport.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync }
  from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { address, launch, opened, pageDir, parseDump, root, serve, startXvfb, until } from './support.mjs';

const nativeDir = process.env.ORCHARDIA_NATIVE_DIR || path.join(root, 'build/game');
const press = (code) => `key down ${code}\nwait 3\nkey up ${code}\n`;
// From the start picture to the live main menu: the key that ends the picture
// never answers "Enable Sound?", a fresh Return takes "Yes".
const toMenu = 'wait 2\n' + press(13) + 'wait 10\n' + press(13) + 'wait 40\n';
// From the start picture into the first level at the first skill, in play.
const intoLevel = toMenu + press(13) + 'wait 10\n' + press(13) + 'wait 10\n' + press(13) + 'wait 130\n';
const savePath = '/persist/orchardia/cont.tll';

let server, browser, game;

// A private copy of the desktop game with the media the page has, so that
// its saves land in a folder of its own.
// What the desktop game writes into its media folder itself (a save, the
// preferences, the table and their lock, temporary and set-aside copies,
// the replays of its games).
const gameWritten = /^(cont\.tll|preferences\.txt|scores\.txt|last\.replay|score\d+\.replay)/;

function nativeCopy() {
  const dir = mkdtempSync(path.join(tmpdir(), 'orchardia-native-'));
  mkdirSync(path.join(dir, 'media'));
  copyFileSync(path.join(nativeDir, 'orchardia'), path.join(dir, 'orchardia'));
  execFileSync('chmod', ['755', path.join(dir, 'orchardia')]);
  for (const f of readdirSync(path.join(nativeDir, 'media'))) {
    const from = path.join(nativeDir, 'media', f);
    // What the game writes there itself is left behind: the copy starts as a new player's.
    if (statSync(from).isFile() && !gameWritten.test(f)) {
      copyFileSync(from, path.join(dir, 'media', f));
    }
  }
  return dir;
}

// Runs the desktop game with a script: headless, or in an X display of its
// own (depth 24, so that its picture has the page's 32-bit pixels).
async function runNative(script, { seed = 1, x11 = false } = {}) {
  const scriptFile = path.join(game, 'script.txt');
  execFileSync('sh', ['-c', 'cat > "$0"', scriptFile], { input: script });
  const args = ['--fast', '--seed', String(seed), '--script', scriptFile];
  const env = { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy' };
  if (!x11) {
    const r = spawnSync(path.join(game, 'orchardia'), args, { env, encoding: 'utf8', timeout: 60000 });
    assert.equal(r.status, 0, `desktop game failed: ${r.stderr}`);
    return r;
  }
  delete env.SDL_VIDEODRIVER;
  args.unshift('--scale', '2');
  // On this shared machine a fresh display is now and then not there for
  // the game to open; another one is started then.
  let r;
  for (let attempt = 0; attempt < 3; attempt++) {
    const x = await startXvfb();
    try {
      r = spawnSync(path.join(game, 'orchardia'), args, { env: { ...env, DISPLAY: x.display }, encoding: 'utf8',
                                                          timeout: 60000 });
    } finally {
      await x.stop();
    }
    if (!/Couldn't open X11 display/.test(r.stderr)) break;
  }
  assert.equal(r.status, 0, `desktop game failed: ${r.stderr}`);
  assert.doesNotMatch(r.stderr, /forced 16 bpp/);
  return r;
}

// Opens the page in a fresh browser profile (or the given context) and
// waits for its first picture.
async function openPage(options, context, { touch = false } = {}) {
  const ctx = context || (await browser.createBrowserContext());
  const page = await ctx.newPage();
  if (touch) await page.emulate({ userAgent: await browser.userAgent(),
                                  viewport: { width: 480, height: 640, hasTouch: true, isMobile: true } });
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(address(server.url, options));
  await opened(page);
  return { ctx, page };
}

const ended = (page) => until(page, () => window.orchardia.ended);
// A key held for a few of the game's passes (at 25 passes a second): the
// game reads one event a pass.
async function hold(page, key) {
  await page.keyboard.down(key);
  await passes(page, 3);
  await page.keyboard.up(key);
}
// A key pressed until the game shows it took it (want, run in the page): in
// fast mode the game's pause of 12 passes after a key, in which it takes no
// other, can pass between two of the browser's frames, and a press can fall
// into it.
async function pressUntil(page, key, want) {
  for (let attempt = 0; attempt < 5; attempt++) {
    await page.keyboard.press(key);
    try {
      return await until(page, want, undefined, 1000);
    } catch { /* pressed during the pause: again */ }
  }
  throw new Error(`${key} was never taken`);
}
async function passes(page, n) {
  const from = await page.evaluate(() => window.orchardia.passes());
  await page.waitForFunction((m) => window.orchardia.passes() >= m, { polling: 20 }, from + n);
}
// The record IndexedDB holds for a stored file (null when there is none),
// read past the page's own copy.
const stored = (page, file) => page.evaluate((file) => new Promise((ok, fail) => {
  const open = indexedDB.open('/persist');
  open.onerror = () => fail(open.error);
  open.onsuccess = () => {
    const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(file);
    get.onsuccess = () => {
      open.result.close();
      ok(get.result ? new TextDecoder().decode(get.result.contents) : null);
    };
  };
}), file);
// A game over with a high score, at the name entry: a level saved by the
// quit dialog, its score raised, one life left and an opponent on the
// player's square; continued from the menu, lost, and Return past the
// game-over screen.
async function toNameEntry(ctx, { touch = false } = {}) {
  let { page } = await openPage({ seed: 4, fast: true, script: intoLevel + press(112) + 'wait 3\n' + press(13) +
                                  'wait 5\nquit\n' }, ctx);
  await ended(page);
  const fields = (await page.evaluate((p) => window.orchardia.readFile(p), savePath)).trim().split(' ');
  fields[9] = '4321';  // score
  fields[10] = '1';    // lives
  const save = fields.join(' ').replace(/-?\d+ -?\d+ -?[\d.]+ -?[\d.]+ \d+ (right|left|up|down|none)/,
                                        '8 15 0.000000 0.000000 0 left');
  await page.evaluate((p, text) => { window.orchardia.writeFile(p, text + '\n'); return window.orchardia.sync(); },
                      savePath, save);
  await page.close();
  ({ page } = await openPage({ seed: 4, fast: true, script: toMenu + press(40) +
                               'wait 30\n' + press(13) + 'wait 5\n' }, ctx, { touch }));
  await until(page, () => window.orchardia.dump().includes('StateName=gameover'));
  await pressUntil(page, 'Enter', () => window.orchardia.dump().includes('StateName=high_score_name'));
  return page;
}
const synced = (page) => until(page, () => window.orchardia.syncs > 0 && !window.orchardia.syncing);
const dump = async (page) => parseDump(await page.evaluate(() => window.orchardia.dump()));
// The media folder's path differs, and whether a sound still plays depends
// on how far each audio device has got in real time, not on the game.
const comparable = (d) => Object.fromEntries(Object.entries(d).filter(([k]) => k !== 'media_dir' &&
                                                                       !/^sound\.\d+\.playing$/.test(k)));

// The picture in a 24-bit BMP as SDL writes it: rows bottom up, B G R.
function bmpPixels(bytes) {
  const b = Buffer.from(bytes);
  const offset = b.readUInt32LE(10), w = b.readInt32LE(18), h = b.readInt32LE(22);
  assert.equal(b.readUInt16LE(28), 24);
  const stride = Math.ceil((w * 3) / 4) * 4, px = new Uint8Array(w * h * 3);
  for (let y = 0; y < h; y++)
    for (let x = 0; x < w; x++) {
      const s = offset + (h - 1 - y) * stride + x * 3, d = (y * w + x) * 3;
      px[d] = b[s + 2];
      px[d + 1] = b[s + 1];
      px[d + 2] = b[s];
    }
  return { w, h, px };
}

before(async () => {
  game = nativeCopy();
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (game) rmSync(game, { recursive: true, force: true });
});

describe('the same game as the desktop', () => {
  test('a scripted game reaches the same state, frame for frame', async () => {
    const frames = [['the menu', toMenu], ['a level in play', intoLevel + 'wait 60\n']];
    for (const [what, script] of frames) {
      const nativeDump = path.join(game, 'native.dump');
      await runNative(script + `dump ${nativeDump}\nquit\n`, { seed: 7 });
      const { ctx, page } = await openPage({ seed: 7, fast: true, script: script + 'dump /tmp/web.dump\nquit\n' });
      await ended(page);
      const web = parseDump(await page.evaluate(() => window.orchardia.readFile('/tmp/web.dump')));
      assert.deepEqual(comparable(web), comparable(parseDump(readFileSync(nativeDump, 'utf8'))), what);
      assert.equal(await page.evaluate(() => window.orchardia.exitCode), 0);
      await ctx.close();
    }
  });

  test("the canvas shows the desktop's picture of the same frame", async () => {
    // The main menu after its fade (photographs, sprites, fonts), and a
    // level in play with the figure walking (the maze, the status bar,
    // sprites blended and keyed): the page's display holds its colours in
    // another byte order than an X display's, through the same loops. The
    // menu stands still, so the canvas still shows the frame of the shot;
    // play goes on after it.
    const frames = [['the main menu', toMenu + 'wait 110\n', true],
                    ['a level in play', intoLevel + press(39) + 'wait 12\n' + press(40) + 'wait 30\n', false]];
    for (const [what, script, still] of frames) {
      // As a new player, as the page's fresh profile is (an earlier game
      // quit in a level left its save, which the menu would continue).
      for (const f of readdirSync(path.join(game, 'media')))
        if (gameWritten.test(f)) rmSync(path.join(game, 'media', f), { force: true });
      const shot = path.join(game, 'native.bmp');
      await runNative(script + `shot ${shot}\nquit\n`, { seed: 3, x11: true });
      const desktop = bmpPixels(readFileSync(shot));
      const { ctx, page } = await openPage({ seed: 3, fast: true, script: script + 'shot /tmp/web.bmp\nwait 1\n' });
      await until(page, () => window.orchardia.exists('/tmp/web.bmp') && window.orchardia.passes() > 0);
      // The game's own shot of the frame, and what the canvas shows.
      const web = bmpPixels(await page.evaluate(() => window.orchardia.readBytes('/tmp/web.bmp')));
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('game');
        return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
      });
      await ctx.close();
      assert.equal(web.w, desktop.w);
      assert.equal(web.h, desktop.h);
      let shown = 0, transparent = 0;
      for (let i = 0; i < web.w * web.h; i++) {
        for (let c = 0; c < 3; c++) if (still && canvas[i * 4 + c] !== web.px[i * 3 + c]) shown++;
        if (canvas[i * 4 + 3] !== 255) transparent++;
      }
      assert.equal(shown, 0, `${what}: the canvas differs from the frame the game drew`);
      assert.equal(transparent, 0, `${what}: the canvas has pixels that are not opaque`);
      // The same decoders and blitters as the desktop's: the same pixels.
      let differ = 0;
      for (let i = 0; i < web.px.length; i++) if (web.px[i] !== desktop.px[i]) differ++;
      assert.equal(differ, 0, `${what}: ${differ} channel values differ from the desktop's picture`);
    }
  });
});

describe('input', () => {
  // Canvas pixel to page point.
  async function at(page, x, y) {
    return page.evaluate(([x, y]) => {
      const r = document.getElementById('game').getBoundingClientRect();
      return [r.left + ((x + 0.5) * r.width) / 480, r.top + ((y + 0.5) * r.height) / 640];
    }, [x, y]);
  }
  const ways = {
    mouse: async (page, x, y) => page.mouse.click(...(await at(page, x, y))),
    touch: async (page, x, y) => page.touchscreen.tap(...(await at(page, x, y))),
    keys: async (page, x) => {
      if (x > 240) await page.keyboard.press('ArrowRight');
      await page.keyboard.press('Enter');
    },
  };
  const yes = [150, 272], no = [310, 272];
  for (const [way, answer, music, audio] of [['mouse', yes, '96', 'running'], ['touch', yes, '96', 'running'],
                                             ['keys', yes, '96', 'running'], ['touch', no, '0', 'suspended']]) {
    test(`start picture, "Enable Sound?" answered by ${way} (${answer === yes ? 'Yes' : 'No'})`, async () => {
      const { ctx, page } = await openPage({ seed: 1 }, null, { touch: way === 'touch' });
      assert.equal(await page.evaluate(() => window.orchardia.phase), 'start');
      assert.notEqual(await page.evaluate(() => window.orchardia.audioState()), 'running', 'audio before the question');
      if (way === 'keys') {
        // The key that ends the picture, still held when the prompt comes,
        // never answers it, as on the desktop: let go, then pressed again.
        await page.keyboard.down('Enter');
        await until(page, () => window.orchardia.phase !== 'start');
        await page.keyboard.up('Enter');
      } else {
        await ways[way](page, 240, 320);
        await until(page, () => window.orchardia.phase === 'prompt');
      }
      await page.waitForFunction(() => window.orchardia.passes() > 3);
      if (await page.evaluate(() => window.orchardia.phase === 'prompt')) await ways[way](page, ...answer);
      await until(page, () => window.orchardia.phase === 'play');
      const d = await dump(page);
      assert.equal(d.music_volume, music);
      // The sound starts on the answer's gesture, and only on "Yes".
      await until(page, (want) => window.orchardia.audioState() === want, audio, 5000);
      // "Yes": the sound layer's mixing feeds the browser's audio clock.
      if (audio === 'running') await until(page, () => SDL.audio.nextPlayTime > 0.5, undefined, 5000);
      await ctx.close();
    });
  }

  test('M after "No" to sound starts the audio, and M again stops it; no audio timers while it is stopped, ' +
       'one main loop callback a pass',
       async () => {
    const { ctx, page } = await openPage({ seed: 1 }, null, { touch: true });
    // The audio's timers asking the game for sound, pending now.
    const timers = () => page.evaluate(() => SDL.audio.numAudioTimersPending);
    await ways.touch(page, 240, 320);
    await until(page, () => window.orchardia.phase === 'prompt');
    await passes(page, 4);
    await ways.touch(page, ...no);
    await until(page, () => window.orchardia.phase === 'play');
    assert.equal((await dump(page)).music_volume, '0');
    await until(page, () => window.orchardia.audioState() === 'suspended', undefined, 5000);
    await until(page, () => SDL.audio.numAudioTimersPending === 0, undefined, 5000);
    // Nothing else wakes the page more often than the passes: the main
    // loop's callback (Browser's frame count) comes once a pass, never early.
    const calls = () => page.evaluate(() => [Browser.mainLoop.currentFrameNumber, window.orchardia.passes()]);
    const [c0, p0] = await calls();
    await passes(page, 25);
    const [c1, p1] = await calls();
    assert.ok(c1 - c0 <= p1 - p0 + 2, `${c1 - c0} main loop callbacks for ${p1 - p0} passes`);
    assert.equal(await timers(), 0, 'audio timers after "No"');
    await hold(page, 'KeyM');
    await until(page, () => +window.orchardia.dump().match(/music_volume=(\d+)/)[1] > 0, undefined, 5000);
    await until(page, () => window.orchardia.audioState() === 'running', undefined, 5000);
    await until(page, () => SDL.audio.nextPlayTime > 0.5, undefined, 5000);
    await passes(page, 10);
    assert.ok(await timers() > 0, 'audio timers with the sound on');
    await hold(page, 'KeyM');
    await until(page, () => window.orchardia.audioState() === 'suspended', undefined, 5000);
    await until(page, () => SDL.audio.numAudioTimersPending === 0, undefined, 5000);
    await ctx.close();
  });

  test('touch is the stylus in play: the "X" opens the quit dialog, an edge walks that way', async () => {
    const { ctx, page } = await openPage({ seed: 2, fast: true, script: intoLevel }, null, { touch: true });
    await until(page, () => window.orchardia.passes() > 320);
    // The middle squares of the field's edges (80-pixel squares at scale 1).
    const zones = { up: [240, 80], down: [240, 400], left: [80, 240], right: [400, 240] };
    const axis = { up: ['player.tile_y', -1], down: ['player.tile_y', 1], left: ['player.tile_x', -1],
                   right: ['player.tile_x', 1] };
    let walked = 0;
    for (const [dir, [x, y]] of Object.entries(zones)) {
      const before = await dump(page);
      await ways.touch(page, x, y);
      const n = await page.evaluate(() => window.orchardia.passes());
      await page.waitForFunction((n) => window.orchardia.passes() > n + 50, {}, n);
      const now = await dump(page);
      const [field, sign] = axis[dir];
      const moved = Math.sign(+now[field] - +before[field]);
      const other = field === 'player.tile_x' ? 'player.tile_y' : 'player.tile_x';
      assert.ok(moved === 0 || moved === sign, `tap ${dir} walked the other way`);
      assert.equal(now[other], before[other], `tap ${dir} walked across`);
      if (moved) walked++;
    }
    assert.ok(walked > 0, 'no tap walked');
    await ways.touch(page, 472, 10);
    await until(page, () => window.orchardia.dump().includes('quit_dialog_open=1'));
    await ctx.close();
  });

  test("Escape and the browser's back gesture are the desktop's Escape", async () => {
    const { ctx, page } = await openPage({ seed: 2, fast: true, script: intoLevel });
    await until(page, () => window.orchardia.passes() > 320);
    await pressUntil(page, 'Escape', () => window.orchardia.dump().includes('quit_dialog_open=1'));
    await pressUntil(page, 'ArrowRight', () => window.orchardia.dump().includes('menu_cursor=1'));
    await pressUntil(page, 'Enter', () => window.orchardia.dump().includes('quit_dialog_open=0'));  // "No"
    await passes(page, 20);
    await page.goBack();
    await until(page, () => window.orchardia.dump().includes('quit_dialog_open=1'));
    assert.match(page.url(), /index\.html/, 'the back gesture left the page');
    await ctx.close();
  });
});

describe('storage', () => {
  test('a save survives a reload; a damaged stored save is refused as on the desktop', async () => {
    const ctx = await browser.createBrowserContext();
    // "Yes" in the quit dialog saves the level and goes back to the menu.
    let { page } = await openPage({ seed: 4, fast: true, script: intoLevel + press(112) + 'wait 3\n' + press(13) +
                                    'wait 5\nquit\n' }, ctx);
    await ended(page);
    await until(page, () => window.orchardia.syncs > 0 && !window.orchardia.syncing);
    const saved = await page.evaluate((p) => window.orchardia.readFile(p), savePath);
    assert.ok(saved.length > 100, 'no save was written');
    await page.close();

    const menu = toMenu + 'dump /tmp/menu.dump\nquit\n';
    ({ page } = await openPage({ seed: 4, fast: true, script: menu }, ctx));
    await ended(page);
    assert.equal(await page.evaluate((p) => window.orchardia.readFile(p), savePath), saved);
    const loaded = parseDump(await page.evaluate(() => window.orchardia.readFile('/tmp/menu.dump')));
    assert.equal(loaded.save_exists, '1');
    assert.ok(+loaded.fruits_left > 0, 'the level was not read back');
    await page.evaluate((p) => { window.orchardia.writeFile(p, 'garbage\n'); return window.orchardia.sync(); }, savePath);
    await page.close();

    ({ page } = await openPage({ seed: 4, fast: true, script: menu }, ctx));
    await ended(page);
    const err = await page.evaluate(() => window.orchardia.err.join('\n'));
    assert.match(err, /Ignoring the saved game \/persist\/orchardia\/cont\.tll: .*"garbage"/);
    const refused = parseDump(await page.evaluate(() => window.orchardia.readFile('/tmp/menu.dump')));
    assert.equal(refused.fruits_left, '0');
    assert.equal(refused.score, '0');
    await ctx.close();
  });

  test('the preferences survive a reload', async () => {
    const ctx = await browser.createBrowserContext();
    const menu = toMenu;
    let { page } = await openPage({ seed: 1, fast: true, script: menu }, ctx);
    await until(page, () => window.orchardia.passes() > 60);
    assert.match(await page.evaluate(() => window.orchardia.dump()), /preferences\.mute=0/);
    await pressUntil(page, 'KeyM', () => window.orchardia.dump().includes('preferences.mute=1'));  // sound off
    await until(page, () => window.orchardia.exists('/persist/config/orchardia/preferences.txt') &&
                            window.orchardia.syncs > 0 && !window.orchardia.syncing);
    await page.close();
    ({ page } = await openPage({ seed: 1, fast: true, script: menu + 'dump /tmp/menu.dump\nquit\n' }, ctx));
    await ended(page);
    const d = parseDump(await page.evaluate(() => window.orchardia.readFile('/tmp/menu.dump')));
    assert.equal(d['preferences.mute'], '1');
    await ctx.close();
  });
});

describe('nothing lost', () => {
  const menuDump = toMenu + 'dump /tmp/menu.dump\nwait 1\n';
  const menuState = async (page) => {
    await until(page, () => window.orchardia.exists('/tmp/menu.dump'));
    return parseDump(await page.evaluate(() => window.orchardia.readFile('/tmp/menu.dump')));
  };
  const hide = (page) => page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });

  test('a level in play is saved and stored when the tab is hidden, and when it is closed', async () => {
    for (const how of ['hidden', 'closed']) {
      const ctx = await browser.createBrowserContext();
      let { page } = await openPage({ seed: 5, fast: true, script: intoLevel }, ctx);
      await until(page, () => window.orchardia.passes() > 320);
      assert.equal(await stored(page, savePath), null, `${how}: a save before leaving`);
      if (how === 'hidden') {
        await hide(page);
        await synced(page);
        assert.ok((await stored(page, savePath)).length > 100, 'hidden: the level is not in storage');
        assert.match(await page.evaluate(() => window.orchardia.dump()), /play_frozen=1/, 'a hidden page plays on');
      }
      await page.close();
      ({ page } = await openPage({ seed: 5, fast: true, script: menuDump }, ctx));
      const d = await menuState(page);
      assert.equal(d.save_exists, '1', `${how}: the level was lost`);
      assert.ok(+d.fruits_left > 0, `${how}: the level was not read back`);
      await ctx.close();
    }
  });

  test('only the files the game changed are written: a file another tab stored stays', async () => {
    const ctx = await browser.createBrowserContext();
    const { page } = await openPage({ seed: 1, fast: true, script: toMenu }, ctx);
    await until(page, () => window.orchardia.passes() > 60);
    // Another tab's save, stored after this tab read the storage.
    await page.evaluate((file) => new Promise((ok) => {
      const open = indexedDB.open('/persist');
      open.onsuccess = () => {
        const tx = open.result.transaction('FILE_DATA', 'readwrite');
        tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100600,
                                          contents: new TextEncoder().encode('the other tab\n') }, file);
        tx.oncomplete = () => { open.result.close(); ok(); };
      };
    }), savePath);
    await pressUntil(page, 'KeyM', () => window.orchardia.dump().includes('preferences.mute=1'));  // written
    await synced(page);
    assert.match(await stored(page, '/persist/config/orchardia/preferences.txt'), /mute/);
    assert.equal(await stored(page, savePath), 'the other tab\n', 'the other tab\'s save was overwritten or removed');
    await ctx.close();
  });

  test('one tab plays at a time; "Play here" takes over after the other tab saved its level', async () => {
    const ctx = await browser.createBrowserContext();
    const first = (await openPage({ seed: 6, fast: true, script: intoLevel }, ctx)).page;
    await until(first, () => window.orchardia.passes() > 320);
    const second = await ctx.newPage();
    await second.goto(address(server.url, { seed: 6, fast: true, script: menuDump }));
    await until(second, () => !document.getElementById('elsewhere').hidden);
    assert.equal(await second.$eval('#elsewhere-text', (e) => e.textContent), 'Orchardia is open in another tab.');
    await new Promise((ok) => setTimeout(ok, 500));
    assert.equal(await second.evaluate(() => window.orchardia.frames), 0, 'the second tab started playing');

    await second.click('#play-here');
    // The second tab plays on from the first tab's level.
    const d = await menuState(second);
    assert.equal(d.save_exists, '1', 'the first tab\'s level was not handed over');
    assert.ok(+d.fruits_left > 0);
    assert.ok(await first.evaluate(() => window.orchardia.away));
    assert.equal(await first.evaluate(() => document.getElementById('elsewhere').hidden), false);
    const stopped = await first.evaluate(() => window.orchardia.passes());
    await passes(second, 10);
    assert.equal(await first.evaluate(() => window.orchardia.passes()), stopped, 'the first tab plays on');

    // And back: the first tab reloads and the second steps aside.
    await first.evaluate(() => document.getElementById('play-here').click());
    await until(second, () => window.orchardia.away);
    await new Promise((ok) => setTimeout(ok, 500));
    await opened(first);
    assert.equal(await first.evaluate(() => window.orchardia.away), false);
    await ctx.close();
  });

  test('the browser is asked to keep the storage', async () => {
    const { ctx, page } = await openPage({ seed: 1 });
    assert.equal(await page.evaluate(() => window.orchardia.persistAsked), true);
    await ctx.close();
  });
});

describe('focus and sound', () => {
  const blur = (page) => page.evaluate(() => window.dispatchEvent(new Event('blur')));
  const focus = (page) => page.evaluate(() => window.dispatchEvent(new Event('focus')));

  test('without focus play stands still and the music pauses; both go on with focus', async () => {
    // Sound on by "Yes" (a real key, the gesture), then a level in play.
    const { ctx, page } = await openPage({ seed: 2 });
    await page.keyboard.down('Enter');
    await until(page, () => window.orchardia.phase !== 'start');
    await page.keyboard.up('Enter');
    await passes(page, 4);
    if (await page.evaluate(() => window.orchardia.phase === 'prompt')) await hold(page, 'Enter');
    await until(page, () => window.orchardia.phase === 'play');
    await until(page, () => window.orchardia.audioState() === 'running', undefined, 5000);
    for (let i = 0; i < 3; i++) {
      await passes(page, 30);
      await hold(page, 'Enter');
    }
    await until(page, () => /StateName=gra/.test(window.orchardia.dump()), undefined, 20000);
    await blur(page);
    await until(page, () => window.orchardia.audioState() === 'suspended', undefined, 5000);
    await passes(page, 2);
    const frozen = await dump(page);
    assert.equal(frozen.play_frozen, '1');
    await passes(page, 25);
    const still = await dump(page);
    assert.equal(still.play_frozen, '1');
    for (const k of ['player.tile_x', 'player.tile_y', 'time_left', 'level_frames'])
      if (k in frozen) assert.equal(still[k], frozen[k], `${k} moved without focus`);
    await focus(page);
    await until(page, () => window.orchardia.audioState() === 'running', undefined, 5000);
    await passes(page, 2);
    assert.equal((await dump(page)).play_frozen, '0');
    await ctx.close();
  });

});

describe('keyboard layouts', () => {
  // A key of a French (AZERTY) keyboard, through the browser's input as a
  // real key press: its place (code) and the character it types (key).
  async function azerty(page, code, key, vk) {
    const cdp = await page.createCDPSession();
    const base = { code, key, windowsVirtualKeyCode: vk, nativeVirtualKeyCode: vk };
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', text: key, unmodifiedText: key, ...base });
    await passes(page, 3);
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
    await passes(page, 20);  // past the pause the game makes after a key
    await cdp.detach();
  }

  test('a name is typed by the characters', async () => {
    const ctx = await browser.createBrowserContext();
    const page = await toNameEntry(ctx);
    await passes(page, 20);
    for (const [code, key, vk] of [['KeyQ', 'a', 65], ['KeyW', 'z', 90], ['Semicolon', 'm', 77], ['KeyM', ',', 188]])
      await azerty(page, code, key, vk);
    assert.equal((await dump(page)).typed_name, 'azm');
    await ctx.close();
  });

  test('letter commands go by the character typed, walking keys by their place', async () => {
    const { ctx, page } = await openPage({ seed: 1, fast: true, script: toMenu });
    await until(page, () => window.orchardia.passes() > 60);
    const mute = async () => (await dump(page))['preferences.mute'];
    // The key at M's place types ",": no mute. The key at ";"'s place types "m": mute.
    await azerty(page, 'KeyM', ',', 188);
    assert.equal(await mute(), '0', 'the place of M muted');
    await azerty(page, 'Semicolon', 'm', 77);
    assert.equal(await mute(), '1', 'the typed m did not mute');
    // Walking keys by place: S moves the menu down; the key at W's place
    // (typing "z") moves it up, the key typing "w" elsewhere does not.
    const top = (await dump(page)).menu_cursor;
    await azerty(page, 'KeyS', 's', 83);
    const down = (await dump(page)).menu_cursor;
    assert.notEqual(down, top, 'S did not move the menu');
    await azerty(page, 'KeyZ', 'w', 87);
    assert.equal((await dump(page)).menu_cursor, down, 'a "w" away from W\'s place walked');
    await azerty(page, 'KeyW', 'z', 90);
    assert.equal((await dump(page)).menu_cursor, top, 'the key at W\'s place did not walk');
    await ctx.close();
  });
});

describe('touch does what keys do', () => {
  const center = (page, sel) => page.$eval(sel, (e) => {
    const r = e.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  const rect = (page, sel) => page.$eval(sel, (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, w: r.width, h: r.height };
  });
  // A tap, again until the game shows it took it (see pressUntil).
  async function tapUntil(page, sel, want, arg) {
    for (let attempt = 0; attempt < 5; attempt++) {
      await page.touchscreen.tap(...(await center(page, sel)));
      try {
        return await until(page, want, arg, 1000);
      } catch { /* tapped during the game's pause after a key */ }
    }
    throw new Error(`${sel} was never taken`);
  }

  test('a name typed in a text field; "Player" offered, then the last name typed', async () => {
    const ctx = await browser.createBrowserContext();
    let page = await toNameEntry(ctx, { touch: true });
    assert.equal((await dump(page)).typed_name, 'Player');
    assert.equal(await page.$eval('#name-entry', (e) => e.hidden), false);
    const field = await rect(page, '#name'), done = await rect(page, '#name-done');
    assert.ok(field.h >= 48 && done.h >= 48 && done.w >= 48, 'the field or "Done" is smaller than a finger');
    // A tap on the picture gives the field the focus (a phone's keyboard opens).
    await page.touchscreen.tap(240, 400);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'name');
    await page.type('#name', 'Ann 2');
    await until(page, () => window.orchardia.dump().includes('typed_name=ANN 2'));
    await page.keyboard.press('Backspace');
    await until(page, () => window.orchardia.dump().includes('typed_name=ANN \n'));
    await tapUntil(page, '#name-done', () => window.orchardia.dump().includes('StateName=high_scores'));
    assert.equal((await dump(page))['high_score.0.name'], 'ANN');
    assert.equal(await page.$eval('#name-entry', (e) => e.hidden), true);
    await page.close();
    page = await toNameEntry(ctx, { touch: true });
    assert.equal((await dump(page)).typed_name, 'ANN', 'the last name typed is not offered');
    await ctx.close();
  });

  test('pause, sound and volume by touch beside the picture; the "X" a finger\'s size', async () => {
    for (const [w, h, dpr] of [[390, 844, 3], [844, 390, 3], [480, 640, 1]]) {
      const what = `${w}x${h}@${dpr}`;
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.emulate({ userAgent: await browser.userAgent(),
                           viewport: { width: w, height: h, deviceScaleFactor: dpr, hasTouch: true, isMobile: true } });
      await page.goto(address(server.url, { seed: 2, fast: true, script: intoLevel }));
      await opened(page);
      await until(page, () => window.orchardia.passes() > 320);
      const picture = await rect(page, '#game');
      for (const id of ['#pause', '#mute', '#softer', '#louder', '#quit-mark', '#fullscreen']) {
        const r = await rect(page, id);
        assert.ok(r.w >= 48 && r.h >= 48, `${what}: ${id} is ${r.w}x${r.h}`);
        const over = r.left < picture.right && r.right > picture.left && r.top < picture.bottom &&
                     r.bottom > picture.top;
        // Where the picture leaves room, the buttons are beside it.
        if (id !== '#quit-mark' && id !== '#fullscreen' && w !== 480)
          assert.ok(!over, `${what}: ${id} covers the picture`);
      }
      const d = (k) => page.evaluate((k) => window.orchardia.dump().match(new RegExp(`^${k}=(.*)$`, 'm'))[1], k);
      await tapUntil(page, '#pause', () => window.orchardia.dump().includes('play_paused=1'));
      await tapUntil(page, '#pause', () => window.orchardia.dump().includes('play_paused=0'));
      await tapUntil(page, '#mute', () => window.orchardia.dump().includes('sound_muted=1'));
      const level = +(await d('sound_level'));
      await tapUntil(page, '#softer', (l) => window.orchardia.dump().includes(`sound_level=${l - 1}\n`), level);
      await tapUntil(page, '#louder', (l) => window.orchardia.dump().includes(`sound_level=${l}\n`), level);
      assert.equal(await d('sound_muted'), '0', `${what}: a volume key turns the sound on`);
      // The target's corner away from the drawn "X" opens the quit dialog too.
      const x = await rect(page, '#quit-mark');
      assert.ok(Math.abs(x.right - picture.right) < 1 && Math.abs(x.top - picture.top) < 1,
                `${what}: not on the corner`);
      await page.touchscreen.tap(x.left + 4, x.bottom - 4);
      await until(page, () => window.orchardia.dump().includes('quit_dialog_open=1'));
      await ctx.close();
    }
  });
});

describe('replays', () => {
  const replayDir = '/persist/orchardia/';
  const shown = (page, sel) => page.$eval(sel, (e) => !e.hidden);
  const size = (page, sel) => page.$eval(sel, (e) => [e.getBoundingClientRect().width,
                                                        e.getBoundingClientRect().height]);

  test('a game played here is kept, downloaded from the table, checked by the desktop game and watched here',
       async () => {
    const downloads = mkdtempSync(path.join(tmpdir(), 'orchardia-downloads-'));
    const ctx = await browser.createBrowserContext();
    let page = await toNameEntry(ctx);
    assert.equal(await shown(page, '#download-replay'), false, 'a download before the game is in the table');
    await pressUntil(page, 'Enter', () => window.orchardia.dump().includes('StateName=high_scores'));
    // The table's entry has its replay, in the stored folder.
    await until(page, () => !document.getElementById('download-replay').hidden);
    const kept = await page.evaluate((p) => window.orchardia.readFile(p), replayDir + 'score1.replay');
    assert.match(kept, /^orchardia replay 1\n[^]*\nstart continue\n[^]*\nname Player\n[^]*\nend gameover\n/);
    // Each file in IndexedDB on its own, once the pass that wrote it is stored.
    for (const f of ['score1.replay', 'last.replay']) {
      for (let i = 0; i < 100 && (await stored(page, replayDir + f)) !== kept; i++) await passes(page, 2);
      assert.equal(await stored(page, replayDir + f), kept, `${f} is not stored`);
    }
    assert.equal(await shown(page, '#open-replay'), false, 'a replay opened over the table');
    const [w, h] = await size(page, '#download-replay');
    assert.ok(w >= 48 && h >= 48, `the download button is ${w} x ${h}`);

    // Downloaded as a file of its own.
    const cdp = await browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads,
                                                    browserContextId: ctx.id });
    await page.click('#download-replay');
    const deadline = Date.now() + 20000;
    let files = [];
    while (Date.now() < deadline && !(files = readdirSync(downloads).filter((f) => /\.replay$/.test(f))).length)
      await new Promise((ok) => setTimeout(ok, 100));
    await cdp.detach();
    assert.deepEqual(files, [`orchardia-Player-${parseDump(await page.evaluate(() => window.orchardia.dump()))[
      'high_score.0.score']}.replay`]);
    const file = path.join(downloads, files[0]);
    assert.equal(readFileSync(file, 'utf8'), kept);

    // The desktop game checks it and plays it.
    const env = { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy' };
    const verified = spawnSync(path.join(game, 'orchardia'), ['--verify-replay', file], { env, encoding: 'utf8',
                                                                                          timeout: 60000 });
    assert.equal(verified.status, 0, verified.stdout + verified.stderr);
    assert.match(verified.stdout, /^score \d+\nlevel \d+\nended as recorded\n$/);
    const played = spawnSync(path.join(game, 'orchardia'), ['--fast', '--replay', file], { env, encoding: 'utf8',
                                                                                           timeout: 60000 });
    assert.equal(played.status, 0, played.stderr);
    await page.close();

    // A new page has it, and opens the downloaded file: it plays as the
    // desktop's --replay plays it, changes nothing, and the menu comes back.
    page = (await openPage({ seed: 2, script: toMenu }, ctx)).page;
    await until(page, () => !document.getElementById('open-replay').hidden);
    assert.equal(await page.evaluate((p) => window.orchardia.readFile(p), replayDir + 'score1.replay'), kept,
                 'the replay did not survive the reload');
    const [ow, oh] = await size(page, '#open-replay');
    assert.ok(ow >= 48 && oh >= 48, `the open button is ${ow} x ${oh}`);
    const before = await page.evaluate((d) => ['scores.txt', 'cont.tll', 'last.replay']
      .map((f) => window.orchardia.exists(d + f) ? window.orchardia.readFile(d + f) : null), replayDir);
    const cursor = (await dump(page)).menu_cursor;
    const open = async (what) => {
      const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open-replay')]);
      await chooser.accept([what]);
    };
    await open(file);
    await until(page, () => { const d = window.orchardia.dump();
                              return d.includes('replay_playing=1') && d.includes('StateName=gra'); });
    assert.equal(await shown(page, '#open-replay'), false);
    assert.equal(await shown(page, '#replay-notice'), false);
    await until(page, () => window.orchardia.dump().includes('StateName=gameover'), undefined, 60000);
    await until(page, () => { const d = window.orchardia.dump();
                              return d.includes('replay_playing=0') && d.includes('StateName=intro'); },
                undefined, 60000);
    await until(page, () => !document.getElementById('open-replay').hidden);
    assert.equal((await dump(page)).menu_cursor, cursor, 'the menu points elsewhere');
    assert.deepEqual(await page.evaluate((d) => ['scores.txt', 'cont.tll', 'last.replay']
      .map((f) => window.orchardia.exists(d + f) ? window.orchardia.readFile(d + f) : null), replayDir), before,
                     'watching changed a file');

    // A replay of another level file is named so, and nothing else happens.
    const other = path.join(downloads, 'other.replay');
    writeFileSync(other, kept.replace(/^levels .*$/m, 'levels 0123456789abcdef'));
    await open(other);
    await until(page, () => !document.getElementById('replay-notice').hidden);
    assert.match(await page.$eval('#replay-notice', (e) => e.textContent),
                 /^other\.replay cannot be played: .*recorded with another data\.lvl\.$/);
    await passes(page, 10);
    let d = await dump(page);
    assert.equal(d.replay_playing, '0');
    assert.equal(d.StateName, 'intro');
    // One larger than the game reads is refused before it is read in.
    const large = path.join(downloads, 'large.replay');
    writeFileSync(large, kept + ' '.repeat(16 * 1024 * 1024));
    await page.$eval('#replay-notice', (e) => { e.hidden = true; });
    await open(large);
    await until(page, () => !document.getElementById('replay-notice').hidden);
    assert.match(await page.$eval('#replay-notice', (e) => e.textContent),
                 /^large\.replay cannot be played: .*larger than 16777216 bytes\.$/);
    d = await dump(page);
    assert.equal(d.replay_playing, '0');
    assert.equal(d.StateName, 'intro');
    await ctx.close();
    rmSync(downloads, { recursive: true, force: true });
  });
});

describe('an app', () => {
  // A PNG's width and height.
  const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];

  test('installable: icons of 192 and 512 pixels in the manifest', async () => {
    const manifest = JSON.parse(readFileSync(path.join(pageDir, 'manifest.webmanifest'), 'utf8'));
    for (const size of [192, 512]) {
      const icon = manifest.icons.find((i) => i.sizes === `${size}x${size}`);
      assert.ok(icon, `no ${size} pixel icon`);
      assert.deepEqual(pngSize(readFileSync(path.join(pageDir, icon.src))), [size, size], icon.src);
    }
    // In the browser's own profile: a private one installs nothing.
    const { page } = await openPage({ seed: 1 }, browser.defaultBrowserContext());
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await page.close();
  });

  test('the gamepad walks the menu and chooses, by the stick and by the cross', async () => {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    // A pad of the standard layout that the test moves: window.pad.
    await page.evaluateOnNewDocument(() => {
      const pad = window.pad = { connected: true, index: 0, mapping: 'standard', axes: [0, 0, 0, 0],
                                 buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
      navigator.getGamepads = () => [pad, null, null, null];
    });
    await page.goto(address(server.url, { seed: 1, fast: true, script: toMenu }));
    await opened(page);
    await until(page, () => window.orchardia.passes() > 60);
    const cursor = async () => (await dump(page)).menu_cursor;
    const top = await cursor();
    // Held until the game takes it, then let go (the game pauses after a key).
    async function move(set, unset, want) {
      await page.evaluate(set);
      await until(page, want, top);
      await page.evaluate(unset);
      await passes(page, 20);
    }
    await move(() => { window.pad.axes[1] = 0.9; }, () => { window.pad.axes[1] = 0; },
               (t) => !window.orchardia.dump().includes(`menu_cursor=${t}\n`));
    const down = await cursor();
    await move(() => { window.pad.buttons[12].pressed = true; }, () => { window.pad.buttons[12].pressed = false; },
               (t) => window.orchardia.dump().includes(`menu_cursor=${t}\n`));
    assert.notEqual(down, top);
    await move(() => { window.pad.buttons[0].pressed = true; }, () => { window.pad.buttons[0].pressed = false; },
               () => !window.orchardia.dump().includes('StateName=intro'));
    await ctx.close();
  });

  test('offline after the first visit; a new build replaces the stored files', async () => {
    const dir = mkdtempSync(path.join(tmpdir(), 'orchardia-page-'));
    for (const f of readdirSync(pageDir)) copyFileSync(path.join(pageDir, f), path.join(dir, f));
    let own = await serve(dir);
    const port = own.port;
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    const stored = () => page.evaluate(() => caches.keys());
    try {
      await page.goto(address(own.url, { seed: 1 }));
      await opened(page);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await until(page, () => !!navigator.serviceWorker.controller, undefined, 10000);
      await own.close();  // the server is gone
      await page.reload();
      await opened(page);
      // The media after the first picture come from the stored files too.
      await until(page, () => window.orchardia.mediaAt > 0 || window.orchardia.failed, undefined, 20000);
      assert.equal(await page.evaluate(() => window.orchardia.failed), '');
      const before = await stored();
      assert.equal(before.length, 1);

      // A new build published: another page and another worker version.
      writeFileSync(path.join(dir, 'index.html'),
                    readFileSync(path.join(dir, 'index.html'), 'utf8').replace('<title>', '<!-- build 2 --><title>'));
      writeFileSync(path.join(dir, 'sw.js'),
                    readFileSync(path.join(dir, 'sw.js'), 'utf8').replace(/orchardia-[0-9a-f]+/, 'orchardia-build2'));
      own = await serve(dir, port);
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await until(page, () => caches.keys().then((k) => k.length === 1 && k[0] === 'orchardia-build2'), undefined,
                  20000);
      await page.reload();
      await opened(page);
      assert.match(await page.content(), /build 2/, 'the new build\'s page is not shown');
    } finally {
      await ctx.close();
      await own.close();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe('the media after the first picture', () => {
  // A server that holds back the files `held` names until release() is
  // called, and notes when each was asked for.
  async function holding(held) {
    let release;
    const released = new Promise((ok) => { release = ok; });
    const asked = [];
    const own = await serve(undefined, 0, { gate: (name) => {
      asked.push(name);
      return held.test(name) ? released : undefined;
    } });
    return { own, asked, release };
  }
  const media = '/usr/local/share/orchardia/media/';
  // The bytes of the files that had arrived by the first picture.
  const firstBytes = (page) => page.evaluate(() => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource'))
    .filter((e) => e.responseEnd <= window.orchardia.firstPictureAt)
    .reduce((sum, e) => sum + e.transferSize, 0));

  test('the first picture before the rest has arrived; the game waits for it at its loading picture', async () => {
    const { own, asked, release } = await holding(/^orchardia-more\.data$/);
    const ctx = await browser.createBrowserContext();
    try {
      const page = await ctx.newPage();
      await page.goto(address(own.url, { seed: 3, fast: true, script: toMenu + 'dump /tmp/menu.dump\nwait 1\n' }));
      await opened(page);
      const before = await firstBytes(page);
      assert.ok(before > 1e6 && before <= 8 * 1024 * 1024, `${before} bytes before the first picture`);
      assert.ok(!('orchardia-more.data' in own.sent.files), 'the rest came before the first picture');
      // Past the start picture the game waits at the loading picture, with the download's progress.
      await until(page, () => !document.getElementById('loading').hidden &&
                              /Loading.*%/.test(document.getElementById('loading').textContent));
      const waiting = await page.evaluate((m) => ({ passes: window.orchardia.passes(),
                                                   sounds: window.orchardia.exists(m + 'msx.pak'),
                                                   menu: window.orchardia.exists('/tmp/menu.dump') }), media);
      assert.equal(waiting.sounds, false, 'the sounds are there before their file');
      assert.equal(waiting.menu, false, 'the menu came before the files it needs');
      await new Promise((ok) => setTimeout(ok, 500));
      assert.equal(await page.evaluate(() => window.orchardia.passes()), waiting.passes, 'passes ran while waiting');
      release();
      await until(page, () => window.orchardia.exists('/tmp/menu.dump'));
      const d = parseDump(await page.evaluate(() => window.orchardia.readFile('/tmp/menu.dump')));
      assert.equal(d.scale, '2');
      assert.equal(await page.$eval('#loading', (e) => e.hidden), true, 'the loading notice stays');
      // The sounds and the level file as the build made them.
      const sizes = await page.evaluate((m) => ['msx.pak', 'data.lvl', 'gfx.pak'].map((f) =>
        window.orchardia.readBytes(m + f).length), media);
      const native = ['msx.pak', 'data.lvl', 'gfx.pak'].map((f) => statSync(path.join(nativeDir, 'media', f)).size);
      assert.deepEqual(sizes, native);
      // A small viewport asks for no larger scale.
      await new Promise((ok) => setTimeout(ok, 300));
      assert.deepEqual(asked.filter((n) => /scale/.test(n)), [], 'a larger scale fetched for a small viewport');
    } finally {
      release();
      await ctx.close();
      await own.close();
    }
  });

  test('a large screen takes the pictures of a larger scale; the game plays and saves while they come', async () => {
    const { own, asked, release } = await holding(/^orchardia-scale\d\.data$/);
    const ctx = await browser.createBrowserContext();
    try {
      const page = await ctx.newPage();
      await page.setViewport({ width: 1920, height: 1080 });
      await page.goto(address(own.url, { seed: 5, fast: true, script: intoLevel }));
      await opened(page);
      const before = await firstBytes(page);
      assert.ok(before > 1e6 && before <= 8 * 1024 * 1024, `${before} bytes before the first picture`);
      // Into a level at the build's scale while the larger one is held back: it plays, and saves.
      await until(page, () => /StateName=gra/.test(window.orchardia.dump()) && window.orchardia.passes() > 320);
      assert.deepEqual(asked.filter((n) => /scale.*data/.test(n)), ['orchardia-scale3.data'],
                       'scale 3 is the one whose picture fits 1920 x 1080');
      assert.equal(await page.$eval('#game', (c) => c.width), 480);
      assert.equal(parseDump(await page.evaluate(() => window.orchardia.dump())).scale, '2');
      // What hiding the page does: the level saved as the quit dialog's "Yes" saves it, and stored.
      await page.evaluate(() => { Module._page_leave(0); return window.orchardia.sync(); });
      assert.ok((await stored(page, savePath)).length > 100, 'no save while the larger scale comes');
      release();
      await until(page, () => document.getElementById('game').width === 720 && Module._page_scale_now() === 3);
      const after = parseDump(await page.evaluate(() => window.orchardia.dump()));
      assert.equal(after.scale, '3');
      assert.equal(after.StateName, 'gra', 'the level did not go on at the new scale');
      const size = await page.$eval('#game', (c) => [c.getBoundingClientRect().height, c.height]);
      assert.ok(size[0] >= 0.9 * 1080, `the picture is ${size[0]} pixels high`);
      const n = await page.evaluate(() => window.orchardia.passes());
      await page.waitForFunction((m) => window.orchardia.passes() > m + 25, {}, n);
    } finally {
      release();
      await ctx.close();
      await own.close();
    }
  });

  test('a viewport that grows later fetches the larger scale that now fits, once, and the game takes it', async () => {
    const { own, asked } = await holding(/^$/);
    const ctx = await browser.createBrowserContext();
    const scaleFiles = () => asked.filter((n) => /^orchardia-scale\d\.data$/.test(n));
    const taken = (page, scale, width) => until(page, (s) => document.getElementById('game').width === s.width &&
                                                             Module._page_scale_now() === s.scale, { scale, width });
    const resize = async (page, width, height) => {
      await page.setViewport({ width, height });
      await new Promise((ok) => setTimeout(ok, 300));
    };
    try {
      const page = await ctx.newPage();
      // 1280 x 720: scale 3's picture (720 x 960) does not fit, so no larger scale comes with the media.
      await page.setViewport({ width: 1280, height: 720 });
      await page.goto(address(own.url, { seed: 5, fast: true, script: intoLevel }));
      await until(page, () => window.orchardia.mediaAt > 0 && /StateName=gra/.test(window.orchardia.dump()));
      await new Promise((ok) => setTimeout(ok, 300));
      assert.deepEqual(scaleFiles(), [], 'a larger scale fetched for 1280 x 720');
      // The level's title as the desktop sets it: its dash fits the page's locale (UTF-8).
      assert.equal(await page.title(), 'Orchardia \u2014 level 1');
      // The window enlarged to 1920 x 1080: scale 3 is fetched and the level goes on at it.
      await resize(page, 1920, 1080);
      await taken(page, 3, 720);
      const after = parseDump(await page.evaluate(() => window.orchardia.dump()));
      assert.equal(after.scale, '3');
      assert.equal(after.StateName, 'gra', 'the level did not go on at the new scale');
      const high = await page.$eval('#game', (c) => c.getBoundingClientRect().height);
      assert.ok(high >= 0.9 * 1080, `the picture is ${high} pixels high`);
      // Smaller and back again: the scale's file is not fetched again, and the game keeps its scale.
      await resize(page, 1280, 720);
      await resize(page, 1920, 1080);
      assert.deepEqual(scaleFiles(), ['orchardia-scale3.data']);
      assert.equal(await page.evaluate(() => Module._page_scale_now()), 3);
      // Larger still, 2560 x 1440: scale 4's picture (960 x 1280) fits.
      await resize(page, 2560, 1440);
      await taken(page, 4, 960);
      assert.deepEqual(scaleFiles(), ['orchardia-scale3.data', 'orchardia-scale4.data']);
      assert.equal(parseDump(await page.evaluate(() => window.orchardia.dump())).scale, '4');
    } finally {
      await ctx.close();
      await own.close();
    }
  });
});

describe('failures say what failed', () => {
  // A copy of the page with one file changed: removed, or cut to half.
  function pageCopy(file, how) {
    const dir = mkdtempSync(path.join(tmpdir(), 'orchardia-page-'));
    for (const f of readdirSync(pageDir)) copyFileSync(path.join(pageDir, f), path.join(dir, f));
    if (how === 'missing') rmSync(path.join(dir, file));
    else writeFileSync(path.join(dir, file), readFileSync(path.join(dir, file)).subarray(0, 100000));
    return dir;
  }
  const failure = (page) => until(page, () => !document.getElementById('failed').hidden &&
                                              document.getElementById('failed').textContent, undefined, 30000);

  test('a missing or damaged file of the page', async () => {
    for (const [file, how, said] of [['orchardia.data', 'missing', /orchardia\.data\) could not be downloaded/],
                                     ['orchardia.data', 'truncated', /orchardia\.data\) arrived incomplete/],
                                     ['orchardia.wasm', 'missing', /orchardia\.wasm\) could not be downloaded/],
                                     ['orchardia.wasm', 'truncated', /orchardia\.wasm\) could not be downloaded/],
                                     ['orchardia.js', 'missing', /orchardia\.js\) could not be downloaded/],
                                     ['orchardia-more.data', 'missing',
                                      /orchardia-more\.data\) could not be downloaded: the server does not have/],
                                     ['orchardia-more.data', 'truncated',
                                      /orchardia-more\.data\) arrived incomplete/]]) {
      const dir = pageCopy(file, how);
      const own = await serve(dir);
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      try {
        await page.goto(address(own.url, { seed: 1 }));
        const text = await failure(page);
        assert.match(text, said, `${file} ${how}`);
        assert.match(text, /reload/i, `${file} ${how}: says what to do`);
        assert.equal(await page.$eval('#loading', (e) => e.hidden), true, `${file} ${how}: still "Loading"`);
      } finally {
        await ctx.close();
        await own.close();
        rmSync(dir, { recursive: true, force: true });
      }
    }
  });

  test('a bad option of the address, and fast only when asked', async () => {
    for (const [query, said] of [['seed=abc', /bad option: \?seed= takes a whole number/],
                                 ['seed=99999999999', /bad option: \?seed=/],
                                 ['fast=yes', /bad option: \?fast= takes 1/],
                                 ['script=jump%203', /could not start: .*jump/]]) {
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.goto(server.url + 'index.html?' + query);
      const text = await failure(page);
      assert.match(text, said, query);
      assert.equal(await page.$eval('#ended', (e) => e.hidden), true, `${query}: "the game has ended"`);
      await ctx.close();
    }
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.goto(server.url + 'index.html?fast=0&seed=1');
    await opened(page);
    const from = await page.evaluate(() => window.orchardia.passes());
    await new Promise((ok) => setTimeout(ok, 1000));
    const n = (await page.evaluate(() => window.orchardia.passes())) - from;
    assert.ok(n <= 27, `fast=0 ran ${n} passes in a second`);
    await ctx.close();
  });

  test('no storage: the page says saves are lost, and plays', async () => {
    const cases = [['no IndexedDB', () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); },
                    /does not let the page keep files/],
                   ['IndexedDB refuses', () => {
                     IDBFactory.prototype.open = function () {
                       const req = {};
                       setTimeout(() => { req.error = new DOMException('refused', 'UnknownError');
                                          req.onerror({ preventDefault() {} }); });
                       return req;
                     };
                   }, /refused the page its storage/]];
    for (const [what, breakIt, said] of cases) {
      const ctx = await browser.createBrowserContext();
      const page = await ctx.newPage();
      await page.evaluateOnNewDocument(breakIt);
      await page.goto(address(server.url, { seed: 1 }));
      await opened(page);
      assert.match(await page.$eval('#notice', (e) => (e.hidden ? '' : e.textContent)), said, what);
      await ctx.close();
    }
  });
});

describe('the page', () => {
  test('the picture as large as the viewport allows, aspect kept, sharp where a whole zoom fills it', async () => {
    // viewport w, h, device pixel ratio -> the canvas's size in CSS pixels, sharp (a whole number of device
    // pixels per canvas pixel, within 90 % of the largest fit) or smoothly scaled to the largest fit
    const cases = [[480, 640, 1, 480, 640, true], [1000, 1400, 1, 960, 1280, true], [960, 1280, 1.5, 960, 1280, true],
                   [1920, 1080, 1, 810, 1080, false], [1280, 720, 1, 540, 720, false],
                   [390, 844, 3, 390, 520, false], [412, 915, 2.625, 412, 549.3333, false],
                   [844, 390, 3, 292.5, 390, false], [915, 412, 2.625, 309, 412, false],
                   [300, 500, 1, 300, 400, false], [360, 640, 2, 360, 480, false]];
    const { ctx, page } = await openPage({ seed: 1 });
    for (const [w, h, dpr, cw, ch, sharp] of cases) {
      await page.setViewport({ width: w, height: h, deviceScaleFactor: dpr });
      await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
      const got = await page.evaluate(() => {
        const c = document.getElementById('game'), r = c.getBoundingClientRect();
        return { w: r.width, h: r.height, left: r.left, top: r.top, rendering: getComputedStyle(c).imageRendering,
                 scroll: document.documentElement.scrollHeight - window.innerHeight,
                 touch: getComputedStyle(document.body).touchAction,
                 select: getComputedStyle(document.body).userSelect,
                 loading: document.getElementById('loading').hidden,
                 zoom: document.querySelector('meta[name=viewport]').content };
      });
      const what = `${w}x${h}@${dpr}`;
      // Within half a device pixel of the size asked for.
      assert.ok(Math.abs(got.w - cw) * dpr < 0.5 && Math.abs(got.h - ch) * dpr < 0.5, `${what}: ${got.w}x${got.h}`);
      assert.ok(Math.abs(got.left - (w - cw) / 2) < 1 && Math.abs(got.top - (h - ch) / 2) < 1, `${what}: not centred`);
      assert.ok(Math.max(got.w / w, got.h / h) >= 0.9, `${what}: fills less than 90 % of the limiting side`);
      assert.equal(got.rendering, sharp ? 'pixelated' : 'auto', what);
      assert.equal(got.loading, true, `${what}: the loading notice still shows`);
      assert.ok(got.scroll <= 0, `${what}: the page scrolls`);
      assert.equal(got.touch, 'none', what);
      assert.equal(got.select, 'none', what);
      assert.match(got.zoom, /user-scalable=no/, what);
    }
    await ctx.close();
  });

  test('full screen on request: the button, and Alt+Enter, which the game never sees', async () => {
    const { ctx, page } = await openPage({ seed: 1 });
    await page.click('#fullscreen');
    await until(page, () => !!document.fullscreenElement, undefined, 5000);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('fullscreen')).display), 'none');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await until(page, () => !document.fullscreenElement, undefined, 5000);
    await page.waitForFunction((n) => window.orchardia.passes() > n + 3, {}, await page.evaluate(() => window.orchardia.passes()));
    assert.equal(await page.evaluate(() => window.orchardia.phase), 'start', 'Alt+Enter reached the game');
    await ctx.close();
  });

  test('one pass of the game a frame at 25 frames a second, never more', async () => {
    const { ctx, page } = await openPage({ seed: 1 });
    const first = await page.evaluate(() => window.orchardia.passes());
    await new Promise((ok) => setTimeout(ok, 2000));
    const passes = (await page.evaluate(() => window.orchardia.passes())) - first;
    await ctx.close();
    assert.ok(passes <= 2 * 25 + 2, `${passes} passes in 2 s`);
    assert.ok(passes >= 25, `only ${passes} passes in 2 s`);
  });
});
