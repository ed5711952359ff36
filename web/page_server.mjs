// The page's server: the files of one folder (the build's page), on this
// machine only, with the headers that make the page cross-origin isolated,
// which a Worker needs to wait for input on shared memory.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, isAbsolute, join, relative, resolve } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.cpp': 'text/plain; charset=utf-8',
  '.map': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
};

const isolation = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
  'X-Content-Type-Options': 'nosniff',
  'Cache-Control': 'no-cache',
};

// The file a request's path names inside `root`, or null: nothing outside
// the folder is served, whatever the path says.
export function fileFor(root, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  if (path.endsWith('/')) path += 'index.html';
  const file = resolve(root, '.' + path);
  const inside = relative(root, file);
  if (inside === '' || inside.startsWith('..') || isAbsolute(inside)) return null;
  return types[extname(file)] ? file : null;
}

// Serves `folder` at 127.0.0.1:`port` (0: any free port): the server and
// its address.
export async function servePage(folder, port = 8000) {
  const root = resolve(folder);
  await stat(join(root, 'index.html'));  // a folder that is no page fails here, not at the first request
  const server = createServer(async (request, response) => {
    const file = fileFor(root, request.url);
    const found = file && (request.method === 'GET' || request.method === 'HEAD') &&
      (await stat(file).then((status) => status.isFile(), () => false));
    if (!found) {
      response.writeHead(file && request.method !== 'GET' && request.method !== 'HEAD' ? 405 : 404,
        { ...isolation, 'Content-Type': 'text/plain; charset=utf-8' });
      response.end('Not found\n');
      return;
    }
    response.writeHead(200, { ...isolation, 'Content-Type': types[extname(file)] });
    if (request.method === 'HEAD') response.end();
    else createReadStream(file).pipe(response);
  });
  await new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', done);
  });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}
