// A pause's data drawn for the learner: every variable by its name, each
// array as a row of boxes with their indices and the integers that index it
// as pointers under the boxes they stand for, the stepped procedure's
// parameters and locals (a parameter that is an array named as the array it
// is), and what changed since the last pause marked. The drawing's elements
// carry what they show (data-variable, data-index, data-pointer, data-at)
// for the page's test to read back.
import { written } from './data_view.mjs';

const make = (tag, attributes = {}, ...children) => {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'class') node.className = value;
    else node.setAttribute(name, value);
  }
  node.append(...children);
  return node;
};

// Every value of a pause as text, by a key naming the variable (and the
// frame it is in), for telling what changed.
export function valueTexts(table, pause, exact) {
  const texts = new Map();
  const add = (key, value) => {
    texts.set(key, written(value, { exact }));
    if (value.kind === 'array') value.elements.forEach((element, i) => texts.set(`${key}[${i}]`, written(element, { exact })));
  };
  for (const [id, value] of pause.globals) add(`${id}`, value);
  pause.frames.forEach((frame, depth) => {
    for (const [id, value] of frame.variables) add(`${depth}:${id}`, value);
  });
  return texts;
}

// What changed from `before` to `now` (maps of valueTexts), as the
// variables' keys.
export function changes(before, now) {
  const changed = new Set();
  if (!before) return changed;
  for (const [key, text] of now) if (before.has(key) && before.get(key) !== text) changed.add(key);
  return changed;
}

// Draws `pause` into `into`; `changed` are the keys to mark, `exact` shows
// reals in full.
export function drawPause(into, table, pause, { changed = new Set(), exact = false } = {}) {
  const name = (id) => table.variables[id].name;
  const innermost = pause.frames.length - 1;
  // The integers in sight by id, where each is drawn from.
  const integers = new Map();
  for (const [id, value] of pause.globals) if (value.kind === 'int') integers.set(id, value.value);
  if (innermost >= 0) {
    for (const [id, value] of pause.frames[innermost].variables) if (value.kind === 'int') integers.set(id, value.value);
  }

  const scalar = (key, id, value) => {
    const row = make('div', { class: 'variable', 'data-variable': name(id) },
      make('span', { class: 'name' }, name(id)), ' = ', make('span', { class: 'value' }, written(value, { exact })));
    if (changed.has(key)) row.classList.add('changed');
    return row;
  };

  // An array's boxes, `from` its first element drawn, with the pointers of
  // the variable `id` (its own or, for a parameter, the array it is).
  const boxes = (key, id, elements, from = 0) => {
    const info = table.arrays[id] ?? { pointers: [], beside: [] };
    const shown = elements.slice(from);
    // One grid: the boxes in its first row, a column each, with a column
    // before the first and one after the last for pointers that stand
    // outside; the pointers in the rows below, one row for each that shares
    // a column.
    const grid = make('div', { class: 'array', style: `--boxes: ${shown.length}` });
    shown.forEach((element, i) => {
      const text = written(element, { exact });
      const box = make('div', { class: 'box', 'data-index': i, title: text, 'aria-label': `${name(id)}[${i}] = ${text}` },
        make('span', { class: 'index', 'aria-hidden': 'true' }, String(i)), make('span', { class: 'value' }, text));
      if (changed.has(`${key}[${from + i}]`)) box.classList.add('changed');
      box.style.gridColumn = String(i + 2);
      grid.append(box);
    });
    const rows = new Map();  // column -> pointers in it so far
    for (const pointer of info.pointers) {
      if (!integers.has(pointer)) continue;
      const at = integers.get(pointer);
      const column = Math.max(-1, Math.min(shown.length, at)) + 2;
      rows.set(column, (rows.get(column) ?? 0) + 1);
      const mark = make('span', { class: 'pointer', 'data-pointer': name(pointer), 'data-at': at },
        `↑ ${name(pointer)}${at < 0 || at >= shown.length ? ` = ${at}` : ''}`);
      if (at < 0 || at >= shown.length) mark.classList.add('outside');
      mark.style.gridColumn = String(column);
      mark.style.gridRow = String(1 + rows.get(column));
      grid.append(mark);
    }
    const beside = info.beside.filter((other) => integers.has(other)).map((other) =>
      make('span', { class: 'beside', 'data-beside': name(other) }, `${name(other)} = ${integers.get(other)}`));
    return make('div', { class: 'array-row' }, grid, ...beside);
  };

  const variable = (key, id, value, scope) => {
    if (value.kind === 'array') {
      const block = make('div', { class: 'variable array-variable', 'data-variable': name(id) },
        make('span', { class: 'name' }, name(id)), boxes(key, id, value.elements));
      if (changed.has(key)) block.classList.add('changed');
      return block;
    }
    if (value.kind === 'pointer') {
      const target = value.array === null ? null : findArray(pause, value.array, scope);
      const says = target ? `is ${name(value.array)}${value.index ? ` from element ${value.index}` : ''}` : 'points outside the arrays';
      const block = make('div', { class: 'variable array-variable', 'data-variable': name(id), 'data-is': target ? name(value.array) : '' },
        make('span', { class: 'name' }, name(id)), ' ', make('span', { class: 'value' }, says));
      if (target) block.append(boxes(`${value.array}`, id, target.elements, value.index));
      return block;
    }
    return scalar(key, id, value);
  };

  const globals = make('section', { class: 'globals', 'aria-label': "The program's data" }, make('h3', {}, "The program's data"));
  for (const [id, value] of pause.globals) globals.append(variable(`${id}`, id, value, pause.globals));
  const parts = [globals];
  if (innermost >= 0) {
    const frame = pause.frames[innermost];
    const procedure = table.procedures[frame.procedure].name;
    const local = make('section', { class: 'frame', 'aria-label': `In ${procedure}` },
      make('h3', {}, `In ${procedure}`, make('span', { class: 'calls' }, innermost > 0
        ? `, called from line ${table.points[pause.frames[innermost - 1].point].line}` : '')));
    if (frame.variables.size === 0) local.append(make('p', { class: 'none' }, 'No parameters or locals in scope here.'));
    for (const [id, value] of frame.variables) local.append(variable(`${innermost}:${id}`, id, value, frame.variables));
    parts.push(local);
  }
  morph(into, parts);
}

// Makes `into`'s children like `children`, keeping each node that is alike:
// a step changes a few texts and marks, and only those are laid out and
// painted again.
function morph(into, children) {
  const old = [...into.childNodes];
  if (old.length !== children.length) {
    into.replaceChildren(...children);
    return;
  }
  children.forEach((node, i) => {
    const was = old[i];
    if (was.nodeType !== node.nodeType || was.nodeName !== node.nodeName) {
      was.replaceWith(node);
    } else if (node.nodeType === Node.TEXT_NODE) {
      if (was.data !== node.data) was.data = node.data;
    } else {
      for (const { name } of [...was.attributes]) if (!node.hasAttribute(name)) was.removeAttribute(name);
      for (const { name, value } of [...node.attributes]) if (was.getAttribute(name) !== value) was.setAttribute(name, value);
      morph(was, [...node.childNodes]);
    }
  });
}

function findArray(pause, id, scope) {
  const value = pause.globals.get(id) ?? scope.get(id) ?? pause.frames.map((f) => f.variables.get(id)).find(Boolean);
  return value?.kind === 'array' ? value : null;
}
