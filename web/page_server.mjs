// The page's server: the files of one folder (the build's page), on this
// machine only, with the headers that make the page cross-origin isolated,
// which a Worker needs to wait for input on shared memory. It serves only
// what lies inside the folder, revalidates with ETag and Last-Modified,
// compresses text and modules, and stays up whatever a client or a file
// does: a failed file is a 404 or 500, an abandoned download closes its
// file, an idle connection is closed.
import { constants } from 'node:fs';
import { open, realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, isAbsolute, join, relative, resolve, sep } from 'node:path';
import { pipeline } from 'node:stream';
import { promisify } from 'node:util';
import { brotliCompress, constants as zlib, gzip } from 'node:zlib';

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
  'Cache-Control': 'no-cache',  // kept, but asked about again at each visit: a 304 while unchanged
};

// Compressed once, kept while the file is unchanged; larger files go as they are.
const compressedUpTo = 8 * 1024 * 1024;
const encoders = {
  br: promisify((bytes, done) => brotliCompress(bytes, { params: { [zlib.BROTLI_PARAM_QUALITY]: 9 } }, done)),
  gzip: promisify((bytes, done) => gzip(bytes, { level: 9 }, done)),
};

export const usage = 'usage: node web/serve.mjs [folder] [--port N] [--idle-timeout SECONDS]';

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

class Refused extends Error {
  constructor(status) {
    super(String(status));
    this.status = status;
  }
}

const missing = new Set(['ENOENT', 'ENOTDIR', 'ELOOP', 'ENAMETOOLONG', 'EISDIR']);

// The open file a request names: its real path checked to lie in the
// folder's, opened without waiting (a named pipe would wait for a writer),
// and a regular file.
async function openInside(realRoot, file) {
  let real;
  try {
    real = await realpath(file);
  } catch (error) {
    throw new Refused(missing.has(error.code) ? 404 : 500);
  }
  if (!real.startsWith(realRoot + sep)) throw new Refused(404);
  let handle;
  try {
    handle = await open(real, constants.O_RDONLY | constants.O_NONBLOCK);
  } catch (error) {
    throw new Refused(missing.has(error.code) ? 404 : 500);
  }
  try {
    const status = await handle.stat();
    if (!status.isFile()) throw new Refused(404);
    return { handle, real, status };
  } catch (error) {
    await handle.close();
    throw error instanceof Refused ? error : new Refused(500);
  }
}

function validators({ size, mtimeMs, mtime }, encoding) {
  const tag = `"${size.toString(16)}-${Math.floor(mtimeMs).toString(16)}${encoding ? `-${encoding}` : ''}"`;
  return { ETag: tag, 'Last-Modified': mtime.toUTCString() };
}

// Whether the client's copy is the one it would get.
function unchanged(request, headers, status) {
  const tags = request.headers['if-none-match'];
  if (tags !== undefined) {
    return tags.split(',').some((tag) => ['*', headers.ETag].includes(tag.trim().replace(/^W\//, '')));
  }
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return !Number.isNaN(since) && Math.floor(status.mtimeMs / 1000) * 1000 <= since;
}

function chosenEncoding(request) {
  const accepted = String(request.headers['accept-encoding'] ?? '').split(',').map((part) => {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const quality = parameters.map((parameter) => /^\s*q=([\d.]+)\s*$/.exec(parameter)).find(Boolean);
    return { name, quality: quality ? Number(quality[1]) : 1 };
  });
  const allowed = (name) => accepted.some((entry) => entry.name === name && entry.quality > 0);
  return ['br', 'gzip'].find(allowed) ?? null;
}

// Serves `folder` at 127.0.0.1:`port` (0: any free port): the server and
// its address. A connection with nothing sent or received for
// `idleTimeout` milliseconds is closed.
export async function servePage(folder, port = 8000, { idleTimeout = 30000 } = {}) {
  const root = resolve(folder);
  await stat(join(root, 'index.html'));  // a folder that is no page fails here, not at the first request
  const realRoot = await realpath(root);
  const compressed = new Map();  // real path and encoding -> { tag, bytes (a promise) }

  function compressedBody(real, status, handle, encoding) {
    const { ETag: tag } = validators(status, encoding);
    const key = `${real}\0${encoding}`;
    let entry = compressed.get(key);
    if (entry?.tag !== tag) {
      entry = { tag, bytes: handle.readFile().then((bytes) => encoders[encoding](bytes)) };
      entry.bytes.catch(() => compressed.delete(key));
      compressed.set(key, entry);
    }
    return entry.bytes;
  }

  async function answer(request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      return plain(response, 405, `${request.method} is not allowed here: this server only gives out files\n`,
        { Allow: 'GET, HEAD' });
    }
    const file = fileFor(root, request.url);
    if (!file) return plain(response, 404, 'Not found\n');
    let opened;
    try {
      opened = await openInside(realRoot, file);
    } catch (error) {
      return plain(response, error.status ?? 500, error.status === 404 ? 'Not found\n' : 'The file cannot be read\n');
    }
    const { handle, real, status } = opened;
    let closing = true;
    try {
      const type = types[extname(file)];
      const encoding = status.size <= compressedUpTo ? chosenEncoding(request) : null;
      const headers = { ...isolation, 'Content-Type': type, ...validators(status, encoding), Vary: 'Accept-Encoding' };
      if (unchanged(request, headers, status)) {
        response.writeHead(304, headers);
        return response.end();
      }
      if (encoding) {
        const bytes = await compressedBody(real, status, handle, encoding);
        response.writeHead(200, { ...headers, 'Content-Encoding': encoding, 'Content-Length': bytes.length });
        return response.end(request.method === 'HEAD' ? undefined : bytes);
      }
      response.writeHead(200, { ...headers, 'Content-Length': status.size });
      if (request.method === 'HEAD' || status.size === 0) return response.end();
      // The stream owns the file from here; a client that goes closes it.
      closing = false;
      pipeline(handle.createReadStream({ start: 0, end: status.size - 1 }), response, () => {});
    } catch {
      if (!response.headersSent) plain(response, 500, 'The file cannot be read\n');
      else response.destroy();
    } finally {
      if (closing) await handle.close().catch(() => {});
    }
  }

  const server = createServer((request, response) => {
    answer(request, response).catch(() => response.destroy());
  });
  server.timeout = idleTimeout;  // a socket idle this long, from its first byte or before, is closed
  server.keepAliveTimeout = Math.min(idleTimeout, 5000);
  server.headersTimeout = idleTimeout + 1000;
  server.requestTimeout = 0;  // a slow download that keeps moving is no idle one
  await new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', done);
  });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

function plain(response, status, body, extra = {}) {
  response.writeHead(status, { ...isolation, ...extra, 'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': Buffer.byteLength(body) });
  response.end(body);
}
