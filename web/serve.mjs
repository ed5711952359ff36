// Serves the page the WebAssembly build makes, on this machine:
//   node web/serve.mjs [folder] [--port N] [--idle-timeout SECONDS]
// The folder is build/wasm32-wasi/page unless given; the port 8000 (0: any
// free port); a connection idle for 30 seconds is closed.
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { servePage, usage } from './page_server.mjs';

const known = { port: { type: 'string', default: '8000' }, 'idle-timeout': { type: 'string', default: '30' },
  help: { type: 'boolean', default: false } };

// The options, or the usage on standard error and exit code 2.
function options() {
  try {
    const { values, positionals } = parseArgs({ options: known, allowPositionals: true, strict: false });
    const unknown = Object.keys(values).find((name) => !(name in known));
    if (unknown) throw new Error(`no option --${unknown}`);
    for (const [name, { type }] of Object.entries(known)) {
      if (typeof values[name] !== type) throw new Error(type === 'string' ? `--${name} needs a value` : `--${name} takes no value`);
    }
    const port = Number(values.port), idle = Number(values['idle-timeout']);
    if (positionals.length > 1) throw new Error(`one folder, not ${positionals.length}`);
    if (!/^\d+$/.test(values.port) || port > 65535) throw new Error(`--port ${values.port} is no port`);
    if (!(idle > 0)) throw new Error(`--idle-timeout ${values['idle-timeout']} is no number of seconds`);
    return { help: values.help, port, idle, folder: positionals[0] };
  } catch (error) {
    process.stderr.write(`serve.mjs: ${error.message}\n${usage}\n`);
    process.exit(2);
  }
}

const { help, port, idle, folder: given } = options();
if (help) {
  console.log(usage);
  process.exit(0);
}
const folder = given ?? fileURLToPath(new URL('../build/wasm32-wasi/page', import.meta.url));
try {
  const { url } = await servePage(folder, port, { idleTimeout: idle * 1000 });
  console.log(`The programs are at ${url} (Ctrl-C ends the server)`);
} catch (error) {
  console.error(`serve.mjs: ${error.code === 'ENOENT' ? `${folder} holds no page; build it first (see the README)` : error.message}`);
  process.exitCode = 1;
}
