// The page: a program chosen from the build's list runs in a terminal, its
// source beside it. Each run has a Worker of its own (see
// program_worker.mjs); the terminal's keys go through the line discipline to
// the program's reads; a run that stops with a report has the line of the
// source its location resolves to marked.
import { Terminal } from './xterm/xterm.mjs';
import { newChannel, PageInput } from './input_channel.mjs';
import { LineDiscipline } from './line_discipline.mjs';
import { reportedLine } from './report_lines.mjs';

const element = (id) => document.getElementById(id);
const programs = new Map();  // name -> { description, loading, and once loaded module, bytes, source, map }
let spare = null;  // a Worker started for the next run
let current = null;  // the run on the terminal
const timings = { firstPrompt: null, runToFirstPrompt: [] };

const terminal = new Terminal({ cols: 80, rows: 24, scrollback: 10000, cursorBlink: true,
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace', fontSize: 14 });

function setState(state, text) {
  const status = element('status');
  status.dataset.state = state;
  status.textContent = text;
  element('stop').disabled = !(state === 'running' || state === 'waiting');
}

function startWorker() {
  return new Worker(new URL('./program_worker.mjs', import.meta.url), { type: 'module' });
}

// A program's module (compiled once for the page), source and line map.
function load(name) {
  const program = programs.get(name);
  program.loading ??= (async () => {
    const [bytes, source, map] = await Promise.all([
      fetch(`programs/${name}.wasm`).then(checked).then((response) => response.arrayBuffer()),
      fetch(`programs/${name}.cpp`).then(checked).then((response) => response.text()),
      fetch(`programs/${name}.lines.json`).then(checked).then((response) => response.json()),
    ]);
    Object.assign(program, { bytes: new Uint8Array(bytes), source, map, module: await WebAssembly.compile(bytes) });
    return program;
  })();
  program.loading.catch(() => delete program.loading);  // tried again at the next Run
  return program.loading;
}

function checked(response) {
  if (!response.ok) throw new Error(`${response.url}: ${response.status} ${response.statusText}`);
  return response;
}

function showSource(name, program) {
  const list = element('source');
  element('marked-note').hidden = true;
  if (list.dataset.program === name) {
    for (const line of list.querySelectorAll('.marked')) line.classList.remove('marked');
    return;
  }
  list.dataset.program = name;
  element('about').textContent = `${name}: ${program.description}.`;
  list.replaceChildren(...program.source.replace(/\n$/, '').split('\n').map((text) => {
    const line = document.createElement('li');
    line.textContent = text;
    return line;
  }));
  list.scrollTop = 0;
}

function markLine(name, line) {
  const item = element('source').children[line - 1];
  if (!item) return;
  item.classList.add('marked');
  item.scrollIntoView({ block: 'center' });
  const note = element('marked-note');
  note.textContent = `The report points to line ${line} of ${name}.cpp.`;
  note.dataset.line = line;
  note.hidden = false;
}

function stop(why) {
  const run = current;
  if (!run || run.over) return;
  run.over = true;
  run.worker.terminate();
  if (why) setState('stopped', why);
}

async function run(name) {
  stop();
  const started = performance.now();
  const worker = spare ?? startWorker();
  spare = null;  // the next one is started once this run has shown its first prompt
  const run = { name, worker, input: null, discipline: new LineDiscipline(), output: [], over: false };
  current = run;
  terminal.reset();
  setState('running', `Running ${name}`);
  let program;
  try {
    program = await load(name);
  } catch (error) {
    if (current === run) setState('failed', `${name} could not be loaded: ${error.message}`);
    return;
  }
  if (current !== run) return;
  showSource(name, program);
  const channel = newChannel();
  run.input = new PageInput(channel);
  worker.onmessage = ({ data }) => {
    if (run.over) return;
    if (data.output) {
      const first = run.output.length === 0;
      run.output.push(data.output);
      terminal.write(data.output, first ? () => noteFirstPrompt(started) : undefined);
    } else if (data.reading) {
      run.input.asked(data.reading);
      afterWrites(run, () => run.input.waiting() && setState('waiting', `${name} waits for input`));
    } else if ('exit' in data) {
      end(run, `${name} ended with exit code ${data.exit}`, 'ended');
      const line = reportedLine(program.map, new TextDecoder('latin1').decode(outputOf(run)));
      if (line) markLine(name, line);
    } else if (data.failure) {
      end(run, `${name} failed in the page: ${data.failure}`, 'failed');
    }
  };
  worker.postMessage({ module: program.module, bytes: program.bytes, channel });
}

function noteFirstPrompt(started) {
  const now = performance.now();
  timings.firstPrompt ??= now;  // since the page's navigation began
  timings.runToFirstPrompt.push(now - started);
  spare ??= startWorker();
}

function afterWrites(run, then) {
  terminal.write('', () => current === run && then());
}

function end(run, text, state) {
  run.over = true;
  run.worker.terminate();
  afterWrites(run, () => setState(state, text));
}

function outputOf(run) {
  const all = new Uint8Array(run.output.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of run.output) {
    all.set(part, at);
    at += part.length;
  }
  return all;
}

// The terminal's text, a line wrapped at the edge joined again and blanks
// at the ends of lines left out.
function terminalText() {
  const buffer = terminal.buffer.active;
  const lines = [];
  for (let i = 0; i < buffer.length; ++i) {
    const line = buffer.getLine(i);
    const text = line.translateToString(false);
    if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
    else lines.push(text);
  }
  const trimmed = lines.map((line) => line.trimEnd());
  while (trimmed.length > 0 && trimmed.at(-1) === '') trimmed.pop();
  return trimmed.join('\n');
}

terminal.onData((keys) => {
  const run = current;
  if (!run || run.over || !run.input) return;
  const { echo, lines, end: ended } = run.discipline.take(keys);
  if (echo) terminal.write(echo);
  for (const line of lines) run.input.send(line);
  if (ended) run.input.end();
  if (!run.input.waiting() && element('status').dataset.state === 'waiting') setState('running', `Running ${run.name}`);
});

async function start() {
  // The page's first script has said why it cannot run, or loads it again isolated.
  if (element('status').dataset.state !== 'loading') return;
  spare = startWorker();
  terminal.open(element('terminal'));
  const list = await fetch('programs.json').then(checked).then((response) => response.json());
  const select = element('program');
  for (const { name, description } of list) {
    programs.set(name, { description });
    select.append(new Option(name, name));
  }
  const chosen = () => (programs.has(location.hash.slice(1)) ? location.hash.slice(1) : list[0].name);
  select.value = chosen();
  select.disabled = element('run').disabled = false;
  select.addEventListener('change', () => {
    location.hash = select.value;
  });
  addEventListener('hashchange', () => {
    select.value = chosen();
    run(select.value);
    terminal.focus();
  });
  element('run').addEventListener('click', () => {
    run(select.value);
    terminal.focus();
  });
  element('stop').addEventListener('click', () => stop(`${current.name} stopped`));
  terminal.focus();
  await run(select.value);
  for (const name of programs.keys()) load(name).catch(() => {});  // the others ready before they are chosen
}

// For the browser test and the benchmark: what the terminal shows, the
// bytes the program wrote, and the times to the first prompt.
globalThis.consolePage = {
  terminalText,
  output: () => (current ? Array.from(outputOf(current)) : []),
  timings,
};

start().catch((error) => setState('failed', `The page could not start: ${error.message}`));
