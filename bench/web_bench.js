#!/usr/bin/env node
// The web build's figures: what the page downloads (raw, gzip, brotli), page
// load to the first menu in headless chromium, and the 1,000,000-record log
// in the browser against the native program. Run by hand after ./dev.sh web
// (or ./dev.sh test), from the top of the tree:
//   node bench/web_bench.js [RUNS]
// Needs build/ (rukosa98p, gen_calllog) and build-web/; the npm modules of
// tests/web. Figures go into docs/BENCHMARKS.md.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const support = require('../tests/web/support');

const runs = Number(process.argv[2] || 5);
const page = path.join(support.webBuild, 'page');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const kb = (n) => `${(n / 1024).toFixed(0)} KiB`;

function sizes() {
  const shared = ['index.html', 'page.js', 'worker.js', 'rukosa.css', 'offline.js'];
  for (const edition of ['rukosa98p', 'rukosa98']) {
    const files = [...shared, `${edition}-web.js`, `${edition}-web.wasm`];
    let raw = 0, gz = 0, br = 0;
    for (const f of files) {
      const bytes = fs.readFileSync(path.join(page, f));
      raw += bytes.length;
      gz += zlib.gzipSync(bytes, { level: 9 }).length;
      br += zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    }
    const wasm = fs.statSync(path.join(page, `${edition}-web.wasm`)).size;
    console.log(`${edition}: wasm ${kb(wasm)}; page, JS and wasm together ${kb(raw)} (${raw} bytes), gzip -9 ${kb(gz)}, brotli ${kb(br)}`);
  }
}

async function firstMenu(browser, url) {
  const times = [];
  for (let i = 0; i < runs; i += 1) {
    const context = await browser.newContext();
    const p = await context.newPage();
    await p.goto(url + '#sample');
    await p.waitForFunction(() => document.body.dataset.firstWaitMs !== undefined, null, { timeout: 30000 });
    times.push(Number(await p.evaluate(() => document.body.dataset.firstWaitMs)));
    await context.close();
  }
  console.log(`page load to the first menu (sample log, both editions compiled): median ${median(times).toFixed(0)} ms of ${runs} (${times.map((t) => t.toFixed(0)).join(', ')})`);
}

// One whole native (or node) run of the program, in milliseconds.
function wholeRunMs(command, dir) {
  const t0 = process.hrtime.bigint();
  const r = spawnSync(command[0], [...command.slice(1), '--display=headless', '--date=1996-03-15', '--keys=ESC', '3'],
    { cwd: dir, stdio: 'ignore' });
  if (r.status !== 0) throw new Error(`${command.join(' ')} ended ${r.status}`);
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

// Start to the first menu in the browser: the log chosen, Start pressed,
// the log read and aggregated, the menu drawn on the canvas.
async function browserMs(browser, url, log) {
  const context = await browser.newContext();
  const p = await context.newPage();
  await p.goto(url);
  await p.waitForFunction(() => document.body.dataset.state === 'ready', null, { timeout: 30000 });
  await p.setInputFiles('#log-file', log);
  await p.fill('#date', '1996-03-15');
  await p.selectOption('#month', '3');
  await p.click('#start');
  await p.waitForFunction(() => document.body.dataset.runToFirstWaitMs !== undefined, null, { timeout: 120000 });
  const ms = Number(await p.evaluate(() => document.body.dataset.runToFirstWaitMs));
  await context.close();
  return ms;
}

// The 1,000,000-record log (2 to 6 calls a day) against the sample log
// (1,000 records): whole runs natively and under node, start to the first
// menu in the browser, taken in turn (native, node, browser) RUNS times so
// that the machine's load falls on all alike; medians, and the median of
// the paired browser/native ratios.
async function largeLog(browser, url) {
  const dir = support.tempDir('bench');
  const small = path.join(dir, 'small');
  const large = path.join(dir, 'large');
  for (const d of [small, large]) {
    fs.mkdirSync(d);
    fs.copyFileSync(path.join(support.top, 'examples', 'rukosa.cfg'), path.join(d, 'rukosa.cfg'));
  }
  fs.copyFileSync(path.join(support.top, 'examples', 'TELFEE.TEL'), path.join(small, 'TELFEE.TEL'));
  spawnSync(path.join(support.nativeBuild, 'gen_calllog'), ['--calls=2-6', '--records=1000000', '-o', path.join(large, 'TELFEE.TEL')], { stdio: 'inherit' });
  const t = { ns: [], nl: [], os: [], ol: [], bs: [], bl: [], ratio: [] };
  const load = [os.loadavg()[0]];
  for (let i = 0; i < runs; i += 1) {
    t.ns.push(wholeRunMs(support.native('rukosa98p'), small));
    t.nl.push(wholeRunMs(support.native('rukosa98p'), large));
    t.os.push(wholeRunMs(support.underNode('rukosa98p'), small));
    t.ol.push(wholeRunMs(support.underNode('rukosa98p'), large));
    t.bs.push(await browserMs(browser, url, path.join(small, 'TELFEE.TEL')));
    t.bl.push(await browserMs(browser, url, path.join(large, 'TELFEE.TEL')));
    t.ratio.push(t.bl[i] / t.nl[i]);
  }
  load.push(os.loadavg()[0]);
  const row = (what, s, l) => console.log(`${what}: sample log ${median(s).toFixed(0)} ms, 1,000,000 records ${median(l).toFixed(0)} ms (${l.map((x) => x.toFixed(0)).join(', ')}), the larger log's cost ${(median(l) - median(s)).toFixed(0)} ms`);
  row('native, whole run', t.ns, t.nl);
  row('node build, whole run', t.os, t.ol);
  row('browser, start to the first menu', t.bs, t.bl);
  console.log(`browser against native: ${(median(t.bl) / median(t.nl)).toFixed(1)}x start to menu (paired: median ${median(t.ratio).toFixed(1)}x, ${t.ratio.map((x) => x.toFixed(1)).join(', ')}), ${((median(t.bl) - median(t.bs)) / (median(t.nl) - median(t.ns))).toFixed(1)}x for the larger log's own cost`);
  console.log(`load average (1 min) ${load.map((x) => x.toFixed(1)).join(' -> ')} on ${os.cpus().length} CPUs`);
  fs.rmSync(dir, { recursive: true, force: true });
}

(async () => {
  sizes();
  const server = await support.servePage();
  const browser = await support.launchBrowser();
  try {
    await firstMenu(browser, server.url);
    await largeLog(browser, server.url);
  } finally {
    await browser.close();
    server.stop();
  }
})();
