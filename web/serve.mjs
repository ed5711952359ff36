// Serves the page the WebAssembly build makes, on this machine:
//   node web/serve.mjs [folder] [--port N]
// The folder is build/wasm32-wasi/page unless given; the port 8000.
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { servePage } from './page_server.mjs';

const { values, positionals } = parseArgs({ options: { port: { type: 'string', default: '8000' } }, allowPositionals: true });
const folder = positionals[0] ?? fileURLToPath(new URL('../build/wasm32-wasi/page', import.meta.url));
try {
  const { url } = await servePage(folder, Number(values.port));
  console.log(`The programs are at ${url} (Ctrl-C ends the server)`);
} catch (error) {
  console.error(`serve.mjs: ${error.code === 'ENOENT' ? `${folder} holds no page; build it first (see the README)` : error.message}`);
  process.exitCode = 1;
}
