// The page: the chosen files and settings, one worker a run (worker.js), the
// screen on the canvas at a whole-factor scale, keys to the program, the
// screenshot and the rukosa.dat download. Nothing is sent anywhere.
'use strict';

const editions = {
  rukosa98p: { script: 'rukosa98p-web.js', wasm: 'rukosa98p-web.wasm', exportName: 'Rukosa98p' },
  rukosa98: { script: 'rukosa98-web.js', wasm: 'rukosa98-web.wasm', exportName: 'Rukosa98' },
};

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d');
const state = { log: null, summary: null, run: null, spare: null, screenshots: 0, waits: 0, keysSent: 0 };

function setState(name) {
  document.body.dataset.state = name;
}

function say(en, ja) {
  $('status').textContent = ja ? `${en} / ${ja}` : en;
}

// The on-screen keys: shown where the screen is touched, or when asked.
const coarsePointer = matchMedia('(pointer: coarse)');
function touchKeysShown() {
  return $('show-keys').checked;
}

// The screen as large as the room for it allows: the page's width, and the
// viewport's height less what must be seen with it (the keys, the status
// and the buttons), so that nothing of it is below the fold. Where a dot of
// the screen gets at least a CSS pixel, it is the largest whole factor of
// the display's own pixels that fits (with 1.25 or 1.5 of them to a CSS
// pixel, a whole factor of CSS pixels would draw dots of unequal widths);
// where it does not (a phone), the screen fills the room at a non-integer
// scale, its dots kept sharp (image-rendering: pixelated).
function fitScreen() {
  const ratio = window.devicePixelRatio || 1;
  const keys = $('touch-keys');
  keys.hidden = !touchKeysShown();
  // A phone held sideways: the keys beside the screen, not under it.
  const beside = !keys.hidden && window.innerWidth > window.innerHeight;
  document.body.classList.toggle('keys-beside', beside);
  const gap = 8;
  const padding = 2 * parseFloat(getComputedStyle(document.body).paddingLeft);
  let width = Math.min(document.documentElement.clientWidth - padding, 1280 * 2);
  if (beside) width -= keys.getBoundingClientRect().width + gap;
  let below = $('status').getBoundingClientRect().height + $('actions').getBoundingClientRect().height + 3 * gap;
  if (!keys.hidden && !beside) below += keys.getBoundingClientRect().height + gap;
  const height = window.innerHeight - below;
  const scale = Math.max(0.1, Math.min(width / canvas.width, height / canvas.height));
  let factor = scale;
  if (scale >= 1) factor = Math.max(1, Math.floor(scale * ratio)) / ratio;
  canvas.style.width = `${canvas.width * factor}px`;
  canvas.style.height = `${canvas.height * factor}px`;
  canvas.dataset.scale = String(factor * ratio);
  // The ratio changes with the browser's zoom and from one display to another.
  matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', fitScreen, { once: true });
}

// Each edition compiled once, when the page loads, so that a run (and
// working offline) needs no further download.
const compiled = {};
async function compileEditions() {
  for (const [name, e] of Object.entries(editions)) {
    const response = await fetch(e.wasm);
    if (!response.ok) throw new Error(`${e.wasm}: ${response.status}`);
    compiled[name] = await WebAssembly.compile(await response.arrayBuffer());
    // The worker's script too, so that it is in the cache.
    await fetch(e.script);
  }
  await fetch('worker.js');
}

// The month of the log's last record with a fee, among its last records:
// the month the page offers for it. The record layout is a copy of the
// program's (program/app/call_log.h: 56-byte records, the month in columns
// 5-6, the fee in 30-33), read as the program reads a field.
const kRecord = { size: 56, month: [5, 2], fee: [30, 4] };
async function latestMonth(file) {
  const records = Math.ceil(file.size / kRecord.size);
  const from = Math.max(0, records - 64) * kRecord.size;
  const bytes = new Uint8Array(await file.slice(from, file.size).arrayBuffer());
  const field = (at, [column, width]) => {
    const n = Number.parseInt(String.fromCharCode(...bytes.subarray(at + column, at + column + width)), 10);
    return Number.isNaN(n) ? 0 : n;
  };
  for (let at = (Math.ceil(bytes.length / kRecord.size) - 1) * kRecord.size; at >= 0; at -= kRecord.size) {
    if (at + kRecord.fee[0] >= bytes.length || field(at, kRecord.fee) === 0) continue;
    const month = field(at, kRecord.month);
    if (month >= 1 && month <= 12) return month;
  }
  return null;
}

function chooseLog(file) {
  state.log = file;
  $('log-name').textContent = file ? `${file.name} (${file.size.toLocaleString()} bytes)` : 'none / なし';
  showLogsInImage([]);
  if (!file) return;
  // Unless the month is chosen meanwhile.
  state.monthChosen = false;
  latestMonth(file).then((month) => {
    if (month && state.log === file && !state.monthChosen) $('month').value = String(month);
  }, () => {});
}

// The call logs a disk image holds, when it holds several: the host lists
// them on standard output as /log/IMAGE:\PATH, one a line, and the person
// picks the one the next run reads.
function showLogsInImage(paths) {
  const select = $('log-in-image');
  select.replaceChildren(...paths.map((p) => {
    const option = document.createElement('option');
    option.value = p;
    option.textContent = p;
    return option;
  }));
  select.hidden = paths.length === 0;
}

function collectLogsInImage(run, m) {
  if (m.handle !== 1) return;
  for (const line of m.text.split('\n')) {
    const found = /^\/log\/[^:\/]+(:[\\/].*)$/.exec(line);
    if (found) run.logsInImage.push(found[1].slice(1));
  }
}

function chooseSummary(file) {
  state.summary = file;
  $('summary-name').textContent = file ? `${file.name} (${file.size.toLocaleString()} bytes)` : '';
  if (file) document.querySelector('input[value="rukosa98"]').checked = true;
}

function edition() {
  return document.querySelector('input[name="edition"]:checked').value;
}

function showConsole(text) {
  // The colour sequences of the program's messages are not shown here.
  $('console').textContent += text.replace(/\x1b\[[0-9;]*m/g, '');
}

function endRun() {
  if (state.run) state.run.worker.terminate();
  state.run = null;
  $('stop').disabled = true;
  $('start').disabled = false;
  prepareSpare();
}

// A worker with the program instantiated, waiting for its run: made ahead
// (when the page is ready, after each run, on a change of edition), so that
// Start begins at once. Each run still has a worker and program of its own.
// The worker starts from a same-origin blob that imports worker.js: a blob
// worker takes the page's Content-Security-Policy (a worker loaded from its
// own URL would be governed by that response's headers only, and a static
// host sends none), so that the worker, which holds the chosen files, can
// connect nowhere either.
const workerScript = new URL('worker.js', location.href).href;
const workerStart = URL.createObjectURL(new Blob([`importScripts(${JSON.stringify(workerScript)});\n`],
  { type: 'text/javascript' }));
function prepareWorker(name) {
  const worker = new Worker(workerStart);
  // (A full URL: the blob's own address is no base for a relative one.)
  worker.postMessage({ type: 'prepare', script: new URL(editions[name].script, location.href).href,
    exportName: editions[name].exportName, module: compiled[name] });
  return { name, worker };
}

function prepareSpare() {
  const name = edition();
  if (!compiled[name] || (state.spare && state.spare.name === name)) return;
  if (state.spare) state.spare.worker.terminate();
  state.spare = prepareWorker(name);
}

function takeWorker(name) {
  const spare = state.spare && state.spare.name === name ? state.spare : prepareWorker(name);
  if (spare !== state.spare && state.spare) state.spare.worker.terminate();
  state.spare = null;
  return spare.worker;
}

// The blocks of the chosen files the worker asks for, read a few at once
// (the browser reads a file faster so) while the program works.
const kReadsAtOnce = 4;
function readForWorker(run) {
  while (run.reading < kReadsAtOnce && run.asked.length > 0) {
    const { file, start, length } = run.asked.shift();
    run.reading += 1;
    const send = (bytes) => {
      if (state.run !== run) return;
      run.worker.postMessage({ type: 'block', file, start, bytes }, bytes ? [bytes] : []);
    };
    run.files[file].slice(start, start + length).arrayBuffer().then(
      (bytes) => send(bytes.byteLength === length ? bytes : null), () => send(null)).finally(() => {
      run.reading -= 1;
      readForWorker(run);
    });
  }
}

// The most a file may hold for the page's program: its file positions are
// 32-bit longs, as on the PC-98, so it cannot reach a byte past this.
const kLargestFile = 2 ** 31 - 1;

// Whether the chosen file can be read now: a folder, or a file removed or
// changed on disk since it was chosen, cannot.
async function readable(file) {
  try {
    await file.slice(0, 1).arrayBuffer();
    return true;
  } catch (e) {
    return false;
  }
}

async function start() {
  if (state.checking) return;  // Start pressed again while the files are looked at
  state.checking = true;
  state.startedAt = performance.now();
  try {
    await startRun();
  } finally {
    state.checking = false;
  }
}

async function startRun() {
  if (!state.log) {
    say('Choose a call log first.', '先に通話記録を選んでください。');
    return;
  }
  const name = edition();
  if (!compiled[name]) {
    say('The program is still loading.', 'プログラムを読み込み中です。');
    return;
  }
  const files = { log: state.log, summary: name === 'rukosa98' ? state.summary : null };
  for (const file of Object.values(files)) {
    if (file && file.size > kLargestFile) {
      say(`${file.name} is ${file.size.toLocaleString('en')} bytes: the program in this page reads files of up to 2 GiB (${kLargestFile.toLocaleString('en')} bytes). The installed program reads larger ones.`,
        `${file.name} は ${file.size.toLocaleString('ja')} バイトです。このページのプログラムが読めるのは 2 GiB（${kLargestFile.toLocaleString('ja')} バイト）までです。それより大きいものはインストールしたプログラムで読めます。`);
      return;
    }
  }
  // The run begins at once and the files are looked at meanwhile (a
  // browser's first read of a chosen file takes as long as the program's
  // start): what the run shows is held until they can be read, and the run
  // of a file that cannot is ended unseen.
  endRun();
  const worker = takeWorker(name);
  const run = { worker, files, asked: [], reading: 0, held: [], name, logsInImage: [] };
  const logPath = $('log-in-image').hidden ? '' : ':' + $('log-in-image').value;
  state.run = run;
  worker.onmessage = (message) => {
    if (run.held && message.data.type !== 'read') run.held.push(message.data);
    else onWorkerMessage(run, message.data);
  };
  worker.onerror = (event) => {
    if (run !== state.run) return;
    say(`The program failed: ${event.message}`, 'プログラムが異常終了しました。');
    setState('ended');
    endRun();
  };
  worker.postMessage({
    type: 'run',
    log: files.log,
    logPath,
    summary: files.summary,
    month: $('month').value,
    date: $('date').value,
  });
  for (const file of Object.values(files)) {
    if (file && !(await readable(file))) {
      if (state.run === run) endRun();
      say(`${file.name} cannot be read: it is a folder, or it was changed or removed since it was chosen. Choose it again.`,
        `${file.name} を読めません（フォルダか、選んだ後に変更・削除されたファイルです）。選び直してください。`);
      return;
    }
  }
  if (state.run !== run) return;  // stopped meanwhile
  // The screen of a machine just reset (the program's first frame comes
  // when it has drawn something).
  context.fillRect(0, 0, canvas.width, canvas.height);
  $('console').textContent = '';
  $('screen-text').textContent = '';
  $('hints').textContent = '';
  $('summary-download').hidden = true;
  state.waits = 0;
  state.keysSent = 0;
  document.body.dataset.keysSent = '0';
  document.body.dataset.keysTaken = '0';
  delete document.body.dataset.status;
  $('stop').disabled = false;
  $('start').disabled = true;
  delete document.body.dataset.firstWaitMs;
  setState('running');
  if (touchKeysShown()) say('Running… type with the keys below the screen.', '実行中… 画面の下のキーで入力してください。');
  else say('Running… click the screen, then type.', '実行中… 画面をクリックしてからキーを押してください。');
  canvas.focus({ preventScroll: true });
  // The screen, its keys and the status in view together.
  $('stage').scrollIntoView({ block: 'start' });
  const held = run.held;
  run.held = null;
  for (const m of held) onWorkerMessage(run, m);
}

function onWorkerMessage(run, m) {
  if (run !== state.run) return;
  switch (m.type) {
    case 'read':
      run.asked.push(m);
      readForWorker(run);
      break;
    case 'frame':
      context.putImageData(new ImageData(new Uint8ClampedArray(m.rgba), m.width, m.height), 0, 0);
      canvas.dataset.blinkShown = String(m.blinkShown);
      // For scripts that drive the page: the frames drawn so far.
      canvas.dataset.frames = String(Number(canvas.dataset.frames || 0) + 1);
      break;
    case 'text':
      showConsole(m.text);
      collectLogsInImage(run, m);
      break;
    case 'words':
      // The screen's text, in the live region: read out once it settles.
      $('screen-text').textContent = m.text;
      document.body.dataset.words = String(Number(document.body.dataset.words || 0) + 1);
      break;
    case 'host': {
      // The host's lines (its hints about the log) beside the screen, the
      // chosen file named as the person knows it.
      const line = m.text.startsWith(`${run.name}: `) ? m.text.slice(run.name.length + 2) : m.text;
      $('hints').textContent += line.split('/log/TELFEE.TEL').join(run.files.log.name);
      break;
    }
    case 'waiting':
      // Milliseconds from the page's start and from the run's to the first wait.
      if (m.waits === 1) {
        document.body.dataset.firstWaitMs = String(performance.now());
        document.body.dataset.runToFirstWaitMs = String(performance.now() - state.startedAt);
      }
      state.waits = m.waits;
      // For scripts that drive the page: how far the program has come.
      document.body.dataset.waits = String(m.waits);
      document.body.dataset.keysTaken = String(m.taken);
      setState(m.queued === 0 ? 'waiting' : 'running');
      break;
    case 'exit': {
      say(`The program ended with exit status ${m.status}.`, `プログラムは終了しました（終了コード ${m.status}）。`);
      if (run.logsInImage.length > 1) {
        showLogsInImage(run.logsInImage);
        say(`${run.files.log.name} holds ${run.logsInImage.length} call logs: choose one and press Start.`,
          `${run.files.log.name} には通話記録が ${run.logsInImage.length} 個あります。一つ選んで「開始」を押してください。`);
      }
      document.body.dataset.status = String(m.status);
      if (m.summary) {
        const link = $('summary-download');
        if (link.href) URL.revokeObjectURL(link.href);
        link.href = URL.createObjectURL(new Blob([m.summary], { type: 'application/octet-stream' }));
        link.hidden = false;
      }
      setState('ended');
      endRun();
      break;
    }
    case 'failed':
      say(`The program failed: ${m.message}`, 'プログラムが異常終了しました。');
      setState('ended');
      endRun();
      break;
  }
}

function hostKeyEvent(e) {
  return {
    code: e.code,
    key: e.key,
    mods: (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0),
  };
}

// Keys that come in one task (typed ahead while the page was busy, a burst
// handed over at once) go to the worker in one message, so that they reach
// the machine's keyboard buffer together, as on the machine, however the
// worker's thread runs beside the page's.
let keysToSend = [];
function sendKey(event) {
  setState('running');
  state.keysSent += 1;
  document.body.dataset.keysSent = String(state.keysSent);
  if (keysToSend.length === 0) {
    const run = state.run;
    queueMicrotask(() => {
      const events = keysToSend;
      keysToSend = [];
      run.worker.postMessage({ type: 'keys', events });
    });
  }
  keysToSend.push(event);
}

canvas.addEventListener('keydown', (e) => {
  if (!state.run || e.isComposing) return;
  if (e.metaKey) return;  // the desktop's and the browser's own shortcuts
  // Tab and Shift+Tab leave the screen (the program reads no TAB).
  if (e.key === 'Tab') return;
  // A modifier alone types nothing; it is sent with the key it is held for.
  if (['Shift', 'Control', 'Alt', 'Meta', 'CapsLock'].includes(e.key)) return;
  e.preventDefault();
  sendKey(hostKeyEvent(e));
});

// The on-screen keys type as the keyboard's keys do.
for (const button of $('touch-keys').querySelectorAll('button')) {
  button.addEventListener('click', () => {
    if (!state.run) return;
    sendKey({ code: button.dataset.code, key: button.dataset.key, mods: 0 });
  });
}
$('show-keys').checked = coarsePointer.matches;
$('show-keys').addEventListener('change', fitScreen);

// The screen's text to the clipboard.
$('copy-text').addEventListener('click', async () => {
  const text = $('screen-text').textContent;
  try {
    await navigator.clipboard.writeText(text);
    say('The screen\'s text is copied.', '画面の文字をコピーしました。');
  } catch (e) {
    // Where the clipboard is refused: the text selected, for the person to copy.
    const range = document.createRange();
    range.selectNodeContents($('screen-text'));
    const selection = getSelection();
    selection.removeAllRanges();
    selection.addRange(range);
    say('Copy the selected text (Ctrl+C).', '選んだ文字をコピーしてください（Ctrl+C）。');
  }
});

$('screenshot').addEventListener('click', () => {
  // The keyboard goes back to the screen.
  if (state.run) canvas.focus();
  canvas.toBlob((blob) => {
    state.screenshots += 1;
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = `rukosa-${String(state.screenshots).padStart(3, '0')}.png`;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }, 'image/png');
});

$('log-file').addEventListener('change', (e) => chooseLog(e.target.files[0] || null));
$('summary-file').addEventListener('change', (e) => chooseSummary(e.target.files[0] || null));
$('sample').addEventListener('click', () => useSample());
for (const radio of document.querySelectorAll('input[name="edition"]')) radio.addEventListener('change', prepareSpare);
$('setup').addEventListener('submit', (e) => {
  e.preventDefault();
  start();
});
$('stop').addEventListener('click', () => {
  endRun();
  setState('ended');
  say('Stopped.', '停止しました。');
});

// Drag and drop: a file named *.dat is the summary, anything else the log.
document.addEventListener('dragover', (e) => {
  e.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', (e) => {
  e.preventDefault();
  document.body.classList.remove('dragging');
  for (const file of e.dataTransfer.files) {
    if (/\.dat$/i.test(file.name)) chooseSummary(file);
    else chooseLog(file);
  }
});

for (let m = 1; m <= 12; m += 1) {
  const option = document.createElement('option');
  option.value = String(m);
  option.textContent = String(m);
  $('month').appendChild(option);
}
$('month').addEventListener('change', () => { state.monthChosen = true; });
window.addEventListener('resize', fitScreen);
fitScreen();
context.fillRect(0, 0, canvas.width, canvas.height);
setState('loading');
async function useSample() {
  const response = await fetch('TELFEE.TEL');
  chooseLog(new File([await response.blob()], 'TELFEE.TEL'));
}

compileEditions().then(async () => {
  prepareSpare();
  setState('ready');
  say('Ready: choose a call log and press Start.', '準備完了：通話記録を選んで「開始」を押してください。');
  // The page opened as ...#sample starts at once on the sample log.
  if (location.hash === '#sample') {
    await useSample();
    start();
  }
}, (error) => {
  setState('failed');
  say(`The program could not be loaded: ${error.message}`, 'プログラムを読み込めませんでした。');
});
// Offline use: the service worker keeps the page's files (offline.js), one
// build at a time. A new build is used when the person asks for it: the
// page then loads again, all of it from the new build.
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('offline.js').then((registration) => {
    const offer = () => {
      if (!registration.waiting || !navigator.serviceWorker.controller) return;
      $('update').hidden = false;
      document.body.dataset.update = 'ready';
    };
    registration.addEventListener('updatefound', () => {
      registration.installing.addEventListener('statechange', offer);
    });
    offer();
    $('update-now').addEventListener('click', () => {
      if (!registration.waiting) return;
      navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
      registration.waiting.postMessage('use the new build');
    });
    return navigator.serviceWorker.ready;
  }).then(() => { document.body.dataset.offline = 'ready'; }, () => {});
}
