// Step mode's figures in a headless browser, against their goals: from a
// Step to the page repainted with the next pause drawn; Back from the last
// step of the longest run (weekly_sales's week with the checks shown as
// steps) to the step before it, repainted; and each stepping module's size
// compressed against the ordinary module's. Beside them the floors of the
// same run: a trivial change of the page to its repaint, and Back from the
// second step (a replay of one step: the Worker, the module's instance).
//
//   taskset -c 0,1 node bench/step_timing.mjs [--page build/wasm32-wasi/page] [--npm build/wasm32-wasi/npm]
//     [--rounds 15] [--browser chromium|firefox]
//
// Exits with 1 when a goal is missed. Builds nothing: build the
// wasm32-wasi preset first.
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { launchBrowser, openPage } from '../tests/page/browsers.mjs';
import { startHost } from '../tests/page/hosts.mjs';

const root = fileURLToPath(new URL('..', import.meta.url));
const { values: options } = parseArgs({
  options: {
    page: { type: 'string', default: join(root, 'build/wasm32-wasi/page') },
    npm: { type: 'string', default: join(root, 'build/wasm32-wasi/npm') },
    rounds: { type: 'string', default: '15' },
    browser: { type: 'string', default: 'chromium' },
  },
});
const rounds = Number(options.rounds);
const goals = { step: 16, back: 100, size: 2 };
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
let missed = false;
const row = (measure, figure, goal, unit) => {
  const met = goal === undefined || figure <= goal;
  missed ||= !met;
  const shown = unit === 'ms' ? `${figure.toFixed(1)} ms` : `${figure.toFixed(2)}×`;
  const limit = goal === undefined ? '' : unit === 'ms' ? `≤ ${goal} ms` : `≤ ${goal}×`;
  console.log(`| ${measure} | ${shown} | ${limit} | ${goal === undefined ? '' : met ? 'met' : 'MISSED'} |`);
};

// In the page: from clicking `id` (or from a trivial change, without one)
// to the frame after the drawing's change is painted.
function timedToRepaint(id) {
  return new Promise((done) => {
    const panel = document.getElementById('stepping');
    const before = panel.dataset.shown;
    const painted = (started) => requestAnimationFrame(() => {
      const channel = new MessageChannel();  // after the frame's paint
      channel.port1.onmessage = () => done(performance.now() - started);
      channel.port2.postMessage(null);
    });
    const started = performance.now();
    if (!id) {
      panel.classList.toggle('bench-floor');
      painted(started);
      return;
    }
    const observer = new MutationObserver(() => {
      if (panel.dataset.shown === before) return;
      observer.disconnect();
      painted(started);
    });
    observer.observe(panel, { attributes: true, attributeFilter: ['data-shown'] });
    document.getElementById(id).click();
  });
}

const host = await startHost('web/serve.mjs', resolve(options.page));
const browser = await launchBrowser(options.browser, { npm: options.npm });
const state = () => document.getElementById('status').dataset.state;
const shownCount = () => document.getElementById('stepping').dataset.shown;

try {
  const page = await browser.newPage({ width: 1400, height: 1000 });
  const next = async (act) => {
    const before = await page.evaluate(shownCount);
    await act();
    await page.waitFor((count) => document.getElementById('stepping').dataset.shown !== count, before);
  };
  await openPage(page, `${host.url}#weekly_sales`, 'web/serve.mjs');
  await page.waitFor(() => document.getElementById('status').dataset.state === 'waiting');
  await next(() => page.click('#step'));
  await page.click('#step-checks');
  const floor = [], step = [];
  for (let i = 0; i < rounds; ++i) floor.push(await page.evaluate(timedToRepaint, null));
  const week = ['100', '200', '150.5', '0', '75.25', '300', '80', ''];
  let steps = 1;
  for (;;) {
    const now = await page.evaluate(state);
    if (now === 'ended') break;
    if (now === 'waiting') {
      await next(async () => {
        await page.click('#terminal');
        await page.type(week.shift());
        await page.press('Enter');
      });
    } else {
      step.push(await page.evaluate(timedToRepaint, 'step-step'));
      steps += 1;
    }
  }
  await next(() => page.click('#step-back'));  // from the end to the last step
  const back = [];
  for (let i = 0; i < rounds; ++i) {
    back.push(await page.evaluate(timedToRepaint, 'step-back'));
    await next(() => page.click('#step-step'));
  }
  // Back from the second step: what any Back costs.
  await next(() => page.click('#step'));
  await next(() => page.click('#step-step'));
  const backFloor = [];
  for (let i = 0; i < rounds; ++i) {
    backFloor.push(await page.evaluate(timedToRepaint, 'step-back'));
    await next(() => page.click('#step-step'));
  }

  console.log(`${options.browser}, weekly_sales's week with the checks shown: ${steps} steps`);
  console.log('');
  console.log('| measure | median | goal | |');
  console.log('|---|---|---|---|');
  row('floor: a trivial change of the page to its repaint', median(floor), undefined, 'ms');
  row('Step to the next step drawn and repainted', median(step), goals.step, 'ms');
  row('floor: Back from the second step (a replay of one step)', median(backFloor), undefined, 'ms');
  row(`Back from the last step of the week (a replay of ${steps - 1} steps)`, median(back), goals.back, 'ms');
  const programs = JSON.parse(readFileSync(join(options.page, 'programs.json'), 'utf8')).map(({ name }) => name);
  for (const name of programs) {
    const size = (file) => gzipSync(readFileSync(join(options.page, 'programs', file)), { level: 9 }).length;
    const ordinary = size(`${name}.wasm`), stepping = size(`${name}.step.wasm`);
    row(`\`${name}.step.wasm\` gzip -9 (${(stepping / 1024).toFixed(1)} KB) against \`${name}.wasm\`'s ` +
      `(${(ordinary / 1024).toFixed(1)} KB, the floor)`, stepping / ordinary, goals.size, 'ratio');
  }
} finally {
  await browser.close();
  await host.stop();
}
process.exitCode = missed ? 1 : 0;
