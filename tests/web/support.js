// What the web tests share: where the builds are, running a program as a
// process, serving the page, starting Debian's chromium.
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const top = path.resolve(__dirname, '..', '..');
const nativeBuild = process.env.RUKOSA_NATIVE_BUILD || path.join(top, 'build');
const webBuild = process.env.RUKOSA_WEB_BUILD || path.join(top, 'build-web');

function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `rukosa-web-${name}-`));
}

// One run: { status, out, err }. The environment is the test's own, without
// TELFEE, in UTF-8.
function runProgram(command, args, cwd, timeoutMs = 60000) {
  const env = { ...process.env, LC_ALL: 'C.UTF-8' };
  delete env.TELFEE;
  const r = spawnSync(command[0], [...command.slice(1), ...args], {
    cwd, env, timeout: timeoutMs, input: '', maxBuffer: 64 * 1024 * 1024,
  });
  if (r.error) throw r.error;
  return { status: r.status, out: r.stdout.toString('binary'), err: r.stderr.toString('binary') };
}

const native = (program) => [path.join(nativeBuild, program)];
const underNode = (program) => [process.execPath, path.join(webBuild, `${program}.js`)];

// The page (or the one in dir) served on a free port of 127.0.0.1;
// resolves to { url, stop }.
function servePage(dir = path.join(webBuild, 'page')) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath,
      [path.join(top, 'tools', 'web_serve.js'), dir, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let line = '';
    server.stdout.on('data', (d) => {
      line += d.toString();
      const m = line.match(/^(http:\/\/127\.0\.0\.1:\d+\/)\n/);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`the page server ended (${code})`)));
  });
}

// Debian's chromium (or the one CHROMIUM names), quiet on a closed network.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  return '/usr/bin/chromium';
}

async function launchBrowser() {
  const { chromium } = require('playwright-core');
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

module.exports = {
  top, nativeBuild, webBuild, tempDir, runProgram, native, underNode, servePage, launchBrowser,
};
