// The web page's budgets, measured and printed (docs/web.md):
// - the bytes a first visit transfers (the page's own server, no compression);
// - the time from opening the page to its first picture, from a local server;
// - a frame's CPU time in play, against the desktop build's on this machine.
// Run after scripts/web-build.sh and a native build:  node tests/web/bench.mjs [RUNS]
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { address, launch, root, serve, startXvfb, until } from './support.mjs';

const runs = Number(process.argv[2] || 5);
const budget = { bytes: 8 * 1024 * 1024, firstPictureMs: 2000, cpuRatio: 4 };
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
const short = 100, long = 1100;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The desktop game in a private copy (its saves stay there).
const game = mkdtempSync(path.join(tmpdir(), 'orchardia-bench-'));
mkdirSync(path.join(game, 'media'));
copyFileSync(path.join(root, 'build/game/orchardia'), path.join(game, 'orchardia'));
for (const f of readdirSync(path.join(root, 'build/game/media'))) {
  const from = path.join(root, 'build/game/media', f);
  if (statSync(from).isFile() && f !== 'cont.tll') copyFileSync(from, path.join(game, 'media', f));
}
// CPU milliseconds (user + system) of one desktop run: in a virtual X
// display of depth 24, with 32-bit pixels as the page draws them, or with
// SDL's display-less driver, which gives 16-bit pixels.
async function nativeCpu(frames, x11 = true) {
  const script = path.join(game, 'script.txt');
  writeFileSync(script, scenario(frames));
  const env = { ...process.env, SDL_AUDIODRIVER: 'dummy' };
  delete env.SDL_VIDEODRIVER;
  if (!x11) env.SDL_VIDEODRIVER = 'dummy';
  const run = ['bash', '-c', 'TIMEFORMAT="%U %S"; time "$0" --scale 2 --fast --seed 5 --script "$1" 2>/dev/null',
               path.join(game, 'orchardia'), script];
  const x = x11 ? await startXvfb() : null;
  if (x) env.DISPLAY = x.display;
  const r = spawnSync(run[0], run.slice(1), { env, encoding: 'utf8' });
  await x?.stop();
  if (r.status !== 0) throw new Error(`desktop run failed: ${r.stderr}`);
  const [user, sys] = r.stderr.trim().split('\n').pop().split(' ').map(Number);
  return (user + sys) * 1000;
}

const server = await serve();
const browser = await launch();
try {
  // First visits: a fresh profile each, nothing cached.
  const firsts = [];
  let transfer = null;
  for (let i = 0; i < runs; i++) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    const before = server.sent.bytes;
    await page.goto(address(server.url, { seed: 1 }));
    firsts.push(await until(page, () => window.orchardia && window.orchardia.firstPictureAt));
    transfer = server.sent.bytes - before;
    await ctx.close();
  }
  // CPU time of the passes of a scripted game, the long run less the short.
  async function webMs(frames) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.goto(address(server.url, { seed: 5, fast: true, script: scenario(frames) }));
    await until(page, () => window.orchardia && window.orchardia.ended, undefined, 120000);
    const r = await page.evaluate(() => [window.orchardia.passMs(), window.orchardia.passes(),
                                          window.orchardia.worstPassMs()]);
    await ctx.close();
    return r;
  }
  const web = [], native = [], headless = [];
  let passes = 0, worst = 0;
  for (let i = 0; i < runs; i++) {
    const [a, pa] = await webMs(short), [b, pb, w] = await webMs(long);
    passes = pb - pa;
    worst = Math.max(worst, w);
    web.push((b - a) / passes);
    native.push(((await nativeCpu(long)) - (await nativeCpu(short))) / passes);
    headless.push(((await nativeCpu(long, false)) - (await nativeCpu(short, false))) / passes);
  }
  const w = median(web), n = median(native);
  console.log(`Runs: ${runs} (medians)`);
  console.log('| Budget | Measured | Limit | Within |');
  console.log('|---|---|---|---|');
  console.log(`| First visit's transfer | ${(transfer / 1048576).toFixed(2)} MB (${transfer} bytes: ` +
              Object.entries(server.sent.files).map(([f, s]) => `${f} ${(s / 1024).toFixed(0)} KB`).join(', ') +
              `) | 8 MB | ${transfer <= budget.bytes ? 'yes' : 'NO'} |`);
  console.log(`| First picture after opening the page | ${median(firsts).toFixed(0)} ms (worst ${Math.max(...firsts).toFixed(0)} ms) ` +
              `| 2000 ms | ${Math.max(...firsts) <= budget.firstPictureMs ? 'yes' : 'NO'} |`);
  console.log(`| A frame of play, CPU | ${w.toFixed(3)} ms in the page, ${n.toFixed(3)} ms on the desktop: ` +
              `${(w / n).toFixed(2)} times (${passes} frames; the page's longest pass of a run ${worst.toFixed(1)} ms) ` +
              `| 4 times | ${w / n <= budget.cpuRatio ? 'yes' : 'NO'} |`);
  const h = median(headless);
  console.log(`The desktop without a display (16-bit pixels): ${h.toFixed(3)} ms a frame; the page takes ` +
              `${(w / h).toFixed(2)} times that.`);
} finally {
  await browser.close();
  await server.close();
  rmSync(game, { recursive: true, force: true });
}
