// The page's worker: one run of one edition of the program. The page hands
// it the compiled program first (so that it is ready before Start), then the
// chosen files and the command line; it hands back frames, console text,
// the waits for a key and the end of the run, and asks the page for the
// blocks of the chosen files as the program reads them. Nothing here
// reaches the network: the files come from the page.
'use strict';

const keyEvents = [];
let wakeUp = null;
let waits = 0;
let taken = 0;  // key events handed to the program

// The chosen files, read by the page a block at a time (page.js reads
// several at once while the program works) and posted here. The blocks
// last used are kept, so the program's second pass over a log of up to
// kBlocks blocks reads nothing again.
const kBlock = 8 * 1024 * 1024;
const kBlocks = 16;
const kAhead = 4;  // blocks asked for beyond the one being read
const chosen = new Map();  // the Blob a WORKERFS file holds -> its blocks
let blockWaiter = null;

function chosenFile(name, blob) {
  const file = { name, size: blob.size, blocks: new Map(), asked: new Set(), failed: false, last: -1 };
  chosen.set(blob, file);
  return file;
}

function ask(file, start) {
  if (start >= file.size || file.blocks.has(start) || file.asked.has(start)) return;
  file.asked.add(start);
  postMessage({ type: 'read', file: file.name, start, length: Math.min(kBlock, file.size - start) });
}

function keep(file, start, bytes) {
  file.asked.delete(start);
  if (file.blocks.size >= kBlocks) file.blocks.delete(file.blocks.keys().next().value);
  file.blocks.set(start, bytes);
}

// What the page is shown, the program's last frame and that it waits for
// a key, is posted when the worker has taken the key events the page has
// already sent: keys typed faster than the program draws give the page one
// frame, not one a key (a frame is a megabyte).
let frame = null;  // not yet posted
let words = null;  // the screen's words, not yet posted
let waitingNote = null;
// Work done after the messages already sent to the worker.
const later = new MessageChannel();
let laterWork = [];
later.port1.onmessage = () => {
  const work = laterWork;
  laterWork = [];
  for (const f of work) f();
};
function soon(f) {
  if (laterWork.length === 0) later.port2.postMessage(null);
  laterWork.push(f);
}
let showAsked = false;
function showLater() {
  if (showAsked) return;
  showAsked = true;
  soon(() => {
    showAsked = false;
    show();
  });
}
// The program waiting for a key is woken once the key events the page has
// already sent are all here, so that it takes them as keys typed ahead.
let wakeAsked = false;
function wakeSoon() {
  if (wakeAsked) return;
  wakeAsked = true;
  soon(() => {
    wakeAsked = false;
    if (wakeUp) wakeUp();
  });
}
function show() {
  if (frame) {
    const { rgba, width, height, blinkShown } = frame;
    frame = null;
    postMessage({ type: 'frame', width, height, blinkShown, rgba: rgba.buffer }, [rgba.buffer]);
  }
  if (words !== null) {
    postMessage({ type: 'words', text: words });
    words = null;
  }
  // Only while it still waits: a key taken meanwhile brings another wait.
  if (waitingNote && wakeUp) postMessage(waitingNote);
  waitingNote = null;
}

// What the web front end (host/web.cpp, host/web_reads.cpp) calls.
self.rukosaPage = {
  postFrame(rgba, width, height, blinkShown) {
    frame = { rgba: rgba.slice(), width, height, blinkShown: Boolean(blinkShown) };
    showLater();
  },
  postWords(text) {
    words = text;
    showLater();
  },
  postText(handle, text) {
    postMessage({ type: 'text', handle, text });
  },
  // The next event as "code\nkey\nmodifiers", or null.
  nextKeyEvent() {
    if (keyEvents.length === 0) return null;
    const e = keyEvents.shift();
    taken += 1;
    return `${e.code}\n${e.key}\n${e.mods}`;
  },
  waitForEvent(timeoutMs) {
    waits += 1;
    if (keyEvents.length > 0) return Promise.resolve();
    waitingNote = { type: 'waiting', waits, taken, queued: 0 };
    showLater();
    return new Promise((resolve) => {
      let timer = null;
      wakeUp = () => {
        wakeUp = null;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      if (timeoutMs >= 0) timer = setTimeout(wakeUp, timeoutMs);
    });
  },
  // Up to n bytes of a chosen file from at into heap[pointer...]: the count
  // copied, 'wait' when the block is still on its way, 'failed' when the
  // page could not read the file; null for a file the page does not read.
  readChosenFile(blob, heap, pointer, n, at) {
    const file = chosen.get(blob);
    if (!file) return null;
    if (file.failed) return 'failed';
    let done = 0;
    while (done < n && at + done < file.size) {
      const position = at + done;
      const start = position - (position % kBlock);
      const bytes = file.blocks.get(start);
      if (!bytes) {
        ask(file, start);
        for (let k = 1; k <= kAhead; k += 1) ask(file, start + k * kBlock);
        if (done > 0) break;
        return 'wait';
      }
      if (file.last !== start) {
        // Now the block used last; the next ones asked for ahead.
        file.blocks.delete(start);
        file.blocks.set(start, bytes);
        file.last = start;
        for (let k = 1; k <= kAhead; k += 1) ask(file, start + k * kBlock);
      }
      const from = position - start;
      const count = Math.min(n - done, bytes.length - from);
      heap.set(bytes.subarray(from, from + count), pointer + done);
      done += count;
    }
    return done;
  },
  blockArrived() {
    return new Promise((resolve) => {
      blockWaiter = resolve;
    });
  },
};

// The program instantiated from the module the page compiled, as soon as
// the worker is made: a run then starts at once.
let program = null;
async function prepare(request) {
  importScripts(request.script);
  const factory = self[request.exportName];
  program = await factory({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(request.module, imports).then((instance) =>
        receive(instance, request.module));
      return {};
    },
    print: (text) => postMessage({ type: 'text', handle: 1, text: text + '\n' }),
    // The C library's standard error carries the host's lines (the
    // program's own console output comes through the front end).
    printErr: (text) => postMessage({ type: 'host', text: text + '\n' }),
  });
}

let prepared = null;
async function run(request) {
  // The log's first blocks are asked for at once: the page reads them while
  // the program starts.
  const log = chosenFile('log', request.log);
  for (let k = 0; k <= kAhead; k += 1) ask(log, k * kBlock);
  await prepared;
  const FS = program.FS;
  // The log is read in place from the chosen file, however large.
  FS.mkdir('/log');
  // A disk image keeps its kind of name, so that a damaged one is still taken
  // as an image; request.logPath (":\\DIR\\TELFEE.TEL") names one of its logs.
  const ext = /\.(hdi|fdi|nhd|d88|d98|88d|hdm|img|ima|tfd|dup|xdf|2hd|thd)$/i.exec(request.log.name || '');
  const mounted = ext ? 'image' + ext[0].toLowerCase() : 'TELFEE.TEL';
  FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: mounted, data: request.log }] }, '/log');
  const words = ['--log=/log/' + mounted + (request.logPath || '')];
  if (request.date) words.push('--date=' + request.date);
  if (request.summary) {
    // Edition S reads rukosa.dat in the current directory.
    FS.mkdir('/summary');
    FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: 'rukosa.dat', data: request.summary }] },
      '/summary');
    chosenFile('summary', request.summary);
    FS.chdir('/summary');
  } else {
    // Edition P writes rukosa.dat where rukosa.cfg says: here.
    FS.mkdir('/work');
    FS.chdir('/work');
    FS.writeFile('/work/rukosa.cfg', '.\\\r\n');
  }
  words.push('--');
  if (request.month) words.push(String(request.month));
  const status = await program.ccall('web_main', 'number', ['string'], [words.join('\n')],
    { async: true });
  let summary = null;
  try {
    summary = FS.readFile('/work/rukosa.dat');
  } catch (e) {
    summary = null;  // none written (edition S, or no usable directory)
  }
  show();  // the last frame
  postMessage({ type: 'exit', status, summary }, summary ? [summary.buffer] : []);
}

const failed = (error) => postMessage({ type: 'failed', message: String(error) });
onmessage = (message) => {
  const m = message.data;
  if (m.type === 'keys') {
    keyEvents.push(...m.events);
    if (wakeUp) wakeSoon();
  } else if (m.type === 'block') {
    for (const file of chosen.values()) {
      if (file.name !== m.file) continue;
      if (m.bytes) keep(file, m.start, new Uint8Array(m.bytes));
      else file.failed = true;
    }
    if (blockWaiter) {
      const resolve = blockWaiter;
      blockWaiter = null;
      resolve();
    }
  } else if (m.type === 'prepare') {
    prepared = prepare(m);
    prepared.catch(() => {});  // said when the run comes
  } else if (m.type === 'run') {
    run(m).catch(failed);
  }
};
