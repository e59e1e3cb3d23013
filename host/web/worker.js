// The page's worker: one run of one edition of the program. The page hands
// it the compiled program, the chosen files and the command line; it hands
// back frames, console text, the waits for a key and the end of the run.
// Nothing here reaches the network: the files come from the page.
'use strict';

const keyEvents = [];
let wakeUp = null;
let waits = 0;
let taken = 0;  // key events handed to the program

// What the web front end (host/web.cpp) calls.
self.rukosaPage = {
  postFrame(rgb, width, height, blinkShown) {
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
      rgba[j] = rgb[i];
      rgba[j + 1] = rgb[i + 1];
      rgba[j + 2] = rgb[i + 2];
      rgba[j + 3] = 255;
    }
    postMessage({ type: 'frame', width, height, blinkShown: Boolean(blinkShown), rgba: rgba.buffer },
      [rgba.buffer]);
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
    postMessage({ type: 'waiting', waits, taken, queued: keyEvents.length });
    if (keyEvents.length > 0) return Promise.resolve();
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
};

// WORKERFS reads the chosen file a call at a time; the program reads it in
// small pieces and in several passes, so the file is read here a large block
// at a time and the last blocks read are kept (at most kBlocks of them).
function readInBlocks(workerfs) {
  const kBlock = 8 * 1024 * 1024;
  const kBlocks = 16;
  const blocks = new Map();  // "start" of a block of the file read -> its bytes, oldest first
  let blobRead = null;
  const block = (blob, start) => {
    if (blobRead !== blob) {
      blocks.clear();
      blobRead = blob;
    }
    let bytes = blocks.get(start);
    if (bytes) {
      blocks.delete(start);
    } else {
      bytes = new Uint8Array(workerfs.reader.readAsArrayBuffer(blob.slice(start, start + kBlock)));
      if (blocks.size >= kBlocks) blocks.delete(blocks.keys().next().value);
    }
    blocks.set(start, bytes);
    return bytes;
  };
  workerfs.stream_ops.read = (stream, buffer, offset, length, position) => {
    const blob = stream.node.contents;
    const size = stream.node.size;
    let done = 0;
    while (done < length && position + done < size) {
      const at = position + done;
      const start = at - (at % kBlock);
      const bytes = block(blob, start);
      const from = at - start;
      const n = Math.min(length - done, bytes.length - from);
      if (n <= 0) break;
      buffer.set(bytes.subarray(from, from + n), offset + done);
      done += n;
    }
    return done;
  };
}

async function run(request) {
  importScripts(request.script);
  const factory = self[request.exportName];
  const program = await factory({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(request.module, imports).then((instance) =>
        receive(instance, request.module));
      return {};
    },
    print: (text) => postMessage({ type: 'text', handle: 1, text: text + '\n' }),
    printErr: (text) => postMessage({ type: 'text', handle: 2, text: text + '\n' }),
  });
  const FS = program.FS;
  readInBlocks(FS.filesystems.WORKERFS);
  // The log is read in place from the chosen file, however large.
  FS.mkdir('/log');
  FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: 'TELFEE.TEL', data: request.log }] }, '/log');
  const words = ['--log=/log/TELFEE.TEL'];
  if (request.date) words.push('--date=' + request.date);
  if (request.summary) {
    // Edition S reads rukosa.dat in the current directory.
    FS.mkdir('/summary');
    FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: 'rukosa.dat', data: request.summary }] },
      '/summary');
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
  postMessage({ type: 'exit', status, summary }, summary ? [summary.buffer] : []);
}

onmessage = (message) => {
  const m = message.data;
  if (m.type === 'key') {
    keyEvents.push(m.event);
    if (wakeUp) wakeUp();
  } else if (m.type === 'run') {
    run(m).catch((error) => postMessage({ type: 'failed', message: String(error) }));
  }
};
