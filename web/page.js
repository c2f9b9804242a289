// The page around the toy: the demo pictures fetched and handed over, boards
// opened from files, folders or board archives (dropped, picked, or linked
// with ?board=URL), the full-screen button and F11, the "Play again" button. The toy itself (zentil.js) draws and takes the input.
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
// The toy's folder of the board that plays.
let playing = null;

// Writes the files into a new folder of the toy's file system, starts the
// toy there and lets the previous board's folder go, and its check. `files`
// maps a bare name to its bytes, which the file system takes over.
function playBoard(files) {
  showCheck([], null);
  const folder = '/boards/' + (++boards);
  Module.FS.mkdirTree(folder);
  for (const [name, bytes] of files) Module.FS.writeFile(folder + '/' + name, bytes, { canOwn: true });
  Module.ccall('zentil_open_board', null, ['string'], [folder]);
  // Only now: the toy that ran had its files there until it ended.
  if (playing) removeFolder(playing);
  playing = folder;
  state.boards = boards;
}

function removeFolder(folder) {
  for (const name of Module.FS.readdir(folder)) if (name !== '.' && name !== '..') Module.FS.unlink(folder + '/' + name);
  Module.FS.rmdir(folder);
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

const ready = new Promise((resolve) => {
  window.Module = {
    onRuntimeInitialized: resolve,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
});

if (served) {
  const code = document.createElement('script');
  code.src = 'zentil.js';
  code.async = true;
  document.body.append(code);
  const link = new URLSearchParams(location.search).get('board');
  openBoard(link ? linkedBoard(link) : demoBoard);
} else {
  showNotice();
}

document.getElementById('again').addEventListener('click', () => Module.ccall('zentil_play_again', null, [], []));

for (const id of ['pick-files', 'pick-folder']) {
  const input = document.getElementById(id);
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
