// The browser build's budgets, each printed beside its figure:
//   the .wasm at most 8 MB and the whole download at most 12 MB;
//   the game's first frame within 3 s of opening the page in headless Chromium;
//   the gameplay frame's game-side time (no drawing) at most 2x the native release build's, both measured
//   here in one run over the same frames of level 1 from the same start.
// Usage: node bench.mjs [path to the native haulroute] (default build/release/app/haulroute)

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { launch, openPage, root, serve, until, waitRunning, webDir } from './support.mjs';

const native = process.argv[2] || join(root, 'build', 'release', 'app', 'haulroute');
const MB = 1000 * 1000;
const frames = 1000;
const rounds = 3;
// Into level 1 from a cold start, walking forward, as the autopilot's first seconds do.
const setUp = ['wait 5.2', 'call /Menu LevelSelect 0', 'wait 5.2', 'frames 2', 'drive 1 0 0'];

const lines = [];
function report(name, figure, unit, budget, ok) {
  const line = `${name.padEnd(44)} ${figure.padStart(10)} ${unit.padEnd(3)} budget ${budget.padEnd(12)} ` +
               `${ok ? 'ok' : 'OVER'}`;
  lines.push({ line, ok });
  console.log(line);
}

// The native program's console: one command a line in, one answer a line out.
async function nativeFrameMs() {
  const data = mkdtempSync(join(tmpdir(), 'haulroute-bench-'));
  const child = spawn(native, ['--headless', '--script', '-', '--seed', '7', '--data-dir', data],
                      { stdio: ['pipe', 'pipe', 'ignore'] });
  const answers = createInterface({ input: child.stdout });
  const iterator = answers[Symbol.asyncIterator]();
  const ask = async (line) => {
    child.stdin.write(`${line}\n`);
    const { value } = await iterator.next();
    return JSON.parse(value);
  };
  for (const line of setUp) await ask(line);
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const start = process.hrtime.bigint();
    await ask(`frames ${frames}`);
    times.push(Number(process.hrtime.bigint() - start) / 1e6 / frames);
  }
  child.stdin.end();
  await new Promise((done) => child.on('close', done));
  rmSync(data, { recursive: true, force: true });
  return Math.min(...times);
}

async function browserFigures() {
  const server = await serve();
  const browser = await launch();
  try {
    const page = await openPage(browser);
    await page.goto(server.url);
    if ((await waitRunning(page)) !== 'running') throw new Error('the page did not start the game');
    const timings = await page.evaluate(() => window.haulroute.timings);
    const download = await page.evaluate(() => window.haulroute.downloadBytes);
    await until(page, () => window.haulroute.console('scene').name === 'Main_Menu', null, { what: 'the menu' });
    const menu = await page.evaluate(() => performance.now());
    const frameMs = await page.evaluate(([setUpLines, n, r]) => {
      // The browser's own frames keep running between commands; each timing is of one console call.
      for (const line of setUpLines.slice(1)) window.haulroute.console(line);
      const times = [];
      for (let i = 0; i < r; i++) {
        const start = performance.now();
        window.haulroute.console(`frames ${n}`);
        times.push((performance.now() - start) / n);
      }
      return Math.min(...times);
    }, [setUp, frames, rounds]);
    return { firstFrame: timings.firstFrame / 1000, menu: menu / 1000, download, frameMs };
  } finally {
    await browser.close();
    await server.close();
  }
}

const wasm = statSync(join(webDir, 'haulroute.wasm')).size;
report('haulroute.wasm', (wasm / MB).toFixed(2), 'MB', '<= 8 MB', wasm <= 8 * MB);
const browserRun = await browserFigures();
report('whole download (.html .js .wasm .data)',
       ((browserRun.download + statSync(join(webDir, 'haulroute.html')).size +
         statSync(join(webDir, 'haulroute.js')).size) / MB).toFixed(2), 'MB', '<= 12 MB',
       browserRun.download <= 12 * MB);
report('first frame after opening the page', browserRun.firstFrame.toFixed(2), 's', '<= 3 s',
       browserRun.firstFrame <= 3);
console.log(`${'  (the menu, after the loading scene\'s 5 s)'.padEnd(44)} ${browserRun.menu.toFixed(2).padStart(10)} s`);
const nativeMs = await nativeFrameMs();
console.log(`${'gameplay frame, native release'.padEnd(44)} ${nativeMs.toFixed(3).padStart(10)} ms`);
console.log(`${'gameplay frame, browser'.padEnd(44)} ${browserRun.frameMs.toFixed(3).padStart(10)} ms`);
const ratio = browserRun.frameMs / nativeMs;
report('gameplay frame, browser / native', ratio.toFixed(2), 'x', '<= 2x', ratio <= 2);
const over = lines.filter((l) => !l.ok).length;
console.log(over ? `${over} budget(s) over` : 'every budget met');
