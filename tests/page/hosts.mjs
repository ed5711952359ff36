// The servers the page's test and benchmark serve the page from, each on a
// free port of its own: Python's plain static server, which sends no
// headers for the page (as most web hosts), and the page's own server.
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const serve = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
const commands = {
  'python3 -m http.server': (folder) => ['python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
    '--directory', folder]],
  'web/serve.mjs': (folder) => ['node', [serve, folder, '--port', '0']],
};
export const hostNames = Object.keys(commands);

// The host serving `folder`: its address, the requests it answered
// (Python's server logs them: { path, status }) and a way to stop it.
export async function startHost(name, folder) {
  const [command, args] = commands[name](folder);
  const server = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const requests = [];
  let said = '';
  const url = await new Promise((found, fail) => {
    server.stdout.on('data', (data) => {
      said += data;
      const address = /http:\/\/127\.0\.0\.1:\d+\//.exec(said);
      if (address) found(address[0]);
    });
    server.stderr.on('data', (data) => {
      said += data;
      for (const [, path, status] of String(data).matchAll(/"[A-Z]+ (\S+) HTTP\/[\d.]+" (\d{3})/g)) {
        requests.push({ path, status: Number(status) });
      }
    });
    server.once('exit', (code) => fail(new Error(`${name} ended (exit code ${code}) before it served: ${said}`)));
    server.once('error', fail);
  });
  return {
    url,
    requests,
    stop: () => new Promise((done) => {
      server.once('exit', done);
      server.kill();
    }),
  };
}
