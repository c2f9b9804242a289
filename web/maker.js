// The board maker: a board's six pictures and its zentil.dat, edited by
// dragging its pieces on views of the title page, the board and the hair
// sheet; packed with zentil-pack's quantizer, checked live with
// zentil-check's checks (maker_code.js), played in the player (index.html)
// in a frame, and saved as the board.zip zentil-pack --zip writes. The work
// is kept in the browser's storage after every change.
'use strict';

// The six pictures: their board file, their source as zentil-pack reads it,
// and their screen (0 the title, 1 the board).
const PICTURES = [
  { bmp: 'napis.bmp', png: 'napis.png', screen: 0, what: 'sign sheet' },
  { bmp: 'kurzor1.bmp', png: 'kurzor1.png', screen: 0, what: 'title pointer' },
  { bmp: 'brko.bmp', png: 'brko.png', screen: 1, what: 'corner picture' },
  { bmp: 'brki.bmp', png: 'brki.png', screen: 1, what: 'hair sheet' },
  { bmp: 'tekstura.bmp', png: 'tekstura.png', screen: 1, what: 'texture' },
  { bmp: 'kurzor2.bmp', png: 'kurzor2.png', screen: 1, what: 'board pointer' },
];
const HAIR_LINES = 14;
const DATA_LINES = 17;
const HAIR_NUMBERS = ['left of the first shape', 'top of the first shape', 'width of the first shape',
  'height of the first shape', 'left of the second shape', 'top of the second shape', 'width of the second shape',
  'height of the second shape', 'x of the toggled place', 'y of the toggled place', 'x of the first place',
  'y of the first place', 'x of the second place', 'y of the second place'];
const SIGN_NUMBERS = ['left in napis.bmp', 'top in napis.bmp', 'width', 'height', 'x on the page', 'y on the page'];
const SIGN_NAMES = ['sign frame 1', 'sign frame 2', 'start button'];
const lineName = (d) => (d < HAIR_LINES ? `hair ${d + 1}` : SIGN_NAMES[d - HAIR_LINES]);
// Undo keeps this many steps; each holds the layout and references to the
// pictures, never copies of them.
const UNDO_STEPS = 200;
const HANDLE = 4;

// For whoever watches the page (the tests): how many times the board was
// built and checked, how many stores of the work are under way, whether it
// plays.
const state = document.documentElement.dataset;
let checks = 0, storing = 0;

let code = null;
const codeReady = createMakerCode({ print: (t) => console.log(t), printErr: (t) => console.warn(t) })
  .then((module) => (code = module));

// What is edited, undone and stored: zentil.dat's bytes (CR LF) and each
// picture's source, { kind: 'png' | 'bmp', bytes, name }, by board file.
let work = null;
// Where the layout's numbers stand (maker_layout), read after every change.
let layout = null;
// The seven files as the last build made them; the last check's answer.
let built = new Map();
let checked = null;
const undoStack = [], redoStack = [];
// The selected data line and the piece of it the arrow keys move.
let selected = { line: 0, part: 'first place' };
let drag = null;
// The piece dropped last, drawn over the board until the check draws it.
let dropped = null;
let view = 'board';
// Each screen's last build, kept while its sources stay the same objects.
const screens = [null, null];
// PNG sources decoded, by board file: only the current one's pixels stay.
const decoded = new Map();
// The views' backgrounds: ImageData of the title and board pages as the
// check drew them, and of the hair sheet.
const backgrounds = { title: null, board: null, sheet: null };
let sheetSource = null;

const $ = (id) => document.getElementById(id);
const canvases = { title: $('view-title'), board: $('view-board'), sheet: $('view-sheet') };

function say(text) {
  $('message').textContent = text;
}

// ---- Undo ----

function pushUndo() {
  undoStack.push(work);
  if (undoStack.length > UNDO_STEPS) undoStack.shift();
  redoStack.length = 0;
  showUndo();
}

function undoTo(from, to) {
  if (!from.length) return;
  to.push(work);
  work = from.pop();
  readLayout();
  drawViews();
  showNumbers();
  showUndo();
  refresh();
}

function showUndo() {
  $('undo').disabled = !undoStack.length;
  $('redo').disabled = !redoStack.length;
}

// ---- The side panel ----

function showNumbers() {
  const box = $('numbers');
  if (!layout) return box.replaceChildren();
  const d = selected.line;
  if (d < 0) return box.replaceChildren();
  const names = d < HAIR_LINES ? HAIR_NUMBERS : SIGN_NUMBERS;
  const focused = document.activeElement?.dataset?.number;
  if (box.dataset.line === String(d) && box.children.length === names.length * 2) {
    // Only the values: a field being typed in keeps its caret.
    names.forEach((_, n) => {
      const input = box.querySelector(`input[data-number="${n}"]`);
      if (focused !== String(n)) input.value = value(d, n);
    });
    return;
  }
  box.dataset.line = String(d);
  const fields = names.flatMap((label, n) => {
    const id = `number-${n}`;
    const input = Object.assign(document.createElement('input'), { type: 'number', id, step: 1, value: value(d, n) });
    input.dataset.number = String(n);
    // Enter takes the number as leaving the field does.
    input.addEventListener('keydown', (e) => e.key === 'Enter' && input.blur());
    input.addEventListener('change', () => {
      const v = Number(input.value);
      if (!Number.isFinite(v) || v === value(d, n)) return;
      pushUndo();
      setNumbers(d, { [n]: v });
    });
    return [Object.assign(document.createElement('label'), { htmlFor: id, textContent: `${n + 1}. ${label}` }), input];
  });
  box.replaceChildren(...fields);
}

function showFindings() {
  const list = $('findings');
  const findings = checked?.findings || [];
  list.replaceChildren(...findings.map((f) => {
    const item = Object.assign(document.createElement('li'), { textContent: f.text });
    item.className = f.error ? 'error' : 'warning';
    item.addEventListener('click', () => {
      const d = lineOfFinding(f);
      if (d === null) return;
      if (d === -1) {
        showView('board');
        return;
      }
      if (d >= HAIR_LINES && view !== 'title') showView('title');
      if (d < HAIR_LINES && view === 'title') showView('board');
      select(d);
    });
    return item;
  }));
  $('summary').textContent = checked ? checked.summary : '';
  state.findings = findings.length;
}

function showPictures() {
  const list = $('pictures');
  if (list.children.length !== PICTURES.length) {
    list.replaceChildren(...PICTURES.map((p) => {
      const item = document.createElement('li');
      item.dataset.picture = p.bmp;
      item.append(Object.assign(document.createElement('div'), { className: 'name' }),
        Object.assign(document.createElement('div'), { className: 'notes' }));
      item.addEventListener('dragover', (e) => {
        e.preventDefault();
        e.stopPropagation();
        item.classList.add('dropping');
      });
      item.addEventListener('dragleave', () => item.classList.remove('dropping'));
      item.addEventListener('drop', (e) => {
        e.preventDefault();
        e.stopPropagation();
        item.classList.remove('dropping');
        const file = e.dataTransfer.files[0];
        if (file) dropPicture(p, file);
      });
      return item;
    }));
  }
  for (const p of PICTURES) {
    const item = list.querySelector(`[data-picture="${p.bmp}"]`);
    const source = work?.pictures[p.bmp];
    item.querySelector('.name').textContent = `${p.bmp} (${p.what}): ` + (source ? `from ${source.name}` : 'missing');
    const screen = screens[p.screen];
    const notes = (screen?.notes || []).filter((n) => source && n.startsWith(source.name + ':'));
    item.querySelector('.notes').textContent = notes.join('\n');
  }
}

// ---- Opening ----

// A board's files (bare name to bytes) as the work: each picture from its
// PNG source where the files have one, else from its BMP; zentil.dat copied
// as zentil-pack copies it. Refused whole, the work unchanged, when a file
// cannot be used.
async function adopt(files, notes = []) {
  const layoutBytes = files.get('zentil.dat');
  if (!layoutBytes) throw new Unopened('zentil.dat: missing');
  freshFolder('/open');
  code.FS.writeFile('/open/source.dat', layoutBytes);
  const copy = ask('maker_copy_layout', ['string', 'string'], ['/open/source.dat', '/open/zentil.dat']);
  if (copy.error) throw new Unopened(copy.error);
  const pictures = {};
  for (const p of PICTURES) {
    const png = files.get(p.png), bmp = files.get(p.bmp);
    if (png) {
      try {
        await decodePng(png, sizeRefusal);
      } catch (e) {
        if (e instanceof PictureRefusal) throw new Unopened(`${p.png}: ${e.message}`);
        throw e;
      }
      pictures[p.bmp] = { kind: 'png', bytes: png, name: p.png };
    } else if (bmp) pictures[p.bmp] = { kind: 'bmp', bytes: bmp, name: p.bmp };
  }
  const next = { layout: code.FS.readFile('/open/zentil.dat'), pictures };
  clearFolder('/open');
  if (work) pushUndo();
  work = next;
  readLayout();
  say([...notes, ...copy.notes].join('\n'));
  showView(view);
  await refresh();
}

// Opens what `read` gives ({ files }, as board_open.js reads boards).
async function open(read) {
  state.opening = 'yes';
  try {
    await codeReady;
    const { files } = await read(() => false);
    await adopt(files);
  } catch (e) {
    if (!(e instanceof Unopened)) throw e;
    say(e.message);
  } finally {
    state.opening = 'no';
  }
}

// The starter zentil-pack --new writes.
async function starterBoard() {
  await codeReady;
  freshFolder('/starter');
  const made = ask('maker_new', ['string'], ['/starter/board']);
  if (made.error) throw new Unopened(made.error);
  const files = new Map();
  for (const name of code.FS.readdir('/starter/board'))
    if (name !== '.' && name !== '..') files.set(name, code.FS.readFile(`/starter/board/${name}`));
  clearFolder('/starter');
  return { files, name: 'new' };
}

// A picture dropped on one of the six: a PNG packed as zentil-pack packs
// it, a BMP kept as it is; refused with the tools' words when it is
// neither, or cannot be read.
async function dropPicture(picture, file) {
  if (!work) return;
  const bytes = new Uint8Array(await file.slice(0, MAX_FILE_BYTES).arrayBuffer());
  let source;
  if (isPng(bytes)) {
    try {
      await pixelsOf(picture, { bytes });
    } catch (e) {
      if (!(e instanceof PictureRefusal)) throw e;
      say(`${file.name}: ${e.message}`);
      return;
    }
    source = { kind: 'png', bytes, name: file.name };
  } else if (bytes[0] === 0x42 && bytes[1] === 0x4D) {
    code.FS.writeFile('/dropped.bmp', bytes);
    const seen = ask('maker_view', ['string', 'string'], ['/dropped.bmp', '/dropped.rgba']);
    code.FS.unlink('/dropped.bmp');
    if (seen.error) {
      say(`${file.name}: ${seen.error}`);
      return;
    }
    code.FS.unlink('/dropped.rgba');
    source = { kind: 'bmp', bytes, name: file.name };
  } else {
    say(`${file.name}: ${PNG_NOT}`);
    return;
  }
  say('');
  pushUndo();
  work = { ...work, pictures: { ...work.pictures, [picture.bmp]: source } };
  await refresh();
}

// ---- Play, save, keep ----

async function play() {
  if (!work) return;
  await refresh();
  const box = $('play');
  const frame = document.createElement('iframe');
  frame.src = 'index.html';
  frame.title = 'The board playing';
  box.append(frame);
  box.hidden = false;
  await new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));
  // The toy's file system takes the bytes over: it gets copies.
  const files = new Map([...built].map(([name, bytes]) => [name, bytes.slice()]));
  await frame.contentWindow.openBoard(async () => ({ files, name: null }));
  frame.focus();
  state.playing = 'yes';
}

function backToEditing() {
  const box = $('play');
  box.querySelector('iframe')?.remove();
  box.hidden = true;
  state.playing = 'no';
}

async function save() {
  if (!work) return;
  await refresh();
  const missing = BOARD_FILES.filter((name) => !built.has(name));
  if (missing.length) {
    say(`Cannot save board.zip: the board has no ${missing.join(', ')}.`);
    return;
  }
  freshFolder('/save');
  for (const [name, bytes] of built) code.FS.writeFile(`/save/${name}`, bytes);
  const made = ask('maker_zip', ['string', 'string'], ['/save', '/save.zip']);
  clearFolder('/save');
  if (made.error) {
    say(`Cannot save board.zip: ${made.error}`);
    return;
  }
  const zip = code.FS.readFile('/save.zip');
  code.FS.unlink('/save.zip');
  const href = URL.createObjectURL(new Blob([zip], { type: 'application/zip' }));
  const link = Object.assign(document.createElement('a'), { download: 'board.zip', href });
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  say(checked?.summary ? `Saved board.zip. ${checked.summary}` : 'Saved board.zip.');
}

const storage = new Promise((resolve) => {
  try {
    const request = indexedDB.open('zentil-maker', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('work');
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => resolve(null);
  } catch {
    resolve(null);
  }
});

// The work as it stands, kept for the next visit; a newer one replaces it.
async function store() {
  const kept = { layout: work.layout, pictures: work.pictures, selected };
  state.storing = ++storing;
  try {
    const db = await storage;
    if (!db) return;
    await new Promise((resolve) => {
      const t = db.transaction('work', 'readwrite');
      t.objectStore('work').put(kept, 'current');
      t.oncomplete = t.onerror = t.onabort = resolve;
    });
  } finally {
    state.storing = --storing;
  }
}

async function restore() {
  const db = await storage;
  if (!db) return null;
  return new Promise((resolve) => {
    const request = db.transaction('work').objectStore('work').get('current');
    request.onsuccess = () => resolve(request.result || null);
    request.onerror = () => resolve(null);
  });
}

// ---- The bar ----

const demo = async (replaced) => ({ files: await readFiles(await demoFiles(), replaced) });
$('open-demo').addEventListener('click', () => open(demo));
$('open-new').addEventListener('click', () => open(starterBoard));
for (const id of ['pick-files', 'pick-folder']) {
  const input = $(id);
  input.addEventListener('change', () => {
    const list = Array.from(input.files);
    input.value = '';
    if (list.length) open(boardOf(list));
  });
}
$('undo').addEventListener('click', () => undoTo(undoStack, redoStack));
$('redo').addEventListener('click', () => undoTo(redoStack, undoStack));
$('play-button').addEventListener('click', play);
$('back').addEventListener('click', backToEditing);
$('save').addEventListener('click', save);
for (const tab of document.querySelectorAll('#tabs button')) tab.addEventListener('click', () => showView(tab.dataset.view));
$('piece').replaceChildren(...Array.from({ length: DATA_LINES },
  (_, d) => Object.assign(document.createElement('option'), { value: String(d), textContent: lineName(d) })));
$('piece').addEventListener('change', () => {
  const d = Number($('piece').value);
  if (d >= HAIR_LINES && view !== 'title') showView('title');
  if (d < HAIR_LINES && view === 'title') showView('board');
  select(d);
});

// A board dropped anywhere but on a picture opens in place of the work.
window.addEventListener('dragover', (e) => e.preventDefault());
window.addEventListener('drop', (e) => {
  e.preventDefault();
  const items = Array.from(e.dataTransfer.items || []);
  if (items.some((item) => item.kind === 'file') || e.dataTransfer.files.length) open(boardOf(droppedFiles(e.dataTransfer)));
});

// The work of the last visit, or the demo. Opened as a file, the browser
// keeps the page from loading its code: only a page served over http works.
(async () => {
  try {
    await codeReady;
  } catch {
    say(location.protocol === 'http:' || location.protocol === 'https:'
      ? 'The maker\'s code (maker_code.js, maker_code.wasm) cannot be loaded.'
      : 'This page must be served over http: serve its folder, for example with python3 -m http.server in it, '
        + 'and open http://localhost:8000/maker.html.');
    return;
  }
  const kept = await restore();
  if (kept) {
    work = { layout: kept.layout, pictures: kept.pictures };
    if (kept.selected) selected = kept.selected;
    readLayout();
    showView(selected.line >= HAIR_LINES ? 'title' : view);
    await refresh();
  } else {
    await open(demo);
  }
  state.ready = 'yes';
})();
