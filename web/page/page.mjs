// The page: a program chosen from the build's list runs in a terminal, its
// source and what it is for beside it. Each run has a Worker of its own
// (see program_worker.mjs); the terminal's keys go through the line
// discipline to the program's reads; a run that stops with a report has the
// report explained and the line of the source its location resolves to
// marked. What the terminal shows is said again as text for screen readers
// (spoken_log.mjs). Step runs the program's stepping build on the same
// terminal (step_mode.mjs).
import { Terminal } from './xterm/xterm.mjs';
import { cellWidths } from './cell_widths.mjs';
import { newChannel, PageInput } from './input_channel.mjs';
import { LineDiscipline } from './line_discipline.mjs';
import { programNotes, stopReason } from './program_notes.mjs';
import { reportedLine } from './report_lines.mjs';
import { scrollInBox } from './scroll_in_box.mjs';
import { SpokenLog } from './spoken_log.mjs';
import { StepMode } from './step_mode.mjs';

const element = (id) => document.getElementById(id);
const programs = new Map();  // name -> { description, loading, and once loaded module, bytes, source, map }
let spare = null;  // a Worker started for the next run
let current = null;  // the run on the terminal
const timings = { firstPrompt: null, runToFirstPrompt: [] };

const terminal = new Terminal({ cols: 80, rows: 24, scrollback: 10000, cursorBlink: true, allowProposedApi: true,
  fontFamily: 'ui-monospace, "DejaVu Sans Mono", monospace', fontSize: 14 });
terminal.unicode.register(cellWidths);
terminal.unicode.activeVersion = cellWidths.version;
const spoken = new SpokenLog(element('spoken'));
let steps = null;  // Step mode, once the page is read

function setState(state, text) {
  const status = element('status');
  status.dataset.state = state;
  status.textContent = text;
  element('stop').disabled = !(state === 'running' || state === 'waiting' || state === 'paused');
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

// The program's stepping module, its step table and its line map.
function loadStepping(program, name) {
  program.stepLoading ??= (async () => {
    const [bytes, table, map] = await Promise.all([
      fetch(`programs/${name}.step.wasm`).then(checked).then((response) => response.arrayBuffer()),
      fetch(`programs/${name}.steps.json`).then(checked).then((response) => response.json()),
      fetch(`programs/${name}.step.lines.json`).then(checked).then((response) => response.json()),
    ]);
    program.step = { bytes: new Uint8Array(bytes), table, map, module: await WebAssembly.compile(bytes) };
    return program;
  })();
  program.stepLoading.catch(() => delete program.stepLoading);
  return program.stepLoading;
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
  element('program-name').textContent = `${name}.cpp`;
  element('about').textContent = programNotes[name] ?? `${program.description}.`;
  list.setAttribute('aria-label', `The source of ${name}, line by line`);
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
  scrollInBox(element('source'), item, { centre: true });  // the report stays on the screen
  const note = element('marked-note');
  note.textContent = `The report points to line ${line} of ${name}.cpp.`;
  note.dataset.line = line;
  note.hidden = false;
  spoken.say(note.textContent);
}

// The cursor blinks only while a program may read.
function cursorStopped(stopped) {
  terminal.options.cursorBlink = !stopped;
  terminal.write(stopped ? '\x1b[?25l' : '\x1b[?25h');
}

function stop(why) {
  const run = current;
  if (!run || run.over) return;
  run.over = true;
  run.worker.terminate();
  cursorStopped(true);
  spoken.flush();
  if (why) setState('stopped', why);
  if (why) run.stepping?.ended(why);  // Back still returns to its last pause
}

// A run of `name`, or with `stepping` (from step_mode.mjs) a stepped run:
// its hooks hear of each pause, write, read and key, and a replay for Back
// starts with the lines typed before and leaves the terminal to Step mode.
async function run(name, stepping = null) {
  stop();
  if (!stepping) steps.leave();
  const started = performance.now();
  const worker = spare ?? startWorker();
  spare = null;  // the next one is started once this run has shown its first prompt
  // Keys typed before the program's first read are kept for it; a replay
  // for Back has had its keys.
  const discipline = stepping?.replay ? current.discipline : new LineDiscipline();
  const run = { name, worker, input: null, discipline, output: [], over: false, stepping,
    early: stepping?.replay ? null : '' };
  run.firstRead = new Promise((reading) => {
    run.reading = reading;
  });
  current = run;
  if (!stepping?.replay) {
    terminal.reset();
    spoken.clear();
  }
  cursorStopped(false);
  element('stop-reason').hidden = true;
  setState('running', `${stepping ? 'Stepping through' : 'Running'} ${name}`);
  let program;
  try {
    program = await load(name);
    if (stepping) await loadStepping(program, name);
  } catch (error) {
    if (current === run) setState('failed', `${name} could not be loaded: ${error.message}`);
    return;
  }
  if (current !== run) return;
  showSource(name, program);
  const channel = newChannel();
  run.input = new PageInput(channel);
  if (stepping) {
    run.input.onGiven = stepping.given;
    for (const line of stepping.lines) run.input.send(line);
    if (stepping.inputEnded) run.input.end();
  }
  const built = stepping ? program.step : program;
  worker.onmessage = ({ data }) => {
    if (run.over) return;
    if (data.output) {
      const first = run.output.length === 0;
      run.output.push(data.output);
      stepping?.output(data.output);
      if (!stepping?.replay || run.replayed) {
        spoken.output(data.output);
        terminal.write(data.output, first ? () => noteFirstPrompt(started) : undefined);
      }
    } else if (data.reading) {
      run.input.asked(data.reading);
      if (run.input.waiting()) stepping?.reading(data.shown);
      afterWrites(run, () => {
        if (run.early !== null) {
          const keys = run.early;
          run.early = null;
          run.reading();
          if (keys) type(run, keys);
        }
        if (!run.over && run.input.waiting()) {
          spoken.flush();
          setState('waiting', `${name} waits for input`);
        }
      });
    } else if (data.paused) {
      run.replayed = true;
      stepping.paused(data.paused);
      afterWrites(run, () => setState('paused', `${name} paused at line ${data.paused.line}`));
    } else if ('exit' in data) {
      const ended = `${name} ended with exit code ${data.exit}`;
      end(run, ended, 'ended');
      stepping?.ended(ended);
      const text = new TextDecoder('latin1').decode(outputOf(run));
      const reason = stopReason(text);
      if (reason) {
        element('stop-reason').textContent = reason;
        element('stop-reason').hidden = false;
        spoken.say(reason);
      }
      const line = reportedLine(built.map, text);
      if (line) markLine(name, line);
    } else if (data.failure) {
      end(run, `${name} failed in the page: ${data.failure}`, 'failed');
    }
  };
  worker.postMessage({ module: built.module, bytes: built.bytes, channel,
    ...(stepping && { table: built.table, stepChannel: stepping.channel }) });
  if (stepping) spare ??= startWorker();  // Back's replay starts on it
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
  cursorStopped(true);
  spoken.flush();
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

// Keys for the run, through its line discipline.
function type(run, keys) {
  const { echo, lines, end: ended, interrupt } = run.discipline.take(keys, terminal.buffer.active.cursorX);
  if (echo) terminal.write(echo);
  if (interrupt) {
    terminal.write('\r\n');
    stop(`${run.name} stopped by Ctrl-C`);
    return;
  }
  if (echo || lines.length || ended) run.stepping?.echo(echo, lines, ended);
  for (const line of lines) {
    run.input.send(line);
    spoken.typed(new TextDecoder().decode(line).replace(/\n$/, ''));
  }
  if (ended) run.input.end();
  if (!run.input.waiting() && element('status').dataset.state === 'waiting') setState('running', `Running ${run.name}`);
}

terminal.onData((keys) => {
  const run = current;
  if (!run || run.over) return;
  if (run.early === null) type(run, keys);
  else if (keys.includes('\x03')) {
    terminal.write('^C\r\n');
    stop(`${run.name} stopped by Ctrl-C`);
  } else {
    run.early += keys;
  }
});

// Tab belongs to the program; Esc and then Tab (or Shift-Tab) leaves the
// terminal as it would leave any other field. In Step mode Esc alone goes
// to its Step button.
let escaped = false;
terminal.attachCustomKeyEventHandler((event) => {
  if (event.type !== 'keydown') return !(escaped && event.key === 'Tab');
  if (event.key === 'Tab' && escaped) {
    escaped = false;
    return false;
  }
  if (['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) return true;
  escaped = event.key === 'Escape' && !steps?.escape();
  return event.key !== 'Escape';
});

// No Enter (or Space) pressed on the chooser or on Run is the program's:
// the terminal takes the keys once the key is let go and the program
// reads, and until then another Enter starts the program again.
function runChosen(event) {
  run(element('program').value);
  history.replaceState(null, '', `#${element('program').value}`);
  if (event.detail > 0) {
    terminal.focus();  // a click
    return;
  }
  const chosen = current;
  const released = new Promise((done) => addEventListener('keyup', done, { once: true }));
  Promise.all([released, chosen.firstRead]).then(() => current === chosen && !chosen.over && terminal.focus());
}

async function start() {
  // The page's first script says why it cannot run, or loads it again isolated.
  if (document.documentElement.dataset.page !== 'runs') return;
  spare = globalThis.firstWorker ?? startWorker();  // the first script's, already loading
  terminal.open(element('terminal'));
  steps = new StepMode({
    run, terminal,
    table: (name) => programs.get(name).step.table,
    pendingBytes: () => current.input.lines.reduce((sum, line) => sum + line.length, 0),
  });
  const list = await fetch('programs.json').then(checked).then((response) => response.json());
  const select = element('program');
  for (const { name, description } of list) {
    programs.set(name, { description });
    select.append(new Option(name, name));
  }
  const chosen = () => (programs.has(location.hash.slice(1)) ? location.hash.slice(1) : list[0].name);
  select.value = chosen();
  select.disabled = element('run').disabled = false;
  // Choosing in the list starts nothing: Enter there, or Run, does.
  select.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    runChosen(event);
  });
  element('run').addEventListener('click', runChosen);
  addEventListener('hashchange', () => {
    select.value = chosen();
    run(select.value);
  });
  element('stop').addEventListener('click', () => stop(`${current.name} stopped`));
  element('step').disabled = false;
  element('step').addEventListener('click', () => steps.start(select.value));
  await run(select.value);
  for (const name of programs.keys()) load(name).catch(() => {});  // the others ready before they are chosen
}

// For the browser test and the benchmark: what the terminal shows, whether
// its cursor blinks, the bytes the program wrote, and the times to the
// first prompt.
globalThis.consolePage = {
  terminalText,
  cursorBlinks: () => terminal.options.cursorBlink,
  output: () => (current ? Array.from(outputOf(current)) : []),
  timings,
};

start().catch((error) => setState('failed', `The page could not start: ${error.message}`));
