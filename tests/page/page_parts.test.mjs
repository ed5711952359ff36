// The page's parts that need no browser, under node's test runner: the
// line discipline, the input handed to the reads, the report's line, and
// which files the server gives out.
import assert from 'node:assert/strict';
import { resolve } from 'node:path';
import { test } from 'node:test';

import { newChannel, PageInput, readFromPage } from '../../web/page/input_channel.mjs';
import { LineDiscipline } from '../../web/page/line_discipline.mjs';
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
    ['\x1b[Aup\x1b[D\x03\r', ['up\n'], 'up\r\n', false],  // arrows and other controls are not typed
    ['a\u0085b\r', ['ab\n'], 'ab\r\n', false],  // nor a C1 control
    ['a\x04b\r', ['a'], 'a', true],  // keys after the end of input, in the same burst, are not typed
    ['\u00e9\u4e2d\x7f\r', ['\xc3\xa9\n'], '\u00e9\u4e2d\b \b\b \b\r\n', false],  // UTF-8; a wide character's two columns
  ];
  for (const [keys, lines, echo, end] of cases) {
    const result = new LineDiscipline().take(keys);
    assert.deepEqual({ lines: result.lines.map(text), echo: result.echo, end: result.end }, { lines, echo, end },
      JSON.stringify(keys));
  }
});

test('after the end of input no key is taken', () => {
  const discipline = new LineDiscipline();
  discipline.take('\x04');
  assert.deepEqual(discipline.take('more\r'), { echo: '', lines: [], end: false });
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
