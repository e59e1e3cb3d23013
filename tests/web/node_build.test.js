// The headless program built for node (build-web/NAME.js) against the native
// one: the same host options and files give the same status, console output,
// transcript, screen text and rukosa.dat, byte for byte.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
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

// FEBMAR.TEL with CR bytes among the fields the program reads, in records
// of both months (read in text mode, each CR is dropped and the rest of the
// field moves up), so that the runtime's fast read and its fallback both run.
function withCrs(log) {
  const out = Buffer.from(log);
  const records = Math.floor(out.length / 56);
  // In the fee's third column (the field loses that digit and takes in the
  // byte after it) and in the connection's minutes.
  for (let r = 1; r < records; r += 3) out[r * 56 + 32] = 0x0d;
  for (let r = 2; r < records; r += 3) out[r * 56 + 24] = 0x0d;
  return out;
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
  { name: 'CR bytes among the fields, edition P', program: 'rukosa98p', log: withCrs(febmar), cfg: true,
    words: ['--date=1996-05-02', '--keys=RET SPACE ESC', '3'] },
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

// The browser's build compiles the shared host and its own front end, and
// nothing of the terminal's or the window's.
test('the web build holds no terminal or window code', () => {
  const commands = JSON.parse(fs.readFileSync(path.join(webBuild, 'compile_commands.json'), 'utf8'));
  const files = commands.map((c) => path.relative(top, c.file).split(path.sep).join('/'));
  assert.ok(files.some((f) => f.startsWith('host/web/')), 'the web front end is built');
  assert.ok(files.some((f) => f === 'host/run.cpp'), 'the shared host is built');
  const foreign = files.filter((f) => f.startsWith('host/tty/') || f.startsWith('host/window/'));
  assert.deepStrictEqual(foreign, []);
});

// One run with the environment given (TELFEE among it), from cwd.
function runWith(command, args, cwd, extraEnv) {
  const env = { ...process.env, LC_ALL: 'C.UTF-8', ...extraEnv };
  if (!('TELFEE' in extraEnv)) delete env.TELFEE;
  const r = spawnSync(command[0], [...command.slice(1), ...args], { cwd, env, input: '', timeout: 60000 });
  if (r.error) throw r.error;
  return { status: r.status, out: r.stdout.toString('binary'), err: r.stderr.toString('binary') };
}

// The three places the program looks for its log, in order: the directory
// TELFEE names, the current directory, the program's own directory. Both
// builds are copied into one directory, so that the program's directory is
// the same for both.
test('the node build finds the log where the native one does', { timeout: 120000 }, () => {
  const root = tempDir('places');
  const bin = path.join(root, 'bin');
  const telfee = path.join(root, '通信記録');  // a Japanese name, as TELFEE often is
  const cwd = path.join(root, 'cwd');
  for (const d of [bin, telfee, cwd]) fs.mkdirSync(d);
  fs.copyFileSync(path.join(nativeBuild, 'rukosa98'), path.join(bin, 'rukosa98'));
  fs.chmodSync(path.join(bin, 'rukosa98'), 0o755);
  for (const f of ['rukosa98.js', 'rukosa98.wasm']) fs.copyFileSync(path.join(webBuild, f), path.join(bin, f));
  const nativeCommand = [path.join(bin, 'rukosa98')];
  const nodeCommand = [process.execPath, path.join(bin, 'rukosa98.js')];
  // A log of its own in each place: the report tells which one was read.
  const logs = {
    telfee: febmar,
    cwd: fs.readFileSync(path.join(top, 'examples', 'TELFEE.TEL')),
    bin: fs.readFileSync(path.join(screens, 'MARONLY.TEL')),
  };
  const cases = [
    { name: 'TELFEE names the log\'s directory', put: ['telfee', 'cwd', 'bin'], env: { TELFEE: telfee }, from: 'telfee' },
    { name: 'TELFEE names a directory without a log', put: ['cwd', 'bin'], env: { TELFEE: telfee }, from: 'cwd' },
    { name: 'no TELFEE: the current directory', put: ['telfee', 'cwd', 'bin'], env: {}, from: 'cwd' },
    { name: 'the program\'s directory', put: ['telfee', 'bin'], env: {}, from: 'bin' },
    { name: 'nowhere', put: [], env: { TELFEE: telfee }, from: null },
  ];
  const dirs = { telfee, cwd, bin };
  const words = ['--display=headless', '--date=1996-05-02', '--keys=RET SPACE ESC', '3'];
  const reports = new Set();
  for (const c of cases) {
    for (const [place, dir] of Object.entries(dirs)) fs.rmSync(path.join(dir, 'TELFEE.TEL'), { force: true });
    for (const place of c.put) fs.writeFileSync(path.join(dirs[place], 'TELFEE.TEL'), logs[place]);
    const want = runWith(nativeCommand, words, cwd, c.env);
    const got = runWith(nodeCommand, words, cwd, c.env);
    assert.strictEqual(got.status, want.status, `${c.name}: ${got.err}`);
    assert.strictEqual(got.out, want.out, c.name);
    assert.strictEqual(got.err.split('rukosa98.js').join('rukosa98'), want.err, c.name);
    assert.strictEqual(want.status, c.from ? 0 : 1, `${c.name}: ${want.err}`);
    reports.add(want.out);
  }
  // Each place's log gave its own report (the three places were told apart).
  assert.strictEqual(reports.size, 4);
  fs.rmSync(root, { recursive: true, force: true });
});

// What node cannot give the program as it is: a log past the 32-bit sizes
// of the web build (refused when opened, with the host's line), names that
// are not UTF-8 (node decodes them with U+FFFD: refused, nothing made under
// another name).
test('the node build refuses what it cannot read right', { timeout: 60000 }, () => {
  const root = tempDir('limits');
  const node = underNode('rukosa98');
  // Sparse files: their size is all that is looked at.
  for (const size of [2 ** 31, 2 ** 32 + 100]) {
    const dir = path.join(root, `big${size}`);
    fs.mkdirSync(dir);
    fs.closeSync(fs.openSync(path.join(dir, 'TELFEE.TEL'), 'w'));
    fs.truncateSync(path.join(dir, 'TELFEE.TEL'), size);
    const r = runWith(node, ['--display=headless', '--keys=ESC', '3'], dir, {});
    assert.strictEqual(r.status, 1, r.err);
    assert.strictEqual(r.err, `rukosa98: cannot read ${dir}/TELFEE.TEL: ${size} bytes, more than the 2147483647 this build reads ` +
      '(the installed program reads it); the program was told there is no such file\n');
  }
  // The largest it reads is read.
  const fits = path.join(root, 'fits');
  fs.mkdirSync(fits);
  fs.writeFileSync(path.join(fits, 'TELFEE.TEL'), febmar);
  assert.strictEqual(runWith(node, ['--display=headless', '--keys=ESC', '3'], fits, {}).status, 0);

  // Names with bytes that are not UTF-8: the current directory, an
  // argument naming a file, TELFEE. (Through the shell: node's own
  // strings cannot hold such a name.)
  const bad = Buffer.concat([Buffer.from(`${root}/bad`), Buffer.from([0xff]), Buffer.from('dir')]);
  fs.mkdirSync(bad);
  fs.writeFileSync(Buffer.concat([bad, Buffer.from('/TELFEE.TEL')]), febmar);
  const shell = (script, env = {}) => {
    const r = spawnSync('/bin/sh', ['-c', script, 'sh', process.execPath, path.join(webBuild, 'rukosa98.js')],
      { env: { ...process.env, LC_ALL: 'C.UTF-8', TELFEE: '', ...env }, input: '', timeout: 60000 });
    return { status: r.status, err: r.stderr.toString('binary') };
  };
  const badName = `${root}/bad\\377dir`;
  const cases = [
    { what: 'the current directory', script: `cd "$(printf '${badName}')" && "$1" "$2" --display=headless --keys=ESC 3` },
    { what: 'the argument', script: `cd "${fits}" && "$1" "$2" --display=headless "--transcript=$(printf '${root}/t\\376.bin')" --keys=ESC 3` },
    { what: 'TELFEE', script: `export TELFEE="$(printf '${badName}')"; cd "${root}" && "$1" "$2" --display=headless --keys=ESC 3` },
  ];
  for (const c of cases) {
    const r = shell(c.script);
    assert.strictEqual(r.status, 2, `${c.what}: ${r.err}`);
    assert.match(r.err, new RegExp(`^rukosa98: ${c.what}[ =].* holds bytes that are not UTF-8, which node cannot pass as they are; use the installed program for it\\n$`));
  }
  // Nothing was made under a rewritten name.
  assert.deepStrictEqual(fs.readdirSync(root).filter((n) => n.startsWith('t')), []);
  fs.rmSync(root, { recursive: true, force: true });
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
