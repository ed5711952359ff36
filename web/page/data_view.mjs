// A paused program's data, read from its module's memory with the step
// table its build wrote (web/stepping/make_stepping_source.py): the globals
// by the module's table of their addresses, each call in progress with its
// parameters and locals by the addresses its last step point recorded. And
// how a value is written for the learner.
//
// A value read is plain data (it goes from the Worker to the page):
//   {kind: 'int' | 'bool' | 'real', value}
//   {kind: 'text', bytes, length}        bytes: at most textShown of them
//   {kind: 'array', address, stride, elements: [value...]}
//   {kind: 'pointer', address, array, index}   array: the variable pointed
//                                       into (its id), index: the element
//   {kind: 'record', fields: [{name, value}]} or {kind: 'opaque'}

export const textShown = 4096;
const slotCount = 16;  // console_step::maximumSlots
const frameBytes = 4 + 4 * slotCount;
const maximumDepth = 64;

export function readValue(view, address, type) {
  const inside = (at, size) => at >= 0 && at + size <= view.byteLength;
  if (!inside(address, 1)) return { kind: 'opaque' };
  switch (type.kind) {
    case 'bool':
      return { kind: 'bool', value: view.getUint8(address) !== 0 };
    case 'int': {
      const read = { 1: type.signed ? 'getInt8' : 'getUint8', 2: type.signed ? 'getInt16' : 'getUint16',
        4: type.signed ? 'getInt32' : 'getUint32' }[type.bytes];
      if (!read) return { kind: 'int', value: Number(view.getBigInt64(address, true)) };
      return { kind: 'int', value: view[read](address, true) };
    }
    case 'real':
      return { kind: 'real', value: view.getFloat64(address + (type.at ?? 0), true) };
    case 'text': {
      const heap = view.getUint32(address + type.heap, true);
      const length = view.getUint32(address + type.length, true);
      return textAt(view, heap || address + type.inPlace, length);
    }
    case 'bounded_text':
      return textAt(view, address + type.bytes, view.getUint8(address + type.length));
    case 'view':
      return textAt(view, view.getUint32(address + type.data, true), view.getUint32(address + type.size, true));
    case 'array':
      return { kind: 'array', address, stride: type.stride,
        elements: Array.from({ length: type.length }, (_, i) => readValue(view, address + i * type.stride, type.element)) };
    case 'pointer':
      return { kind: 'pointer', address: view.getUint32(address, true), array: null, index: null };
    case 'record':
      return { kind: 'record', fields: type.fields.map(({ name, offset, type: field }) => ({ name, value: readValue(view, address + offset, field) })) };
    default:
      return { kind: 'opaque' };
  }
}

function textAt(view, at, length) {
  const shown = Math.min(length, textShown, Math.max(0, view.byteLength - at));
  return { kind: 'text', bytes: new Uint8Array(view.buffer, at, shown).slice(), length };
}

// Everything a pause shows: the globals, and the calls in progress from the
// outermost (each with its procedure, the point it stands at and its
// variables), for the state at `state` and the globals' table at `globals`.
// The point the innermost recorded call stands at, and the calls' depth.
export function where(memory, state) {
  const view = new DataView(memory.buffer);
  const depth = view.getInt32(state, true);
  const frame = Math.min(depth, maximumDepth) - 1;
  return { depth, point: frame < 0 ? -1 : view.getInt32(state + 4 + frame * frameBytes, true) };
}

export function readPause(memory, table, state, globals) {
  const view = new DataView(memory.buffer);
  const values = new Map();  // variable id -> value, for the globals
  const globalIds = table.variables.flatMap((variable, id) => (variable.procedure === null ? [id] : []));
  globalIds.forEach((id, slot) => {
    values.set(id, readValue(view, view.getUint32(globals + 4 * slot, true), table.variables[id].type));
  });
  const depth = view.getInt32(state, true);
  const frames = [];
  for (let f = 0; f < Math.min(depth, maximumDepth); ++f) {
    const at = state + 4 + f * frameBytes;
    const point = view.getInt32(at, true);
    const variables = new Map();
    table.points[point].slots.forEach((id, slot) => {
      variables.set(id, readValue(view, view.getUint32(at + 4 + 4 * slot, true), table.variables[id].type));
    });
    frames.push({ point, procedure: table.points[point].procedure, variables });
  }
  const arrays = [];  // [id, value] of every array in sight, for the pointers
  for (const scope of [values, ...frames.map((frame) => frame.variables)]) {
    for (const [id, value] of scope) if (value.kind === 'array') arrays.push([id, value]);
  }
  for (const scope of [values, ...frames.map((frame) => frame.variables)]) {
    for (const value of scope.values()) {
      if (value.kind !== 'pointer') continue;
      for (const [id, array] of arrays) {
        const offset = value.address - array.address;
        if (offset >= 0 && offset < array.elements.length * array.stride && offset % array.stride === 0) {
          Object.assign(value, { array: id, index: offset / array.stride });
        }
      }
    }
  }
  const point = frames.length > 0 ? frames.at(-1).point : -1;
  return { point, line: point >= 0 ? table.points[point].line : 0, depth, globals: values, frames };
}

// How a value is written for the learner: integers and booleans as in the
// source, reals as the shortest decimal that reads back as the same double
// (or with `exact`, the double's whole decimal value), texts quoted, a
// byte that is no printable character as an escape.
export function written(value, { exact = false } = {}) {
  switch (value.kind) {
    case 'int':
      return String(value.value);
    case 'bool':
      return value.value ? 'true' : 'false';
    case 'real':
      return exact ? exactDecimal(value.value) : shortestDecimal(value.value);
    case 'text':
      return quoted(value.bytes) + (value.length > value.bytes.length ? `… (${value.length} bytes)` : '');
    case 'array':
      return `[${value.elements.map((element) => written(element, { exact })).join(', ')}]`;
    case 'pointer':
      return value.array === null ? 'pointer' : `element ${value.index}`;
    case 'record':
      return `{${value.fields.map(({ name, value: field }) => `${name}: ${written(field, { exact })}`).join(', ')}}`;
    default:
      return '?';
  }
}

function shortestDecimal(x) {
  if (Number.isNaN(x)) return 'NaN';
  if (!Number.isFinite(x)) return x > 0 ? 'Infinity' : '-Infinity';
  if (Object.is(x, -0)) return '-0';
  return String(x).replace('e+', 'e');
}

// The double's value in full: every double is a finite decimal fraction.
export function exactDecimal(x) {
  if (!Number.isFinite(x)) return shortestDecimal(x);
  const bits = new DataView(new ArrayBuffer(8));
  bits.setFloat64(0, x);
  const raw = bits.getBigUint64(0);
  const negative = raw >> 63n === 1n;
  const exponent = Number((raw >> 52n) & 0x7ffn);
  let mantissa = raw & ((1n << 52n) - 1n);
  let power = exponent - 1075;
  if (exponent === 0) power = -1074;
  else mantissa |= 1n << 52n;
  let text;
  if (power >= 0) {
    text = (mantissa << BigInt(power)).toString();
  } else {
    // mantissa / 2^-power = mantissa * 5^-power / 10^-power
    const digits = (mantissa * 5n ** BigInt(-power)).toString().padStart(-power + 1, '0');
    const whole = digits.slice(0, digits.length + power);
    const fraction = digits.slice(digits.length + power).replace(/0+$/, '');
    text = fraction ? `${whole}.${fraction}` : whole;
  }
  return (negative ? '-' : '') + text;
}

const decoder = new TextDecoder('utf-8', { fatal: true });
const escapes = { 0x22: '\\"', 0x5c: '\\\\', 0x0a: '\\n', 0x0d: '\\r', 0x09: '\\t', 0x00: '\\0' };

// Bytes in double quotes: printable ASCII and well-formed UTF-8 characters
// as they are, every other byte as \xNN.
export function quoted(bytes) {
  let text = '"';
  for (let i = 0; i < bytes.length;) {
    const byte = bytes[i];
    if (escapes[byte]) {
      text += escapes[byte];
      i += 1;
    } else if (byte >= 0x20 && byte < 0x7f) {
      text += String.fromCharCode(byte);
      i += 1;
    } else {
      const size = byte >= 0xf0 && byte < 0xf5 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 ? 2 : 0;
      let character = null;
      if (size && i + size <= bytes.length) {
        try {
          character = decoder.decode(bytes.subarray(i, i + size));
        } catch {
          character = null;
        }
      }
      if (character && !/\p{C}/u.test(character)) {
        text += character;
        i += size;
      } else {
        text += `\\x${byte.toString(16).padStart(2, '0')}`;
        i += 1;
      }
    }
  }
  return text + '"';
}
