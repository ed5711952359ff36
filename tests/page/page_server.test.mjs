// The page's server under node's test runner, on a small folder of its own:
// it gives out only the folder's files, revalidates and compresses them,
// and stays up whatever a client or a file does.
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
import { request as httpRequest } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { servePage, usage } from '../../web/page_server.mjs';

const serveScript = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
const top = mkdtempSync(join(tmpdir(), 'page-server-'));
const folder = join(top, 'page');
const outside = join(top, 'outside');
const big = randomBytes(4 * 1024 * 1024);  // larger than any socket's buffers: a download that is left stays open
const page = '<!doctype html><title>a page</title>\n';
const script = 'export const answer = 42;\n'.repeat(200);

before(() => {
  mkdirSync(join(folder, 'programs'), { recursive: true });
  mkdirSync(outside);
  writeFileSync(join(folder, 'index.html'), page);
  writeFileSync(join(folder, 'page.mjs'), script);
  writeFileSync(join(folder, 'programs', 'big.wasm'), big);
  writeFileSync(join(folder, 'empty.txt'), '');
  writeFileSync(join(outside, 'secret.txt'), 'not for the page\n');
  symlinkSync('/etc/passwd', join(folder, 'passwd.txt'));
  symlinkSync(outside, join(folder, 'elsewhere'));
  symlinkSync('/proc/self/mem', join(folder, 'memory.txt'));
  symlinkSync('page.mjs', join(folder, 'same.mjs'));  // a link that stays inside is served
  mkdirSync(join(folder, 'folder.json'));
  execFileSync('mkfifo', [join(folder, 'pipe.json')]);
});
after(() => rmSync(top, { recursive: true, force: true }));

// One request: its status, headers and whole body.
function get(url, { method = 'GET', headers = {} } = {}) {
  return new Promise((done, fail) => {
    const asked = httpRequest(url, { method, headers, agent: false }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
      response.on('error', fail);
    });
    asked.on('error', fail);
    asked.end();
  });
}

async function withServer(options, use) {
  const { server, url } = await servePage(folder, 0, options);
  try {
    await use(url);
  } finally {
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
  }
}

async function servesOn(url) {
  const { status, body } = await get(url);
  assert.equal(status, 200);
  assert.equal(body.toString(), page);
}

test('only regular files inside the folder are given out; whatever fails, the server serves on', async () => {
  await withServer({}, async (url) => {
    const cases = [
      // path, status, body when 200
      ['/', 200, page],
      ['/same.mjs', 200, script],
      ['/empty.txt', 200, ''],
      ['/passwd.txt', 404],  // a link out of the folder
      ['/elsewhere/secret.txt', 404],  // a folder linked from outside
      ['/memory.txt', 404],  // a file that fails while it is read, through a link
      ['/folder.json', 404],  // a folder where a file is asked
      ['/pipe.json', 404],  // a named pipe: no waiting for a writer
      ['/missing.txt', 404],
      ['/../outside/secret.txt', 404],
      ['/%2e%2e/outside/secret.txt', 404],
      ['/programs/', 404],  // a folder without an index
      ['/page.exe', 404],  // not a kind of file the page has
    ];
    for (const [path, status, body] of cases) {
      const answer = await get(url + path.slice(1));
      assert.equal(answer.status, status, path);
      if (body !== undefined) assert.equal(answer.body.toString(), body, path);
      assert.equal(Number(answer.headers['content-length']), answer.body.length, path);
      await servesOn(url);
    }
  });
});

test('a file removed while it is served arrives whole, and after that is not found', async () => {
  const file = join(folder, 'programs', 'removed.wasm');
  writeFileSync(file, big);
  await withServer({}, async (url) => {
    const body = await new Promise((done, fail) => {
      httpRequest(`${url}programs/removed.wasm`, { agent: false }, (response) => {
        const parts = [];
        response.once('data', () => rmSync(file));
        response.on('data', (part) => parts.push(part));
        response.on('end', () => done(Buffer.concat(parts)));
      }).on('error', fail).end();
    });
    assert.ok(body.equals(big));
    assert.equal((await get(`${url}programs/removed.wasm`)).status, 404);
    await servesOn(url);
  });
});

test('an unchanged file is revalidated with a 304, a changed one given again', async () => {
  const file = join(folder, 'changing.txt');
  writeFileSync(file, 'first\n');
  utimesSync(file, new Date('2026-01-01T00:00:00Z'), new Date('2026-01-01T00:00:00Z'));
  await withServer({}, async (url) => {
    const first = await get(`${url}changing.txt`);
    assert.equal(first.status, 200);
    assert.ok(first.headers.etag);
    assert.equal(first.headers['last-modified'], 'Thu, 01 Jan 2026 00:00:00 GMT');
    const cases = [
      // request headers, status
      [{ 'If-None-Match': first.headers.etag }, 304],
      [{ 'If-None-Match': `"other", ${first.headers.etag}` }, 304],
      [{ 'If-None-Match': '"other"' }, 200],
      [{ 'If-Modified-Since': first.headers['last-modified'] }, 304],
      [{ 'If-Modified-Since': 'Wed, 31 Dec 2025 23:59:59 GMT' }, 200],
      [{ 'If-None-Match': '"other"', 'If-Modified-Since': first.headers['last-modified'] }, 200],  // the tag decides
    ];
    for (const [headers, status] of cases) {
      const answer = await get(`${url}changing.txt`, { headers });
      assert.equal(answer.status, status, JSON.stringify(headers));
      assert.equal(answer.body.toString(), status === 304 ? '' : 'first\n', JSON.stringify(headers));
    }
    writeFileSync(file, 'second\n');
    const changed = await get(`${url}changing.txt`, { headers: { 'If-None-Match': first.headers.etag,
      'If-Modified-Since': first.headers['last-modified'] } });
    assert.equal(changed.status, 200);
    assert.equal(changed.body.toString(), 'second\n');
    assert.notEqual(changed.headers.etag, first.headers.etag);
  });
});

test('text and modules are compressed as the client accepts, each encoding its own tag', async () => {
  await withServer({}, async (url) => {
    const cases = [
      // Accept-Encoding, the encoding sent, how to undo it
      ['gzip, deflate, br', 'br', brotliDecompressSync],
      ['gzip', 'gzip', gunzipSync],
      ['br;q=0, gzip;q=0.5', 'gzip', gunzipSync],
      ['identity', undefined, (bytes) => bytes],
      [undefined, undefined, (bytes) => bytes],
    ];
    const tags = new Set();
    for (const path of ['page.mjs', 'programs/big.wasm']) {
      const plain = path === 'page.mjs' ? Buffer.from(script) : big;
      for (const [accepted, encoding, undo] of cases) {
        const headers = accepted ? { 'Accept-Encoding': accepted } : {};
        const answer = await get(url + path, { headers });
        assert.equal(answer.headers['content-encoding'], encoding, `${path} ${accepted}`);
        assert.equal(Number(answer.headers['content-length']), answer.body.length, `${path} ${accepted}`);
        assert.ok(undo(answer.body).equals(plain), `${path} ${accepted}`);
        assert.match(answer.headers.vary, /Accept-Encoding/);
        tags.add(`${path} ${answer.headers.etag}`);
        const again = await get(url + path, { headers: { ...headers, 'If-None-Match': answer.headers.etag } });
        assert.equal(again.status, 304, `${path} ${accepted}`);
      }
      const head = await get(url + path, { method: 'HEAD', headers: { 'Accept-Encoding': 'gzip' } });
      assert.equal(head.body.length, 0);
      assert.ok(Number(head.headers['content-length']) > 0);
    }
    assert.equal(tags.size, 6);  // br, gzip and none for each file
    assert.ok((await get(`${url}page.mjs`, { headers: { 'Accept-Encoding': 'br' } })).body.length < script.length / 10);
  });
});

test('a method other than GET and HEAD gets a 405 that says so and what is allowed', async () => {
  await withServer({}, async (url) => {
    for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
      for (const path of ['index.html', 'missing.txt']) {
        const answer = await get(url + path, { method });
        assert.equal(answer.status, 405, `${method} ${path}`);
        assert.equal(answer.headers.allow, 'GET, HEAD');
        assert.equal(answer.body.toString(), `${method} is not allowed here: this server only gives out files\n`);
      }
    }
    await servesOn(url);
  });
});

test('a connection idle past the timeout is closed, also one that never sends a request', async () => {
  await withServer({ idleTimeout: 300 }, async (url) => {
    const { port } = new URL(url);
    const cases = [
      ['nothing sent', ''],
      ['half a request', 'GET /index.html HTTP/1.1\r\nHost: x\r\n'],
      ['a request answered, the connection kept', 'GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n'],
    ];
    await Promise.all(cases.map(([what, sent]) => new Promise((done, fail) => {
      const socket = connect(Number(port), '127.0.0.1', () => socket.write(sent));
      const guard = setTimeout(() => {
        socket.destroy();
        fail(new Error(`${what}: the connection is still open after 10 s`));
      }, 10000);
      socket.on('data', () => {});
      socket.on('error', () => {});
      socket.on('close', () => {
        clearTimeout(guard);
        done();
      });
    })));
    await servesOn(url);
  });
});

function openFiles(pid) {
  return readdirSync(`/proc/${pid}/fd`).length;
}

// Downloads of a large file, each left after its first bytes.
async function abandon(url, count, { parallel = 50, headers = {} } = {}) {
  const { hostname, port } = new URL(url);
  let next = 0;
  const one = () => new Promise((done) => {
    const socket = connect(Number(port), hostname, () => {
      const extra = Object.entries(headers).map(([name, value]) => `${name}: ${value}\r\n`).join('');
      socket.write(`GET /programs/big.wasm HTTP/1.1\r\nHost: ${hostname}\r\n${extra}\r\n`);
    });
    socket.once('data', () => socket.destroy());
    socket.on('error', () => {});
    socket.on('close', done);
  });
  await Promise.all(Array.from({ length: parallel }, async () => {
    while (next < count) {
      ++next;
      await one();
    }
  }));
}

async function settledCount(pid, want) {
  let count;
  for (let tries = 0; tries < 100; ++tries) {
    count = openFiles(pid);
    if (count <= want) return count;
    await new Promise((wake) => setTimeout(wake, 50));
  }
  return count;
}

test('2,000 abandoned downloads leave the server with the files open it started with', async () => {
  const server = spawn('node', [serveScript, folder, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    const url = await new Promise((found) => {
      let said = '';
      server.stdout.on('data', (part) => {
        said += part;
        const address = /http:\S+\//.exec(said);
        if (address) found(address[0]);
      });
    });
    await abandon(url, 20);  // whatever the server opens once, it has opened now
    await abandon(url, 20, { headers: { 'Accept-Encoding': 'gzip' } });
    const started = await settledCount(server.pid, 0);
    await abandon(url, 1000);
    await abandon(url, 1000, { headers: { 'Accept-Encoding': 'gzip' } });
    assert.equal(await settledCount(server.pid, started), started);
    await servesOn(url);
  } finally {
    server.kill();
  }
});

test('serve.mjs: a wrong argument prints the usage and exits with 2', () => {
  const cases = [
    [['--bogus'], 'serve.mjs: no option --bogus'],
    [['--port'], 'serve.mjs: --port needs a value'],
    [['--port', '80a'], 'serve.mjs: --port 80a is no port'],
    [['--port', '70000'], 'serve.mjs: --port 70000 is no port'],
    [['--idle-timeout', '0'], 'serve.mjs: --idle-timeout 0 is no number of seconds'],
    [['--help=yes'], 'serve.mjs: --help takes no value'],
    [['one', 'two'], 'serve.mjs: one folder, not 2'],
  ];
  for (const [args, said] of cases) {
    const run = spawnSync('node', [serveScript, ...args], { encoding: 'utf8', timeout: 10000 });
    assert.deepEqual([run.status, run.stdout, run.stderr], [2, '', `${said}\n${usage}\n`], args.join(' '));
  }
  const help = spawnSync('node', [serveScript, '--help'], { encoding: 'utf8', timeout: 10000 });
  assert.deepEqual([help.status, help.stdout, help.stderr], [0, `${usage}\n`, '']);
});
