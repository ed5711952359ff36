// The page in a headless browser (Chromium or Firefox), served by a plain
// static server and by the page's own, typed at as a learner types: every
// program's dialogues at its prompts, with echo and Backspace (after an
// accent, an emoji sequence), Tab, Ctrl-D and Ctrl-Z. For each, the bytes the program wrote on the page are node's for
// the same input (and the native build's, addresses aside), the terminal
// shows them with the typed lines where the program read them, the exit
// code is node's, and a run that stops with a report has the line marked
// that llvm-addr2line gives for the report's addresses. Then Stop and Run
// again, from each server; a screenshot that is not blank, and the page
// opened as a file, which must say plainly that it cannot run there. From
// the page's own server, the page for every learner: keys typed while a
// program loads, Ctrl-C, a keyboard-only run, a phone's width, a report's
// line marked at 1,024 px, the accessibility tree, and axe-core's rules.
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
import { environmentLanguage, languageCollation } from '../../web/page/host_collation.mjs';
import { consoleWasi, runToEnd } from '../../web/page/console_wasi.mjs';
import { launchBrowser, openPage } from './browsers.mjs';
import { hostNames, startHost } from './hosts.mjs';
import { decodePng } from './png.mjs';
import { keyboardPass, stepScenarios } from './step_scenarios.mjs';

const { values: options } = parseArgs({
  options: {
    browser: { type: 'string', default: 'chromium' }, executable: { type: 'string' },
    page: { type: 'string' }, npm: { type: 'string' }, modules: { type: 'string' }, native: { type: 'string' },
    addr2line: { type: 'string', default: 'llvm-addr2line-19' },
  },
});
const nodeRunner = fileURLToPath(new URL('../../web/run_in_node.mjs', import.meta.url));

// Each dialogue: the program, the keys typed at its prompts one line after
// the other (⌫ Backspace, ⇥ Tab, ^Z Ctrl-Z, ^D Ctrl-D, ⏎ Enter), and the
// bytes those keys must give the program (as Latin-1: UTF-8 is written out
// byte by byte).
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
  { program: 'weekly_sales', lines: ['12⇥34⏎', '^D'], input: '12\t34\n' },
  { program: 'weekly_sales', lines: ['100⇥200⏎', '^D'], input: '100\t200\n' },  // a spreadsheet's row pasted
  { program: 'weekly_sales', lines: ['1⇥⌫2⏎', '^D'], input: '12\n' },
  { program: 'bisect_lookup', lines: ['Kimura⇥⏎'], input: 'Kimura\t\n' },
  { program: 'bisect_lookup', lines: ['Kimura\u0301⌫a⏎'], input: 'Kimura\n' },  // á typed as a and U+0301
  { program: 'scan_lookup', lines: ['Kimura\u0301⏎'], input: 'Kimura\xcc\x81\n' },
  { program: 'bisect_lookup', lines: ['Kimura\u{1f469}\u200d\u{1f469}\u200d\u{1f467}⌫⏎'], input: 'Kimura\n' },
  { program: 'scan_lookup', lines: ['Hall\u{1f44d}\u{1f3fd}⌫⏎'], input: 'Hall\n' },  // an emoji and its skin tone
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
    { wasi_snapshot_preview1: wasi, env: { memory }, console_host: consoleHost(bytes, memory, languageCollation(environmentLanguage(process.env))) });
  runToEnd(instance);
  return { output: Buffer.concat(output), points };
}

// What the terminal must show: the output, each line typed shown where it
// was read (a byte 26 as ^Z, a tab as blanks to the next tab stop), lines
// ended by CR LF, blanks at line ends left out.
function expectedText(output, points) {
  let text = '', from = 0;
  for (const { at, line } of points) {
    text += latin1(output.subarray(from, at));
    for (const character of Buffer.from(line, 'latin1').toString('utf8').replace(/\x1a/g, '^Z')) {
      const column = text.length - (text.lastIndexOf('\n') + 1);
      text += character === '\t' ? ' '.repeat(8 - (column % 8)) : character === '\n' ? '\r\n' : character;
    }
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
  for (const part of keys.split(/(⌫|⇥|\^C|\^Z|\^D|⏎)/).filter((part) => part !== '')) {
    const key = { '⌫': 'Backspace', '⇥': 'Tab', '^C': 'Control+C', '^Z': 'Control+Z', '^D': 'Control+D',
      '⏎': 'Enter' }[part];
    if (key) await page.press(key);
    else await page.type(part);
  }
}

const text = (selector) => document.querySelector(selector).textContent;

async function start(page, program) {
  await page.select('#program', program);
  await page.click('#run');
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
  if (await page.evaluate(() => consolePage.cursorBlinks())) fail(`${name}: the cursor still blinks after the end`);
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

// The page for a learner at a phone, by keyboard alone or with a screen
// reader: each check on a page of its own, served by `url`.
const focused = () => {
  const at = document.activeElement;
  return at?.classList.contains('xterm-helper-textarea') ? 'terminal' : at?.id || at?.tagName;
};
const box = (selector) => {
  const { left, right, top, bottom } = document.querySelector(selector).getBoundingClientRect();
  return { left, right, top, bottom };
};

async function promptOf(program) {
  return latin1(readPoints(program, 'x\n').output.subarray(0, readPoints(program, 'x\n').points[0].at));
}

async function expectRun(page, where, program, input) {
  if ((await settled(page)) !== 'ended') return fail(`${where}: ${program} has not ended`);
  const node = underNode(program, input);
  const shown = Buffer.from(await page.evaluate(() => consolePage.output()));
  if (!shown.equals(node.output)) fail(`${where}: the page's bytes ${JSON.stringify(latin1(shown))} are not node's`);
  const expected = expectedText(node.output, readPoints(program, input).points);
  const shownText = await page.evaluate(() => consolePage.terminalText());
  if (shownText !== expected) fail(`${where}: the terminal shows\n${shownText}\ninstead of\n${expected}`);
}

const LEARNER_CHECKS = {
  async 'keys typed while the program loads are kept, and echoed when it reads'(page) {
    await page.click('#terminal');
    await type(page, 'Kimura⏎');
    const early = await page.evaluate(() => ({ state: document.getElementById('status').dataset.state,
      written: consolePage.output().length }));
    if (early.state !== 'running' || early.written !== 0) return fail(`the keys came after the load: ${JSON.stringify(early)}`);
    await expectRun(page, 'typed while loading', 'bisect_lookup', 'Kimura\n');
  },

  async 'Ctrl-C stops the run and says so, while it loads and at a prompt'(page) {
    await page.click('#terminal');
    await type(page, 'Ki^C');
    await page.waitFor(() => consolePage.terminalText() !== '', undefined, 5000).catch(() => {});
    const loading = await page.evaluate(() => ({ state: document.getElementById('status').dataset.state,
      status: document.getElementById('status').textContent, shown: consolePage.terminalText() }));
    if (loading.state !== 'stopped' || !loading.status.includes('Ctrl-C') || loading.shown !== '^C') {
      fail(`Ctrl-C while the program loads: ${JSON.stringify(loading)}`);
    }
    await start(page, 'bisect_lookup');
    await settled(page);
    await type(page, 'Kim^C');
    const now = await settled(page);
    const status = await page.evaluate(text, '#status');
    if (now !== 'stopped' || !status.includes('Ctrl-C')) fail(`after Ctrl-C the run is ${now}: "${status}"`);
    if (!(await page.evaluate(() => consolePage.terminalText())).endsWith('Kim^C')) fail('Ctrl-C is not echoed as ^C');
    if (await page.evaluate(() => consolePage.cursorBlinks())) fail('the cursor blinks after Ctrl-C');
    await type(page, 'Kimura⏎');
    if ((await page.evaluate(() => consolePage.output())).length !== (await promptOf('bisect_lookup')).length) {
      fail('an interrupted run takes keys');
    }
  },

  // From the page's first focus: the chooser, a program chosen without
  // starting it, Enter pressed on Run again and again while it loads, the
  // dialogue, and out of the terminal both ways.
  async 'a keyboard alone runs a program and leaves the terminal'(page) {
    await settled(page);
    const path = [];
    const step = async (keys) => {
      for (const key of keys) await page.press(key);
      path.push(await page.evaluate(focused));
    };
    await step(['Tab']);
    await step(['ArrowDown']);
    const chosen = await page.evaluate(() => ({ value: document.getElementById('program').value,
      status: document.getElementById('status').textContent }));
    if (chosen.value !== 'scan_lookup' || !chosen.status.includes('bisect_lookup')) {
      fail(`an arrow key in the chooser does more than choose: ${JSON.stringify(chosen)}`);
    }
    await step(['Tab']);
    await step(['Enter', 'Enter', 'Enter']);
    await page.waitFor(() => document.getElementById('status').dataset.state === 'waiting' &&
      document.activeElement?.classList.contains('xterm-helper-textarea'));
    const written = latin1(await page.evaluate(() => consolePage.output()));
    if (written !== (await promptOf('scan_lookup'))) fail(`Run's Enter reached the program: ${JSON.stringify(written)}`);
    await type(page, 'Lopez⏎');
    await expectRun(page, 'by keyboard', 'scan_lookup', 'Lopez\n');
    path.push(await page.evaluate(focused));
    await step(['Escape', 'Tab']);
    await step(['Shift+Tab']);
    await step(['Escape', 'Shift+Tab']);
    await step(['Shift+Tab']);
    await step(['Shift+Tab']);
    const want = ['program', 'program', 'run', 'run', 'terminal', 'source', 'terminal', 'step', 'run', 'program'];
    if (JSON.stringify(path) !== JSON.stringify(want)) fail(`the focus went ${path.join(' → ')}, not ${want.join(' → ')}`);
  },

  async 'on a phone the terminal lies inside the screen and the page does not scroll sideways'(page) {
    await settled(page);
    await start(page, 'weekly_sales');
    await type(page, 'abc⏎');
    await settled(page);
    const at = await page.evaluate(({ box: measure }) => {
      const of = new Function(`return (${measure})`)();
      const rows = document.querySelector('#terminal .xterm-rows');
      return { width: innerWidth, page: document.documentElement.scrollWidth, terminal: of('#terminal-box'),
        source: of('#source'), font: parseFloat(getComputedStyle(rows).fontSize), scrollY };
    }, { box: box.toString() });
    if (at.terminal.left < 0 || at.terminal.right > at.width) fail(`the terminal's box lies at ${JSON.stringify(at.terminal)}`);
    if (at.page > at.width) fail(`the page is ${at.page} px wide in a ${at.width} px screen`);
    if (!(at.font >= 12)) fail(`the terminal's text is ${at.font} px high`);
    if (at.source.top < at.terminal.bottom) fail('the source is not below the terminal');
    if (at.scrollY !== 0) fail(`marking the report's line scrolled the page by ${at.scrollY} px`);
  },

  async "marking a report's line, or the line Step stops at, scrolls the source's box, not the page"(page) {
    await settled(page);
    await start(page, 'weekly_sales');
    await type(page, 'abc⏎');
    await settled(page);
    const at = await page.evaluate(({ box: measure }) => {
      const of = new Function(`return (${measure})`)();
      const marked = document.querySelector('#source li.marked');
      marked.id ||= 'marked-line';
      return { scrollY, height: innerHeight, terminal: of('#terminal-box'), source: of('#source'),
        marked: of(`#${marked.id}`), scrolled: document.getElementById('source').scrollTop };
    }, { box: box.toString() });
    if (at.scrollY !== 0 || at.terminal.top < 0 || at.terminal.bottom > at.height) {
      fail(`the report left the screen: ${JSON.stringify(at)}`);
    }
    if (at.scrolled === 0 || at.marked.top < at.source.top || at.marked.bottom > at.source.bottom) {
      fail(`the marked line is not in view in the source's box: ${JSON.stringify(at)}`);
    }
    // Step mode's line about to run, brought into view by keys (a click would scroll to its button).
    await page.click('#step');
    for (let step = 0; step < 4; ++step) {
      await page.waitFor(() => document.getElementById('status').dataset.state === 'paused');
      const shown = await page.evaluate(() => document.getElementById('stepping').dataset.shown);
      await page.press('s');
      await page.waitFor((before) => document.getElementById('stepping').dataset.shown !== before, shown);
    }
    const stepped = await page.evaluate(({ box: measure }) => {
      const of = new Function(`return (${measure})`)();
      return { scrollY, source: of('#source'), current: of('#source li.current') };
    }, { box: box.toString() });
    if (stepped.scrollY !== 0 || stepped.current.top < stepped.source.top || stepped.current.bottom > stepped.source.bottom) {
      fail(`stepping moved the page or left its line out of view: ${JSON.stringify(stepped)}`);
    }
  },

  async 'a screen reader is given the prompt, the echoed input and the report'(page) {
    await settled(page);
    await start(page, 'weekly_sales');
    await type(page, 'abc⏎');
    await settled(page);
    const tree = await page.accessibleText();
    const want = ['What is the total sales for 1 day:', 'abc', 'Runtime error 106 at $',
      'Run-time error 106: what was read is not a number', 'The report points to line'];
    const missing = want.filter((part) => !tree.includes(part));
    if (missing.length > 0) fail(`the accessibility tree lacks ${JSON.stringify(missing)}:\n${tree}`);
  },
};

// axe-core's rules, on the page idle, after a stop with a report, and in
// Step mode with an array drawn.
async function axeViolations(page, where) {
  await settled(page);
  await page.addScript(readFileSync(join(resolve(options.npm), 'node_modules/axe-core/axe.min.js'), 'utf8'));
  const scan = () => page.evaluate(async () => (await axe.run(document, { resultTypes: ['violations'] })).violations
    .map(({ id, impact, nodes }) => `${id} (${impact}): ${nodes.map(({ target }) => target.join(' ')).join(', ')}`));
  const idle = await scan();
  // axe-core reads no pseudo-element: the line numbers are measured here.
  const numbers = await page.evaluate(() => {
    const rgb = (color) => color.match(/[\d.]+/g).slice(0, 3).map(Number);
    const luminance = (color) => {
      const [r, g, b] = rgb(color).map((value) => {
        const c = value / 255;
        return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const line = document.querySelector('#source li');
    const [a, b] = [getComputedStyle(line, '::marker').color, getComputedStyle(document.getElementById('source')).backgroundColor]
      .map(luminance).sort((x, y) => y - x);
    return (a + 0.05) / (b + 0.05);
  });
  if (numbers < 4.5) fail(`${where}: the line numbers' contrast is ${numbers.toFixed(2)}:1`);
  await start(page, 'weekly_sales');
  await type(page, 'abc⏎');
  await settled(page);
  const stopped = await scan();
  await page.click('#step');
  await page.waitFor(() => document.getElementById('status').dataset.state === 'paused');
  await page.click('#step-step');
  await page.waitFor(() => document.getElementById('status').dataset.state === 'paused' &&
    document.querySelector('#step-data .box'));
  const stepping = await scan();
  for (const [when, found] of [['idle', idle], ['after a report', stopped], ['in Step mode', stepping]]) {
    if (found.length > 0) fail(`${where}, ${when}: it finds ${found.join('; ')}`);
  }
}

const AXE_PAGES = [
  { width: 1280, height: 800 },
  { width: 1280, height: 800, dark: true },
  { width: 390, height: 844 },
];

const LEARNER_VIEWPORTS = {
  "marking a report's line, or the line Step stops at, scrolls the source's box, not the page": { width: 1024, height: 768 },
  'on a phone the terminal lies inside the screen and the page does not scroll sideways': { width: 390, height: 844 },
};

// The checks whose keys must meet a page still loading the phone book
// programs: their modules' answers are held back.
const HELD_BACK = new Set(['keys typed while the program loads are kept, and echoed when it reads',
  'Ctrl-C stops the run and says so, while it loads and at a prompt',
  'a keyboard alone runs a program and leaves the terminal']);

async function learnerChecks(browser, url, where) {
  const pages = [
    ...Object.entries(LEARNER_CHECKS).map(([name, check]) => ({ name, check,
      viewport: LEARNER_VIEWPORTS[name] ?? { width: 1280, height: 800 } })),
    ...AXE_PAGES.map(({ width, height, dark }) => {
      const name = `axe-core at ${width} px${dark ? ', dark' : ''}, idle, after a report and stepping: no violation`;
      return { name, viewport: { width, height }, dark, check: (page) => axeViolations(page, `${where}, ${name}`) };
    }),
  ];
  for (const { name, check, viewport, dark } of pages) {
    const page = await browser.newPage(viewport, { dark });
    page.onError((error) => fail(`${where}: the page threw: ${error.message}`));
    if (HELD_BACK.has(name)) {
      await page.delay('/bisect_lookup.wasm', 1500);
      await page.delay('/scan_lookup.wasm', 1500);
    }
    const before = failures.length;
    try {
      await openPage(page, url, where);
      await check(page);
    } catch (error) {
      fail(`${where}: ${name}: ${error.message}`);
    } finally {
      await page.close();
    }
    if (failures.length === before) console.log(`ok   ${where}: ${name}`);
  }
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
      await openPage(page, server.url, host);
      await dialogues(page, `${options.browser} from ${host}`);
      if (host === hostNames[0]) {
        await stepScenarios(page, `${options.browser} Step mode`, fail, { type });
        await page.goto(`${server.url}#array_highest`);
        await openPage(page, `${server.url}#array_highest`, host);
        await keyboardPass(page, `${options.browser} Step mode`, fail);
      }
      if (host === 'web/serve.mjs') await learnerChecks(browser, server.url, `${options.browser} from ${host}`);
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
