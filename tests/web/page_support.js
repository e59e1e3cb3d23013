// What the page's tests share: the native run of the same keys, the canvas
// against its snapshots dot for dot, waiting until the page has settled.
'use strict';
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { PNG } = require('pngjs');
const test = require('node:test');
const { top, runProgram, native, servePage, launchBrowser } = require('./support');

const sampleLog = path.join(top, 'examples', 'TELFEE.TEL');
const date = '1996-05-02';

// The steps of a run: keys typed, then a snapshot named by the step.
const menuSteps = [
  { keys: [], shot: 'menu' },
  { keys: ['1', 'Enter'], shot: 'summary' },
  { keys: [' ', '2', 'Enter'], shot: 'fees' },
  { keys: [' ', '4', 'Enter', '1'], shot: 'graph' },
  { keys: [' '], shot: 'graph-before' },
  { keys: [' '], shot: null },
];
const scriptToken = {
  Enter: 'RET', ' ': 'SPACE', Escape: 'ESC', Backspace: 'BS', Delete: 'DEL', Insert: 'INS',
  ArrowUp: 'UP', ArrowDown: 'DOWN', ArrowLeft: 'LEFT', ArrowRight: 'RIGHT',
};

// The native headless run of the same steps, ended with ESC: its snapshots
// (SHOT.png) and text dumps (SHOT.txt), and the files it left; it ends with
// status (0 unless told).
function nativeRun(program, dir, steps, status = 0) {
  const words = [];
  for (const s of steps) {
    for (const k of s.keys) words.push(scriptToken[k] || k);
    if (s.shot) words.push(`snap:${path.join(dir, s.shot + '.png')}`, `text:${path.join(dir, s.shot + '.txt')}`);
  }
  words.push('ESC');
  const r = runProgram(native(program), ['--display=headless', `--date=${date}`, `--keys=${words.join(' ')}`, '3'], dir);
  assert.strictEqual(r.status, status, r.err);
}

function pixels(file) {
  return PNG.sync.read(fs.readFileSync(file));
}

function assertSameDots(got, want, what) {
  assert.strictEqual(got.width, want.width, what);
  assert.strictEqual(got.height, want.height, what);
  let differ = 0;
  for (let i = 0; i < want.data.length; i += 4) {
    if (got.data[i] !== want.data[i] || got.data[i + 1] !== want.data[i + 1] ||
        got.data[i + 2] !== want.data[i + 2]) differ += 1;
  }
  assert.strictEqual(differ, 0, `${what}: ${differ} dots differ`);
}

// Until the program waits for a key with every key typed taken, and the
// canvas shows the blinking glyphs (as a snapshot does).
async function settled(page, timeout = 30000) {
  await page.waitForFunction(() => {
    const b = document.body.dataset;
    return (b.state === 'waiting' && b.keysTaken === b.keysSent &&
            document.getElementById('screen').dataset.blinkShown === 'true') || b.state === 'ended';
  }, null, { timeout, polling: 20 }).catch(async (error) => {
    // Where the page stood, for the failure's message.
    const seen = await page.evaluate(() => JSON.stringify({ ...document.body.dataset,
      blinkShown: document.getElementById('screen').dataset.blinkShown,
      status: document.getElementById('status').textContent })).catch(() => 'unknown');
    throw new Error(`${error.message}; the page: ${seen}`);
  });
}

async function download(page, selector, file) {
  const [d] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  await d.saveAs(file);
  return file;
}

// The Screenshot button's PNG of a settled screen: taken again if a frame
// (the blink's next phase) came while it was taken.
async function screenshot(page, file) {
  const frames = () => page.evaluate(() => {
    const screen = document.getElementById('screen').dataset;
    return screen.blinkShown === 'true' ? screen.frames : null;
  });
  for (;;) {
    await settled(page);
    const before = await frames();
    if (before === null) continue;
    await download(page, '#screenshot', file);
    if (await frames() === before) return file;
  }
}

// The page's own sample log, March, started (the program and a summary file
// as given).
async function startSample(page, { program, summary } = {}) {
  await page.click('#sample');
  await page.waitForFunction(() => document.getElementById('log-name').textContent.includes('TELFEE.TEL'));
  if (program) await page.check(`input[value="${program}"]`);
  if (summary) await page.setInputFiles('#summary-file', summary);
  await page.fill('#date', date);
  await page.selectOption('#month', '3');
  await page.click('#start');
}


// The page served and a browser, for the tests of one file: started before
// them and stopped after them. open(options) gives a new page of a new
// context, loaded and ready.
function pageSession() {
  const session = { server: null, browser: null };
  test.before(async () => {
    session.server = await servePage();
    session.browser = await launchBrowser();
  });
  test.after(async () => {
    if (session.browser) await session.browser.close();
    if (session.server) session.server.stop();
  });
  session.open = async (options = {}) => {
    const context = await session.browser.newContext({ acceptDownloads: true, ...options });
    const page = await context.newPage();
    await page.goto(session.server.url);
    await page.waitForFunction(() => document.body.dataset.state === 'ready', null, { timeout: 30000 });
    return page;
  };
  return session;
}

module.exports = {
  pageSession,
  sampleLog, date, menuSteps, scriptToken, nativeRun, pixels, assertSameDots, settled, download, screenshot,
  startSample,
};
