// Runs a program's stepping module under node's WASI as run_in_node.mjs runs
// the ordinary one, through every step to the end, reading the program's
// data at each as the page does when it pauses:
//   node --no-warnings web/run_stepping.mjs build/wasm32-wasi/bin/weekly_sales_stepping.wasm
// The step table is the one beside the module (weekly_sales_stepping.steps.json).
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

import { consoleHost } from './page/console_host.mjs';
import { environmentLanguage, languageCollation } from './page/host_collation.mjs';
import { stepHost } from './page/step_host.mjs';

const path = process.argv[2];
const bytes = new Uint8Array(await readFile(path));
const table = JSON.parse(await readFile(path.replace(/\.wasm$/, '.steps.json'), 'utf8'));
const pages = Math.floor(Number(process.env.CONSOLE_WASM_MEMORY ?? 2 ** 30) / 65536);
const memory = new WebAssembly.Memory({ initial: pages, maximum: pages });
const wasi = new WASI({ version: 'preview1', args: [path], env: {}, returnOnExit: true });
const module = await WebAssembly.compile(bytes);
const instance = await WebAssembly.instantiate(module, {
  ...wasi.getImportObject(),
  env: { memory },
  console_host: consoleHost(bytes, memory, languageCollation(environmentLanguage(process.env))),
  console_step: stepHost(memory, table).imports,
});
process.exitCode = wasi.start(instance);
