// Shared by the web page's tests and benchmark: a static server over the
// built page, the installed Chromium driven headless by puppeteer-core, and
// a page loaded with the game's options.
import { spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pageDir = process.env.ORCHARDIA_PAGE_DIR || path.join(root, 'build-web/page');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
                '.png': 'image/png' };

// Serves the page's folder on 127.0.0.1 at a free port (or the one given);
// counts the bytes sent. With gzip, files go compressed to a browser that
// takes them so, as a server set up as docs/web.md says sends them. gate,
// when given, is asked for each file's name: a promise it returns holds the
// file back until it settles (a slow download).
export async function serve(dir = pageDir, port = 0, { gzip = false, gate } = {}) {
  const sent = { bytes: 0, files: {} };
  const packed = new Map();
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, path.normalize(name));
    try {
      if (gate) await gate(name);
      if (!file.startsWith(dir) || !(await stat(file)).isFile()) throw new Error('not a file');
      let body = await readFile(file);
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store' };
      if (gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        if (!packed.has(file)) packed.set(file, gzipSync(body, { level: 9 }));
        body = packed.get(file);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(body);
      sent.bytes += body.length;
      sent.files[name] = body.length;
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(port, '127.0.0.1', ok));
  const close = () => new Promise((ok) => {
    server.close(ok);
    server.closeAllConnections();
  });
  return { url: `http://127.0.0.1:${server.address().port}/`, port: server.address().port, sent, close };
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  throw new Error('chromium is not installed (scripts/deps.sh installs it)');
}

// A fresh headless Chromium with its own profile, kept off the network.
export async function launch() {
  const profile = mkdtempSync(path.join(tmpdir(), 'orchardia-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-extensions', '--mute-audio',
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
                                           defaultViewport: { width: 480, height: 640 } });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The page's address with the game's options: seed, fast, script (text).
export function address(base, { seed, fast, script } = {}) {
  const q = new URLSearchParams();
  if (fast) q.set('fast', '1');
  if (seed !== undefined) q.set('seed', String(seed));
  if (script !== undefined) q.set('script', script);
  const s = q.toString();
  return base + 'index.html' + (s ? '?' + s : '');
}

// Waits until fn (run in the page) returns a true value; its value.
export async function until(page, fn, arg, timeout = 60000) {
  const handle = await page.waitForFunction(fn, { timeout, polling: 50 }, arg);
  return handle.jsonValue();
}

// The game's window.orchardia is there and its first picture shown.
export async function opened(page) {
  return until(page, () => window.orchardia && window.orchardia.frames > 0);
}

// A state dump as name -> value.
export function parseDump(text) {
  const out = {};
  for (const line of text.split('\n')) {
    const eq = line.indexOf('=');
    if (eq > 0) out[line.slice(0, eq)] = line.slice(eq + 1);
  }
  return out;
}

// A virtual X display of depth 24 of its own (Xvfb picks a free display
// number and says which); stop() ends it.
export async function startXvfb() {
  const { spawn } = await import('node:child_process');
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                  { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errors = '';
  x.stderr.on('data', (d) => { errors += d; });
  const display = await new Promise((ok, fail) => {
    let text = '';
    x.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) ok(':' + text.trim());
    });
    x.on('exit', (code) => fail(new Error(`Xvfb exited (${code}): ${errors}`)));
  });
  return { display, pid: x.pid, stop: () => new Promise((ok) => { x.once('exit', ok); x.kill(); }) };
}
