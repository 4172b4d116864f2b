import { address, launch, opened, serve, until } from './support.mjs';
const server = await serve(); const browser = await launch();
const ctx = await browser.createBrowserContext(); const page = await ctx.newPage();
await page.emulate({ userAgent: await browser.userAgent(), viewport: { width: 480, height: 640, hasTouch: true, isMobile: true } });
await page.goto(address(server.url, { seed: 1 })); await opened(page);
await page.evaluate(() => {
  const f = document.getElementById('name'); document.getElementById('name-entry').hidden = false;
  f.addEventListener('focus', () => console.log('focus')); f.addEventListener('blur', () => console.log('blur ' + new Error().stack));
  const c = document.getElementById('game');
  c.addEventListener('pointerdown', (e) => { e.preventDefault(); c.setPointerCapture(e.pointerId); }, true);
  c.addEventListener('pointerdown', () => { f.focus(); console.log('pd, active=' + document.activeElement.id); });
});
page.on('console', m => console.log(m.text().slice(0, 300)));
await page.touchscreen.tap(240, 400);
await new Promise(r => setTimeout(r, 300));
console.log('active', await page.evaluate(() => document.activeElement.id + ' ' + document.hasFocus()));
await browser.close(); await server.close();
