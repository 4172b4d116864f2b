// The web page's budgets, measured and printed (docs/web.md):
// - the bytes a first visit transfers from the page's own server before its
//   first picture and after it, without and with gzip;
// - the time from opening the page to its first picture, from a local server
//   and over an emulated "Fast 4G" connection, without and with gzip, and to
//   the arrival of the rest of the media;
// - a whole frame's CPU time in play at the game's own 25 frames a second: in
//   the browser, all of Chromium's processes (the game's pass, the picture's
//   conversion, putImageData, painting, compositing); on the desktop, the
//   game and its X display server (Xvfb, depth 24: 32-bit pixels, as the page
//   draws them).
// Run after scripts/web-build.sh and a native build:  node tests/web/bench.mjs [RUNS] [frame]
// (`frame`: only the whole frame's CPU time).
import { spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync }
  from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { PredefinedNetworkConditions } from 'puppeteer-core';
import { address, launch, pageDir, root, serve, startXvfb, until } from './support.mjs';

const runs = Number(process.argv[2] || 3);
const frameOnly = process.argv[3] === 'frame';
const budget = { bytes: 8 * 1024 * 1024, firstPictureMs: 2000, fast4gMs: 2500, cpuRatio: 3 };
const press = (code) => `key down ${code}\nwait 3\nkey up ${code}\n`;
// Into the first level, "No" to sound on both builds so that neither mixes
// audio, then `frames` frames of play with the figure walking about.
function scenario(frames) {
  let s = 'wait 2\n' + press(40) + press(39) + press(13) + 'wait 40\n' + press(13) + 'wait 10\n' + press(13) +
          'wait 10\n' + press(13) + 'wait 130\n';
  const walk = [37, 38, 39, 40];
  for (let i = 0; i < frames / 25; i++) s += press(walk[i % 4]) + 'wait 19\n';
  return s + 'quit\n';
}
// Frames at 25 a second: 4 s and 24 s of play.
const short = 100, long = 600;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The desktop game in a private copy (its saves stay there).
const game = mkdtempSync(path.join(tmpdir(), 'orchardia-bench-'));
mkdirSync(path.join(game, 'media'));
copyFileSync(path.join(root, 'build/game/orchardia'), path.join(game, 'orchardia'));
for (const f of readdirSync(path.join(root, 'build/game/media'))) {
  const from = path.join(root, 'build/game/media', f);
  if (statSync(from).isFile() && f !== 'cont.tll') copyFileSync(from, path.join(game, 'media', f));
}
// A process's CPU milliseconds (user + system) so far, from /proc.
function procCpu(pid) {
  const f = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return ((+f[11] + +f[12]) * 1000) / 100;  // clock ticks of 1/100 s
}
// CPU milliseconds of one desktop run at its own pace, with its display
// server's: the game's (its children's times, as wait4 gives them) and Xvfb's.
async function nativeCpu(frames) {
  const script = path.join(game, 'script.txt');
  writeFileSync(script, scenario(frames));
  const env = { ...process.env, SDL_AUDIODRIVER: 'dummy' };
  delete env.SDL_VIDEODRIVER;
  const x = await startXvfb();
  env.DISPLAY = x.display;
  const x0 = procCpu(x.pid);
  const run = spawn('bash', ['-c', 'TIMEFORMAT="%U %S"; time "$0" --scale 2 --seed 5 --script "$1" 2>/dev/null',
                             path.join(game, 'orchardia'), script], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let err = '';
  run.stderr.on('data', (d) => { err += d; });
  const code = await new Promise((ok) => run.on('exit', ok));
  const server = procCpu(x.pid) - x0;
  await x.stop();
  if (code !== 0) throw new Error(`desktop run failed: ${err}`);
  const [user, sys] = err.trim().split('\n').pop().split(' ').map(Number);
  return (user + sys) * 1000 + server;
}

const server = await serve();
const gzipped = await serve(undefined, 0, { gzip: true });
const browser = await launch();
const cdp = await browser.target().createCDPSession();
// Chromium's processes' CPU milliseconds so far, by the kind of process
// (browser, renderer, GPU, utility), and all of them (all).
const chromiumCpu = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo
  .reduce((sum, p) => {
    sum[p.type] = (sum[p.type] || 0) + p.cpuTime * 1000;
    sum.all += p.cpuTime * 1000;
    return sum;
  }, { all: 0 });
try {
  // First visits: a fresh profile each, nothing cached.
  async function firstVisit(from, network) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    if (network) await page.emulateNetworkConditions(network);
    await page.goto(address(from.url, { seed: 1 }));
    const at = await until(page, () => window.orchardia && window.orchardia.firstPictureAt, undefined, 120000);
    // The rest of the media, which the game waits for past its start picture.
    const rest = await until(page, () => window.orchardia.mediaAt, undefined, 120000);
    // The bytes of the files that had arrived by the first picture.
    const bytes = await page.evaluate(() => performance.getEntriesByType('navigation')
      .concat(performance.getEntriesByType('resource'))
      .filter((e) => e.responseEnd <= window.orchardia.firstPictureAt)
      .reduce((sum, e) => sum + e.transferSize, 0));
    // The worker then fetches the files again for offline play: not the first picture's, but a profile
    // closed while it does so, or while the page still runs, can take the browser down with it.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.goto('about:blank');
    await ctx.close();
    return { at, rest, bytes };
  }
  const local = [], fast4g = [], fast4gGzip = [], rest4g = [], rest4gGzip = [], firstBytes = [];
  for (let i = 0; i < runs && !frameOnly; i++) {
    const l = await firstVisit(server), f = await firstVisit(server, PredefinedNetworkConditions['Fast 4G']);
    const g = await firstVisit(gzipped, PredefinedNetworkConditions['Fast 4G']);
    local.push(l.at);
    fast4g.push(f.at);
    fast4gGzip.push(g.at);
    rest4g.push(f.rest);
    rest4gGzip.push(g.rest);
    firstBytes.push(f.bytes);
  }
  // The transfer: each file of the page once, as sent and gzipped: those
  // before the first picture, the rest of the media after it, and a larger
  // scale's pictures, which only a large screen fetches.
  const { gzipSync } = await import('node:zlib');
  const measure = (files) => files.map((f) => {
    const body = readFileSync(path.join(pageDir, f));
    return [f, body.length, gzipSync(body, { level: 9 }).length];
  });
  const first = measure(['index.html', 'orchardia.js', 'orchardia.wasm', 'orchardia.data']);
  const later = measure(['orchardia-more.data', 'orchardia-scale3.data', 'orchardia-scale4.data']);
  const sum = (xs, i) => xs.reduce((s, x) => s + x[i], 0);
  const plain = sum(first, 1), packed = sum(first, 2);

  // A whole frame in the browser: all processes' CPU over a scripted game
  // at 25 frames a second, the long run less the short.
  async function webMs(frames) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    const c0 = await chromiumCpu();
    await page.goto(address(server.url, { seed: 5, script: scenario(frames) }));
    // Asked once a second, so that the asking adds next to nothing to the
    // renderer's time.
    await page.waitForFunction(() => window.orchardia && window.orchardia.ended,
                               { timeout: frames * 80 + 60000, polling: 1000 });
    const c1 = await chromiumCpu();
    const [passes, passMs] = await page.evaluate(() => [window.orchardia.passes(), window.orchardia.passMs()]);
    await ctx.close();
    const cpu = {};
    for (const kind of Object.keys(c1)) cpu[kind] = c1[kind] - (c0[kind] || 0);
    return { cpu, passes, passMs };
  }
  const web = [], native = [], kinds = {}, pass = [];
  let passes = 0;
  for (let i = 0; i < runs; i++) {
    const a = await webMs(short), b = await webMs(long);
    passes = b.passes - a.passes;
    web.push((b.cpu.all - a.cpu.all) / passes);
    for (const kind of Object.keys(b.cpu))
      if (kind !== 'all') (kinds[kind] = kinds[kind] || []).push((b.cpu[kind] - (a.cpu[kind] || 0)) / passes);
    pass.push((b.passMs - a.passMs) / passes);
    native.push(((await nativeCpu(long)) - (await nativeCpu(short))) / passes);
  }
  const w = median(web), n = median(native);
  const each = (xs) => xs.map((x) => x.toFixed(3)).join(', ');
  console.log(`A frame in the browser, each run: ${each(web)} ms; the desktop's: ${each(native)} ms`);
  console.log('By process: ' + Object.keys(kinds).sort().map((k) => `${k} ${median(kinds[k]).toFixed(3)} ms`)
    .join(', ') + `; the game's pass (wasm, in the renderer) ${median(pass).toFixed(3)} ms`);
  const mb = (b) => (b / 1048576).toFixed(2) + ' MB';
  const yes = (ok) => (ok ? 'yes' : 'NO');
  console.log(`Runs: ${runs} (medians)`);
  console.log('| Budget | Measured | Limit | Within |');
  console.log('|---|---|---|---|');
  const kb = (b) => `${(b / 1024).toFixed(0)} KB`;
  if (!frameOnly) {
    console.log(`| Transfer before the first picture | ${mb(plain)} (${first.map(([f, a]) => `${f} ${kb(a)}`)
      .join(', ')}); gzipped ${mb(packed)} (${first.map(([f, , b]) => `${f} ${kb(b)}`).join(', ')}); ` +
                `by Chromium's count ${mb(median(firstBytes))} | 8 MB | ${yes(plain <= budget.bytes)} |`);
    console.log(`| Transfer after it | ${later.map(([f, a, b]) => `${f} ${kb(a)} (gzipped ${kb(b)})`).join(', ')}` +
                ' | | |');
    console.log(`| First picture, local server | ${median(local).toFixed(0)} ms ` +
                `(worst ${Math.max(...local).toFixed(0)} ms)` +
                ` | ${budget.firstPictureMs} ms | ${yes(Math.max(...local) <= budget.firstPictureMs)} |`);
    console.log(`| First picture, "Fast 4G" | ${median(fast4g).toFixed(0)} ms; ` +
                `gzipped ${median(fast4gGzip).toFixed(0)} ms` +
                ` | ${budget.fast4gMs} ms | ${yes(Math.max(median(fast4g), median(fast4gGzip)) <= budget.fast4gMs)} |`);
    console.log(`| The rest of the media in, "Fast 4G" | ${median(rest4g).toFixed(0)} ms; ` +
                `gzipped ${median(rest4gGzip).toFixed(0)} ms | | |`);
  }
  console.log(`| A whole frame of play, CPU | ${w.toFixed(3)} ms in all of Chromium's processes, ${n.toFixed(3)} ms ` +
              `for the desktop game and its X server: ${(w / n).toFixed(2)} times (${passes} frames) ` +
              `| ${budget.cpuRatio} times | ${yes(w / n <= budget.cpuRatio)} |`);
} finally {
  await browser.close();
  await server.close();
  await gzipped.close();
  rmSync(game, { recursive: true, force: true });
}
