// The page's parts that need no browser, under node's test runner: the
// line discipline, the input handed to the reads, the report's line, the
// collation the host gives a module, which files the server gives out, and
// that the page asks at once for every module it will import.
// CONSOLE_MODULES names the build's modules, for the checks that run one.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { consoleHost } from '../../web/page/console_host.mjs';
import { consoleWasi, runToEnd } from '../../web/page/console_wasi.mjs';
import { environmentLanguage, languageCollation } from '../../web/page/host_collation.mjs';
import { newChannel, PageInput, readFromPage } from '../../web/page/input_channel.mjs';
import { LineDiscipline } from '../../web/page/line_discipline.mjs';
import { stopReason } from '../../web/page/program_notes.mjs';
import { lineOf, reportedLine } from '../../web/page/report_lines.mjs';
import { fileFor } from '../../web/page_server.mjs';

const text = (bytes) => Buffer.from(bytes).toString('latin1');

test('keys make the lines a console would send, and the echo it would show', () => {
  const cases = [
    // keys, the lines sent, the echo, the end of input
    ['Kimura\r', ['Kimura\n'], 'Kimura\r\n', false],
    ['Kimurx\x7fa\r', ['Kimura\n'], 'Kimurx\b \ba\r\n', false],
    ['\x7f\x7fab\r', ['ab\n'], 'ab\r\n', false],  // Backspace on an empty line does nothing
    ['Lopez\x1aPike\r', ['Lopez\x1aPike\n'], 'Lopez^ZPike\r\n', false],
    ['\x1a\x7f\r', ['\n'], '^Z\b \b\b \b\r\n', false],  // ^Z is taken back whole
    ['Pike\x04', ['Pike'], 'Pike', true],
    ['\x04', [], '', true],
    ['a\rb\r', ['a\n', 'b\n'], 'a\r\nb\r\n', false],  // a paste of two lines
    ['\x1b[Aup\x1b[D\x01\x1b\r', ['up\n'], 'up\r\n', false],  // arrows, Esc and other controls are not typed
    ['a\u0085b\r', ['ab\n'], 'ab\r\n', false],  // nor a C1 control
    ['a\x04b\r', ['a'], 'a', true],  // keys after the end of input, in the same burst, are not typed
    ['\u00e9\u4e2d\x7f\r', ['\xc3\xa9\n'], '\u00e9\u4e2d\b \b\b \b\r\n', false],  // UTF-8; a wide character's two columns
    ['12\t34\r', ['12\t34\n'], '12\t34\r\n', false],
    ['12\t\x7f34\r', ['1234\n'], '12\t' + '\b \b'.repeat(6) + '34\r\n', false],  // a tab erased to where it began
    ['Kimura\u0301\x7fa\r', ['Kimura\n'], 'Kimura\u0301\b \ba\r\n', false],  // the accent goes with its letter
    ['x\u{1f469}\u200d\u{1f469}\u200d\u{1f467}\x7f\r', ['x\n'],
      'x\u{1f469}\u200d\u{1f469}\u200d\u{1f467}' + '\b \b'.repeat(6) + '\r\n', false],  // an emoji sequence is one
    ['e\u0301\u0301\x7f\x7f\r', ['\n'], 'e\u0301\u0301\b \b\r\n', false],  // a Backspace on an empty line erases nothing
  ];
  for (const [keys, lines, echo, end] of cases) {
    const result = new LineDiscipline().take(keys);
    assert.deepEqual({ lines: result.lines.map(text), echo: result.echo, end: result.end }, { lines, echo, end },
      JSON.stringify(keys));
  }
});

test('a character typed in parts is one character: an accent after its letter, the halves of a surrogate pair', () => {
  const cases = [
    // the parts, the line sent after a Backspace and Enter, the echo
    [['Kimura', '\u0301', '\x7fa\r'], 'Kimura\n', 'Kimura\u0301\b \ba\r\n'],
    [['x\ud83d', '\udc69\u200d\ud83d', '\udc67', '\x7f\r'], 'x\n', 'x\u{1f469}\u200d\u{1f467}' + '\b \b'.repeat(4) + '\r\n'],
    [['Hall\ud83d', '\udc4d', '\ud83c\udffd', '\x7f\x7f\r'], 'Hal\n', 'Hall\u{1f44d}\u{1f3fd}' + '\b \b'.repeat(5) + '\r\n'],
  ];
  for (const [parts, line, echo] of cases) {
    const discipline = new LineDiscipline();
    const results = parts.map((keys) => discipline.take(keys));
    assert.deepEqual({ lines: results.flatMap((result) => result.lines).map(text), echo: results.map((result) => result.echo).join('') },
      { lines: [line], echo }, JSON.stringify(parts));
  }
});

test('the tab stops count from the column the line began in, typed in parts or at once', () => {
  const cases = [
    // the column the line begins in, the keys in the parts typed, the columns the tab's Backspace erases
    [0, ['\t'], 8],
    [35, ['\t'], 5],
    [35, ['ab', '\t'], 3],
    [38, ['ab\t'], 8],
    [7, ['\t', '\t'], 8],  // the second tab: one tab stop on
  ];
  for (const [column, parts, erased] of cases) {
    const discipline = new LineDiscipline();
    // Only the column at the line's first key counts: the cursor given later may lag the echo.
    for (const [at, keys] of parts.entries()) discipline.take(keys, at === 0 ? column : column + 99);
    assert.equal(discipline.take('\x7f').echo, '\b \b'.repeat(erased), JSON.stringify([column, parts]));
  }
});

test('Ctrl-C interrupts: the line typed and every key after it are dropped', () => {
  const discipline = new LineDiscipline();
  assert.deepEqual(discipline.take('100\r').lines.map(text), ['100\n']);
  const result = discipline.take('Pike\x03more\r');
  assert.deepEqual({ ...result, lines: result.lines.map(text) }, { echo: 'Pike^C', lines: [], end: false, interrupt: true });
  assert.deepEqual(discipline.take('x\r'), { echo: '', lines: [], end: false, interrupt: false });
});

test('after the end of input no key is taken', () => {
  const discipline = new LineDiscipline();
  discipline.take('\x04');
  assert.deepEqual(discipline.take('more\r'), { echo: '', lines: [], end: false, interrupt: false });
});

test('a waiting read gets one line, in parts when it asks for less, then the end', () => {
  const channel = newChannel();
  const control = new Int32Array(channel, 0, 2);
  const input = new PageInput(channel);
  const answer = () => {
    assert.equal(Atomics.load(control, 0), 2, 'answered');
    const got = text(new Uint8Array(channel, 8, Atomics.load(control, 1)));
    Atomics.store(control, 0, 0);
    return got;
  };
  input.send(Buffer.from('first\n'));
  input.send(Buffer.from('second\n'));
  assert.equal(Atomics.load(control, 0), 0, 'nothing is handed over before a read asks');
  input.asked(255);
  assert.equal(answer(), 'first\n');
  input.asked(3);
  assert.equal(answer(), 'sec');
  input.asked(255);
  assert.equal(answer(), 'ond\n');
  input.asked(255);
  assert.ok(input.waiting(), 'a read with nothing typed waits');
  input.end();
  assert.equal(answer(), '');
  assert.ok(!input.waiting());
});

test("the Worker's read: at most the channel's size, a line longer than a read in parts, nothing lost", () => {
  const room = newChannel().byteLength - 8;
  const line = (size) => Uint8Array.from({ length: size }, (_, i) => 97 + (i % 26));
  const cases = [
    // the line's size, the read's size, what each read asks for and gets
    [5, 4, [[4, 4], [4, 1]]],  // one byte longer than a read
    [5, 5, [[5, 5]]],
    [room + 1, room + 100, [[room, room], [room, 1]]],  // a read larger than the channel asks for the channel's size
  ];
  for (const [size, readSize, pieces] of cases) {
    const channel = newChannel();
    const input = new PageInput(channel);
    const typed = line(size);
    input.send(typed);
    const reads = [], got = [];
    for (let i = 0; i < pieces.length; ++i) {
      const into = new Uint8Array(readSize);
      let asked = 0;
      // The page answers as soon as the read asks, so the read never waits.
      const count = readFromPage(channel, into, (wanted) => {
        asked = wanted;
        input.asked(wanted);
        assert.ok(!input.waiting(), `read ${i + 1} of ${size} bytes by ${readSize} answered`);
      });
      reads.push([asked, count]);
      got.push(...into.subarray(0, count));
    }
    assert.deepEqual(reads, pieces, `reads, ${size} bytes by ${readSize}`);
    assert.deepEqual(Uint8Array.from(got), typed, `bytes, ${size} by ${readSize}`);
    input.end();
    assert.equal(readFromPage(channel, new Uint8Array(readSize), (wanted) => input.asked(wanted)), 0, 'then the end');
  }
});

test("a report's line is its location's, or the first frame's in the program", () => {
  const map = { source: 'weekly_sales.cpp', rows: [[0, 0], [0x100, 38], [0x120, 39], [0x140, 0], [0x500, 64], [0x510, 0]] };
  assert.deepEqual([0x0ff, 0x100, 0x11f, 0x120, 0x13f, 0x140, 0x50f, 0x510].map((address) => lineOf(map, address)),
    [0, 38, 38, 39, 39, 0, 64, 0]);
  const report = (location, ...frames) => `What is the total sales for 1 day: Runtime error 106 at $${location}\r\n` +
    frames.map((frame) => `  $${frame}\r\n`).join('') + '\r\n';
  assert.equal(reportedLine(map, report('00000125', '00000125', '00000505')), 39);
  assert.equal(reportedLine(map, report('00000150', '00000150', '00000600', '00000101', '00000505')), 38);
  assert.equal(reportedLine(map, report('00000150', '00000150')), 0);
  assert.equal(reportedLine(map, 'Enter the name to search for\r\n  $00000101\r\n'), 0, 'no report, no line');
  const exception = 'An unhandled exception occurred at $00000121 :\r\nEInOutError : Disk Full\r\n' +
    '  $00000121  main, line 39 of weekly_sales.cpp\r\n  $00000505\r\n';
  assert.equal(reportedLine(map, exception), 39);
});

// The modules `file` imports, and theirs, by path within the page. xterm.js
// is the build's copy from npm, not in the source folder; its one module
// imports nothing.
function importsOf(folder, file, found = new Set()) {
  for (const [, path] of readFileSync(join(folder, file), 'utf8').matchAll(/^import [^;]* from '\.\/([^']+)';$/gm)) {
    const inside = join(dirname(file), path);
    if (found.has(inside)) continue;
    found.add(inside);
    if (!inside.startsWith('xterm/')) importsOf(folder, inside, found);
  }
  return found;
}

test("the page's first script asks at once for every module the page and its Worker import", () => {
  const folder = fileURLToPath(new URL('../../web/page/', import.meta.url));
  const script = readFileSync(join(folder, 'index.html'), 'utf8');
  const list = (name) => JSON.parse(new RegExp(`const ${name} = (\\[[^\\]]*\\]);`).exec(script)[1].replace(/'/g, '"'));
  const modules = list('modules'), workerModules = list('workerModules');
  const pageImports = [...importsOf(folder, 'page.mjs')];
  assert.deepEqual(new Set(modules), new Set(pageImports));
  const workerImports = [...importsOf(folder, 'program_worker.mjs')].filter((module) => !modules.includes(module));
  assert.deepEqual(new Set(workerModules), new Set(['program_worker.mjs', ...workerImports]));
});

test("a stop's report read in one line, by its error number or its exception", () => {
  const report = (number) => `What is the total sales for 1 day: Runtime error ${number} at $000002AA\r\n  $000002AA\r\n\r\n`;
  const cases = [
    [report(106), 'Run-time error 106: what was read is not a number. The exit code is 106.'],
    [report(205), 'Run-time error 205: the figure is beyond the range of a double (about 1.8e308). The exit code is 205.'],
    [report(101), 'Run-time error 101: the output could not be written. The exit code is 101.'],
    [report(21), 'Run-time error 21: standard input could not be read. The exit code is 21.'],
    ['Enter the name to search for\r\nAn unhandled exception occurred at $000001BE :\r\nEInOutError : Is a directory\r\n' +
      '  $000001BE  main, line 27 of bisect_lookup.cpp\r\n\r\n',
    'Run-time error 217: an exception reached the top of the program unhandled (EInOutError: Is a directory). ' +
      'The exit code is 217.'],
    ['Enter the name to search for\r\nThe name Kimura is in the book\r\n', ''],
  ];
  for (const [output, said] of cases) assert.equal(stopReason(output), said, JSON.stringify(output));
});

test('the server gives out files of its folder only', () => {
  const root = resolve('/srv/page');
  const cases = [
    ['/', '/srv/page/index.html'],
    ['/programs/weekly_sales.wasm', '/srv/page/programs/weekly_sales.wasm'],
    ['/xterm/xterm.mjs?v=1', '/srv/page/xterm/xterm.mjs'],
    ['/programs/', '/srv/page/programs/index.html'],
    ['/../CMakeCache.txt', null],
    ['/%2e%2e/npm/package.json', null],
    ['/programs/%2e%2e/%2e%2e/README.md', null],
    ['/..%2fsecret.json', null],
    ['/%00.html', null],
    ['/%E0%A4%A.html', null],  // no decoding
    ['/programs/weekly_sales', null],  // no type to give it
  ];
  for (const [path, file] of cases) assert.equal(fileFor(root, path), file, path);
});

test('the language of the environment, as the C library takes it', () => {
  const cases = [
    [{ LANG: 'de_DE.UTF-8' }, 'de-DE'],
    [{ LANG: 'sv_SE' }, 'sv-SE'],
    [{ LANG: 'fr_FR.ISO-8859-15@euro' }, 'fr-FR'],
    [{ LANG: 'de_DE.UTF-8', LC_COLLATE: 'sv_SE.UTF-8' }, 'sv-SE'],
    [{ LANG: 'de_DE.UTF-8', LC_COLLATE: 'sv_SE.UTF-8', LC_ALL: 'C' }, null],
    [{ LANG: 'en_US.UTF-8', LC_ALL: '' }, 'en-US'],  // an empty one names nothing
    [{ LANG: 'eo' }, 'eo'],
    [{ LANG: 'C.UTF-8' }, null],
    [{ LANG: 'POSIX' }, null],
    [{}, null],
  ];
  for (const [environment, language] of cases) assert.equal(environmentLanguage(environment), language, JSON.stringify(environment));
});

test("names compare in the language's collation, or in byte order for none", () => {
  const bytes = (text) => Buffer.from(text, 'latin1');
  const cases = [
    // language, a, b (as Latin-1 bytes, so UTF-8 is spelled out), the order
    [null, 'apple', 'Banana', 1],  // byte order: lower case after upper
    ['en', 'apple', 'Banana', -1],
    ['en', 'Hall', 'Hall', 0],
    ['en', 'hall', 'Hall', -1],  // told apart, never equal
    ['de', '\xc3\xb6l', 'zoo', -1],  // ö with o in German
    ['sv', '\xc3\xb6l', 'zoo', 1],  // and after z in Swedish
    [null, '\xc3\xb6l', 'zoo', 1],
    ['en', '\xff\xfe', 'Hall', 1],  // not UTF-8: compared, not refused
    ['xx-unknown', 'apple', 'Banana', 1],  // a language the host does not know: byte order, as an ungenerated locale
  ];
  for (const [language, a, b, order] of cases) {
    assert.equal(languageCollation(language)(bytes(a), bytes(b)), order, JSON.stringify([language, a, b]));
  }
});

// A module run on the page's WASI with `compare` as the host's collation:
// what it writes, and the pairs of names compared.
function runWithCollation(program, input, compare) {
  const bytes = new Uint8Array(readFileSync(join(process.env.CONSOLE_MODULES, `${program}.wasm`)));
  const memory = new WebAssembly.Memory({ initial: 256, maximum: 16384 });
  let unread = Buffer.from(input);
  const output = [], compared = [];
  const wasi = consoleWasi(memory, {
    read(into) {
      const got = unread.subarray(0, into.length);
      into.set(got);
      unread = unread.subarray(got.length);
      return got.length;
    },
    write: (data) => output.push(data),
    kind: () => 'characterDevice',
  });
  const spy = (a, b) => {
    compared.push([text(a), text(b)]);
    return compare(a, b);
  };
  const instance = new WebAssembly.Instance(new WebAssembly.Module(bytes),
    { wasi_snapshot_preview1: wasi, env: { memory }, console_host: consoleHost(bytes, memory, spy) });
  runToEnd(instance);
  return { output: text(Buffer.concat(output)), compared };
}

test("the phone book's search orders names by the host's collation", { skip: !process.env.CONSOLE_MODULES && 'no CONSOLE_MODULES' }, () => {
  const byteOrder = languageCollation(null);
  const reversed = (a, b) => -byteOrder(a, b);
  const found = 'Enter the name to search for\r\nThe name Kimura is in the book\r\nThe number is 555-2377\r\n';
  const missed = 'Enter the name to search for\r\n';
  const cases = [
    // program, the collation, what it writes
    ['bisect_lookup', byteOrder, found],
    ['bisect_lookup', reversed, missed],  // the halving follows the order it is given
    ['bisect_lookup', () => 0, found],  // all equal: byte order decides
    ['scan_lookup', reversed, `Enter the name to search for\r\ngot it!\r\n${found.slice(missed.length)}`],
  ];
  for (const [program, compare, output] of cases) {
    const run = runWithCollation(program, 'Kimura\n', compare);
    assert.equal(run.output, output, `${program} ${compare.name}`);
    assert.ok(run.compared.length > 0 && run.compared.every((pair) => pair.includes('Kimura')), JSON.stringify(run.compared));
  }
});
