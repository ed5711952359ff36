// The stepping build under node's test runner: each program's steps in
// order with the data the page draws at each (its variables, the pointers
// under its arrays), how a value is written, and that a report marks the
// same line in both builds. CONSOLE_STEP_MODULES is the build's bin folder,
// CONSOLE_PAGE its page folder.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { consoleHost } from '../../web/page/console_host.mjs';
import { consoleWasi, runToEnd } from '../../web/page/console_wasi.mjs';
import { exactDecimal, quoted, written } from '../../web/page/data_view.mjs';
import { reportedLine } from '../../web/page/report_lines.mjs';
import { stepHost } from '../../web/page/step_host.mjs';

const modules = process.env.CONSOLE_STEP_MODULES;
const page = process.env.CONSOLE_PAGE;

// Runs a program's stepping module on `input`: every step's pause as the
// page gets it, the output, the exit code, and the table.
async function stepThrough(name, input, { failure = null } = {}) {
  const bytes = new Uint8Array(readFileSync(join(modules, `${name}_stepping.wasm`)));
  const table = JSON.parse(readFileSync(join(modules, `${name}_stepping.steps.json`), 'utf8'));
  const memory = new WebAssembly.Memory({ initial: 256, maximum: 16384 });
  let unread = Buffer.from(input);
  const output = [];
  const pauses = [];
  const host = stepHost(memory, table, { pause: (shown) => pauses.push(shown) });
  const wasi = consoleWasi(memory, {
    read(into) {
      if (failure) throw Object.assign(new Error(failure), { code: failure });
      const given = unread.subarray(0, into.length);
      into.set(given);
      unread = unread.subarray(given.length);
      return given.length;
    },
    write: (data) => output.push(Buffer.from(data)),
    kind: () => 'characterDevice',
  });
  const instance = await WebAssembly.instantiate(await WebAssembly.compile(bytes), {
    wasi_snapshot_preview1: wasi, env: { memory }, console_host: consoleHost(bytes, memory), console_step: host.imports,
  });
  const exit = runToEnd(instance);
  return { pauses, output: Buffer.concat(output).toString('latin1'), exit, table };
}

const id = (table, name, procedure = null) =>
  table.variables.findIndex((variable) => variable.name === name && variable.procedure === procedure);
const procedure = (table, name) => table.procedures.findIndex((p) => p.name === name);

// A variable's value at a pause, where the innermost call sees it.
function valueOf(table, pause, name) {
  const frame = pause.frames.at(-1);
  for (const [variable, value] of frame.variables) if (table.variables[variable].name === name) return value;
  return pause.globals.get(id(table, name));
}

test('bisect_lookup probes 2, 4 and 3 for Kimura, first and last drawn under the book', async () => {
  const { pauses, table, exit } = await stepThrough('bisect_lookup', 'Kimura\n');
  assert.equal(exit, 0);
  const probes = pauses.filter((pause) => pause.line === 37).map((pause) =>
    ['first', 'middle', 'last'].map((name) => valueOf(table, pause, name).value));
  assert.deepEqual(probes, [[0, 2, 5], [3, 4, 5], [3, 3, 3]]);
  const names = id(table, 'names');
  assert.deepEqual(table.arrays[names].pointers.map((v) => table.variables[v].name).sort(), ['first', 'last', 'middle']);
  assert.deepEqual(pauses.at(-1).globals.get(names).elements.map((e) => written(e)),
    ['"Hall"', '"Harrison"', '"Hoyle"', '"Kimura"', '"Lopez"', '"Pike"']);
  assert.equal(written(valueOf(table, pauses.at(-1), 'searchName')), '"Kimura"');
});

test('scan_lookup walks its index over the whole book for a name not in it', async () => {
  const { pauses, table, output } = await stepThrough('scan_lookup', 'Zed\n');
  assert.equal(output, 'Enter the name to search for\r\n');
  const compared = pauses.filter((pause) => pause.line === 37).map((pause) => valueOf(table, pause, 'index').value);
  assert.deepEqual(compared, [0, 1, 2, 3, 4, 5]);
  assert.equal(valueOf(table, pauses.at(-1), 'index').value, 6);
  assert.deepEqual(table.arrays[id(table, 'boundedNames')].pointers, [id(table, 'index')]);
});

test('weekly_sales fills sales day by day, and getTotal sums them as values', async () => {
  const { pauses, table } = await stepThrough('weekly_sales', '1.5\n2\n3\n4\n5\n6\n0.1\n\n');
  const sales = id(table, 'sales');
  const reads = pauses.filter((pause) => pause.line === 39).map((pause) => written(pause.globals.get(sales)));
  assert.deepEqual(reads.slice(0, 2), ['[1.5, 0, 0, 0, 0, 0, 0]', '[1.5, 2, 0, 0, 0, 0, 0]']);
  assert.equal(reads.at(-1), '[1.5, 2, 3, 4, 5, 6, 0.1]');
  const inside = pauses.filter((pause) => pause.frames.at(-1).procedure === procedure(table, 'getTotal'));
  assert.equal(inside[0].depth, 3);  // ::main, weekly_sales::main, getTotal
  const values = valueOf(table, inside.at(-1), 'values');
  assert.deepEqual([values.array, values.index], [sales, 0]);
  assert.deepEqual(table.arrays[id(table, 'values', procedure(table, 'getTotal'))].pointers,
    [id(table, 'i', procedure(table, 'getTotal'))]);
  assert.equal(written(valueOf(table, inside.at(-1), 'sum')), '21.6');
  assert.equal(written(valueOf(table, inside.at(-1), 'sum'), { exact: true }), '21.60000000000000142108547152020037174224853515625');
});

test('array_update changes numbers[4] to 1949 inside modifyElement', async () => {
  const { pauses, table } = await stepThrough('array_update', '');
  const modify = procedure(table, 'modifyElement');
  const at = pauses.findIndex((pause) => pause.frames.at(-1).procedure === modify && pause.line === 20);
  const numbers = id(table, 'numbers');
  assert.equal(written(pauses[at].globals.get(numbers)), '[1000, 2, 3, 17, 50]');
  assert.equal(written(pauses[at + 1].globals.get(numbers)), '[1000, 2, 3, 17, 1949]');
  const values = valueOf(table, pauses[at], 'values');
  assert.deepEqual([values.array, values.index, valueOf(table, pauses[at], 'index').value], [numbers, 0, 4]);
});

test('array_highest has highest beside values and index under it', async () => {
  const { pauses, table } = await stepThrough('array_highest', '');
  const values = table.arrays[id(table, 'values')];
  assert.deepEqual([values.pointers, values.beside], [[id(table, 'index')], [id(table, 'highest')]]);
  const test = table.points.findIndex((point) => point.line === 21);  // the if, before its body's own step
  const highs = pauses.filter((pause) => pause.point === test).map((pause) => valueOf(table, pause, 'highest').value);
  assert.deepEqual(highs, [8, 8, 8, 12, 12]);
});

test('statements of the house style the programs do not hold step as they run', async () => {
  const { pauses, table, output, exit } = await stepThrough('constructs', '');
  assert.deepEqual([output, exit], ['1\r\n', 0]);
  const source = readFileSync(new URL('../stepping/constructs.cpp', import.meta.url), 'utf8').split('\n');
  const at = (start, from = 0) => source.findIndex((line, i) => i >= from && line.trim().startsWith(start)) + 1;
  const [inner, outer] = [at('for (std::int16_t j'), at('for (std::int16_t i')];
  const innerLoop = [inner, ...[0, 1].flatMap(() => [inner, inner, inner]), inner];  // start; test, body, step twice; test
  const outerRounds = [0, 1, 2].flatMap(() => [outer, ...innerLoop, outer]);  // test, the inner loop, step
  const main = at('void main');
  const expected = [at('int main'), at('startProgram'), at('total = 0'), outer, ...outerRounds, outer,
    at('std::int16_t k = 2'), ...Array(5).fill(at('while')), at('std::int16_t k = 9'), at('total = total + k'),
    at('if (total'), at('writeInteger'), at('if (value < 0)'), at('else if'), at('return 1'), at('checkIO', main),
    at('endLine'), at('checkIO', at('endLine')), at('endProgram')];
  assert.deepEqual(pauses.map((pause) => pause.line), expected);
  const ks = (line) => {
    const pause = pauses.find((p) => p.line === at(line));
    return [...pause.frames.at(-1).variables].filter(([id]) => table.variables[id].name === 'k').map(([, v]) => v.value);
  };
  assert.deepEqual([ks('total = total + k'), ks('if (total')], [[9], [0]]);  // the block's own k, then the one it hid
  assert.deepEqual(table.arrays[id(table, 'grid')].pointers, [id(table, 'i', procedure(table, 'main'))]);
  assert.equal(valueOf(table, pauses.find((p) => p.line === at('return 1')), 'value').value, 39);
});

test('every step the page can pause at has a line of the source, and the checks are marked', async () => {
  for (const name of ['bisect_lookup', 'scan_lookup', 'weekly_sales', 'array_update', 'array_highest']) {
    const table = JSON.parse(readFileSync(join(modules, `${name}_stepping.steps.json`), 'utf8'));
    const source = readFileSync(join(page, 'programs', `${name}.cpp`), 'utf8').split('\n');
    for (const point of table.points) {
      assert.equal(point.check, source[point.line - 1].trim() === 'checkIO();', `${name} line ${point.line}`);
    }
  }
});

test('a report in the stepping build points to the line it points to in the ordinary one', async () => {
  const cases = [['weekly_sales', '1\nabc\n'], ['weekly_sales', '1e400\n'], ['bisect_lookup', '', 'EISDIR']];
  for (const [name, input, failure] of cases) {
    const { output } = await stepThrough(name, input, { failure });
    const ordinary = JSON.parse(readFileSync(join(page, 'programs', `${name}.lines.json`), 'utf8'));
    const stepping = JSON.parse(readFileSync(join(page, 'programs', `${name}.step.lines.json`), 'utf8'));
    const line = reportedLine(stepping, output);
    assert.ok(line > 0, `${name} ${JSON.stringify(input)}: ${output}`);
    if (name === 'weekly_sales' && input === '1\nabc\n') assert.equal(line, 39);
    assert.ok(ordinary.rows.some(([, l]) => l === line));
  }
});

test('values are written as the source would have them, texts byte for byte', () => {
  const text = (...bytes) => ({ kind: 'text', bytes: Uint8Array.from(bytes), length: bytes.length });
  const cases = [
    [{ kind: 'int', value: -1 }, '-1'],
    [{ kind: 'bool', value: false }, 'false'],
    [{ kind: 'real', value: 0.1 }, '0.1'],
    [{ kind: 'real', value: 1e300 }, '1e300'],
    [{ kind: 'real', value: -0 }, '-0'],
    [text(0x4b, 0x22, 0x5c), '"K\\"\\\\"'],
    [text(0x61, 0x09, 0x0d, 0x0a, 0x1a, 0x00), '"a\\t\\r\\n\\x1a\\0"'],
    [text(0xc3, 0xa9, 0xc3, 0x28, 0xff), '"é\\xc3(\\xff"'],  // UTF-8 shown; a broken sequence as bytes
    [{ kind: 'text', bytes: Uint8Array.from([0x61]), length: 300 }, '"a"… (300 bytes)'],
  ];
  for (const [value, shown] of cases) assert.equal(written(value), shown, shown);
  assert.equal(quoted(new Uint8Array()), '""');
  const exact = [[0.1, '0.1000000000000000055511151231257827021181583404541015625'], [2 ** 60, '1152921504606846976'],
    [-1.25, '-1.25'], [5e-324, `0.${'0'.repeat(323)}4940656458412465441765687928682213723650598026143247644255856825006755072702087518652998363616359923797965646954457177309266567103559397963987747960107818781263007131903114045278458171678489821036887186360569987307230500063874091535649843873124733972731696151400317153853980741262385655911710266585566867681870395603106249319452715914924553293054565444011274801297099995419319894090804165633245247571478690147267801593552386115501348035264934720193790268107107491703332226844753335720832431936092382893458368060106011506169809753078342277318329247904982524730776375927247874656084778203734469699533647017972677717585125660551199131504891101451037862738167250955837389733598993664809941164205702637090279242767544565229087538682506419718265533447265625`]];
  for (const [x, shown] of exact) assert.equal(exactDecimal(x), shown);
});
