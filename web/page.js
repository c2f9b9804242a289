// The page around the toy: the demo pictures fetched and handed over, boards
// opened from files, folders or board archives (dropped, picked, or linked
// with ?board=URL), each in an instance of the toy of its own, the
// full-screen button and F11, the "Play again" button, and the page kept for
// playing offline. The toy itself (zentil.js) draws and takes the input;
// touch.js turns touch into its moves and clicks.
'use strict';

// The seven files a board is made of, read by bare name.
const BOARD_FILES = ['zentil.dat', 'napis.bmp', 'kurzor1.bmp', 'kurzor2.bmp', 'brko.bmp', 'brki.bmp', 'tekstura.bmp'];
// The most the desktop program reads of a board's file: a picture of the
// largest size it takes, 16 Mi pixels of 32 bits, with room for headers, masks
// and a colour table. Of a larger file only that much is read, and the toy
// says of it what the desktop says.
const MAX_FILE_BYTES = (64 << 20) + (1 << 20);

// Opened as a file, the browser keeps the page from fetching the toy's code
// and pictures: only a page served over http can play.
const served = location.protocol === 'http:' || location.protocol === 'https:';

// For whoever watches the page (the tests): how many boards were started,
// and how many are still being read (or checked).
const state = document.documentElement.dataset;
let boards = 0;
let reading = 0;
state.reading = reading;
// The number of the board asked for last: only that one may start.
let latest = 0;

// Starts the toy on the board of `files` (bare name to bytes, which the
// toy's file system takes over) in an instance of the toy of its own, with a
// memory of its own: the instance of the board before is let go once the
// new one is ready, and all the memory it grew to goes with it. A board
// asked for later that is ready first wins.
let instances = 0;
async function playBoard(files) {
  showCheck([], null);
  const mine = ++instances;
  const made = firstToy || newToy();
  firstToy = null;
  const toy = await made;
  if (mine !== instances) return;
  window.Module?._zentil_stop();
  window.Module = toy;
  const folder = '/board';
  toy.FS.mkdirTree(folder);
  for (const [name, bytes] of files) toy.FS.writeFile(folder + '/' + name, bytes, { canOwn: true });
  toy.ccall('zentil_open_board', null, ['string'], [folder]);
  state.boards = ++boards;
}

// A file of the board itself: picked or dropped on its own, or in the
// picked folder itself (not in a folder inside it, whose files have the same
// bare names). A picked folder's file has the folder's name and its own as
// its path.
function ownFile(file) {
  if (file.name.includes('/') || file.name === '.' || file.name === '..') return false;
  return !file.webkitRelativePath || file.webkitRelativePath.split('/').length === 2;
}

// Reads the board's files by bare name; gives up (null) as soon as
// `replaced()` says a newer board was asked for.
async function readFiles(list, replaced) {
  const files = new Map();
  for (const file of list) {
    if (replaced()) return null;
    if (!ownFile(file)) continue;
    const data = await (file.size > MAX_FILE_BYTES ? file.slice(0, MAX_FILE_BYTES) : file).arrayBuffer();
    files.set(file.name, new Uint8Array(data));
  }
  return replaced() ? null : files;
}

// Opens a board: `read(replaced)` gives { files, name }: its files by bare
// name (null once `replaced()` says a newer board was asked for) and, for a
// board of the player's own, the name the check's summary gives it (null for
// the demo, which is not checked); or throws an Unopened. The board asked
// for last is the one that plays, and one still being read when a newer one
// is asked for is dropped, however long its reading takes; one that cannot
// be opened leaves the toy as it was, and the bar says why. A board of one's
// own is checked as it starts: it counts as read once the check is done.
async function openBoard(read) {
  if (!served) {
    showNotice();
    return;
  }
  const ticket = ++latest;
  const replaced = () => ticket !== latest;
  say('');
  state.reading = ++reading;
  try {
    const { files, name } = await read(replaced);
    await ready;
    if (!files || replaced()) return;
    playBoard(files);
    if (name !== null) await checkBoard(files, name, replaced);
  } catch (e) {
    if (!(e instanceof Unopened)) throw e;
    if (!replaced()) say(e.message);
  } finally {
    state.reading = --reading;
  }
}

// A board the page cannot open; its message is the bar's.
class Unopened extends Error {}

// The board of dropped or picked files, or of a promise of them: a .zip on
// its own is a board archive, anything else the board's loose files. It is
// named after the archive or the folder.
function boardOf(list) {
  return async (replaced) => {
    const files = await list;
    if (files.length === 1 && /\.zip$/i.test(files[0].name)) {
      const name = files[0].name;
      return { files: await archiveFiles(files[0], name, replaced), name };
    }
    const folder = files.folder || (files[0]?.webkitRelativePath || '').split('/')[0];
    return { files: await readFiles(files, replaced), name: folder || 'board' };
  };
}

// The demo board, fetched from the page's host.
async function demoBoard(replaced) {
  return { files: await readFiles(await demoFiles(), replaced), name: null };
}

// The board files of the archive in `blob`, called `name` in a refusal.
async function archiveFiles(blob, name, replaced) {
  try {
    return await readBoardArchive(blob, BOARD_FILES, MAX_FILE_BYTES, replaced);
  } catch (e) {
    if (e instanceof ArchiveRefusal) throw new Unopened(`Cannot open board archive ${name}: ${e.message}.`);
    throw e;
  }
}

// The board archive at `link` (?board=LINK), from this page's host or one
// that lets the page read it. When it cannot be had, the bar says so and the
// demo plays.
function linkedBoard(link) {
  return async (replaced) => {
    try {
      return { files: await archiveFiles(await fetchArchive(link), link, replaced), name: link };
    } catch (e) {
      if (!(e instanceof Unopened) || replaced()) throw e;
      say(e.message);
      return demoBoard(replaced);
    }
  };
}

// The archive's bytes, held by the browser as a Blob: the page reads only
// its directory and its board files out of it.
async function fetchArchive(link) {
  const failed = (why) => new Unopened(`Cannot fetch board archive ${link}: ${why}.`);
  let url, response;
  try {
    url = new URL(link, location.href);
  } catch {
    throw failed('it is no web address');
  }
  try {
    response = await fetch(url);
  } catch {
    throw failed('the host cannot be reached, or does not let this page read it');
  }
  if (!response.ok) throw failed(`the host answered ${response.status}${response.statusText ? ' ' + response.statusText : ''}`);
  try {
    return await response.blob();
  } catch {
    throw failed('the download broke off');
  }
}

// Shows `text` in the bar in the hint's place; '' takes it away.
function say(text) {
  const message = document.getElementById('message');
  message.textContent = message.title = text;
  message.hidden = !text;
  document.getElementById('hint').hidden = Boolean(text) || !served;
}

// Says the page cannot play here; the bar's hint to move the mouse goes, as
// a move would do nothing.
function showNotice() {
  document.getElementById('notice').hidden = false;
  document.getElementById('hint').hidden = true;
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

// The dropped files, or a dropped folder's, the list named after it.
async function droppedFiles(transfer) {
  const entries = Array.from(transfer.items || [])
    .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
  const folder = entries.find((e) => e && e.isDirectory);
  if (folder) return Object.assign((await folderFiles(folder)).filter(Boolean), { folder: folder.name });
  return Array.from(transfer.files);
}

// The toy's code is loaded: zentil.js makes instances of the toy
// (createZentil), one for each board. The first is made as soon as the code
// is there, while the first board is still being read.
let codeLoaded;
const ready = new Promise((resolve) => {
  codeLoaded = resolve;
});
let firstToy = null;
const newToy = () => createZentil({ print: (text) => console.log(text), printErr: (text) => console.warn(text) });

// The demo pictures, fetched while the code loads. One that cannot be had is
// left out and the toy says so, as it does for a board missing a file.
function demoFiles() {
  return Promise.all(BOARD_FILES.map((name) =>
    fetch('demo/' + name)
      .then((r) => (r.ok ? r.blob() : null))
      .catch(() => null)
      .then((blob) => blob && new File([blob], name))))
    .then((list) => list.filter(Boolean));
}

if (served) {
  const code = document.createElement('script');
  code.src = 'zentil.js';
  code.async = true;
  code.onload = () => {
    firstToy = newToy();
    codeLoaded();
  };
  document.body.append(code);
  const link = new URLSearchParams(location.search).get('board');
  openBoard(link ? linkedBoard(link) : demoBoard);
} else {
  showNotice();
}

// The manifest only where the page can be installed: opened as a file, the
// browser refuses to read it.
if (served) {
  const manifest = Object.assign(document.createElement('link'), { rel: 'manifest', href: 'manifest.webmanifest' });
  document.head.append(manifest);
}
// Kept for playing offline: the service worker holds one release whole. A
// newer one, once fetched whole, is taken before anything was played (on
// this visit while the page is still black, or at the next one), with one
// reload: the page never runs on a mix of two releases.
if (served && 'serviceWorker' in navigator) {
  navigator.serviceWorker.register('service-worker.js').then(watchRelease, (e) => console.warn(`No offline play: ${e.message}`));
}

function watchRelease(registration) {
  let taking = false;
  const take = (worker) => {
    if (taking || !navigator.serviceWorker.controller || stage.classList.contains('painted') || boards > 1) return;
    taking = true;
    navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
    worker.postMessage('take-release');
  };
  if (registration.waiting) take(registration.waiting);
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    worker.addEventListener('statechange', () => {
      if (worker.state === 'installed') take(worker);
    });
  });
}

document.getElementById('again').addEventListener('click', () => Module.ccall('zentil_play_again', null, [], []));

for (const [id, button] of [['pick-files', 'open-files'], ['pick-folder', 'open-folder']]) {
  const input = document.getElementById(id);
  // A button, not a label around the input: Tab reaches it.
  document.getElementById(button).addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    const list = Array.from(input.files);
    input.value = '';
    if (list.length) openBoard(boardOf(list));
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
window.addEventListener('drop', (e) => {
  e.preventDefault();
  stage.classList.remove('dropping');
  // A drop of no file (a text, a link) opens nothing; the transfer's items
  // can be had only while the event is handled.
  const items = Array.from(e.dataTransfer.items || []);
  if (items.some((item) => item.kind === 'file') || e.dataTransfer.files.length) openBoard(boardOf(droppedFiles(e.dataTransfer)));
});

// Full screen is the stage's; there the Keyboard Lock (where the browser has
// it) keeps Esc for the toy: a short press reaches the board, holding Esc
// leaves full screen. On a touch screen the whole page goes full screen with
// the bar folded away (a tap at the bottom edge brings it back: it holds the
// way out), and the screen is turned on its side where the browser lets the
// page lock it; elsewhere a hint says to turn the phone.
const touchScreen = navigator.maxTouchPoints > 0;
function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else (touchScreen ? document.documentElement : stage).requestFullscreen().catch(() => {});
}
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
document.addEventListener('fullscreenchange', () => {
  const full = Boolean(document.fullscreenElement);
  if (touchScreen) {
    foldBar(full);
    if (full) turnSideways();
    else {
      screen.orientation?.unlock?.();
      document.getElementById('turn').hidden = true;
    }
  }
  if (!navigator.keyboard || !navigator.keyboard.lock) return;
  if (full) navigator.keyboard.lock(['Escape']).catch(() => {});
  else navigator.keyboard.unlock();
});
window.addEventListener('keydown', (e) => {
  if (e.key !== 'F11') return;
  e.preventDefault();
  toggleFullscreen();
}, true);

// Folds the bar away (true) or brings it back; the stage takes its room, and
// the toy is told as it is of a window's change.
function foldBar(folded) {
  document.documentElement.classList.toggle('folded', folded);
  window.dispatchEvent(new Event('resize'));
}
document.getElementById('unfold').addEventListener('click', () => foldBar(false));

// Locks the screen on its side; where the browser will not, a phone held
// upright is asked to turn, until it has.
const upright = matchMedia('(orientation: portrait)');
async function turnSideways() {
  let locked = false;
  try {
    await screen.orientation.lock('landscape');
    locked = true;
  } catch {
    // Not here: the player turns it.
  }
  document.getElementById('turn').hidden = locked || !upright.matches || !document.fullscreenElement;
}
upright.addEventListener('change', () => {
  if (!upright.matches) document.getElementById('turn').hidden = true;
});
