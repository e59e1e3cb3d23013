// The headless program built for node (build-web/NAME.js) against the native
// one: the same host options and files give the same status, console output,
// transcript, screen text and rukosa.dat, byte for byte.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { top, nativeBuild, webBuild, tempDir, runProgram, native, underNode } = require('./support');

const screens = path.join(top, 'tests', 'e2e', 'screens');
const febmar = fs.readFileSync(path.join(screens, 'FEBMAR.TEL'));

// The summary edition P writes for March of FEBMAR.TEL, for edition S to add.
function marchSummary() {
  const dir = tempDir('summary');
  fs.writeFileSync(path.join(dir, 'TELFEE.TEL'), febmar);
  fs.writeFileSync(path.join(dir, 'rukosa.cfg'), '.\\\r\n');
  const r = runProgram(native('rukosa98p'), ['--display=headless', '--date=1996-05-02', '--keys=ESC', '3'], dir);
  assert.strictEqual(r.status, 0, r.err);
  return fs.readFileSync(path.join(dir, 'rukosa.dat'));
}

// Each case: the program, the files put in its directory, its words. The
// words may name files in that directory as @NAME.
const cases = [
  { name: 'summary, edition P', program: 'rukosa98p', log: febmar, cfg: true,
    words: ['--date=1996-05-02', '--keys=RET SPACE ESC', '3'] },
  { name: 'summary, edition S with an imported rukosa.dat', program: 'rukosa98', log: febmar, dat: 'march',
    words: ['--date=1996-05-02', '--keys=RET SPACE ESC', '3'] },
  { name: 'per-day fees, edition P', program: 'rukosa98p', log: febmar, cfg: true,
    words: ['--date=1996-05-02', '--keys=2 RET SPACE ESC', '3'] },
  { name: 'per-day charges, edition S', program: 'rukosa98', log: febmar,
    words: ['--date=1996-05-02', '--keys=3 RET SPACE ESC', '3'] },
  { name: 'fee graph, edition P', program: 'rukosa98p', log: febmar, cfg: true,
    words: ['--date=1996-05-02', '--keys=4 RET 1 text:@graph.txt SPACE SPACE ESC', '3'] },
  { name: 'month change, edition P', program: 'rukosa98p', log: febmar, cfg: true,
    words: ['--date=1996-05-02', '--keys=9 RET 1 3 RET 4 RET 2 RET SPACE ESC', '3'] },
  { name: 'no log', program: 'rukosa98p', words: ['--date=1996-05-02', '3'] },
  { name: 'an empty log', program: 'rukosa98', log: Buffer.alloc(0), words: ['--date=1996-05-02', '3'] },
  { name: 'two arguments', program: 'rukosa98p', log: febmar, words: ['--date=1996-05-02', '3', '4'] },
  { name: 'the key script runs out', program: 'rukosa98p', log: febmar, cfg: true,
    words: ['--date=1996-05-02', '--keys=RET', '3'] },
  { name: 'a bad host option', program: 'rukosa98p', log: febmar, words: ['--bogus'] },
];

// What a run says with its own directory and the program's named alike, so
// that the messages that name them compare.
function unplaced(text, dir, programDir) {
  return text.split(dir).join('<dir>').split(programDir).join('<program dir>');
}

function runIn(command, programDir, c, summary) {
  const dir = tempDir('node');
  if (c.log) fs.writeFileSync(path.join(dir, 'TELFEE.TEL'), c.log);
  if (c.cfg) fs.writeFileSync(path.join(dir, 'rukosa.cfg'), '.\\\r\n');
  if (c.dat) fs.writeFileSync(path.join(dir, 'rukosa.dat'), summary);
  const words = c.words.map((w) => w.replace(/@([\w.]+)/g, (_, n) => path.join(dir, n)));
  const r = runProgram(command, ['--display=headless', `--transcript=${path.join(dir, 'transcript.bin')}`,
    `--screen-text=${path.join(dir, 'screen.txt')}`, ...words], dir);
  const files = {};
  for (const name of fs.readdirSync(dir).sort()) files[name] = fs.readFileSync(path.join(dir, name));
  fs.rmSync(dir, { recursive: true, force: true });
  return { ...r, out: unplaced(r.out, dir, programDir), err: unplaced(r.err, dir, programDir), files };
}

test('the node build runs as the native one', { timeout: 300000 }, async (t) => {
  const summary = marchSummary();
  for (const c of cases) {
    await t.test(c.name, { timeout: 120000 }, () => {
      const want = runIn(native(c.program), nativeBuild, c, summary);
      const got = runIn(underNode(c.program), webBuild, c, summary);
      assert.strictEqual(got.status, want.status, got.err);
      assert.strictEqual(got.out, want.out);
      assert.strictEqual(got.err, want.err);
      assert.deepStrictEqual(Object.keys(got.files), Object.keys(want.files));
      for (const name of Object.keys(want.files))
        assert.ok(got.files[name].equals(want.files[name]), `${c.name}: ${name} differs`);
    });
  }
});

// The page's files, each with a gzipped copy beside it that the server may
// send instead: the same bytes once unpacked.
test('each file of the page has its gzipped copy', () => {
  const zlib = require('zlib');
  const page = path.join(webBuild, 'page');
  const served = fs.readdirSync(page).filter((n) => /\.(html|js|css|wasm|TEL)$/.test(n));
  for (const want of ['index.html', 'page.js', 'worker.js', 'offline.js', 'rukosa.css', 'TELFEE.TEL',
    'rukosa98p-web.js', 'rukosa98p-web.wasm', 'rukosa98-web.js', 'rukosa98-web.wasm'])
    assert.ok(served.includes(want), `the page has no ${want}`);
  for (const name of served) {
    const copy = path.join(page, `${name}.gz`);
    assert.ok(fs.existsSync(copy), `${name} has no gzipped copy`);
    assert.ok(zlib.gunzipSync(fs.readFileSync(copy)).equals(fs.readFileSync(path.join(page, name))),
      `${name}.gz is not ${name}`);
  }
});
