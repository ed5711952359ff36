// The page's figures in headless Chromium, against their goals: from the
// page's load to its first prompt (a visitor with an empty cache, each
// program opened by its link), from Run to the first prompt (Run again, the
// module compiled), and each module's size compressed. Beside them the
// floor of the same run: a static file from the same server, to its end.
//
//   node bench/page_timing.mjs [--page build/wasm32-wasi/page] [--npm build/wasm32-wasi/npm] [--rounds 7]
//
// Exits with 1 when a goal is missed. Builds nothing: build the
// wasm32-wasi preset first.
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { servePage } from '../web/page_server.mjs';

const root = fileURLToPath(new URL('..', import.meta.url));
const { values: options } = parseArgs({
  options: {
    page: { type: 'string', default: join(root, 'build/wasm32-wasi/page') },
    npm: { type: 'string', default: join(root, 'build/wasm32-wasi/npm') },
    rounds: { type: 'string', default: '7' },
    chromium: { type: 'string', default: '/usr/bin/chromium' },
  },
});
const rounds = Number(options.rounds);
const goals = { load: 500, run: 20, size: 100 * 1024 };
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
let missed = false;
const row = (measure, figure, goal, unit = 'ms') => {
  const met = figure <= goal;
  missed ||= !met;
  const shown = unit === 'ms' ? `${figure.toFixed(1)} ms` : `${(figure / 1024).toFixed(1)} KB`;
  const limit = unit === 'ms' ? `${goal} ms` : `${goal / 1024} KB`;
  console.log(`| ${measure} | ${shown} | ≤ ${limit} | ${met ? 'met' : 'MISSED'} |`);
};

const programs = JSON.parse(readFileSync(join(options.page, 'programs.json'), 'utf8')).map(({ name }) => name);
const { chromium } = createRequire(join(resolve(options.npm), 'package.json'))('playwright-core');
const { server, url } = await servePage(options.page, 0);
const browser = await chromium.launch({ executablePath: options.chromium, headless: true,
  args: process.getuid?.() === 0 ? ['--no-sandbox'] : [] });

async function fresh(address) {
  const context = await browser.newContext();  // an empty cache
  const page = await context.newPage();
  await page.goto(address);
  return { context, page };
}

try {
  console.log('| measure | median | goal | |');
  console.log('|---|---|---|---|');
  const floor = [];
  for (let i = 0; i < rounds; ++i) {
    const { context, page } = await fresh(`${url}xterm/xterm.css`);
    floor.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].responseEnd));
    await context.close();
  }
  console.log(`| floor: a static file from the same server, to its end | ${median(floor).toFixed(1)} ms | | |`);
  for (const program of programs) {
    const load = [], run = [];
    for (let i = 0; i < rounds; ++i) {
      const { context, page } = await fresh(`${url}#${program}`);
      await page.waitForFunction(() => consolePage.timings.firstPrompt !== null);
      load.push(await page.evaluate(() => consolePage.timings.firstPrompt));
      for (let again = 1; again <= 3; ++again) {
        await page.waitForFunction(() => ['waiting', 'ended'].includes(document.getElementById('status').dataset.state));
        await page.click('#run');
        await page.waitForFunction((count) => consolePage.timings.runToFirstPrompt.length > count, again);
      }
      run.push(...(await page.evaluate(() => consolePage.timings.runToFirstPrompt.slice(1))));
      await context.close();
    }
    row(`\`${program}\`: page load to its first prompt`, median(load), goals.load);
    row(`\`${program}\`: Run again to its first prompt`, median(run), goals.run);
  }
  for (const file of readdirSync(join(options.page, 'programs')).filter((name) => name.endsWith('.wasm')).sort()) {
    const bytes = readFileSync(join(options.page, 'programs', file));
    row(`\`${file}\` (${(bytes.length / 1024).toFixed(1)} KB), gzip -9`, gzipSync(bytes, { level: 9 }).length, goals.size,
      'bytes');
  }
} finally {
  await browser.close();
  server.close();
}
process.exitCode = missed ? 1 : 0;
