// The page in every hand: on a phone with the on-screen keys only (upright
// and sideways), at common laptop sizes with nothing below the fold, the
// screen's text in a live region and on the clipboard, Tab leaving the
// screen, and axe-core finding no serious fault.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { tempDir } = require('./support');
const {
  sampleLog, date, nativeRun, pixels, assertSameDots, settled, screenshot, startSample,
  pageSession,
} = require('./page_support');

const session = pageSession();

const open = (options) => session.open(options);

// Every screen of the program: the summary, both lists, both graphs, the
// month change and the menu's cursor.
const allScreens = [
  { keys: [], shot: 'menu' },
  { keys: ['1', 'Enter'], shot: 'summary' },
  { keys: [' ', '2', 'Enter'], shot: 'fees' },
  { keys: [' ', '3', 'Enter'], shot: 'charges' },
  { keys: [' ', '4', 'Enter', '1'], shot: 'fee-graph' },
  { keys: [' ', ' ', '5', 'Enter', '2'], shot: 'charge-graph' },
  { keys: [' ', ' ', '9', 'Enter'], shot: 'month-question' },
  { keys: ['5', 'Backspace', '4', 'Enter'], shot: 'april' },
  { keys: ['ArrowDown', 'ArrowDown', 'ArrowUp'], shot: 'moved' },
];

// The text of a screen as terminal columns, a wide character then a 0.
function columns(text) {
  const wide = (c) => (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
    (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
    (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
  return text.split('\n').map((line) => {
    const out = [];
    for (const ch of line) {
      out.push(ch);
      if (wide(ch.codePointAt(0))) out.push(0);
    }
    return out;
  });
}

// The live region's text against the native text dump of the same screen:
// the same, but for characters the graphics plane carries (the graphs'
// scale labels) in columns the dump leaves blank.
function assertScreenText(words, dump, what) {
  const w = columns(words);
  const d = columns(dump.split('\n').map((l) => l.replace(/ +$/, '')).join('\n').replace(/\n+$/, '\n'));
  for (let row = 0; row < Math.max(w.length, d.length); row += 1) {
    const a = w[row] || [];
    const b = d[row] || [];
    for (let c = 0; c < Math.max(a.length, b.length); c += 1) {
      const x = a[c] === undefined ? ' ' : a[c];
      const y = b[c] === undefined ? ' ' : b[c];
      assert.ok(x === y || y === ' ', `${what}: row ${row}, column ${c}: ${x} where the screen shows ${y}`);
    }
  }
}

for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
  for (const program of ['rukosa98p', 'rukosa98']) {
    const size = `${viewport.width} x ${viewport.height}`;
    test(`a phone at ${size}, ${program}: every screen with the on-screen keys only`, { timeout: 180000 }, async () => {
      const dir = tempDir(`phone-${program}`);
      fs.copyFileSync(sampleLog, path.join(dir, 'TELFEE.TEL'));
      fs.writeFileSync(path.join(dir, 'rukosa.cfg'), '.\\\r\n');
      // Leaving the menu of a month changed to ends with status 1.
      nativeRun(program, dir, allScreens, 1);
      const page = await open({ viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      assert.ok(await page.isVisible('#touch-keys'), 'the keys are shown on a touch screen');
      await page.tap('#sample');
      await page.waitForFunction(() => document.getElementById('log-name').textContent.includes('TELFEE.TEL'));
      await page.check(`input[value="${program}"]`);
      await page.fill('#date', date);
      await page.selectOption('#month', '3');
      await page.tap('#start');
      await settled(page);

      // The screen, its keys and the status in the viewport, the keys large
      // enough for a finger, the screen as wide as the room allows.
      const layout = await page.evaluate(() => {
        const rect = (id) => document.getElementById(id).getBoundingClientRect();
        const keys = [...document.querySelectorAll('#touch-keys button')].map((b) => b.getBoundingClientRect());
        return { screen: rect('screen'), keys: rect('touch-keys'), status: rect('status'),
          smallest: Math.min(...keys.map((k) => Math.min(k.width, k.height))),
          width: document.documentElement.clientWidth, height: innerHeight };
      });
      for (const part of ['screen', 'keys', 'status']) {
        assert.ok(layout[part].top >= -1 && layout[part].bottom <= layout.height + 1,
          `${size}: the ${part} (${layout[part].top} to ${layout[part].bottom}) outside the viewport`);
      }
      assert.ok(layout.smallest >= 44, `${size}: a key ${layout.smallest} CSS pixels across`);
      assert.ok(Math.abs(layout.screen.width / layout.screen.height - 1.6) < 0.01, `${size}: the screen's shape`);
      if (viewport.width < viewport.height) {
        assert.ok(layout.screen.width >= layout.width - 10, `${size}: the screen ${layout.screen.width} wide`);
      } else {
        assert.ok(layout.screen.right <= layout.keys.left, `${size}: the keys beside the screen`);
        assert.ok(layout.screen.height >= layout.height * 0.75, `${size}: the screen ${layout.screen.height} high`);
      }

      for (const s of allScreens) {
        // Each key once the program waits for it, as a person types.
        for (const k of s.keys) {
          await page.tap(`#touch-keys button[data-key="${k}"]`);
          await settled(page);
        }
        await settled(page);
        const file = await screenshot(page, path.join(dir, `${s.shot}.page.png`));
        assertSameDots(pixels(file), pixels(path.join(dir, `${s.shot}.png`)), `${program} ${s.shot}`);
        await page.waitForFunction(() => document.getElementById('screen-text').textContent !== '');
        assertScreenText(await page.textContent('#screen-text'), fs.readFileSync(path.join(dir, `${s.shot}.txt`), 'utf8'),
          `${program} ${s.shot}`);
      }
      await page.tap('#touch-keys button[data-key="Escape"]');
      await page.waitForFunction(() => document.body.dataset.state === 'ended', null, { timeout: 30000 });
      assert.strictEqual(await page.evaluate(() => document.body.dataset.status), '1');
      await page.context().close();
    });
  }
}

test('laptops: the screen and the status in view once a run starts, no keys but asked for', { timeout: 60000 }, async () => {
  for (const viewport of [{ width: 1366, height: 768 }, { width: 1280, height: 800 }]) {
    const page = await open({ viewport });
    const size = `${viewport.width} x ${viewport.height}`;
    assert.ok(!(await page.isVisible('#touch-keys')), `${size}: no on-screen keys without touch`);
    await startSample(page);
    await settled(page);
    const inView = () => page.evaluate(() => ['screen', 'status', 'actions'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return { id, top: r.top, bottom: r.bottom, fits: r.top >= -1 && r.bottom <= innerHeight + 1 };
    }));
    for (const r of await inView()) assert.ok(r.fits, `${size}: #${r.id} at ${r.top} to ${r.bottom}`);
    await page.check('#show-keys');
    await page.waitForFunction(() => !document.getElementById('touch-keys').hidden);
    await page.evaluate(() => document.getElementById('stage').scrollIntoView({ block: 'start' }));
    for (const r of await inView()) assert.ok(r.fits, `${size} with the keys: #${r.id} at ${r.top} to ${r.bottom}`);
    const keys = await page.evaluate(() => {
      const r = document.getElementById('touch-keys').getBoundingClientRect();
      return r.bottom <= innerHeight + 0.5;
    });
    assert.ok(keys, `${size}: the keys below the fold`);
    await page.context().close();
  }
});

test('the screen as text: read out as each screen settles, copied, and Tab leaves the screen', { timeout: 60000 }, async () => {
  const dir = tempDir('words');
  fs.copyFileSync(sampleLog, path.join(dir, 'TELFEE.TEL'));
  fs.writeFileSync(path.join(dir, 'rukosa.cfg'), '.\\\r\n');
  const steps = [{ keys: [], shot: 'menu' }, { keys: ['3', 'Enter'], shot: 'charges' }, { keys: [' '], shot: null }];
  nativeRun('rukosa98p', dir, steps);
  const page = await open({ viewport: { width: 1400, height: 1000 } });
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: session.server.url });
  const region = await page.evaluate(() => {
    const e = document.getElementById('screen-text');
    return { live: e.getAttribute('aria-live'), name: document.getElementById(e.getAttribute('aria-labelledby')).textContent };
  });
  assert.strictEqual(region.live, 'polite');
  assert.match(region.name, /The screen as text/);
  await startSample(page);
  await settled(page);
  // The text screen as the native dump has it, and in its blank cells the
  // banner's large text: the name, edition P's line and the month's issue.
  const menu = await page.textContent('#screen-text');
  assertScreenText(menu, fs.readFileSync(path.join(dir, 'menu.txt'), 'utf8'), 'menu');
  assert.match(menu, /Ｒ +Ｕ +Ｋ +Ｏ +Ｓ +Ａ +９ +８/);
  assert.match(menu, /P I K O - 3 , 4 , 5 +V e r +1 \. 3 1/);
  assert.match(menu, /3 +月 +号/);
  // A new text only for a screen that changed: the cursor's move, then the list.
  const before = Number(await page.evaluate(() => document.body.dataset.words));
  await page.keyboard.press('3');
  await settled(page);
  await page.keyboard.press('Enter');
  await settled(page);
  const texts = Number(await page.evaluate(() => document.body.dataset.words)) - before;
  assert.ok(texts <= 2, `${texts} texts for two keys`);
  const words = await page.textContent('#screen-text');
  assertScreenText(words, fs.readFileSync(path.join(dir, 'charges.txt'), 'utf8'), 'charges');
  assert.match(words, /31日の課金は 400円/);

  await page.click('#copy-text');
  assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), words);

  // Tab leaves the screen for the page, and is not typed.
  await page.focus('#screen');
  const sent = await page.evaluate(() => document.body.dataset.keysSent);
  await page.keyboard.press('Tab');
  assert.notStrictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  await page.focus('#screen');
  await page.keyboard.press('Shift+Tab');
  assert.notStrictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.strictEqual(await page.evaluate(() => document.body.dataset.keysSent), sent);
  await page.context().close();
});

test('axe-core finds no serious or critical fault, before a run and during one', { timeout: 60000 }, async () => {
  const axe = require.resolve('axe-core/axe.min.js');
  for (const options of [{ viewport: { width: 1400, height: 1000 } },
    { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }]) {
    // The page's policy admits no script but its own: axe is put in past it.
    const page = await open({ ...options, bypassCSP: true });
    const check = async (when) => {
      await page.addScriptTag({ path: axe });
      const found = await page.evaluate(async () => {
        const r = await window.axe.run(document, { resultTypes: ['violations'] });
        return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
          .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
      });
      assert.deepStrictEqual(found, [], `${when}: ${found.join('; ')}`);
    };
    await check('before a run');
    await startSample(page);
    await settled(page);
    await check('during a run');
    await page.context().close();
  }
});

// The page can be installed: its manifest names it and its icons, and the
// icons are the desktop icon's banner (the native build's packaging/), the
// 512 one each of its dots doubled.
test('the web app manifest and its icons, cut from the banner', { timeout: 60000 }, async () => {
  const { PNG } = require('pngjs');
  const { nativeBuild } = require('./support');
  const page = await open({ viewport: { width: 1400, height: 1000 } });
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    return (await fetch(link.href)).json();
  });
  assert.strictEqual(manifest.name, 'RUKOSA98');
  assert.strictEqual(manifest.display, 'standalone');
  assert.deepStrictEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
  const desktop = PNG.sync.read(fs.readFileSync(path.join(nativeBuild, 'packaging', 'rukosa98.png')));
  for (const icon of manifest.icons) {
    const b64 = await page.evaluate(async (src) => {
      const bytes = new Uint8Array(await (await fetch(src)).arrayBuffer());
      let s = '';
      for (const b of bytes) s += String.fromCharCode(b);
      return btoa(s);
    }, icon.src);
    const png = PNG.sync.read(Buffer.from(b64, 'base64'));
    const size = Number(icon.sizes.split('x')[0]);
    assert.strictEqual(png.width, size, icon.src);
    assert.strictEqual(png.height, size, icon.src);
    let differ = 0;
    for (let y = 0; y < size; y += 1) {
      for (let x = 0; x < size; x += 1) {
        const from = (Math.floor((y * 256) / size) * 256 + Math.floor((x * 256) / size)) * 4;
        const at = (y * size + x) * 4;
        for (let c = 0; c < 3; c += 1) if (png.data[at + c] !== desktop.data[from + c]) differ += 1;
      }
    }
    assert.strictEqual(differ, 0, `${icon.src}: ${differ} values differ from the desktop icon`);
  }
  await page.context().close();
});
