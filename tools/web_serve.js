#!/usr/bin/env node
// Serves the built page (build-web/page) on 127.0.0.1 only, and prints the
// one line to open.   node tools/web_serve.js DIR [PORT]   (PORT 0: any free)
//
// A file with a gzipped copy beside it (NAME.gz, made by the web build) goes
// out compressed to a client whose Accept-Encoding takes gzip, unless the
// copy is older than the file (the file was changed after the build). A request it
// cannot read (a path that does not decode, a NUL, a broken request line)
// gets 400, and the server goes on serving. A port it cannot have is said in
// one line, with the command that chooses another.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
  '.TEL': 'application/octet-stream', '.png': 'image/png',
};

function fail(line) {
  process.stderr.write(`web_serve: ${line}\n`);
  process.exit(1);
}

const portWord = process.argv[3] || '8098';
if (!/^\d{1,5}$/.test(portWord) || Number(portWord) > 65535) {
  fail(`"${portWord}" is not a port (0 to 65535): ./dev.sh web PORT`);
}
const port = Number(portWord);
let root;
try {
  root = fs.realpathSync(process.argv[2] || 'build-web/page');
} catch (e) {
  fail(`no page to serve at ${process.argv[2] || 'build-web/page'} (${e.code}): build it with ./dev.sh web`);
}

// The path a request names, decoded; null when it cannot be read.
function requestedName(url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch {
    return null;
  }
  if (name.includes('\0')) return null;
  return name.endsWith('/') ? name + 'index.html' : name;
}

// Whether an Accept-Encoding header takes gzip: gzip (or *) named with a
// quality above 0.
function acceptsGzip(header) {
  if (typeof header !== 'string') return false;
  let gzip = null;
  let any = null;
  for (const part of header.split(',')) {
    const [coding, ...params] = part.split(';').map((s) => s.trim());
    let q = 1;
    for (const p of params) {
      const m = /^q=([0-9.]+)$/i.exec(p);
      if (m) q = Number(m[1]);
    }
    const c = coding.toLowerCase();
    if (c === 'gzip' || c === 'x-gzip') gzip = q;
    else if (c === '*') any = q;
  }
  const q = gzip !== null ? gzip : any;
  return q !== null && q > 0;
}

// The regular file at name inside root, as { real, size, mtimeMs }, or null.
function regularFile(name, done) {
  fs.realpath(path.join(root, path.normalize(name)), (err, real) => {
    if (err || !real.startsWith(root + path.sep)) return done(null);
    fs.stat(real, (err2, st) => done(err2 || !st.isFile() ? null : { real, size: st.size, mtimeMs: st.mtimeMs }));
  });
}

function empty(res, code, headers = {}) {
  res.writeHead(code, { ...headers, 'Content-Length': 0 });
  res.end();
}

function serve(req, res) {
  if (req.method !== 'GET' && req.method !== 'HEAD') return empty(res, 405, { Allow: 'GET, HEAD' });
  const name = requestedName(req.url);
  if (name === null) return empty(res, 400);
  regularFile(name, (file) => {
    if (!file) return empty(res, 404);
    regularFile(name + '.gz', (copy) => {
      const gz = copy && copy.mtimeMs >= file.mtimeMs ? copy : null;
      const headers = {
        'Content-Type': types[path.extname(file.real)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      if (gz) headers.Vary = 'Accept-Encoding';
      const sent = gz && acceptsGzip(req.headers['accept-encoding']) ? gz : file;
      if (sent === gz) headers['Content-Encoding'] = 'gzip';
      headers['Content-Length'] = sent.size;
      if (req.method === 'HEAD') {
        res.writeHead(200, headers);
        return res.end();
      }
      const stream = fs.createReadStream(sent.real);
      stream.on('error', () => res.destroy());
      stream.once('open', () => {
        res.writeHead(200, headers);
        stream.pipe(res);
      });
    });
  });
}

const server = http.createServer((req, res) => {
  try {
    serve(req, res);
  } catch {
    if (!res.headersSent) empty(res, 400);
    else res.destroy();
  }
});
// A request the HTTP parser cannot read: 400, and this connection closes.
server.on('clientError', (err, socket) => {
  if (err.code === 'ECONNRESET' || !socket.writable) return socket.destroy();
  socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
});
server.on('error', (err) => {
  if (err.code === 'EADDRINUSE') {
    fail(`port ${port} of 127.0.0.1 is in use; choose another: ./dev.sh web ${port === 65535 ? 8099 : port + 1}`);
  }
  if (err.code === 'EACCES') fail(`port ${port} may not be used here; choose another: ./dev.sh web 8098`);
  fail(`cannot serve on port ${port}: ${err.message}`);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
