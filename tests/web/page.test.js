// The page in Debian's chromium, driven by playwright-core: the sample log,
// the keys of the summary, a per-day list and a graph, the canvas compared
// dot for dot with the native headless snapshots of the same keys; the
// rukosa.dat download byte for byte; both editions; bad input.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const { top, webBuild, tempDir, runProgram, native, servePage } = require('./support');
const {
  sampleLog, date, menuSteps, nativeRun, pixels, assertSameDots, settled, download, screenshot, startSample,
  pageSession,
} = require('./page_support');

async function startRun(page, { log, program, summary, month }) {
  await page.setInputFiles('#log-file', log);
  await page.check(`input[value="${program}"]`);
  if (summary) await page.setInputFiles('#summary-file', summary);
  await page.fill('#date', date);
  await page.selectOption('#month', month || '3');
  await page.click('#start');
}

const session = pageSession();

const newPage = () => session.open({ viewport: { width: 1400, height: 1000 } });

for (const program of ['rukosa98p', 'rukosa98']) {
  test(`${program}: the summary, a per-day list and a graph as the native snapshots`, { timeout: 180000 }, async () => {
    const dir = tempDir(program);
    fs.copyFileSync(sampleLog, path.join(dir, 'TELFEE.TEL'));
    fs.writeFileSync(path.join(dir, 'rukosa.cfg'), '.\\\r\n');
    let summary = null;
    if (program === 'rukosa98') {
      // Edition S adds the summary edition P wrote for the same month.
      const p = tempDir('p');
      fs.copyFileSync(sampleLog, path.join(p, 'TELFEE.TEL'));
      fs.writeFileSync(path.join(p, 'rukosa.cfg'), '.\\\r\n');
      assert.strictEqual(runProgram(native('rukosa98p'), ['--display=headless', `--date=${date}`, '--keys=ESC', '3'], p).status, 0);
      summary = path.join(dir, 'rukosa.dat');
      fs.copyFileSync(path.join(p, 'rukosa.dat'), summary);
    }
    nativeRun(program, dir, menuSteps);

    const page = await newPage();
    await startSample(page, { program, summary });
    for (const s of menuSteps) {
      // Each key once the program waits for it: keys typed ahead are
      // dropped by its flush, as on the machine.
      for (const k of s.keys) {
        await page.keyboard.press(k === ' ' ? 'Space' : k);
        await settled(page);
      }
      await settled(page);
      if (!s.shot) continue;
      const file = await screenshot(page, path.join(dir, `${s.shot}.page.png`));
      assertSameDots(pixels(file), pixels(path.join(dir, `${s.shot}.png`)), `${program} ${s.shot}`);
    }
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 30000 });
    assert.strictEqual(await page.evaluate(() => document.body.dataset.status), '0');
    if (program === 'rukosa98p') {
      assert.ok(await page.isVisible('#summary-download'));
      const file = await download(page, '#summary-download', path.join(dir, 'page.dat'));
      assert.ok(fs.readFileSync(file).equals(fs.readFileSync(path.join(dir, 'rukosa.dat'))),
        'the downloaded rukosa.dat is the native one');
    } else {
      assert.ok(!(await page.isVisible('#summary-download')), 'edition S writes no summary');
    }
    await page.context().close();
  });
}

// A log chosen: the month offered is its last record's; a month it does
// not hold ends the program with its own message, and the host's lines on
// which months it holds show beside the screen, naming the chosen file.
test('a chosen log offers its latest month, and the host\'s hints show beside the screen', { timeout: 60000 }, async () => {
  const page = await newPage();
  const dir = tempDir('hints');
  const record = (month, day, fee) =>
    `1996/${String(month).padStart(2, '0')}/${String(day).padStart(2, '0')} 08:15:20 00:12:45  ${String(fee).padStart(4)}${' '.repeat(20)}\r\n`;
  const log = path.join(dir, 'calls.tel');
  fs.writeFileSync(log, record(1, 5, 100) + record(2, 1, 1560) + record(2, 3, 10));
  await page.setInputFiles('#log-file', log);
  await page.waitForFunction(() => document.getElementById('month').value === '2', null, { timeout: 10000 });
  await page.selectOption('#month', '5');
  await page.click('#start');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 30000 });
  assert.strictEqual(await page.evaluate(() => document.body.dataset.status), '1');
  assert.match(await page.textContent('#console'), /その月のファイルはありません！/);
  assert.match(await page.textContent('#hints'),
    /^calls\.tel holds no fees for month 5; it holds months 1 and 2 \(its years are not read\)\nchoose one/);
  await page.context().close();
});

test('files dropped on the page, Stop, and a run offline once the page has loaded', { timeout: 120000 }, async () => {
  const page = await newPage();
  // A log and a rukosa.dat dropped together: the log and edition S's summary.
  const log = fs.readFileSync(sampleLog).toString('base64');
  await page.evaluate((b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const drop = new DataTransfer();
    drop.items.add(new File([bytes], 'TELFEE.TEL'));
    drop.items.add(new File(['3\r\n'], 'RUKOSA.DAT'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: drop, bubbles: true, cancelable: true }));
  }, log);
  assert.match(await page.textContent('#log-name'), /TELFEE\.TEL \(50,064 bytes\)/);
  assert.match(await page.textContent('#summary-name'), /RUKOSA\.DAT/);
  assert.ok(await page.isChecked('input[value="rukosa98"]'), 'a dropped rukosa.dat chooses edition S');
  await page.fill('#date', date);
  await page.selectOption('#month', '3');
  await page.click('#start');
  await settled(page);
  await page.click('#stop');
  await page.waitForFunction(() => document.body.dataset.state === 'ended');
  assert.ok(await page.isEnabled('#start'), 'Start is back after Stop');

  // Offline: the page reloads and runs from what its service worker kept.
  await page.waitForFunction(() => document.body.dataset.offline === 'ready', null, { timeout: 30000 });
  await page.context().setOffline(true);
  await page.goto(session.server.url + '#sample');
  await settled(page);
  assert.strictEqual(await page.evaluate(() => document.body.dataset.waits), '1');
  await page.context().close();
});

// A new build on the server while a page of the old one is open: the open
// page goes on with its own build's worker and program (never the new
// worker beside its compiled program), offers the new build, and once asked
// loads again wholly from it.
test('a new build of the page while the old one is open', { timeout: 120000 }, async () => {
  const dir = path.join(tempDir('update'), 'page');
  fs.cpSync(path.join(webBuild, 'page'), dir, { recursive: true });
  const local = await servePage(dir);
  const context = await session.browser.newContext({ viewport: { width: 1400, height: 1000 } });
  try {
    const page = await context.newPage();
    await page.goto(local.url);
    await page.waitForFunction(() => document.body.dataset.state === 'ready' && document.body.dataset.offline === 'ready',
      null, { timeout: 30000 });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    const run = async () => {
      await startSample(page);
      await settled(page);
      const shown = await page.textContent('#console');
      await page.click('#stop');
      return shown;
    };
    assert.doesNotMatch(await run(), /new build/);

    // The new build: its worker says so in each run; the page and its
    // service worker name it.
    const worker = path.join(dir, 'worker.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace('async function run(request) {',
      "async function run(request) {\n  postMessage({ type: 'text', handle: 2, text: 'new build\\n' });"));
    fs.appendFileSync(path.join(dir, 'index.html'), '<!-- new build -->\n');
    const made = spawnSync('cmake', [`-DPAGE_DIR=${dir}`, `-DTEMPLATE=${path.join(top, 'host', 'web', 'page', 'offline.js')}`,
      `-DOUTPUT=${path.join(dir, 'offline.js')}`, '-P', path.join(top, 'host', 'web', 'offline_manifest.cmake')]);
    assert.strictEqual(made.status, 0, String(made.stderr));

    // Runs of the open page, each in a worker made after the new build came.
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    for (let i = 0; i < 2; i += 1) assert.doesNotMatch(await run(), /new build/, 'the old page runs its own build');
    await page.waitForFunction(() => document.body.dataset.update === 'ready', null, { timeout: 30000 });
    assert.ok(await page.isVisible('#update'), 'the new build is offered');

    await page.click('#update-now');
    await page.waitForFunction(() => {
      const comments = document.createNodeIterator(document, NodeFilter.SHOW_COMMENT);
      let marked = false;
      for (let c = comments.nextNode(); c; c = comments.nextNode()) marked = marked || c.data.includes('new build');
      return marked && document.body.dataset.state === 'ready';
    }, null, { timeout: 30000 });
    assert.match(await run(), /new build/, 'the new page runs the new build');
  } finally {
    await context.close();
    local.stop();
  }
});

// Two tabs of the page at once (one service worker, one cache), and a
// reload of one while its program runs: each tab runs its own program, and
// the reloaded one runs again from the start.
test('two tabs at once, and a reload while one runs', { timeout: 120000 }, async () => {
  const context = await session.browser.newContext({ viewport: { width: 1400, height: 1000 } });
  try {
    const open = async () => {
      const page = await context.newPage();
      await page.goto(session.server.url);
      await page.waitForFunction(() => document.body.dataset.state === 'ready', null, { timeout: 30000 });
      return page;
    };
    const sample = async (page) => {
      await startSample(page);
      await settled(page);
    };
    const dots = (page) => page.evaluate(() => document.getElementById('screen').toDataURL());
    const a = await open();
    const b = await open();
    await Promise.all([sample(a), sample(b)]);
    assert.strictEqual(await dots(a), await dots(b), 'both tabs show the menu');

    await a.reload();
    await a.waitForFunction(() => document.body.dataset.state === 'ready', null, { timeout: 30000 });
    await sample(a);
    assert.strictEqual(await dots(a), await dots(b), 'the reloaded tab shows the menu again');
    for (const page of [a, b]) {
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 30000 });
      assert.strictEqual(await page.evaluate(() => document.body.dataset.status), '0');
    }
  } finally {
    await context.close();
  }
});

// The page's worker holds the chosen log: it is under the page's
// Content-Security-Policy too. From the worker's own context a fetch, an
// image read as a worker reads one, a script and a WebSocket to another
// origin reach nothing (a server there counts every request and upgrade),
// while the page's own origin is still reached.
test('the page\'s worker reaches no other origin', { timeout: 60000 }, async () => {
  const http = require('http');
  let reached = [];
  const other = http.createServer((request, response) => {
    reached.push(request.url);
    response.end('x');
  });
  other.on('upgrade', (request, socket) => {
    reached.push(`upgrade ${request.url}`);
    socket.destroy();
  });
  await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
  // Another port is another origin.
  const elsewhere = `http://127.0.0.1:${other.address().port}/`;
  const context = await session.browser.newContext();
  try {
    // The other server answers whoever asks (so that nothing reached is the policy's doing).
    await fetch(`${elsewhere}check`);
    assert.deepStrictEqual(reached, ['/check']);
    reached = [];
    const page = await context.newPage();
    const workerMade = page.waitForEvent('worker', { timeout: 30000 });
    await page.goto(session.server.url);
    await page.waitForFunction(() => document.body.dataset.state === 'ready', null, { timeout: 30000 });
    const worker = await workerMade;
    const tried = await worker.evaluate(async ({ elsewhere, own }) => {
      const outcome = async (attempt) => {
        try {
          await attempt();
          return 'reached';
        } catch (error) {
          return 'refused';
        }
      };
      return {
        own: await outcome(async () => {
          const r = await fetch(own);
          if (!r.ok) throw new Error('not ok');
        }),
        fetch: await outcome(() => fetch(`${elsewhere}fetch`)),
        image: await outcome(async () => createImageBitmap(await (await fetch(`${elsewhere}image.png`, { mode: 'no-cors' })).blob())),
        script: await outcome(async () => importScripts(`${elsewhere}script.js`)),
        socket: await new Promise((resolve) => {
          try {
            const socket = new WebSocket(`${elsewhere.replace('http:', 'ws:')}socket`);
            socket.onopen = () => resolve('reached');
            socket.onerror = () => resolve('refused');
            socket.onclose = () => resolve('refused');
          } catch (error) {
            resolve('refused');
          }
        }),
      };
    }, { elsewhere, own: new URL('worker.js', session.server.url).href });
    assert.deepStrictEqual(tried, { own: 'reached', fetch: 'refused', image: 'refused', script: 'refused', socket: 'refused' });
    // A moment for anything sent to arrive: the page's own origin, asked after, answers first.
    await worker.evaluate((own) => fetch(own), new URL('index.html', session.server.url).href);
    assert.deepStrictEqual(reached, [], 'requests from the worker reached another origin');
  } finally {
    await context.close();
    other.close();
  }
});

// The screen at a whole number of the display's pixels a dot, the largest
// that fits the window's width, also where a CSS pixel is 1.25 or 1.5 of
// them, and again when the window is resized; where not even a CSS pixel a
// dot fits, the width of the window at a non-integer scale.
test('the screen scales by whole display pixels', { timeout: 60000 }, async () => {
  const cases = [
    { ratio: 1, width: 1400, dots: 2 },
    { ratio: 1.5, width: 1000, dots: 2 },
    { ratio: 1.25, width: 800, dots: 1 },
    { ratio: 2, width: 700, dots: 2 },
    { ratio: 1.5, width: 2000, dots: 4 },
  ];
  for (const c of cases) {
    const context = await session.browser.newContext({ viewport: { width: c.width, height: 1600 }, deviceScaleFactor: c.ratio });
    const page = await context.newPage();
    await page.goto(session.server.url);
    const measure = () => page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { width: r.width * devicePixelRatio, height: r.height * devicePixelRatio };
    });
    const got = await measure();
    const what = `${c.width} CSS pixels wide at ${c.ratio}`;
    assert.ok(Math.abs(got.width - 640 * c.dots) < 0.5, `${what}: ${got.width} display pixels wide`);
    assert.ok(Math.abs(got.height - 400 * c.dots) < 0.5, `${what}: ${got.height} display pixels high`);
    // Narrower: 500 CSS pixels (4 of them the page's margin each side) hold
    // no CSS pixel a dot, so the screen takes the width.
    await page.setViewportSize({ width: 500, height: 1600 });
    await page.waitForFunction(() => Math.abs(document.getElementById('screen').getBoundingClientRect().width - 492) < 0.5,
      null, { timeout: 10000 });
    assert.ok(Math.abs((await measure()).height / c.ratio - 492 * 400 / 640) < 0.5, `${what}, then 500: the screen's shape`);
    await context.close();
  }
});

// n Down keys typed in one go: the page sends them all before the worker
// takes any.
function downsAtOnce(page, n) {
  return page.evaluate((count) => {
    const screen = document.getElementById('screen');
    for (let i = 0; i < count; i += 1) {
      screen.dispatchEvent(new KeyboardEvent('keydown', { code: 'ArrowDown', key: 'ArrowDown', bubbles: true, cancelable: true }));
    }
  }, n);
}

// Keys typed far faster than the program draws: the page settles at once
// with a few frames (a frame a key held a megabyte each on the page and kept
// the program busy long after the typing), the keys past the machine's
// keyboard buffer and those its flush empties are dropped, and the keyboard
// works on.
test('three thousand keys at once', { timeout: 60000 }, async () => {
  const page = await newPage();
  await startSample(page);
  await settled(page);
  const before = Number(await page.evaluate(() => document.getElementById('screen').dataset.frames));
  await downsAtOnce(page, 3000);
  await settled(page);
  const frames = Number(await page.evaluate(() => document.getElementById('screen').dataset.frames)) - before;
  assert.ok(frames <= 100, `${frames} frames for 3000 keys`);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 30000 });
  assert.strictEqual(await page.evaluate(() => document.body.dataset.status), '0');
  await page.context().close();
});

// Keys typed ahead reach the machine's keyboard buffer as they arrive, as
// in the terminal and the window: three Downs that come together move the
// main menu once (the menu's flush drops the other two), and Return then
// opens the second item, as the native run of DOWN RET shows it. Held and
// handed one a wait, they would open the fourth.
test('keys typed ahead are dropped by the program\'s flush, as natively', { timeout: 60000 }, async () => {
  const dir = tempDir('typed-ahead');
  fs.copyFileSync(sampleLog, path.join(dir, 'TELFEE.TEL'));
  const r = runProgram(native('rukosa98p'), ['--display=headless', `--date=${date}`,
    `--keys=DOWN RET snap:${path.join(dir, 'item2.png')} ESC ESC`, '3'], dir);
  assert.strictEqual(r.status, 0, r.err);
  const page = await newPage();
  await startSample(page, { program: 'rukosa98p' });
  await settled(page);
  const waits = Number(await page.evaluate(() => document.body.dataset.waits));
  await downsAtOnce(page, 3);
  await page.waitForFunction((before) => Number(document.body.dataset.waits) > before, waits, { timeout: 30000 });
  await settled(page);
  await page.keyboard.press('Enter');
  await page.waitForFunction((before) => Number(document.body.dataset.waits) > before + 1, waits, { timeout: 30000 });
  await settled(page);
  const got = await screenshot(page, path.join(dir, 'page.png'));
  assertSameDots(pixels(got), pixels(path.join(dir, 'item2.png')), 'the screen after three Downs and Return');
  await page.keyboard.press('Escape');
  await settled(page);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 30000 });
  assert.strictEqual(await page.evaluate(() => document.body.dataset.status), '0');
  await page.context().close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// The chosen log is read through the page a block at a time: the worker
// asks for the first few blocks when the run starts, and for the others
// only as the program's reads reach them (host/web/web_reads.cpp).
test('a long log is read through the page as the program reads it', { timeout: 120000 }, async () => {
  const kBlock = 8 * 1024 * 1024;  // worker.js's block; it asks for five at the start
  const record = Buffer.from('1996/03/10 08:15:20 00:12:45   10'.padEnd(54) + '\r\n', 'latin1');
  const dir = tempDir('long');
  const log = path.join(dir, 'TELFEE.TEL');
  fs.writeFileSync(log, Buffer.alloc(Math.ceil((6 * kBlock) / record.length) * record.length, record));
  const page = await newPage();
  await page.evaluate(() => {
    window.blockStarts = [];
    const post = Worker.prototype.postMessage;
    Worker.prototype.postMessage = function (message, ...rest) {
      if (message && message.type === 'block') window.blockStarts.push(message.start);
      return post.call(this, message, ...rest);
    };
  });
  await startRun(page, { log, program: 'rukosa98p' });
  await settled(page, 100000);
  const starts = await page.evaluate(() => window.blockStarts);
  assert.ok(starts.includes(5 * kBlock), `the sixth block was read: ${JSON.stringify(starts)}`);
  await page.context().close();
  fs.rmSync(dir, { recursive: true });
});

// Bad input: the program's own end or menu, as natively, and a page that
// answers all the while.
test('a disk image as the log, and a pick among the logs it holds', { timeout: 120000 }, async () => {
  const dir = tempDir('image');
  const image = path.join(dir, 'two.hdm');
  const secondLog = path.join(top, 'examples', 'second-member', 'TELFEE.TEL');
  // A 2HD floppy made by mtools, a log in each of two directories.
  const mtools = (...args) => {
    const r = spawnSync(args[0], args.slice(1), { env: { ...process.env, MTOOLS_SKIP_CHECK: '1' } });
    assert.strictEqual(r.status, 0, `${args.join(' ')}: ${r.stderr}`);
  };
  mtools('mformat', '-i', image, '-C', '-t', '77', '-h', '2', '-s', '8', '-S', '3', '-M', '1024', '::');
  mtools('mmd', '-i', image, '::NIFTY', '::SECOND');
  mtools('mcopy', '-i', image, sampleLog, '::NIFTY/TELFEE.TEL');
  mtools('mcopy', '-i', image, secondLog, '::SECOND/TELFEE.TEL');
  const run = tempDir('native');
  fs.copyFileSync(secondLog, path.join(run, 'TELFEE.TEL'));
  fs.writeFileSync(path.join(run, 'rukosa.cfg'), '.\\\r\n');
  assert.strictEqual(runProgram(native('rukosa98p'), ['--display=headless', `--date=${date}`, '--keys=ESC', '3'], run).status, 0);

  const page = await newPage();
  await startRun(page, { log: image, program: 'rukosa98p' });
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 30000 });
  assert.strictEqual(await page.evaluate(() => document.body.dataset.status), '2');
  assert.match(await page.textContent('#status'), /two\.hdm holds 2 call logs: choose one and press Start/);
  assert.deepStrictEqual(await page.$$eval('#log-in-image option', (os) => os.map((o) => o.value)),
    ['\\NIFTY\\TELFEE.TEL', '\\SECOND\\TELFEE.TEL']);
  await page.selectOption('#log-in-image', '\\SECOND\\TELFEE.TEL');
  await page.click('#start');
  // The new run under way (the last one's end is still shown until it starts).
  await page.waitForFunction(() => document.body.dataset.status === undefined && document.body.dataset.state === 'waiting',
    null, { timeout: 30000 });
  await settled(page);
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 30000 });
  assert.strictEqual(await page.evaluate(() => document.body.dataset.status), '0');
  const file = await download(page, '#summary-download', path.join(dir, 'page.dat'));
  assert.ok(fs.readFileSync(file).equals(fs.readFileSync(path.join(run, 'rukosa.dat'))),
    'the summary of the log picked is the native one');
  // Another file chosen: no pick is left over.
  await page.setInputFiles('#log-file', sampleLog);
  assert.ok(!(await page.isVisible('#log-in-image')));
  await page.context().close();
});

test('bad input gives the program\'s own behaviour and never a frozen page', { timeout: 240000 }, async (t) => {
  const dir = tempDir('bad');
  const garbage = Buffer.alloc(200000);
  let x = 12345;
  for (let i = 0; i < garbage.length; i += 1) {
    x = (x * 1103515245 + 12345) >>> 0;
    garbage[i] = x >>> 24;
  }
  fs.writeFileSync(path.join(dir, 'garbage.bin'), garbage);
  fs.writeFileSync(path.join(dir, 'empty.TEL'), Buffer.alloc(0));
  // The sample log's records with a remark in UTF-8 after each (bytes that
  // are no Shift-JIS, and some that are other characters in it).
  const lines = fs.readFileSync(sampleLog, 'latin1').split('\r\n').filter(Boolean);
  fs.writeFileSync(path.join(dir, 'utf8.TEL'), Buffer.from(lines.map((l) => `${l}通話・ログ\r\n`).join(''), 'utf8'));
  const cases = [
    { name: 'a file that is not a call log', log: 'garbage.bin', program: 'rukosa98p' },
    { name: 'an empty log', log: 'empty.TEL', program: 'rukosa98p' },
    { name: 'a log in UTF-8, not Shift-JIS', log: 'utf8.TEL', program: 'rukosa98p' },
    { name: 'a rukosa.dat of garbage', log: sampleLog, summary: 'garbage.bin', program: 'rukosa98' },
  ];
  for (const c of cases) {
    await t.test(c.name, { timeout: 60000 }, async () => {
      const run = tempDir('native');
      fs.copyFileSync(path.resolve(dir, c.log), path.join(run, 'TELFEE.TEL'));
      if (c.summary) fs.copyFileSync(path.join(dir, c.summary), path.join(run, 'rukosa.dat'));
      const want = runProgram(native(c.program), ['--display=headless', `--date=${date}`, '--keys=ESC', '3'], run);
      const page = await newPage();
      await startRun(page, { log: path.resolve(dir, c.log), program: c.program,
        summary: c.summary ? path.join(dir, c.summary) : null });
      await settled(page);
      if (await page.evaluate(() => document.body.dataset.state) === 'waiting') await page.keyboard.press('Escape');
      await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 30000 });
      assert.strictEqual(await page.evaluate(() => document.body.dataset.status), String(want.status));
      const shown = await page.textContent('#console');
      assert.strictEqual(shown, Buffer.from(want.out, 'binary').toString('utf8').replace(/\x1b\[[0-9;]*m/g, ''));
      await page.context().close();
    });
  }
  // Files the page's program cannot read are refused with a sentence on the
  // page, and no run starts: a log past the reach of its 32-bit file
  // positions (it would be summed wrongly), and a file removed after it was
  // chosen (as a folder dropped on the page cannot be read either).
  const refusals = [
    { name: 'a log of 2 GiB', make: (file) => {
      const fd = fs.openSync(file, 'w');
      fs.ftruncateSync(fd, 2 ** 31);
      fs.closeSync(fd);
    }, said: /huge\.TEL is 2,147,483,648 bytes: the program in this page reads files of up to 2 GiB \(2,147,483,647 bytes\)/ },
    { name: 'a log removed after it was chosen', make: (file) => fs.writeFileSync(file, fs.readFileSync(sampleLog)),
      then: (file) => fs.rmSync(file), said: /gone\.TEL cannot be read: it is a folder, or it was changed or removed since it was chosen/ },
  ];
  for (const r of refusals) {
    await t.test(r.name, { timeout: 60000 }, async () => {
      const file = path.join(dir, r.name.includes('2 GiB') ? 'huge.TEL' : 'gone.TEL');
      r.make(file);
      const page = await newPage();
      await page.setInputFiles('#log-file', file);
      if (r.then) r.then(file);
      await page.click('#start');
      await page.waitForFunction((said) => new RegExp(said).test(document.getElementById('status').textContent),
        r.said.source, { timeout: 30000 });
      assert.strictEqual(await page.evaluate(() => document.body.dataset.state), 'ready', 'no run started');
      assert.ok(await page.isEnabled('#start'));
      await page.context().close();
      fs.rmSync(file, { force: true });
    });
  }
  await t.test('a 500 MB file', { timeout: 120000 }, async () => {
    const big = path.join(dir, 'big.TEL');
    const fd = fs.openSync(big, 'w');
    fs.ftruncateSync(fd, 500 * 1024 * 1024);
    fs.closeSync(fd);
    const page = await newPage();
    await startRun(page, { log: big, program: 'rukosa98p' });
    // The page answers while the program reads (a frozen page would not for
    // as long as the read takes; the bound leaves room for a loaded machine):
    // asked again and again, each time once it has answered, until the run
    // has ended.
    const deadline = Date.now() + 100000;
    for (;;) {
      const before = Date.now();
      const state = await page.evaluate(() => document.body.dataset.state);
      assert.ok(Date.now() - before < 3000, 'the page answered within 3 seconds');
      if (state === 'ended') break;
      assert.ok(Date.now() < deadline, 'the run ended within 100 seconds');
    }
    assert.strictEqual(await page.evaluate(() => document.body.dataset.status), '1');
    await page.context().close();
    fs.rmSync(big);
  });
});
