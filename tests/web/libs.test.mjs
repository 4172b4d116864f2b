// scripts/web-libs.sh shares its cache between builds: two runs at once take
// turns instead of removing each other's build folders.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { homedir } from 'node:os';
import path from 'node:path';
import { root } from './support.mjs';

const cache = process.env.ORCHARDIA_WEB_CACHE ||
              path.join(process.env.XDG_CACHE_HOME || path.join(homedir(), '.cache'), 'orchardia-web');

test('a second run waits while another holds the cache, then finds the libraries built', async (t) => {
  if (!existsSync(path.join(cache, 'sdl/stamp'))) return t.skip('the web libraries are not built in ' + cache);
  // Another run holding the lock for two seconds.
  const other = spawn('flock', [path.join(cache, 'lock'), 'sh', '-c', 'echo held; sleep 2'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((ok) => other.stdout.once('data', ok));
  const t0 = Date.now();
  const r = spawnSync('sh', [path.join(root, 'scripts/web-libs.sh')],
                      { encoding: 'utf8', env: { ...process.env, ORCHARDIA_WEB_CACHE: cache } });
  const waited = Date.now() - t0;
  await new Promise((ok) => (other.exitCode !== null ? ok() : other.once('exit', ok)));
  assert.equal(r.status, 0, r.stderr);
  assert.equal(r.stdout.trim(), cache);
  assert.match(r.stderr, /Waiting for another build/);
  assert.ok(waited >= 1500, `did not wait for the other run (${waited} ms)`);
});
