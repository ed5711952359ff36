// Runs a console program's module on the page's WASI (web/page/console_wasi.mjs)
// under node, standard input and output the process's own: the tables test
// the page's WASI with it as they test node's.
//   node web/run_on_console_wasi.mjs build/wasm32-wasi/bin/weekly_sales.wasm
import { fstatSync, readSync, writeSync } from 'node:fs';
import { readFile } from 'node:fs/promises';

import { consoleHost } from './page/console_host.mjs';
import { environmentLanguage, languageCollation } from './page/host_collation.mjs';
import { consoleWasi, runToEnd } from './page/console_wasi.mjs';

const path = process.argv[2];
const bytes = new Uint8Array(await readFile(path));
const pages = Math.floor(Number(process.env.CONSOLE_WASM_MEMORY ?? 2 ** 30) / 65536);
const memory = new WebAssembly.Memory({ initial: pages, maximum: pages });
const wasi = consoleWasi(memory, {
  read(into) {
    while (true) {
      try {
        return readSync(0, into, 0, into.length, null);
      } catch (error) {
        if (error.code === 'EOF') return 0;
        if (error.code !== 'EAGAIN') throw error;  // a non-blocking handle not ready: waited for
      }
    }
  },
  write(data) {
    for (let at = 0; at < data.length;) {
      try {
        at += writeSync(1, data, at, data.length - at);
      } catch (error) {
        if (error.code !== 'EAGAIN') throw error;
      }
    }
  },
  kind(fd) {
    const status = fstatSync(fd);
    return status.isDirectory() ? 'directory' : status.isFile() ? 'regularFile' : 'characterDevice';
  },
});
const module = await WebAssembly.compile(bytes);
const instance = await WebAssembly.instantiate(module, {
  wasi_snapshot_preview1: wasi,
  env: { memory },
  console_host: consoleHost(bytes, memory, languageCollation(environmentLanguage(process.env))),
});
process.exitCode = runToEnd(instance);
