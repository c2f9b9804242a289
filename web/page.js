// The page around the toy: the demo pictures fetched and handed over, boards
// opened from files, folders or board archives (dropped, picked, or linked
// with ?board=URL), each in an instance of the toy of its own, the
// full-screen button and F11, the "Play again" button, and the page kept for
// playing offline. The toy itself (zentil.js) draws and takes the input;
// touch.js turns touch into its moves and clicks.
'use strict';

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

// The toy's code is loaded: zentil.js makes instances of the toy
// (createZentil), one for each board. The first is made as soon as the code
// is there, while the first board is still being read.
let codeLoaded;
const ready = new Promise((resolve) => {
  codeLoaded = resolve;
});
let firstToy = null;
const newToy = () => createZentil({ print: (text) => console.log(text), printErr: (text) => console.warn(text) });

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
