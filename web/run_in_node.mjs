// Runs a console program's WebAssembly module under node's WASI, standard
// input and output the process's own, and exits with the program's exit code:
//   node --no-warnings web/run_in_node.mjs build/wasm32-wasi/bin/weekly_sales.wasm
// CONSOLE_WASM_MEMORY (bytes, 1 GiB unless given) is the memory the program
// may use, the address-space limit of a native process. A stepping module
// (weekly_sales_stepping.wasm) runs through every step to the end, its data
// read at each as the page does when it pauses, by the step table beside it
// (weekly_sales_stepping.steps.json).
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

import { consoleHost } from './page/console_host.mjs';
import { environmentLanguage, languageCollation } from './page/host_collation.mjs';
import { stepHost } from './page/step_host.mjs';

const path = process.argv[2];
const bytes = new Uint8Array(await readFile(path));
// As large at the start as it may grow: node's WASI fails after a memory grows.
const pages = Math.floor(Number(process.env.CONSOLE_WASM_MEMORY ?? 2 ** 30) / 65536);
const memory = new WebAssembly.Memory({ initial: pages, maximum: pages });
const wasi = new WASI({ version: 'preview1', args: [path], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(bytes);
const stepping = WebAssembly.Module.imports(module).some((entry) => entry.module === 'console_step');
const table = stepping ? JSON.parse(await readFile(path.replace(/\.wasm$/, '.steps.json'), 'utf8')) : null;
const instance = await WebAssembly.instantiate(module, {
  ...wasi.getImportObject(),
  env: { memory },
  console_host: consoleHost(bytes, memory, languageCollation(environmentLanguage(process.env))),
  ...(stepping && { console_step: stepHost(memory, table).imports }),
});
process.exitCode = wasi.start(instance);
