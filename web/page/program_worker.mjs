// A program's run, in a Worker of its own so that its reads can wait for
// the terminal. The page starts a Worker before it is needed, and it waits
// for its program: a Run starts at once.
//
// From the page: { module, bytes, channel } (the compiled module, its bytes,
// the input channel), and for a stepping module its step table and step
// channel (step_host.mjs). To the page: { output } for each write,
// { reading } when a read waits, { paused } with what a pause shows (a read
// in Step mode sends it too, as `shown`), then { exit } with the exit code,
// or { failure } with what went wrong in the host.
import { consoleHost } from './console_host.mjs';
import { languageCollation } from './host_collation.mjs';
import { consoleWasi, runToEnd } from './console_wasi.mjs';
import { readFromPage } from './input_channel.mjs';
import { stepHost } from './step_host.mjs';

// A native process may grow to its address space; the module, to this.
const maximumPages = 16384;  // 1 GiB

// Made while the Worker waits for its program.
const memory = new WebAssembly.Memory({ initial: 256, maximum: maximumPages });

globalThis.onmessage = async ({ data: { module, bytes, channel, table, stepChannel } }) => {
  try {
    let shown = null;
    const stepping = table && stepHost(memory, table, { channel: stepChannel, pause: (what) => {
      shown = what;
      if (!what.reading) postMessage({ paused: what });
    } });
    const wasi = consoleWasi(memory, {
      read: (into) => readFromPage(channel, into, (wanted) => {
        stepping?.reading();
        postMessage({ reading: wanted, shown });
      }),
      write: (data) => postMessage({ output: data }, [data.buffer]),
      kind: () => 'characterDevice',
    });
    const instance = await WebAssembly.instantiate(module, {
      wasi_snapshot_preview1: wasi,
      env: { memory },
      console_host: consoleHost(bytes, memory, languageCollation(navigator.languages)),
      ...(stepping && { console_step: stepping.imports }),
    });
    postMessage({ exit: runToEnd(instance) });
  } catch (error) {
    postMessage({ failure: String(error?.message ?? error) });
  }
};
