// The page around the toy: the demo pictures fetched and handed over, boards
// opened from files or dropped, the full-screen button and F11, the "Play
// again" button. The toy itself (zentil.js) draws and takes the input.
'use strict';

// The seven files a board is made of, read by bare name.
const BOARD_FILES = ['zentil.dat', 'napis.bmp', 'kurzor1.bmp', 'kurzor2.bmp', 'brko.bmp', 'brki.bmp', 'tekstura.bmp'];
// A file larger than this cannot be a board's; it is left out, as if missing.
const MAX_FILE_BYTES = 64 << 20;

let boards = 0;

// Writes the files into a new folder of the toy's file system and starts the
// toy there. `files` maps a bare name to its bytes.
function playBoard(files) {
  const folder = '/boards/' + (++boards);
  Module.FS.mkdirTree(folder);
  for (const [name, bytes] of files) Module.FS.writeFile(folder + '/' + name, bytes);
  Module.ccall('zentil_open_board', null, ['string'], [folder]);
  // How many boards were started, for whoever watches the page (the tests).
  document.documentElement.dataset.boards = boards;
}

async function readFiles(list) {
  const files = new Map();
  for (const file of list) {
    if (file.size > MAX_FILE_BYTES || file.name.includes('/') || file.name === '.' || file.name === '..') continue;
    files.set(file.name, new Uint8Array(await file.arrayBuffer()));
  }
  return files;
}

// The files of a dropped folder (its own files, not those of folders in it).
function folderFiles(entry) {
  return new Promise((resolve) => {
    const reader = entry.createReader();
    const found = [];
    const more = () => reader.readEntries((entries) => {
      if (!entries.length) {
        Promise.all(found).then(resolve);
        return;
      }
      for (const e of entries) if (e.isFile) found.push(new Promise((ok) => e.file(ok, () => ok(null))));
      more();
    }, () => Promise.all(found).then(resolve));
    more();
  });
}

async function droppedFiles(transfer) {
  const entries = Array.from(transfer.items || [])
    .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
  const folder = entries.find((e) => e && e.isDirectory);
  if (folder) return (await folderFiles(folder)).filter(Boolean);
  return Array.from(transfer.files);
}

const ready = new Promise((resolve) => {
  window.Module = {
    onRuntimeInitialized: resolve,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
});

// The demo pictures, fetched while the code loads. One that cannot be had is
// left out and the toy says so, as it does for a board missing a file.
const demo = Promise.all(BOARD_FILES.map((name) =>
  fetch('demo/' + name)
    .then((r) => (r.ok ? r.arrayBuffer() : null))
    .catch(() => null)
    .then((data) => [name, data && new Uint8Array(data)])))
  .then((pairs) => new Map(pairs.filter(([, data]) => data)));

Promise.all([ready, demo]).then(([, files]) => playBoard(files));

document.getElementById('again').addEventListener('click', () => Module.ccall('zentil_play_again', null, [], []));

for (const id of ['pick-files', 'pick-folder']) {
  const input = document.getElementById(id);
  input.addEventListener('change', async () => {
    if (input.files.length) playBoard(await readFiles(input.files));
    input.value = '';
  });
}

const stage = document.getElementById('stage');
window.addEventListener('dragover', (e) => {
  e.preventDefault();
  stage.classList.add('dropping');
});
window.addEventListener('dragleave', (e) => {
  if (!e.relatedTarget) stage.classList.remove('dropping');
});
window.addEventListener('drop', async (e) => {
  e.preventDefault();
  stage.classList.remove('dropping');
  const list = await droppedFiles(e.dataTransfer);
  if (list.length) playBoard(await readFiles(list));
});

// Full screen is the stage's; there the Keyboard Lock (where the browser has
// it) keeps Esc for the toy: a short press reaches the board, holding Esc
// leaves full screen.
function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else stage.requestFullscreen().catch(() => {});
}
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
document.addEventListener('fullscreenchange', () => {
  if (!navigator.keyboard || !navigator.keyboard.lock) return;
  if (document.fullscreenElement) navigator.keyboard.lock(['Escape']).catch(() => {});
  else navigator.keyboard.unlock();
});
window.addEventListener('keydown', (e) => {
  if (e.key !== 'F11') return;
  e.preventDefault();
  toggleFullscreen();
}, true);
