// The host's part of a console program built for WebAssembly: the imports
// the runtime asks of it. console_host.stack gives the calls in progress (a
// report's location and its callers' frames) as code-section offsets of
// their calls, the addresses llvm-addr2line takes for a module;
// console_host.collate compares two texts in the user's collation
// (host_collation.mjs). Shared by the node runner and the browser page.

import { languageCollation } from './host_collation.mjs';

// Where the code section's contents begin in the module's bytes: the offsets
// the host's stack trace gives count from the module's start.
export function codeSectionStart(bytes) {
  let at = 8;  // the magic number and the version
  const leb = () => {
    let value = 0;
    for (let shift = 0; ; shift += 7) {
      const byte = bytes[at++];
      value += (byte & 0x7f) * 2 ** shift;
      if (byte < 0x80) return value;
    }
  };
  while (at < bytes.length) {
    const id = bytes[at++];
    const size = leb();
    if (id === 10) return at;
    at += size;
  }
  throw new Error('the module has no code section');
}

// The imports of module console_host, for a module whose memory is
// `memory`; `compare` orders two texts' bytes (-1, 0 or 1), byte order
// unless given.
export function consoleHost(bytes, memory, compare = languageCollation(null)) {
  const codeStart = codeSectionStart(bytes);
  return {
    collate(a, aLength, b, bLength) {
      return compare(new Uint8Array(memory.buffer, a, aLength), new Uint8Array(memory.buffer, b, bLength));
    },
    stack(out, max) {
      const limit = Error.stackTraceLimit;
      Error.stackTraceLimit = Infinity;
      const trace = new Error().stack;
      Error.stackTraceLimit = limit;
      const offsets = [];
      for (const line of trace.split('\n')) {
        const call = /wasm-function\[\d+\]:0x([0-9a-f]+)/.exec(line);
        if (call) offsets.push(parseInt(call[1], 16) - codeStart);
      }
      const view = new Uint32Array(memory.buffer, out, Math.min(max, offsets.length));
      view.set(offsets.slice(0, view.length));
      return offsets.length;
    },
  };
}
