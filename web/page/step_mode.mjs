// Step mode: the program's stepping build runs on the same terminal as Run,
// pausing before each statement of its source (step_host.mjs); the learner
// steps, steps out, goes back, continues to a marked line or plays, and
// sees the data drawn (data_drawing.mjs).
//
// Back replays the run from the start with the lines typed so far to the
// step before the current one: the programs read only their input, so the
// replay reaches it exactly. The terminal then shows what it showed there,
// from the transcript kept of what was written and echoed at each step.
import { drawPause, changes, valueTexts } from './data_drawing.mjs';
import { newStepChannel, StepControl } from './step_host.mjs';
import { scrollInBox } from './scroll_in_box.mjs';

const decoder = new TextDecoder();

// The controls: the id, the label, the key (shown and announced), the action.
const controls = [
  ['step-step', 'Step', 'S', 'step'],
  ['step-out', 'Step out', 'O', 'out'],
  ['step-back', 'Back', 'B', 'back'],
  ['step-continue', 'Continue', 'C', 'continue'],
  ['step-play', 'Play', 'P', 'play'],
];

export class StepMode {
  // page: { run(name, session), load(name), terminal, stopped() }
  constructor(page) {
    this.page = page;
    this.session = null;
    this.exact = false;
    this.checks = false;
    this.marks = new Map();  // program -> Set of marked lines
    this.panel = document.getElementById('stepping');
    this.build();
  }

  // The panel: the controls, the options, what the pause shows, the spoken line.
  build() {
    const make = (tag, attributes = {}, ...children) => {
      const node = document.createElement(tag);
      for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
      node.append(...children);
      return node;
    };
    this.buttons = {};
    const bar = make('div', { class: 'step-controls', role: 'toolbar', 'aria-label': 'Step controls' });
    for (const [id, label, key, action] of controls) {
      const button = make('button', { type: 'button', id, 'aria-keyshortcuts': key, disabled: '' }, label, ' ',
        make('kbd', {}, key));
      button.addEventListener('click', () => this.act(action));
      this.buttons[action] = button;
      bar.append(button);
    }
    this.speed = make('select', { id: 'step-speed' }, ...[['1000', 'slow'], ['400', 'medium'], ['120', 'fast']].map(
      ([value, text]) => new Option(`${text}`, value)));
    this.speed.value = '400';
    const checks = make('input', { type: 'checkbox', id: 'step-checks', 'aria-keyshortcuts': 'K' });
    checks.addEventListener('change', () => this.showChecks(checks.checked));
    const exact = make('input', { type: 'checkbox', id: 'step-exact', 'aria-keyshortcuts': 'X' });
    exact.addEventListener('change', () => {
      this.exact = exact.checked;
      this.redraw();
    });
    this.markInput = make('input', { type: 'number', id: 'step-mark-line', min: '1', inputmode: 'numeric', size: '4' });
    const markButton = make('button', { type: 'button', id: 'step-mark' }, 'Mark line');
    markButton.addEventListener('click', () => this.toggleMark(Number(this.markInput.value)));
    this.markInput.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        event.preventDefault();
        this.toggleMark(Number(this.markInput.value));
      }
    });
    const options = make('div', { class: 'step-options' },
      make('label', {}, 'Play speed ', this.speed),
      make('label', {}, checks, ' Show the checks as steps ', make('kbd', {}, 'K')),
      make('label', {}, exact, ' Exact values of reals ', make('kbd', {}, 'X')),
      make('label', {}, 'Line ', this.markInput), markButton);
    this.checksBox = checks;
    this.exactBox = exact;
    this.where = make('p', { id: 'step-where' });
    this.data = make('div', { id: 'step-data' });
    this.live = make('p', { id: 'step-live', class: 'visually-hidden', 'aria-live': 'polite' });
    const keys = make('p', { class: 'keys' }, 'Keys outside the terminal: S step, O step out, B back, C continue ' +
      '(to a marked line, to a read, or to the end), P play or pause, K checks, X exact reals, M mark the current ' +
      'line; a click on a line number marks it. Esc in the terminal comes back to these controls.');
    const heading = make('h2', { class: 'visually-hidden' }, 'Step by step');  // over the data's headings
    this.panel.replaceChildren(heading, bar, options, keys, this.where, this.data, this.live);

    document.addEventListener('keydown', (event) => this.key(event));
  }

  // Escape in the terminal: during a stepped run, to the Step button.
  escape() {
    if (!this.session) return false;
    this.buttons.step.focus();
    return true;
  }

  key(event) {
    if (!this.session || event.ctrlKey || event.altKey || event.metaKey) return;
    const target = event.target;
    if (target.closest?.('#terminal') || ['INPUT', 'SELECT', 'TEXTAREA'].includes(target.tagName) &&
        target.type !== 'checkbox') return;
    const action = { s: 'step', o: 'out', b: 'back', c: 'continue', p: 'play' }[event.key.toLowerCase()];
    if (action) {
      event.preventDefault();
      if (!this.buttons[action].disabled) this.act(action);
    } else if (event.key.toLowerCase() === 'k') {
      event.preventDefault();
      this.checksBox.checked = !this.checksBox.checked;
      this.showChecks(this.checksBox.checked);
    } else if (event.key.toLowerCase() === 'x') {
      event.preventDefault();
      this.exactBox.checked = !this.exactBox.checked;
      this.exact = this.exactBox.checked;
      this.redraw();
    } else if (event.key.toLowerCase() === 'm' && this.session.pause) {
      event.preventDefault();
      this.toggleMark(this.session.pause.line);
    }
  }

  // Starts a stepped run of `name` on the terminal.
  async start(name) {
    this.stopPlaying();
    this.panel.hidden = false;
    const session = { name, typed: [], ended: false, transcript: [], history: [], pause: null, texts: null,
      stamp: -1, consumed: 0, over: false };
    this.session = session;
    await this.launch(session, 'step', 0, false);
  }

  // A run of the session's program, paused first by `command`; a replay
  // gets the lines typed so far at once and keeps the terminal for the
  // transcript.
  async launch(session, command, argument, replay) {
    const channel = newStepChannel();
    const control = new StepControl(channel);
    control.start(command, argument);
    control.showChecks(this.checks);
    for (const line of this.marksOf(session.name)) control.mark(line, true);
    session.control = control;
    session.replaying = replay;
    session.consumed = 0;
    this.enable(false);
    await this.page.run(session.name, {
      channel,
      replay,
      lines: replay ? session.typed.map((line) => line.bytes) : [],
      inputEnded: replay && session.ended,
      paused: (pause) => this.paused(session, pause),
      output: (bytes) => this.record(session, 'output', bytes),
      reading: (shown) => this.reading(session, shown),
      given: (bytes) => this.given(session, bytes),
      echo: (text, lines, ended) => this.typed(session, text, lines, ended),
      ended: (text) => this.ended(session, text),
    });
    this.decorateSource(session.name);
  }

  marksOf(name) {
    if (!this.marks.has(name)) this.marks.set(name, new Set());
    return this.marks.get(name);
  }

  active(session) {
    return this.session === session;
  }

  record(session, kind, data) {
    if (!this.active(session) || session.replaying) return;
    session.transcript.push({ stamp: session.stamp, kind, data });
  }

  typed(session, text, lines, ended) {
    if (!this.active(session)) return;
    for (const bytes of lines) session.typed.push({ bytes, echoed: true });
    if (ended) session.ended = true;
    session.transcript.push({ stamp: session.stamp, kind: 'echo', data: text, lines: lines.length });
  }

  // A line handed to a read whose echo Back took off the terminal is echoed
  // as it is read.
  given(session, bytes) {
    if (!this.active(session)) return;
    let at = 0;
    const before = session.consumed;
    session.consumed += bytes.length;
    for (const line of session.typed) {
      const end = at + line.bytes.length;
      if (!line.echoed && end > before && end <= session.consumed && !session.replaying) {
        line.echoed = true;
        const text = decoder.decode(line.bytes).replace(/\x1a/g, '^Z').replace(/\n$/, '\r\n');
        this.page.terminal.write(text);
        session.transcript.push({ stamp: session.stamp, kind: 'echo', data: text, lines: 1 });
      }
      at = end;
    }
  }

  paused(session, pause) {
    if (!this.active(session)) return;
    if (session.replaying) {
      session.replaying = false;
      this.rebuildTerminal(session, pause.step);
      session.history = session.history.filter((step) => step < pause.step);
    }
    session.stamp = pause.step;
    session.history.push(pause.step);
    this.show(session, pause, false);
    this.enable(true);
    if (this.playing) this.playTimer = setTimeout(() => this.playing && this.act('step', true), Number(this.speed.value));
  }

  reading(session, shown) {
    if (!this.active(session) || session.replaying || !shown) return;
    this.stopPlaying();
    this.show(session, shown, true);
    this.enable(false);
  }

  ended(session, text) {
    if (!this.active(session)) return;
    this.stopPlaying();
    session.over = true;
    session.stamp = Infinity;
    this.enable(false);
    this.buttons.back.disabled = session.history.length === 0;
    this.where.textContent = text;
    this.live.textContent = text;
    this.shown();
    for (const item of document.querySelectorAll('#source li.current')) item.classList.remove('current');
  }

  // Each pause, read and end counted on the panel, for a test to wait on.
  shown() {
    this.panel.dataset.shown = String(Number(this.panel.dataset.shown ?? 0) + 1);
  }

  show(session, pause, reading) {
    const table = this.page.table(session.name);
    const texts = valueTexts(table, pause, this.exact);
    const changed = changes(session.texts, texts);
    session.texts = texts;
    session.pause = pause;
    session.changed = changed;
    session.reading = reading;
    this.draw();
    // An array's change is said by its elements that changed.
    const said = [...changed].filter((key) => key.includes('[') || !texts.get(key).startsWith('['))
      .map((key) => this.describe(table, key, texts.get(key)));
    this.live.textContent = `Line ${pause.line}${reading ? ', waiting for input' : ''}.` +
      (said.length ? ` Changed: ${said.join('; ')}.` : '');
    this.shown();
  }

  describe(table, key, text) {
    const [, id, index] = /^(?:\d+:)?(\d+)(\[\d+\])?$/.exec(key) ?? [];
    return `${table.variables[Number(id)]?.name ?? '?'}${index ?? ''} = ${text}`;
  }

  draw() {
    const session = this.session;
    if (!session?.pause) return;
    const { pause, reading } = session;
    const table = this.page.table(session.name);
    const procedure = table.procedures[table.points[pause.point].procedure].name;
    this.where.textContent = `Line ${pause.line} of ${session.name}.cpp, in ${procedure}` +
      (reading ? ': the read waits for a line typed in the terminal.' : ', about to run.');
    this.where.dataset.line = pause.line;
    drawPause(this.data, table, pause, { changed: session.changed, exact: this.exact });
    for (const item of document.querySelectorAll('#source li.current')) item.classList.remove('current');
    const item = document.getElementById('source').children[pause.line - 1];
    if (item) {
      item.classList.add('current');
      scrollInBox(document.getElementById('source'), item);
    }
  }

  redraw() {
    const session = this.session;
    if (!session?.pause) return;
    session.texts = valueTexts(this.page.table(session.name), session.pause, this.exact);
    this.draw();
  }

  enable(paused) {
    const session = this.session;
    for (const action of ['step', 'out', 'continue', 'play']) this.buttons[action].disabled = !paused;
    this.buttons.back.disabled = !session || session.history.length < (paused ? 2 : 1);
    this.buttons.play.firstChild.textContent = this.playing ? 'Pause' : 'Play';
    this.buttons.play.disabled = !paused && !this.playing;
  }

  act(action, fromPlay = false) {
    const session = this.session;
    if (!session) return;
    if (!fromPlay && action !== 'play') this.stopPlaying();
    if (action === 'back') return this.back();
    if (action === 'play') {
      if (this.playing) return this.stopPlaying();
      this.playing = true;
      return this.act('step', true);
    }
    // The controls stay as they are while the program runs to its next
    // pause, mostly a fraction of a frame; a read that waits disables them.
    if (!session.control.paused()) return;
    if (action === 'out') session.control.go('out', session.pause.depth);
    else session.control.go(action);
  }

  back() {
    const session = this.session;
    // Past the last pause (the run ended, or a read waits) Back returns to it.
    const target = session.over || session.reading ? session.history.at(-1) : session.history.at(-2);
    if (target === undefined) return;
    session.over = false;
    this.launch(session, 'to', target, true);
  }

  // The terminal as it was when the run first paused at step `step`.
  rebuildTerminal(session, step) {
    const terminal = this.page.terminal;
    const kept = session.transcript.filter((event) => event.stamp < step);
    // Most steps back write nothing away: the terminal stays as it is.
    if (kept.length < session.transcript.length) {
      terminal.reset();
      for (const event of kept) terminal.write(event.data);
    }
    session.transcript = kept;
    let shownLines = 0;
    for (const event of kept) if (event.kind === 'echo') shownLines += event.lines;
    session.typed.forEach((line, i) => {
      line.echoed = i < shownLines;
    });
    session.consumed = session.typed.reduce((sum, line) => sum + line.bytes.length, 0) -
      this.page.pendingBytes();
  }

  stopPlaying() {
    this.playing = false;
    clearTimeout(this.playTimer);
    if (this.buttons) this.buttons.play.firstChild.textContent = 'Play';
  }

  showChecks(shown) {
    this.checks = shown;
    this.session?.control.showChecks(shown);
  }

  toggleMark(line) {
    const session = this.session;
    const name = session?.name ?? document.getElementById('source').dataset.program;
    const item = document.getElementById('source').children[line - 1];
    if (!name || !item) return;
    const marks = this.marksOf(name);
    const marked = !marks.has(line);
    if (marked) marks.add(line);
    else marks.delete(line);
    session?.control.mark(line, marked);
    item.classList.toggle('breakpoint', marked);
    item.querySelector('.line-number')?.setAttribute('aria-pressed', String(marked));
    this.live.textContent = `Line ${line} ${marked ? 'marked' : 'no longer marked'}.`;
  }

  // Line numbers that set or clear a mark when clicked.
  decorateSource(name) {
    const list = document.getElementById('source');
    if (list.dataset.decorated === name) return;
    list.dataset.decorated = name;
    list.classList.add('numbered');
    const marks = this.marksOf(name);
    [...list.children].forEach((item, i) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'line-number';
      button.tabIndex = -1;
      button.textContent = String(i + 1);
      button.setAttribute('aria-label', `Mark line ${i + 1}`);
      button.setAttribute('aria-pressed', String(marks.has(i + 1)));
      button.addEventListener('click', () => this.toggleMark(i + 1));
      item.classList.toggle('breakpoint', marks.has(i + 1));
      item.prepend(button);
    });
  }

  // Run mode: the panel put away.
  leave() {
    this.stopPlaying();
    this.session = null;
    this.panel.hidden = true;
    for (const item of document.querySelectorAll('#source li.current')) item.classList.remove('current');
  }
}
