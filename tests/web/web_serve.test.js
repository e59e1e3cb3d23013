// The development server (tools/web_serve.js) on a folder of its own: a
// request it cannot read gets 400 and the next one is served; a port in use
// is one line naming it; a file with a gzipped copy beside it goes out
// compressed exactly when the request's Accept-Encoding takes gzip.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');
const zlib = require('zlib');
const { top, tempDir, servePage } = require('./support');

const serverScript = path.join(top, 'tools', 'web_serve.js');
const pageJs = Buffer.from('// the page\n'.repeat(400));
const css = Buffer.from('body { color: black; }\n');

function pageDir() {
  const dir = tempDir('serve');
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>x</title>\n');
  fs.writeFileSync(path.join(dir, 'page.js'), pageJs);
  fs.writeFileSync(path.join(dir, 'page.js.gz'), zlib.gzipSync(pageJs));
  fs.writeFileSync(path.join(dir, 'rukosa.css'), css);  // no gzipped copy
  return dir;
}

// One GET: { status, headers, body }.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers, agent: false }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

// Bytes written straight to the server's socket; resolves to the status
// line it answers with (or '' when it closes without one).
function raw(url, bytes) {
  const { port } = new URL(url);
  return new Promise((resolve, reject) => {
    const socket = net.connect(Number(port), '127.0.0.1', () => socket.write(bytes));
    let answer = '';
    socket.on('data', (d) => { answer += d.toString('latin1'); });
    socket.on('end', () => resolve(answer.split('\r\n')[0]));
    socket.on('error', reject);
  });
}

test('a request it cannot read gets 400, and the server goes on serving', async () => {
  const server = await servePage(pageDir());
  try {
    for (const bad of ['/%E0%A4%A', '/%', '/%zz.js', '/%00', '/page.js%00.html', '/%C0%80']) {
      const r = await get(server.url + bad.slice(1));
      assert.strictEqual(r.status, 400, bad);
      const after = await get(server.url + 'page.js');
      assert.strictEqual(after.status, 200, `after ${bad}`);
      assert.deepStrictEqual(after.body, pageJs);
    }
    for (const bad of ['GARBAGE\r\n\r\n', 'GET / HTTP/1.1\r\nHost: a\r\nno colon here\r\n\r\n',
      'GET /\x01 HTTP/1.1\r\n\r\n', 'GET / HTTP/9\r\n\r\n']) {
      assert.strictEqual(await raw(server.url, bad), 'HTTP/1.1 400 Bad Request', JSON.stringify(bad));
      assert.strictEqual((await get(server.url)).status, 200, `after ${JSON.stringify(bad)}`);
    }
    // Outside the folder, and what is not there, is not found.
    assert.strictEqual((await get(server.url + '..%2F..%2Fetc%2Fpasswd')).status, 404);
    assert.strictEqual((await get(server.url + 'none.js')).status, 404);
  } finally {
    server.stop();
  }
});

test('a port in use is one line naming it and how to choose another', async () => {
  const holder = net.createServer();
  await new Promise((resolve) => holder.listen(0, '127.0.0.1', resolve));
  const port = holder.address().port;
  try {
    const r = await new Promise((resolve) => {
      const child = spawn(process.execPath, [serverScript, pageDir(), String(port)],
        { stdio: ['ignore', 'pipe', 'pipe'] });
      let out = '';
      let err = '';
      child.stdout.on('data', (d) => { out += d; });
      child.stderr.on('data', (d) => { err += d; });
      child.on('close', (status) => resolve({ status, out, err }));
    });
    assert.strictEqual(r.status, 1);
    assert.strictEqual(r.out, '');
    assert.match(r.err, new RegExp(`^web_serve: port ${port} of 127\\.0\\.0\\.1 is in use; ` +
      `choose another: \\./dev\\.sh web \\d+\\n$`));
  } finally {
    holder.close();
  }
});

test('a file with a gzipped copy goes out compressed when the request takes gzip', async () => {
  const dir = pageDir();
  const server = { ...(await servePage(dir)), dir };
  try {
    const cases = [
      { accept: 'gzip', gzip: true },
      { accept: 'gzip, deflate, br', gzip: true },
      { accept: 'br;q=1.0, GZIP;Q=0.5', gzip: true },
      { accept: '*', gzip: true },
      { accept: 'gzip;q=0', gzip: false },
      { accept: '*;q=0', gzip: false },
      { accept: 'br', gzip: false },
      { accept: 'identity', gzip: false },
      { accept: undefined, gzip: false },
    ];
    for (const c of cases) {
      const r = await get(server.url + 'page.js', c.accept === undefined ? {} : { 'Accept-Encoding': c.accept });
      assert.strictEqual(r.status, 200, c.accept);
      assert.strictEqual(r.headers.vary, 'Accept-Encoding', c.accept);
      assert.strictEqual(r.headers['content-type'], 'text/javascript; charset=utf-8', c.accept);
      assert.strictEqual(Number(r.headers['content-length']), r.body.length, c.accept);
      if (c.gzip) {
        assert.strictEqual(r.headers['content-encoding'], 'gzip', c.accept);
        assert.ok(r.body.length < pageJs.length, c.accept);
        assert.deepStrictEqual(zlib.gunzipSync(r.body), pageJs, c.accept);
      } else {
        assert.strictEqual(r.headers['content-encoding'], undefined, c.accept);
        assert.deepStrictEqual(r.body, pageJs, c.accept);
      }
    }
    // A file without a copy goes as it is, whatever the request takes.
    const plain = await get(server.url + 'rukosa.css', { 'Accept-Encoding': 'gzip' });
    assert.strictEqual(plain.headers['content-encoding'], undefined);
    assert.strictEqual(plain.headers.vary, undefined);
    assert.deepStrictEqual(plain.body, css);

    // A file changed after its copy was made goes as it is now.
    const dir = server.dir;
    const later = new Date(Date.now() + 60000);
    fs.writeFileSync(path.join(dir, 'page.js'), 'changed();\n');
    fs.utimesSync(path.join(dir, 'page.js'), later, later);
    const changed = await get(server.url + 'page.js', { 'Accept-Encoding': 'gzip' });
    assert.strictEqual(changed.headers['content-encoding'], undefined);
    assert.strictEqual(changed.body.toString(), 'changed();\n');
  } finally {
    server.stop();
  }
});
