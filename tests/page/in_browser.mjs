// The page in a headless browser (Chromium or Firefox), served by a plain
// static server and by the page's own, typed at as a learner types: every
// program's dialogues at its prompts, with echo and Backspace, Ctrl-D and
// Ctrl-Z. For each, the bytes the program wrote on the page are node's for
// the same input (and the native build's, addresses aside), the terminal
// shows them with the typed lines where the program read them, the exit
// code is node's, and a run that stops with a report has the line marked
// that llvm-addr2line gives for the report's addresses. Then Stop and Run
// again, from each server; a screenshot that is not blank, and the page
// opened as a file, which must say plainly that it cannot run there.
//
//   node tests/page/in_browser.mjs --browser chromium|firefox --page build/wasm32-wasi/page \
//     --npm build/wasm32-wasi/npm --modules build/wasm32-wasi/bin [--native build/default/bin] \
//     [--addr2line llvm-addr2line-19] [--executable /usr/bin/chromium]
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { basename, join, resolve } from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { consoleHost } from '../../web/page/console_host.mjs';
import { consoleWasi, runToEnd } from '../../web/page/console_wasi.mjs';
import { launchBrowser } from './browsers.mjs';
import { hostNames, startHost } from './hosts.mjs';
import { decodePng } from './png.mjs';

const { values: options } = parseArgs({
  options: {
    browser: { type: 'string', default: 'chromium' }, executable: { type: 'string' },
    page: { type: 'string' }, npm: { type: 'string' }, modules: { type: 'string' }, native: { type: 'string' },
    addr2line: { type: 'string', default: 'llvm-addr2line-19' },
  },
});
const nodeRunner = fileURLToPath(new URL('../../web/run_in_node.mjs', import.meta.url));

// Each dialogue: the program, the keys typed at its prompts one line after
// the other (⌫ Backspace, ^Z Ctrl-Z, ^D Ctrl-D, ⏎ Enter), and the bytes
// those keys must give the program.
const WEEK = ['100⏎', '200⏎', '150.5⏎', '0⏎', '75.25⏎', '300⏎', '80⏎', '⏎'];
const DIALOGUES = [
  { program: 'bisect_lookup', lines: ['Kimura⏎'], input: 'Kimura\n' },
  { program: 'bisect_lookup', lines: ['Kimurx⌫a⏎'], input: 'Kimura\n' },
  { program: 'bisect_lookup', lines: ['Nobody⏎'], input: 'Nobody\n' },
  { program: 'bisect_lookup', lines: ['Lopez^ZPike⏎'], input: 'Lopez\x1aPike\n' },
  { program: 'bisect_lookup', lines: ['Pike^D'], input: 'Pike' },
  { program: 'bisect_lookup', lines: ['^D'], input: '' },
  { program: 'scan_lookup', lines: ['Lopez⏎'], input: 'Lopez\n' },
  { program: 'scan_lookup', lines: ['^ZHall⏎'], input: '\x1aHall\n' },
  { program: 'scan_lookup', lines: ['Nobody⏎'], input: 'Nobody\n' },
  { program: 'weekly_sales', lines: WEEK, input: '100\n200\n150.5\n0\n75.25\n300\n80\n\n' },
  { program: 'weekly_sales', lines: ['12 3x⌫4⏎', '-7.5⏎', '.5⏎', '5.⏎', '1e3⏎', '1E+03⏎', '2.5e-1⏎', 'bye^D'],
    input: '12 34\n-7.5\n.5\n5.\n1e3\n1E+03\n2.5e-1\nbye' },
  { program: 'weekly_sales', lines: ['abc⏎'], input: 'abc\n' },
  { program: 'weekly_sales', lines: ['1e400⏎'], input: '1e400\n' },
  { program: 'weekly_sales', lines: ['100⏎', '^D'], input: '100\n' },
  { program: 'array_update', lines: [], input: '' },
  { program: 'array_highest', lines: [], input: '' },
];

const LOCATION = /(?:Runtime error \d+ at|An unhandled exception occurred at) \$([0-9A-F]{8})/;
const FRAME = /^  \$([0-9A-F]{8})/gm;
const failures = [];
const fail = (what) => {
  failures.push(what);
  console.log(`FAIL ${what}`);
};

function latin1(bytes) {
  return Buffer.from(bytes).toString('latin1');
}

// The program under node's WASI, given `input` on standard input.
function underNode(program, input) {
  const run = spawnSync('node', ['--no-warnings', nodeRunner, join(options.modules, `${program}.wasm`)],
    { input: Buffer.from(input, 'latin1'), timeout: 60000 });
  return { output: run.stdout, exit: run.status };
}

// The lines as the program's reads get them, one a read, on the page's own
// WASI: the output written before each read, so the terminal's text can be
// told line by line.
function readPoints(program, input) {
  const lines = input.match(/[^\n]*\n|[^\n]+$/g) ?? [];
  const bytes = new Uint8Array(readFileSync(join(options.modules, `${program}.wasm`)));
  const memory = new WebAssembly.Memory({ initial: 256, maximum: 16384 });
  const output = [], points = [];
  let written = 0;
  const wasi = consoleWasi(memory, {
    read(into) {
      const line = lines.shift();
      if (line === undefined) return 0;
      points.push({ at: written, line });
      into.set(Buffer.from(line, 'latin1'));
      return line.length;
    },
    write(data) {
      output.push(data);
      written += data.length;
    },
    kind: () => 'characterDevice',
  });
  const instance = new WebAssembly.Instance(new WebAssembly.Module(bytes),
    { wasi_snapshot_preview1: wasi, env: { memory }, console_host: consoleHost(bytes, memory) });
  runToEnd(instance);
  return { output: Buffer.concat(output), points };
}

// What the terminal must show: the output, each line typed shown where it
// was read (a byte 26 as ^Z), lines ended by CR LF, blanks at line ends
// left out.
function expectedText(output, points) {
  let text = '', from = 0;
  for (const { at, line } of points) {
    text += latin1(output.subarray(from, at)) + line.replace(/\x1a/g, '^Z').replace(/\n$/, '\r\n');
    from = at;
  }
  text += latin1(output.subarray(from));
  const lines = text.split('\r\n').map((line) => line.trimEnd());
  while (lines.length > 0 && lines.at(-1) === '') lines.pop();
  return lines.join('\n');
}

// The line of the program's source that llvm-addr2line gives for a report's
// location, or for its first frame in the program: 0 without a report.
function reportedLine(program, output) {
  const text = latin1(output);
  const at = LOCATION.exec(text);
  if (!at) return 0;
  const addresses = [at[1], ...Array.from(text.slice(at.index).matchAll(FRAME), (match) => match[1])];
  const answer = spawnSync(options.addr2line, ['-e', join(options.modules, `${program}.wasm`),
    ...addresses.map((address) => `0x${address}`)], { encoding: 'utf8' }).stdout.trim().split('\n');
  for (const place of answer) {
    const [file, line] = place.split(' ')[0].split(':');
    if (basename(file) === `${program}.cpp`) return Number(line);
  }
  return -1;
}

function withoutAddresses(bytes) {
  return latin1(bytes).replace(/(  \$[0-9A-F]{8}\r\n)+/g, '  $FRAMES\r\n').replace(/\$[0-9A-F]{8}/g, '$ADDR');
}

const state = () => document.getElementById('status').dataset.state;

async function settled(page) {
  await page.waitFor(() => ['waiting', 'ended', 'failed', 'stopped'].includes(
    document.getElementById('status').dataset.state));
  return page.evaluate(state);
}

async function type(page, keys) {
  for (const part of keys.split(/(⌫|\^Z|\^D|⏎)/).filter((part) => part !== '')) {
    const key = { '⌫': 'Backspace', '^Z': 'Control+Z', '^D': 'Control+D', '⏎': 'Enter' }[part];
    if (key) await page.press(key);
    else await page.type(part);
  }
}

const text = (selector) => document.querySelector(selector).textContent;

// The page at `url`, running: from a plain static host the first visit
// loads it once more, through its service worker, isolated.
async function open(page, url, host) {
  await page.goto(url);
  const deadline = Date.now() + 30000;
  for (;;) {
    const now = await page.evaluate(() => ({ state: document.getElementById('status').dataset.state,
      isolated: crossOriginIsolated, note: document.getElementById('unsupported').textContent })).catch(() => null);
    if (now && now.state !== 'loading' && now.state !== 'isolating') {
      if (now.state === 'unsupported' || !now.isolated) {
        throw new Error(`served by ${host}, the page cannot run: ${JSON.stringify(now)}`);
      }
      return;
    }
    if (Date.now() > deadline) throw new Error(`served by ${host}, the page does not start: ${JSON.stringify(now)}`);
    await new Promise((wake) => setTimeout(wake, 20));
  }
}

async function start(page, program) {
  if ((await page.evaluate(() => document.getElementById('program').value)) === program) await page.click('#run');
  else await page.select('#program', program);
  await page.waitFor((name) => document.getElementById('status').textContent.includes(name) &&
    document.getElementById('source').children.length > 0, program);
  await page.click('#terminal');
}

async function dialogue(page, where, { program, lines, input }) {
  const name = `${where}: ${program} ${JSON.stringify(lines)}`;
  await start(page, program);
  for (const keys of lines) {
    const now = await settled(page);
    if (now !== 'waiting') return fail(`${name}: the program is ${now} before ${JSON.stringify(keys)} is typed`);
    await type(page, keys);
  }
  const now = await settled(page);
  if (now !== 'ended') return fail(`${name}: the run is ${now} after the last line, not ended`);

  const node = underNode(program, input);
  const shown = Buffer.from(await page.evaluate(() => consolePage.output()));
  if (!shown.equals(node.output)) {
    fail(`${name}: the page's bytes ${JSON.stringify(latin1(shown))} are not node's ${JSON.stringify(latin1(node.output))}`);
  }
  const status = await page.evaluate(text, '#status');
  if (!status.endsWith(`exit code ${node.exit}`)) fail(`${name}: "${status}", node's exit code is ${node.exit}`);
  const { output, points } = readPoints(program, input);
  if (!output.equals(node.output)) fail(`${name}: the page's WASI under node writes other bytes than node's WASI`);
  const shownText = await page.evaluate(() => consolePage.terminalText());
  const expected = expectedText(node.output, points);
  if (shownText !== expected) fail(`${name}: the terminal shows\n${shownText}\ninstead of\n${expected}`);

  const native = options.native && join(options.native, program);
  if (native && existsSync(native)) {
    const run = spawnSync(native, [], { input: Buffer.from(input, 'latin1'), timeout: 60000 });
    if (withoutAddresses(run.stdout) !== withoutAddresses(shown) || run.status !== node.exit) {
      fail(`${name}: the native build writes ${JSON.stringify(latin1(run.stdout))} (exit ${run.status})`);
    }
  }
  const line = reportedLine(program, node.output);
  const marked = await page.evaluate(() => {
    const items = [...document.querySelectorAll('#source li')];
    return { items: items.flatMap((item, at) => (item.classList.contains('marked') ? [at + 1] : [])),
      note: document.getElementById('marked-note').hidden ? '' : document.getElementById('marked-note').textContent };
  });
  const want = line ? [line] : [];
  if (JSON.stringify(marked.items) !== JSON.stringify(want) || (line && !marked.note.includes(`line ${line} `))) {
    fail(`${name}: marked ${JSON.stringify(marked)}, llvm-addr2line resolves the report to ${JSON.stringify(want)}`);
  }
  console.log(`ok   ${name}${line ? ` (report, line ${line} marked)` : ''}`);
}

// Every dialogue, then Stop while a program waits and Run again, and a
// screenshot of the terminal after a dialogue.
async function dialogues(page, where) {
  for (const each of DIALOGUES) await dialogue(page, where, each);
  await start(page, 'bisect_lookup');
  if ((await settled(page)) !== 'waiting') fail(`${where}: bisect_lookup does not wait for a name`);
  await page.click('#stop');
  if ((await settled(page)) !== 'stopped') fail(`${where}: Stop does not stop the run`);
  await type(page, 'Kimura⏎');
  if ((await page.evaluate(() => consolePage.terminalText())).includes('Kimura')) fail(`${where}: a stopped run takes keys`);
  await dialogue(page, where, DIALOGUES[0]);

  await dialogue(page, where, DIALOGUES.find(({ program }) => program === 'weekly_sales'));
  const share = await lit(page);
  if (share < 0.01) fail(`${where}: the terminal's screenshot is blank (${(share * 100).toFixed(2)}% lit)`);
  else console.log(`ok   ${where}: a screenshot of the terminal, ${(share * 100).toFixed(1)}% of it lit`);
}

// The share of the terminal's pixels that are not its background.
async function lit(page) {
  const { width, height, channels, pixels } = decodePng(await page.screenshot('#terminal'));
  let count = 0;
  for (let at = 0; at < width * height * channels; at += channels) {
    if (pixels[at] + pixels[at + 1] + pixels[at + 2] > 96) ++count;
  }
  return count / (width * height);
}

if (!options.native) console.log('no native build given: the page is compared with node only');
else if (!existsSync(options.native)) console.log(`no native build in ${options.native}: the page is compared with node only`);
const browser = await launchBrowser(options.browser, { npm: options.npm, executable: options.executable });
try {
  for (const host of hostNames) {
    const server = await startHost(host, resolve(options.page));
    try {
      const page = await browser.newPage({ width: 1400, height: 900 });
      page.onError((error) => fail(`${host}: the page threw: ${error.message}`));
      await open(page, server.url, host);
      await dialogues(page, `${options.browser} from ${host}`);
    } catch (error) {
      fail(`${host}: ${error.message}`);
    } finally {
      await server.stop();
    }
  }

  const file = await browser.newPage();
  await file.goto(pathToFileURL(join(resolve(options.page), 'index.html')).href);
  const note = await file.evaluate(() => {
    const element = document.getElementById('unsupported');
    return element.hidden ? null : element.textContent;
  });
  if (!note?.includes('SharedArrayBuffer')) {
    fail(`opened as a file, the page does not say it cannot run: ${JSON.stringify(note)}`);
  } else {
    console.log('ok   opened as a file, the page says why it cannot run');
  }
} finally {
  await browser.close();
}
if (failures.length > 0) {
  console.log(`${failures.length} failure(s)`);
  process.exit(1);
}
