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

// ---- The code's file system ----

function ask(name, types, args) {
  return JSON.parse(code.ccall(name, 'string', types, args));
}

function clearFolder(folder) {
  if (!code.FS.analyzePath(folder).exists) return;
  for (const name of code.FS.readdir(folder)) {
    if (name === '.' || name === '..') continue;
    const path = `${folder}/${name}`;
    if (code.FS.isDir(code.FS.stat(path).mode)) {
      clearFolder(path);
      code.FS.rmdir(path);
    } else code.FS.unlink(path);
  }
}

function freshFolder(folder) {
  clearFolder(folder);
  code.FS.mkdirTree(folder);
}

// A picture the code wrote (width, height, then RGBA) as ImageData.
function readRgba(path) {
  const bytes = code.FS.readFile(path);
  code.FS.unlink(path);
  const view = new DataView(bytes.buffer, bytes.byteOffset, 8);
  const width = view.getUint32(0, true), height = view.getUint32(4, true);
  if (!width || !height) return null;
  return new ImageData(new Uint8ClampedArray(bytes.buffer, bytes.byteOffset + 8, width * height * 4), width, height);
}

function writeRgba(path, { width, height, rgba }) {
  const bytes = new Uint8Array(8 + rgba.length);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, width, true);
  view.setUint32(4, height, true);
  bytes.set(rgba, 8);
  code.FS.writeFile(path, bytes);
}

const sizeRefusal = (width, height) => code.ccall('maker_png_refusal', 'string', ['number', 'number'], [width, height]);

// ---- The layout ----

function readLayout() {
  code.FS.writeFile('/layout.dat', work.layout);
  layout = ask('maker_layout', ['string'], ['/layout.dat']);
  code.FS.unlink('/layout.dat');
}

const value = (d, n) => layout.lines[d].numbers[n][0];

// zentil.dat with numbers of data line `d` changed (`changes` maps a
// number's place on the line to its value): each token is rewritten where
// it stands, so the heading, the notes and every other byte stay.
function withNumbers(d, changes) {
  const edits = Object.entries(changes).map(([n, v]) => {
    const [, at, length] = layout.lines[d].numbers[n];
    return { at, length, text: String(Math.max(-2147483648, Math.min(2147483647, Math.round(v)))) };
  });
  if (edits.some((e) => e.length === 0)) return rewrittenLayout(d, changes);
  edits.sort((a, b) => b.at - a.at);
  let bytes = work.layout;
  for (const { at, length, text } of edits) {
    const next = new Uint8Array(bytes.length - length + text.length);
    next.set(bytes.subarray(0, at));
    for (let i = 0; i < text.length; ++i) next[at + i] = text.charCodeAt(i);
    next.set(bytes.subarray(at + length), at + text.length);
    bytes = next;
  }
  return bytes;
}

// A layout that lacks numbers (it ends early) written anew from what was
// read: its heading, then the seventeen lines.
function rewrittenLayout(d, changes) {
  const text = new TextDecoder('latin1').decode(work.layout);
  const heading = text.split('\r')[0];
  const lines = layout.lines.map((line, i) => line.numbers.map(([v], n) => (i === d && n in changes ? changes[n] : v)).join(' ') +
    '  ' + lineName(i));
  return new TextEncoder().encode([heading, ...lines, ''].join('\r\n'));
}

function setNumbers(d, changes) {
  work = { ...work, layout: withNumbers(d, changes) };
  readLayout();
  drawViews();
  showNumbers();
  refresh();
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

// ---- Building and checking ----

// A PNG source's pixels, decoded once while it is the current one.
async function pixelsOf(picture, source) {
  const held = decoded.get(picture.bmp);
  if (held && held.bytes === source.bytes) return held.pixels;
  const pixels = await decodePng(source.bytes, sizeRefusal);
  decoded.set(picture.bmp, { bytes: source.bytes, pixels });
  return pixels;
}

// A screen's BMP files: the BMPs as they are when all its pictures are
// BMPs; otherwise packed as zentil-pack packs them, a BMP taken as the
// picture it shows.
async function buildScreen(screen) {
  const pictures = PICTURES.filter((p) => p.screen === screen);
  const sources = pictures.map((p) => work.pictures[p.bmp]);
  const kept = screens[screen];
  if (kept && kept.sources.every((s, i) => s === sources[i])) return kept;
  const result = { sources, files: new Map(), notes: [], error: '' };
  if (sources.every((s) => !s || s.kind === 'bmp')) {
    pictures.forEach((p, i) => sources[i] && result.files.set(p.bmp, sources[i].bytes));
  } else {
    freshFolder('/pack');
    try {
      for (const [i, p] of pictures.entries()) {
        const source = sources[i];
        if (!source) continue;
        if (source.kind === 'png') writeRgba(`/pack/${p.png}.rgba`, await pixelsOf(p, source));
        else code.FS.writeFile(`/pack/${p.bmp}`, source.bytes);
      }
      const answer = ask('maker_pack', ['string', 'number', 'string'], ['/pack', screen, '/pack/out']);
      if (answer.error) result.error = answer.error;
      else {
        result.notes = answer.notes;
        for (const p of pictures) result.files.set(p.bmp, code.FS.readFile(`/pack/out/${p.bmp}`));
      }
    } catch (e) {
      if (!(e instanceof PictureRefusal)) throw e;
      result.error = e.message;
    } finally {
      clearFolder('/pack');
    }
  }
  screens[screen] = result;
  return result;
}

async function rebuild() {
  const title = await buildScreen(0), board = await buildScreen(1);
  built = new Map([['zentil.dat', work.layout], ...title.files, ...board.files]);
  $('pack-notes').textContent = [title.error, board.error, ...title.notes, ...board.notes].filter(Boolean).join('\n');
  freshFolder('/board');
  for (const [name, bytes] of built) code.FS.writeFile(`/board/${name}`, bytes);
  checked = ask('maker_check', ['string', 'string', 'string'], ['/board', '/title.rgba', '/board.rgba']);
  if (checked.error) {
    say(checked.error);
    checked = null;
  } else {
    backgrounds.title = readRgba('/title.rgba');
    backgrounds.board = readRgba('/board.rgba');
  }
  const sheet = built.get('brki.bmp');
  if (sheet !== sheetSource) {
    sheetSource = sheet;
    backgrounds.sheet = sheet && !ask('maker_view', ['string', 'string'], ['/board/brki.bmp', '/sheet.rgba']).error
      ? readRgba('/sheet.rgba') : null;
  }
  clearFolder('/board');
  drawViews();
  showFindings();
  showPictures();
  state.checks = ++checks;
  store();
}

// Builds and checks the work as it stands, once at a time: changes made
// meanwhile are taken by one more round.
let building = null, stale = false;
function refresh() {
  stale = true;
  if (!building) {
    state.building = 'yes';
    building = (async () => {
      try {
        while (stale) {
          stale = false;
          await rebuild();
        }
      } finally {
        building = null;
        state.building = 'no';
      }
    })();
  }
  return building;
}

// ---- The pieces on the views ----

// The pieces a view shows, in drawing order: each a rectangle of the page
// (or of the sheet) with the numbers of its data line that move it (`move`),
// size it (`size`) and, when its top or left edge is dragged, cut its
// picture anew from there (`cut`).
function piecesOf(name) {
  if (!layout) return [];
  const pieces = [];
  const piece = (d, part, label, move, size, cut, extra = {}) => pieces.push({
    line: d, part, label, move, size, cut, x: value(d, move[0]), y: value(d, move[1]), w: value(d, size[0]), h: value(d, size[1]),
    cutFrom: cut && [value(d, cut[0]), value(d, cut[1])], ...extra,
  });
  if (name === 'title') {
    for (let k = 0; k < 3; ++k) piece(HAIR_LINES + k, 'place', SIGN_NAMES[k].replace('sign frame', 'sign'), [4, 5], [2, 3], [0, 1], { dashed: k < 2 });
  } else if (name === 'board') {
    const corner = checked?.corner || [0, 0];
    pieces.push({ line: -1, part: 'corner', label: 'corner', x: 0, y: 0, w: corner[0], h: corner[1], fixed: true });
    for (let d = 0; d < HAIR_LINES; ++d) {
      piece(d, 'first place', `${d + 1}`, [10, 11], [2, 3], [0, 1]);
      piece(d, 'second place', `${d + 1}b`, [12, 13], [6, 7], [4, 5]);
      piece(d, 'toggled place', `${d + 1}t`, [8, 9], [2, 3], [0, 1], { dashed: true });
    }
  } else {
    for (let d = 0; d < HAIR_LINES; ++d) {
      piece(d, 'first shape', `${d + 1}`, [0, 1], [2, 3], null);
      piece(d, 'second shape', `${d + 1}b`, [4, 5], [6, 7], null);
    }
  }
  return pieces;
}

// Data lines with a finding, and whether the corner has one.
function flagged() {
  const lines = new Set();
  for (const f of checked?.findings || []) {
    const d = lineOfFinding(f);
    if (d !== null) lines.add(d);
  }
  return lines;
}

function lineOfFinding(f) {
  if (f.kind === 'hair') return f.number - 1;
  if (f.kind === 'sign') return HAIR_LINES + f.number - 1;
  if (f.kind === 'corner') return -1;
  if (f.file === 'zentil.dat' && f.line && layout) {
    const d = layout.lines.findIndex((l) => l.line === f.line);
    if (d >= 0) return d;
  }
  return null;
}

const isSelected = (p) => p.line === selected.line && p.part === selected.part;

function drawViews() {
  for (const name of Object.keys(canvases)) drawView(name);
}

function drawView(name) {
  const canvas = canvases[name];
  const background = backgrounds[name];
  if (name === 'sheet') {
    const [w, h] = background ? [background.width, background.height] : [1, 1];
    if (canvas.width !== w || canvas.height !== h) Object.assign(canvas, { width: w, height: h });
  }
  const g = canvas.getContext('2d');
  g.clearRect(0, 0, canvas.width, canvas.height);
  if (background) g.putImageData(background, 0, 0);
  const bad = flagged();
  g.font = '11px sans-serif';
  g.lineWidth = 1;
  const pieces = piecesOf(name);
  // The selected line's pieces last, over the others.
  pieces.sort((a, b) => (a.line === selected.line) - (b.line === selected.line));
  for (const p of pieces) {
    // The selected line stands out, and so do pieces with a finding; the
    // others stay faint enough to see the board through.
    const mine = p.line === selected.line;
    const colour = mine ? '#3cf' : bad.has(p.line) ? '#f33' : p.fixed ? '#ddd' : 'rgba(255, 230, 0, .45)';
    g.strokeStyle = g.fillStyle = colour;
    g.setLineDash(p.dashed ? [4, 3] : []);
    g.lineWidth = isSelected(p) || bad.has(p.line) ? 2 : 1;
    g.strokeRect(p.x + 0.5, p.y + 0.5, Math.max(0, p.w - 1), Math.max(0, p.h - 1));
    if (mine || bad.has(p.line) || p.fixed || !p.dashed) g.fillText(p.label, p.x + 2, p.y + 11);
    if (isSelected(p) && !p.fixed)
      for (const [hx, hy] of corners(p)) g.fillRect(hx - HANDLE, hy - HANDLE, HANDLE * 2, HANDLE * 2);
  }
  g.setLineDash([]);
}

function corners(p) {
  return [[p.x, p.y, 'nw'], [p.x + p.w, p.y, 'ne'], [p.x, p.y + p.h, 'sw'], [p.x + p.w, p.y + p.h, 'se']];
}

// The page (or sheet) pixel under a pointer event.
function pointOn(canvas, e) {
  const r = canvas.getBoundingClientRect();
  return { x: ((e.clientX - r.left) * canvas.width) / r.width, y: ((e.clientY - r.top) * canvas.height) / r.height };
}

// What a press at `at` takes: a handle of the selected piece, else the
// topmost piece under it (the selected line's first).
function grab(name, at) {
  const pieces = piecesOf(name).filter((p) => !p.fixed);
  const current = pieces.find(isSelected);
  if (current)
    for (const [hx, hy, mode] of corners(current))
      if (Math.abs(at.x - hx) <= HANDLE + 1 && Math.abs(at.y - hy) <= HANDLE + 1) return { piece: current, mode };
  const under = pieces.filter((p) => at.x >= p.x && at.x < p.x + p.w && at.y >= p.y && at.y < p.y + p.h);
  under.sort((a, b) => (a.line === selected.line) - (b.line === selected.line));
  const piece = under.pop();
  return piece ? { piece, mode: 'move' } : null;
}

// The numbers that give piece `p` the rectangle moved by (dx, dy) in `mode`.
function moved(p, mode, dx, dy) {
  let { x, y, w, h } = p;
  let cutX = 0, cutY = 0;
  if (mode === 'move') (x += dx), (y += dy);
  if (mode === 'nw' || mode === 'sw') (x += Math.min(dx, w - 1)), (cutX = Math.min(dx, w - 1)), (w -= cutX);
  if (mode === 'nw' || mode === 'ne') (y += Math.min(dy, h - 1)), (cutY = Math.min(dy, h - 1)), (h -= cutY);
  if (mode === 'ne' || mode === 'se') w = Math.max(1, w + dx);
  if (mode === 'sw' || mode === 'se') h = Math.max(1, h + dy);
  const changes = { [p.move[0]]: x, [p.move[1]]: y, [p.size[0]]: w, [p.size[1]]: h };
  // A cut-out's own edge moves with the page place: the picture stays put
  // and the frame takes more or less of it.
  if (p.cut && (mode === 'nw' || mode === 'sw')) changes[p.cut[0]] = p.cutFrom[0] + cutX;
  if (p.cut && (mode === 'nw' || mode === 'ne')) changes[p.cut[1]] = p.cutFrom[1] + cutY;
  return changes;
}

function select(line, part) {
  selected = { line, part: part ?? defaultPart(line) };
  $('piece').value = String(line);
  drawViews();
  showNumbers();
}

function defaultPart(line) {
  if (line >= HAIR_LINES) return 'place';
  return view === 'sheet' ? 'first shape' : 'first place';
}

function showView(name) {
  view = name;
  for (const tab of document.querySelectorAll('#tabs button')) tab.setAttribute('aria-selected', String(tab.dataset.view === name));
  for (const box of document.querySelectorAll('.view')) box.hidden = box.dataset.view !== name;
  if (!piecesOf(name).some(isSelected)) {
    const first = piecesOf(name).find((p) => p.line === selected.line && !p.fixed) || piecesOf(name).find((p) => !p.fixed);
    if (first) selected = { line: first.line, part: first.part };
  }
  select(selected.line, selected.part);
}

for (const [name, canvas] of Object.entries(canvases)) {
  canvas.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 || !layout) return;
    const at = pointOn(canvas, e);
    const hit = grab(name, at);
    if (!hit) return;
    canvas.focus();
    canvas.setPointerCapture(e.pointerId);
    select(hit.piece.line, hit.piece.part);
    drag = { ...hit, start: at, undone: false };
    e.preventDefault();
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!drag) return;
    const at = pointOn(canvas, e);
    const dx = Math.round(at.x - drag.start.x), dy = Math.round(at.y - drag.start.y);
    if (!drag.undone && !dx && !dy) return;
    if (!drag.undone) pushUndo();
    drag.undone = true;
    setNumbers(drag.piece.line, moved(drag.piece, drag.mode, dx, dy));
  });
  const end = () => (drag = null);
  canvas.addEventListener('pointerup', end);
  canvas.addEventListener('pointercancel', end);
}

function nudge(dx, dy) {
  const p = piecesOf(view).find(isSelected);
  if (!p || p.fixed) return;
  pushUndo();
  setNumbers(p.line, moved(p, 'move', dx, dy));
}

document.addEventListener('keydown', (e) => {
  const typing = e.target instanceof HTMLInputElement || e.target instanceof HTMLSelectElement;
  const key = e.key.toLowerCase();
  if ((e.ctrlKey || e.metaKey) && !typing && (key === 'z' || key === 'y')) {
    e.preventDefault();
    if (key === 'y' || e.shiftKey) undoTo(redoStack, undoStack);
    else undoTo(undoStack, redoStack);
    return;
  }
  const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] }[e.key];
  if (!steps || typing || !$('play').hidden || !layout) return;
  e.preventDefault();
  const by = e.shiftKey ? 10 : 1;
  nudge(steps[0] * by, steps[1] * by);
});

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
    const item = Object.assign(document.createElement('li'), { textContent: f.text, className: f.error ? 'error' : 'warning' });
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
    item.querySelector('.notes').textContent = (screen?.notes || []).filter((n) => source && n.startsWith(source.name + ':')).join('\n');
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
  const link = Object.assign(document.createElement('a'), { download: 'board.zip', href: URL.createObjectURL(new Blob([zip], { type: 'application/zip' })) });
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

$('open-demo').addEventListener('click', () => open(async (replaced) => ({ files: await readFiles(await demoFiles(), replaced) })));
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
$('piece').replaceChildren(...Array.from({ length: DATA_LINES }, (_, d) => Object.assign(document.createElement('option'), { value: String(d), textContent: lineName(d) })));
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

// The work of the last visit, or the demo.
(async () => {
  await codeReady;
  const kept = await restore();
  if (kept) {
    work = { layout: kept.layout, pictures: kept.pictures };
    if (kept.selected) selected = kept.selected;
    readLayout();
    showView(selected.line >= HAIR_LINES ? 'title' : view);
    await refresh();
  } else {
    await open(async (replaced) => ({ files: await readFiles(await demoFiles(), replaced) }));
  }
  state.ready = 'yes';
})();
