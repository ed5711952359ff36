// The page's figures in a headless browser, against their goals: from the
// page's load to its first prompt (a visitor with an empty cache, each
// program opened by its link, served by a plain static host: the first
// visit installs the page's service worker and loads the page again), from
// Run to the first prompt (Run again, the module compiled), what a revisit
// downloads again (nothing unchanged), and each module's size compressed.
// Beside them the floor of the same run: a static file from the same
// server, to its end.
//
//   taskset -c 0,1 node bench/page_timing.mjs [--page build/wasm32-wasi/page] [--npm build/wasm32-wasi/npm]
//     [--rounds 7] [--browser chromium|firefox] [--host 'python3 -m http.server'|web/serve.mjs]
//
// Exits with 1 when a goal is missed. Builds nothing: build the
// wasm32-wasi preset first.
import { readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

import { launchBrowser, openPage } from '../tests/page/browsers.mjs';
import { hostNames, startHost } from '../tests/page/hosts.mjs';

const root = fileURLToPath(new URL('..', import.meta.url));
const { values: options } = parseArgs({
  options: {
    page: { type: 'string', default: join(root, 'build/wasm32-wasi/page') },
    npm: { type: 'string', default: join(root, 'build/wasm32-wasi/npm') },
    rounds: { type: 'string', default: '7' },
    browser: { type: 'string', default: 'chromium' },
    host: { type: 'string', default: hostNames[0] },
  },
});
const rounds = Number(options.rounds);
const goals = { load: 500, run: 20, size: 100 * 1024 };
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
let missed = false;
const row = (measure, figure, goal, unit = 'ms') => {
  const met = figure <= goal;
  missed ||= !met;
  const shown = { ms: `${figure.toFixed(1)} ms`, bytes: `${(figure / 1024).toFixed(1)} KB`, count: String(figure) }[unit];
  const limit = { ms: `${goal} ms`, bytes: `${goal / 1024} KB`, count: String(goal) }[unit];
  console.log(`| ${measure} | ${shown} | ≤ ${limit} | ${met ? 'met' : 'MISSED'} |`);
};

const programs = JSON.parse(readFileSync(join(options.page, 'programs.json'), 'utf8')).map(({ name }) => name);
const host = await startHost(options.host, resolve(options.page));
const browser = await launchBrowser(options.browser, { npm: options.npm });
const settled = () => ['waiting', 'ended'].includes(document.getElementById('status').dataset.state);

// From before the browser is asked to open `address` to the first prompt,
// on this machine's clock (the page's clock starts again when the page
// loads itself again through its service worker).
async function firstVisit(page, address) {
  const asked = performance.timeOrigin + performance.now();
  await openPage(page, address, options.host);
  await page.waitFor(() => consolePage.timings.firstPrompt !== null);
  return (await page.evaluate(() => performance.timeOrigin + consolePage.timings.firstPrompt)) - asked;
}

try {
  console.log(`${options.browser}, served by ${options.host}`);
  console.log('');
  console.log('| measure | median | goal | |');
  console.log('|---|---|---|---|');
  const floor = [];
  for (let i = 0; i < rounds; ++i) {
    const page = await browser.newPage();
    await page.goto(`${host.url}xterm/xterm.css`);
    floor.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].responseEnd));
    await page.close();
  }
  console.log(`| floor: a static file from the same server, to its end | ${median(floor).toFixed(1)} ms | | |`);
  const downloadedAgain = [];
  for (const program of programs) {
    const load = [], run = [];
    for (let i = 0; i < rounds; ++i) {
      const page = await browser.newPage();
      load.push(await firstVisit(page, `${host.url}#${program}`));
      for (let again = 1; again <= 3; ++again) {
        await page.waitFor(settled);
        await page.click('#run');
        await page.waitFor((count) => consolePage.timings.runToFirstPrompt.length > count, again);
      }
      run.push(...(await page.evaluate(() => consolePage.timings.runToFirstPrompt.slice(1))));
      if (i === 0) {
        // The same visitor comes back: every file is asked about, none sent again.
        await page.waitFor(settled);
        await page.evaluate(() => new Promise((done) => setTimeout(done, 200)));  // the other modules fetched
        const before = host.requests.length;
        await openPage(page, `${host.url}#${program}`, options.host);
        await page.waitFor(() => consolePage.timings.firstPrompt !== null);
        await page.waitFor(settled);
        await page.evaluate(() => new Promise((done) => setTimeout(done, 200)));
        downloadedAgain.push(...host.requests.slice(before).filter(({ status }) => status !== 304));
      }
      await page.close();
    }
    row(`\`${program}\`: page load to its first prompt`, median(load), goals.load);
    row(`\`${program}\`: Run again to its first prompt`, median(run), goals.run);
  }
  if (options.host === hostNames[0]) {
    row('files downloaded again at a revisit (each program\'s link, nothing changed)', downloadedAgain.length, 0,
      'count');
    for (const { path, status } of downloadedAgain) console.log(`  downloaded again: ${path} (${status})`);
  }
  for (const file of readdirSync(join(options.page, 'programs')).filter((name) => name.endsWith('.wasm')).sort()) {
    const bytes = readFileSync(join(options.page, 'programs', file));
    row(`\`${file}\` (${(bytes.length / 1024).toFixed(1)} KB), gzip -9`, gzipSync(bytes, { level: 9 }).length, goals.size,
      'bytes');
  }
} finally {
  await browser.close();
  await host.stop();
}
process.exitCode = missed ? 1 : 0;
