// What the browser tests share: a small static server for build/web/ (which can also cut a file short), the
// headless Chromium they drive, and the page's console.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

export const root = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const webDir = process.env.HR_WEB_DIR || join(root, 'build', 'web');
export const outDir = join(root, 'build', 'web-test');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
};

// Serves `dir` on 127.0.0.1 (a free port). `cut` names files (by extension) sent with only half their bytes,
// announced as that many, as a connection that dropped would leave them.
export async function serve(dir = webDir, { cut = [] } = {}) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(dir, path));
    if (!file.startsWith(dir + sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end('not found');
      return;
    }
    let body = readFileSync(file);
    if (cut.includes(extname(file))) body = body.subarray(0, Math.floor(body.length / 2));
    response.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
    });
    response.end(body);
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/haulroute.html`,
    close: () => new Promise((done) => server.close(done)),
  };
}

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH
    }
  }
  return '';
}

// Headless Chromium with WebGL 2 in software (SwiftShader), a fresh profile of its own, no traffic to
// anything but the page.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'haulroute-chromium-'));
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--autoplay-policy=no-user-gesture-required',
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
    protocolTimeout: 120000,
  });
  browser.on('disconnected', () => {
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    } catch {
      // Chromium's last writes can race the clean-up; the folder is in the temporary folder anyway.
    }
  });
  return browser;
}

export async function openPage(browser, { width = 1280, height = 720 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true });
  page.messages = [];
  page.on('console', (message) => page.messages.push(message.text()));
  page.on('pageerror', (error) => page.messages.push(`page error: ${error.message}`));
  return page;
}

// Waits until `check()` (run in the page) returns something truthy; returns it.
export async function until(page, check, arg, { timeout = 60000, what = 'the page' } = {}) {
  try {
    const handle = await page.waitForFunction(check, { timeout, polling: 100 }, arg);
    return await handle.jsonValue();
  } catch (e) {
    const state = await page.evaluate(() => JSON.stringify({
      status: window.haulroute?.status, problem: window.haulroute?.problem, storage: window.haulroute?.storage,
    })).catch(() => '?');
    throw new Error(`${what} did not happen in ${timeout / 1000} s (page: ${state}; last messages: ` +
                    `${page.messages.slice(-8).join(' | ')})`);
  }
}

export async function waitRunning(page) {
  return until(page, () => ['running', 'failed', 'ended'].includes(window.haulroute?.status) &&
                           window.haulroute.status, null, { what: 'the game starting' });
}

// One console command; the answer as an object.
export async function command(page, line) {
  return page.evaluate((l) => window.haulroute.console(l), line);
}

// Whether a full-screen ad is up, from the ads SDK's events (the console hands out each event once, so the
// page keeps count).
async function adShowing(page) {
  const { events = [] } = await command(page, 'ads');
  page.adsOpen = page.adsOpen || 0;
  for (const event of events) {
    if (/^(app_open|interstitial|rewarded|rewarded_interstitial)#\d+\.opened$/.test(event)) page.adsOpen += 1;
    if (/^(app_open|interstitial|rewarded|rewarded_interstitial)#\d+\.closed$/.test(event)) page.adsOpen -= 1;
  }
  return page.adsOpen > 0;
}

// Closes a full-screen test ad the way a player does: a finger on its close control, a square at the top
// right of the screen (8 % of its height, a margin of 40 % of that).
export async function closeAd(page) {
  if (!(await adShowing(page))) return false;
  const { width, height } = page.viewport();
  const side = Math.max(height * 0.08, 24);
  const margin = side * 0.4;
  await page.touchscreen.tap(width - margin - side / 2, margin + side / 2);
  const deadline = Date.now() + 10000;
  while ((await adShowing(page)) && Date.now() < deadline) await sleep(100);
  return true;
}

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Waits until `get PATH` says the object is active in the hierarchy (or, with `active` false, that it is
// not), closing any full-screen ad that comes up meanwhile.
export async function waitShown(page, path, active = true, timeout = 30000) {
  const deadline = Date.now() + timeout;
  let answer;
  while (Date.now() < deadline) {
    await closeAd(page);
    answer = await command(page, `get ${path}`);
    if (answer.ok && answer.activeInHierarchy === active) return answer;
    await sleep(150);
  }
  throw new Error(`${path} ${active ? 'showing' : 'hiding'} did not happen in ${timeout / 1000} s ` +
                  `(last answer: ${JSON.stringify(answer)}; last messages: ${page.messages.slice(-5).join(' | ')})`);
}

// The game's "loading an ad" panels, which take every press while they show.
const adLoadingPanels = ['/ProfileCanvas/AdsLoading', '/Canvas/AdLoading'];

// Waits until nothing covers the screen's controls: no full-screen ad (closed with a finger) and no ad
// loading panel.
export async function settle(page, timeout = 20000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    const closed = await closeAd(page);
    let covered = false;
    for (const panel of adLoadingPanels) {
      const answer = await command(page, `get ${panel}`);
      if (answer.ok && answer.activeInHierarchy) covered = true;
    }
    if (!closed && !covered) return;
    await sleep(150);
  }
}

// Presses a button with a finger until `then` (an object's path) shows, or with `active` false hides, as
// a player taps again when a tap went to an ad that came up at that moment.
export async function press(page, path, then, active = true) {
  for (let attempt = 0; attempt < 4; attempt++) {
    await settle(page);
    await tap(page, path);
    try {
      return await waitShown(page, then, active, 5000);
    } catch {
      // tap again
    }
  }
  throw new Error(`pressing ${path} did not ${active ? 'show' : 'hide'} ${then} ` +
                  `(last messages: ${page.messages.slice(-5).join(' | ')})`);
}

// Taps the middle of a UI object with a finger, after closing a full-screen ad that covers it. The console
// gives the object's rectangle in the 1920 x 1080 reference canvas, which the page stretches over the
// viewport.
export async function tap(page, path) {
  await closeAd(page);
  const answer = await command(page, `get ${path}`);
  if (!answer.ok || !answer.rect) throw new Error(`cannot tap ${path}: ${JSON.stringify(answer)}`);
  const [x, y, w, h] = answer.rect;
  const { width, height } = page.viewport();
  await page.touchscreen.tap(((x + w / 2) * width) / 1920, ((y + h / 2) * height) / 1080);
}

// Holds a finger on each of the objects at once for `ms` milliseconds (the page sees one touch list with
// every finger), then lifts them all.
export async function hold(page, paths, ms) {
  const { width, height } = page.viewport();
  const touchPoints = [];
  for (const [i, path] of paths.entries()) {
    const answer = await command(page, `get ${path}`);
    if (!answer.ok || !answer.rect) throw new Error(`cannot hold ${path}: ${JSON.stringify(answer)}`);
    const [x, y, w, h] = answer.rect;
    touchPoints.push({ x: ((x + w / 2) * width) / 1920, y: ((y + h / 2) * height) / 1080, id: i + 1 });
  }
  const session = await page.createCDPSession();
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await sleep(ms);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await session.detach();
}

// How much the picture varies: the standard deviation of its pixels' brightness (0 for one flat colour).
export async function pictureSpread(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    let sum = 0;
    let squares = 0;
    const n = data.length / 4;
    for (let i = 0; i < data.length; i += 4) {
      const v = (data[i] + data[i + 1] + data[i + 2]) / 3;
      sum += v;
      squares += v * v;
    }
    const mean = sum / n;
    return Math.sqrt(Math.max(0, squares / n - mean * mean));
  }, Buffer.from(png).toString('base64'));
}

// Walks the character to `target` with the on-screen controls until `arrived` (an object's path) shows, as a
// player does: a finger on WALK, and while the target lies off to one side a second finger on < or > for as
// long as the turn takes. Which way the character faces is read from where its last steps took it.
export async function walkTo(page, target, arrived, timeout = 60000) {
  const controls = '/TPS_Components/TPS_Canvas/';
  const where = async () => (await command(page, 'get /TPS_Components/Character')).position;
  const goal = (await command(page, `get ${target}`)).position;
  const deadline = Date.now() + timeout;
  let from = await where();
  let heading = null;  // radians: 0 along +z, growing toward +x (to the right)
  while (Date.now() < deadline) {
    if ((await command(page, `get ${arrived}`)).activeInHierarchy) return;
    await settle(page);
    const at = await where();
    if (Math.hypot(at[0] - from[0], at[2] - from[2]) > 0.2) heading = Math.atan2(at[0] - from[0], at[2] - from[2]);
    from = at;
    const off = heading === null ? 0 : Math.atan2(goal[0] - at[0], goal[2] - at[2]) - heading;
    const degrees = (Math.atan2(Math.sin(off), Math.cos(off)) * 180) / Math.PI;
    if (Math.abs(degrees) > 15) {
      const turn = degrees > 0 ? 'Turn_Right' : 'Turn_Left';
      await hold(page, [`${controls}Walk`, `${controls}${turn}`], Math.min((Math.abs(degrees) / 120) * 1000, 1000));
    } else {
      await hold(page, [`${controls}Walk`], 500);
    }
  }
  throw new Error(`walking to ${target} did not bring up ${arrived} in ${timeout / 1000} s (the character is at ` +
                  `${JSON.stringify(await where())}; last messages: ${page.messages.slice(-5).join(' | ')})`);
}
