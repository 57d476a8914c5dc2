// The browser build played in headless Chromium (Debian's, driven by playwright-core), as a
// player on a phone would: the page is served on 127.0.0.1, a tap starts the first level, a real
// touch drag shoots, the level is won, the page is reloaded and the progress and diamonds are
// still there. Then the page's answers to what goes wrong: storage refused, a download that
// fails, no WebGL 2. It measures the first frame and the frame rate of a busy level, and saves
// screenshots (web_*.png).
//
//   node scripts/web/web-test.mjs SITE_FOLDER SCREENSHOT_FOLDER
// Environment: CHROMIUM (the browser; default: chromium on PATH), PLAYWRIGHT_CORE (the folder
// holding node_modules/playwright-core), WEB_TEST_REPORT (a JSON file for the figures).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const [site = path.join(repo, 'build-web/site'), shots = path.join(repo, 'build-web/screenshots')] = process.argv.slice(2);
const require = createRequire(path.join(process.env.PLAYWRIGHT_CORE || repo, 'package.json'));
const { chromium } = require('playwright-core');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium on PATH (scripts/web/install-web-deps.sh installs Debian\'s); or set CHROMIUM');
}

// The stored winning shot of a level (tools/levels certified it).
function solution(level) {
  const file = path.join(repo, 'assets/Prefabs/Level', `Level_${level}.solution.json`);
  return JSON.parse(fs.readFileSync(file, 'utf8')).shots;
}

const figures = {};
const results = [];
const LAUNCH = {
  executablePath: findChromium(),
  // Software WebGL 2 (SwiftShader): the machine has no GPU. No calls home from the browser.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
};
const browser = await chromium.launch(LAUNCH);

// A phone in portrait: 405 x 720 CSS pixels at 2 device pixels each, touch.
const PHONE = { viewport: { width: 405, height: 720 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };

async function openGame(context, query, { server } = {}) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.stack || e.message));
  page.on('console', (m) => { if (m.type() === 'error' && !/favicon/.test(m.text())) problems.push(m.text()); });
  page.problems = problems;
  const port = server.address().port;
  await page.goto(`http://127.0.0.1:${port}/${query}`);
  return page;
}

async function firstFrame(page) {
  await page.waitForFunction(() => window.slingfallPage && (window.slingfallPage.firstFrameMs || window.slingfallPage.failure),
                             null, { timeout: 90000 });
  const failure = await page.evaluate(() => window.slingfallPage.failure);
  assert.equal(failure, null, `the page failed: ${failure}`);
  return page.evaluate(() => window.slingfallPage.firstFrameMs);
}

const call = (page, fn, ...args) =>
  page.evaluate(([fn, args]) => JSON.parse(Module.UTF8ToString(Module['_' + fn](Module.slingfallSession, ...args))), [fn, args]);
const state = (page) => call(page, 'slingfall_web_state');

async function waitFor(page, what, test, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await state(page);
    if (test(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last).slice(0, 600)}`);
}

// Canvas pixels (top left) to the page's CSS pixels.
async function toPage(page) {
  const c = await page.evaluate(() => {
    const el = document.getElementById('canvas');
    const r = el.getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height, pw: el.width, ph: el.height };
  });
  return ([x, y]) => ({ x: c.x + (x * c.w) / c.pw, y: c.y + (y * c.h) / c.ph });
}

// One finger through Chromium's touch input (cdp), or the mouse where there is no cdp.
async function touch(cdp, type, point, page) {
  if (cdp) {
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: point ? [{ x: point.x, y: point.y }] : [] });
    return;
  }
  if (point) await page.mouse.move(point.x, point.y);
  if (type === 'touchStart') await page.mouse.down();
  if (type === 'touchEnd') await page.mouse.up();
}

async function nextGameFrame(page) {
  const f = await page.evaluate(() => window.slingfallPage.gameFrame || 0);
  await page.waitForFunction((f) => (window.slingfallPage.gameFrame || 0) > f, f, { timeout: 10000 });
}

// A tap where a finger would: the middle of the screen.
async function tap(page, cdp) {
  const at = (await toPage(page))([
    await page.evaluate(() => document.getElementById('canvas').width / 2),
    await page.evaluate(() => document.getElementById('canvas').height / 2),
  ]);
  await touch(cdp, 'touchStart', at, page);
  await nextGameFrame(page);
  await touch(cdp, 'touchEnd', null, page);
}

// A real drag with one finger (or the mouse: cdp null): pressed, moved a step a frame, lifted, each step placed where
// the game says that shot needs it given what it made of the steps before.
async function dragShot(page, cdp, shot) {
  const map = await toPage(page);
  const drag = await call(page, 'slingfall_web_shot_drag', shot.angle, shot.strength);
  assert.ok(!drag.error, `the shot cannot be dragged: ${drag.error}`);
  await touch(cdp, 'touchStart', map(drag.point), page);
  for (let i = 1; i < drag.steps; i++) {
    await nextGameFrame(page);
    const step = await call(page, 'slingfall_web_shot_step', i);
    assert.ok(!step.error, step.error);
    await touch(cdp, 'touchMove', map(step.point), page);
    if (i === drag.steps - 1) await touch(cdp, 'touchEnd', null, page);
  }
}

const storeSettled = (page) =>
  page.waitForFunction(() => Module.slingfallStoreSaved > 0 && !Module.slingfallStoreBusy, null, { timeout: 15000 });

async function test(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${e.stack || e}`);
  }
}

const server = await serve(site);
fs.mkdirSync(shots, { recursive: true });

await test('a tap starts the first level, a drag wins it, and a reload keeps the progress and the diamonds', async () => {
  const context = await browser.newContext(PHONE);
  const page = await openGame(context, '?prefs-set=keyGuideStep=int:3', { server });
  figures.firstFrameMs = await firstFrame(page);
  figures.runtimeReadyMs = await page.evaluate(() => window.slingfallPage.runtimeReadyMs);
  assert.equal(await page.evaluate(() => window.slingfallPage.downloadedPercent), 100, 'the progress bar filled');
  assert.ok(!(await page.locator('#loading').isVisible()), 'the loading screen is gone');
  const cdp = await context.newCDPSession(page);
  let s = await waitFor(page, 'the start screen', (s) => s.screens.includes('MenuUI'));
  assert.equal(s.state, 'None');
  assert.equal(s.level, '0-1');
  const diamondsBefore = s.diamond;
  await tap(page, cdp);
  s = await waitFor(page, 'the level in play', (s) => s.state === 'Playing');
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(shots, 'web_level_in_play.png') });
  await dragShot(page, cdp, solution('0_1')[0]);
  s = await waitFor(page, 'the shot', (s) => s.ball.shot, 5000);
  s = await waitFor(page, 'the level won', (s) => s.state === 'Succeed', 30000);
  const won = await waitFor(page, 'the next level', (s) => s.level === '0-2', 30000);
  assert.ok(won.diamond > diamondsBefore, `the win paid diamonds (${diamondsBefore} -> ${won.diamond})`);
  assert.equal(won.prefs.PLAYER_DIAMOND_KEY?.value, won.diamond, 'the wallet is stored');
  assert.equal(won.prefs.key_LGMgrProgressCount?.value, 1, 'one level won is stored');
  await storeSettled(page);
  // A phone may drop a hidden page: hiding it copies the store out once more.
  const saved = await page.evaluate(() => Module.slingfallStoreSaved);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction((n) => Module.slingfallStoreSaved > n && !Module.slingfallStoreBusy, saved, { timeout: 10000 });
  assert.deepEqual(page.problems, []);

  await page.reload();
  await firstFrame(page);
  const back = await waitFor(page, 'the game after the reload', (s) => s.screens.includes('MenuUI'));
  // A start goes to the first level of the stored chapter (as on every platform); the levels
  // won and the wallet are what a reload must keep.
  assert.equal(back.prefs.key_LGMgrProgressCount?.value, 1, 'the won level is still counted');
  assert.equal(back.diamond, won.diamond, 'the diamonds are kept');
  assert.equal(back.prefs.PLAYER_DIAMOND_KEY?.value, won.diamond);
  for (const key of Object.keys(won.prefs)) assert.ok(key in back.prefs, `the stored key ${key} came back`);
  await page.screenshot({ path: path.join(shots, 'web_start_after_reload.png') });
  assert.equal(await page.evaluate(() => window.slingfallPage.storageLost), null);
  await context.close();
});

await test('what the game stored is there after the browser is closed and opened again', async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'slingfall-web-profile-'));
  const launch = () => chromium.launchPersistentContext(profile, { ...LAUNCH, ...PHONE });
  try {
    let context = await launch();
    let page = await openGame(context, '?prefs-set=PLAYER_DIAMOND_KEY=int:77&prefs-set=keyGuideStep=int:3', { server });
    await firstFrame(page);
    assert.equal((await state(page)).diamond, 77);
    await storeSettled(page);
    await context.close();
    context = await launch();
    page = await openGame(context, '', { server });
    await firstFrame(page);
    const s = await waitFor(page, 'the start screen', (s) => s.screens.includes('MenuUI'));
    assert.equal(s.diamond, 77, 'the wallet came back from the disk');
    assert.equal(s.prefs.keyGuideStep?.value, 3);
    assert.deepEqual(page.problems, []);
    await context.close();
  } finally {
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

await test('a busy level played with the mouse plays on while its frame rate is measured', async () => {
  // A desktop browser at a phone's size: the mouse taps and drags.
  const context = await browser.newContext({ viewport: PHONE.viewport, deviceScaleFactor: 2 });
  const page = await openGame(context, '?prefs-set=keyGuideStep=int:3&prefs-set=Level_Mode3=int:17', { server });
  await firstFrame(page);
  const cdp = null;
  await waitFor(page, 'the start screen', (s) => s.screens.includes('MenuUI'));
  await tap(page, cdp);
  await waitFor(page, 'level 17-1 in play', (s) => s.state === 'Playing' && s.level === '17-1');
  await dragShot(page, cdp, solution('17_1')[0]);
  await waitFor(page, 'the shot', (s) => s.ball.shot, 5000);
  // Frames presented and game frames run over three seconds of the ball among the blocks.
  const sample = () => page.evaluate(() => ({ t: performance.now(), frames: window.slingfallPage.frames, game: window.slingfallPage.gameFrame,
                                             update: window.slingfallPage.updateMs, draw: window.slingfallPage.drawMs }));
  const before = await sample();
  await page.waitForTimeout(3000);
  const after = await sample();
  const seconds = (after.t - before.t) / 1000;
  figures.busyLevel = '17-1';
  figures.busyPresentsPerSecond = +((after.frames - before.frames) / seconds).toFixed(1);
  figures.busyGameFramesPerSecond = +((after.game - before.game) / seconds).toFixed(1);
  // Where a refresh's time goes: the game frames it ran, and the drawing.
  figures.busyUpdateMsPerPresent = +((after.update - before.update) / (after.frames - before.frames)).toFixed(1);
  figures.busyDrawMsPerPresent = +((after.draw - before.draw) / (after.frames - before.frames)).toFixed(1);
  await page.screenshot({ path: path.join(shots, 'web_busy_level.png') });
  // The window changes shape (a phone turned, a desktop window resized): the canvas follows in
  // device pixels and the level goes on.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => {
    const c = document.getElementById('canvas');
    return c.width === Math.round(c.clientWidth * devicePixelRatio) && c.height === Math.round(c.clientHeight * devicePixelRatio);
  }, null, { timeout: 10000 });
  const resized = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepEqual(resized, [780, 1688]);
  const shown = await page.evaluate(() => window.slingfallPage.frames);
  await page.waitForFunction((n) => window.slingfallPage.frames > n + 3, shown, { timeout: 10000 });
  // Measured, not judged (software WebGL here is no phone's GPU): the level must just go on.
  assert.ok(after.game > before.game && after.frames > before.frames, 'the level went on being played and drawn');
  assert.deepEqual(page.problems, []);
  await context.close();
});

await test('with storage refused the game plays on in memory and says once that progress will not be kept', async () => {
  const context = await browser.newContext(PHONE);
  // As in a private window that refuses IndexedDB.
  await context.addInitScript(() => {
    IDBFactory.prototype.open = function () { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); };
  });
  const page = await openGame(context, '?prefs-set=keyGuideStep=int:3', { server });
  await firstFrame(page);
  const cdp = await context.newCDPSession(page);
  const lost = await page.evaluate(() => window.slingfallPage.storageLost);
  assert.ok(lost, 'the page knows storage was refused');
  const notice = await page.locator('#notice').textContent();
  assert.match(notice, /progress will not be kept/);
  await waitFor(page, 'the start screen', (s) => s.screens.includes('MenuUI'));
  await tap(page, cdp);
  const s = await waitFor(page, 'the level in play', (s) => s.state === 'Playing');
  assert.equal(s.prefs.keyGuideStep?.value, 3, 'the store works in memory');
  assert.equal(await page.evaluate(() => window.slingfallPage.storageNotices), 1, 'said once');
  assert.deepEqual(page.problems, []);
  await context.close();
});

await test('a download that fails says so on the page', async () => {
  for (const missing of ['/slingfall.data', '/slingfall.wasm', '/slingfall.js']) {
    const broken = await serve(site, 0, '127.0.0.1', { block: (rel) => rel === missing });
    try {
      const context = await browser.newContext(PHONE);
      const page = await openGame(context, '', { server: broken });
      await page.waitForFunction(() => window.slingfallPage.failure, null, { timeout: 30000 });
      const text = await page.locator('#status').textContent();
      assert.match(text, /could not be downloaded/, `without ${missing}`);
      assert.ok(await page.locator('#loading').isVisible(), 'the message is on the page');
      assert.equal(await page.evaluate(() => window.slingfallPage.firstFrameMs), null);
      await context.close();
    } finally {
      broken.close();
    }
  }
});

await test('options in the address: a bad one is said on the page, a native-only one is left out and named', async () => {
  const context = await browser.newContext(PHONE);
  let page = await openGame(context, '?seed=many', { server });
  await page.waitForFunction(() => window.slingfallPage.failure, null, { timeout: 60000 });
  assert.match(await page.locator('#status').textContent(),
               /an option this game does not understand: --seed: expected a whole number .* got 'many'/);
  page = await openGame(context, '?autoplay&prefs-set=keyGuideStep=int:3', { server });
  await firstFrame(page);
  assert.match(await page.locator('#notice').textContent(), /left out: autoplay/);
  await waitFor(page, 'the start screen', (s) => s.screens.includes('MenuUI'));
  await context.close();
});

await test('a browser without WebGL 2 is told so', async () => {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  const page = await openGame(context, '', { server });
  await page.waitForFunction(() => window.slingfallPage.failure, null, { timeout: 10000 });
  assert.match(await page.locator('#status').textContent(), /no WebGL 2/);
  await page.screenshot({ path: path.join(shots, 'web_no_webgl2.png') });
  await context.close();
});

await test('a browser without WebAssembly tail calls is told it is too old', async () => {
  const context = await browser.newContext(PHONE);
  await context.addInitScript(() => {
    const validate = WebAssembly.validate;
    // As an older engine: a module that uses return_call (opcode 0x12) does not validate.
    WebAssembly.validate = (bytes) => (new Uint8Array(bytes).includes(0x12) ? false : validate(bytes));
  });
  const page = await openGame(context, '', { server });
  await page.waitForFunction(() => window.slingfallPage.failure, null, { timeout: 10000 });
  assert.match(await page.locator('#status').textContent(), /too old/);
  await context.close();
});

await browser.close();
server.close();

for (const f of ['slingfall.wasm', 'slingfall.data', 'slingfall.js']) {
  const bytes = fs.readFileSync(path.join(site, f));
  const zlib = await import('node:zlib');
  figures[f] = { bytes: bytes.length, gzipped: zlib.gzipSync(bytes, { level: 9 }).length };
}
console.log(JSON.stringify(figures, null, 1));
if (process.env.WEB_TEST_REPORT) fs.writeFileSync(process.env.WEB_TEST_REPORT, JSON.stringify(figures, null, 1) + '\n');
const passed = results.filter((r) => r.ok).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(passed === results.length ? 0 : 1);
