// The browser build's budgets, measured by the budget page (build/web/bench.html) in headless Chromium:
// the page opens the game as a player does and prints each figure beside its budget; this script prints
// what the page reports. The gameplay frame is compared with the native release build's over the same
// frames of level 1 (bench-steps.json), which this script times first and passes to the page.
// Usage: node bench.mjs [path to the native haulroute] (default build/release/app/haulroute)

import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { launch, openPage, root, serve, until, webDir } from './support.mjs';

const native = process.argv[2] || join(root, 'build', 'release', 'app', 'haulroute');
const steps = JSON.parse(readFileSync(join(webDir, 'bench-steps.json'), 'utf8'));

// The native program's console: one command a line in, one answer a line out. The same seed as the page's
// game (the engine's default).
async function nativeFrameMs() {
  const data = mkdtempSync(join(tmpdir(), 'haulroute-bench-'));
  const child = spawn(native, ['--headless', '--script', '-', '--data-dir', data],
                      { stdio: ['pipe', 'pipe', 'ignore'] });
  const iterator = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const ask = async (line) => {
    child.stdin.write(`${line}\n`);
    const { value, done } = await iterator.next();
    if (done) throw new Error(`${native} ended before answering "${line}"`);
    const answer = JSON.parse(value);
    if (answer.ok === false) throw new Error(`${native}: "${line}": ${answer.error}`);
    return answer;
  };
  try {
    for (const line of [steps.toMenu, ...steps.intoLevel]) await ask(line);
    for (let i = 0; i < steps.warmUpRounds; i++) await ask(`frames ${steps.frames}`);
    const times = [];
    for (let set = 0; set < steps.sets; set++) {
      await new Promise((done) => setTimeout(done, 500));
      for (const line of steps.again) await ask(line);
      for (let i = 0; i < steps.rounds; i++) {
        const start = process.hrtime.bigint();
        await ask(`frames ${steps.frames}`);
        times.push(Number(process.hrtime.bigint() - start) / 1e6 / steps.frames);
      }
    }
    return Math.min(...times);
  } finally {
    child.stdin.end();
    await new Promise((done) => child.on('close', done));
    rmSync(data, { recursive: true, force: true });
  }
}

const nativeMs = await nativeFrameMs();
const server = await serve();
const browser = await launch();
let report;
try {
  const page = await openPage(browser);
  await page.goto(server.url.replace(/haulroute\.html$/, `bench.html?native=${nativeMs.toFixed(4)}`));
  report = await until(page, () => window.bench?.done && window.bench, null,
                       { what: 'the budget page finishing', timeout: 300000 });
} finally {
  await browser.close();
  await server.close();
}

for (const { name, figure, unit, budget, ok, note } of report.rows) {
  const verdict = ok === null ? '' : ok ? 'ok' : 'OVER';
  console.log(`${name.padEnd(44)} ${String(figure).padStart(8)} ${unit.padEnd(3)} ` +
              `${budget ? `budget ${budget}` : ''}`.padEnd(16) + ` ${verdict.padEnd(4)}  ${note}`);
}
if (report.roundsMs) {
  const sets = [];
  for (let i = 0; i < report.roundsMs.length; i += steps.rounds)
    sets.push(Math.min(...report.roundsMs.slice(i, i + steps.rounds)).toFixed(3));
  console.log(`  (the browser's fastest round of each set, ms a frame: ${sets.join(' ')}; ` +
              `native: ${nativeMs.toFixed(4)})`);
}
if (report.error) {
  console.log(`the budget page stopped: ${report.error}`);
  process.exit(1);
}
console.log(report.over ? `${report.over} budget(s) over` : 'every budget met');
