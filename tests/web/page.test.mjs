// The web page in a real headless Chromium: the same game as the desktop's
// executable, driven by scripts, keys, mouse and touch; its saves kept in the
// browser; the page fitted to the viewport.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { address, launch, opened, parseDump, root, serve, startXvfb, until } from './support.mjs';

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
function nativeCopy() {
  const dir = mkdtempSync(path.join(tmpdir(), 'orchardia-native-'));
  mkdirSync(path.join(dir, 'media'));
  copyFileSync(path.join(nativeDir, 'orchardia'), path.join(dir, 'orchardia'));
  execFileSync('chmod', ['755', path.join(dir, 'orchardia')]);
  for (const f of readdirSync(path.join(nativeDir, 'media'))) {
    const from = path.join(nativeDir, 'media', f);
    // What the game writes there itself (a save, the preferences, the table and their lock, temporary and
    // set-aside copies) is left behind: the copy starts as a new player's.
    if (statSync(from).isFile() && !/^(cont\.tll|preferences\.txt|scores\.txt)/.test(f)) {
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
    // The main menu after its fade: photographs, sprites, fonts.
    const script = toMenu + 'wait 110\n';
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
    let shown = 0;
    for (let i = 0; i < web.w * web.h; i++)
      for (let c = 0; c < 3; c++) if (canvas[i * 4 + c] !== web.px[i * 3 + c]) shown++;
    assert.equal(shown, 0, 'the canvas differs from the frame the game drew');
    // The same decoders and blitters as the desktop's: the same pixels.
    let differ = 0;
    for (let i = 0; i < web.px.length; i++) if (web.px[i] !== desktop.px[i]) differ++;
    assert.equal(differ, 0, `${differ} channel values differ from the desktop's picture`);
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
    await page.keyboard.press('Escape');
    await until(page, () => window.orchardia.dump().includes('quit_dialog_open=1'));
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');  // "No"
    await until(page, () => window.orchardia.dump().includes('quit_dialog_open=0'));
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
    await page.keyboard.press('KeyM');  // sound off
    await until(page, () => window.orchardia.dump().includes('preferences.mute=1'));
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

describe('the page', () => {
  test('the picture as large as the viewport allows, sharp, aspect kept, nothing to scroll', async () => {
    // viewport w, h, device pixel ratio -> the canvas's size in CSS pixels
    const cases = [[480, 640, 1, 480, 640], [1000, 1400, 1, 960, 1280], [1920, 1080, 1, 480, 640],
                   [390, 844, 3, 320, 426.6667], [300, 500, 1, 300, 400], [412, 915, 2.625, 365.7143, 487.619]];
    const { ctx, page } = await openPage({ seed: 1 });
    for (const [w, h, dpr, cw, ch] of cases) {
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
      // Within half a device pixel: the zoom is a whole number of device pixels.
      assert.ok(Math.abs(got.w - cw) * dpr < 0.5 && Math.abs(got.h - ch) * dpr < 0.5, `${what}: ${got.w}x${got.h}`);
      assert.ok(Math.abs(got.left - (w - cw) / 2) < 1 && Math.abs(got.top - (h - ch) / 2) < 1, `${what}: not centred`);
      assert.equal(got.rendering, 'pixelated', what);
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
