#!/usr/bin/env node
// Serves the built page (build-web/page) on 127.0.0.1 only, and prints the
// one line to open.   node tools/web_serve.js DIR [PORT]   (PORT 0: any free)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const root = fs.realpathSync(process.argv[2] || 'build-web/page');
const port = Number(process.argv[3] || 8098);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
  '.TEL': 'application/octet-stream', '.png': 'image/png',
};

const server = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name));
  fs.realpath(file, (err, real) => {
    if (err || !real.startsWith(root + path.sep)) {
      res.writeHead(404);
      res.end();
      return;
    }
    fs.stat(real, (err2, st) => {
      if (err2 || !st.isFile()) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(real)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      fs.createReadStream(real).pipe(res);
    });
  });
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
