// The pieces of the layout on the views of the title page, the board and
// the hair sheet: drawn over the pictures as the check drew them, taken
// with the pointer to move or resize, nudged with the arrow keys.
'use strict';

// The pieces a view shows, in drawing order: each a rectangle of the page
// (or of the sheet) with the numbers of its data line that move it (`move`),
// size it (`size`) and, when its top or left edge is dragged, cut its
// picture anew from there (`cut`).
function piecesOf(name) {
  if (!layout) return [];
  const pieces = [];
  const piece = (d, part, label, move, size, cut, extra = {}) => pieces.push({
    line: d, part, label, move, size, cut,
    x: value(d, move[0]), y: value(d, move[1]), w: value(d, size[0]), h: value(d, size[1]),
    cutFrom: cut && [value(d, cut[0]), value(d, cut[1])], ...extra,
  });
  if (name === 'title') {
    for (let k = 0; k < 3; ++k)
      piece(HAIR_LINES + k, 'place', SIGN_NAMES[k].replace('sign frame', 'sign'), [4, 5], [2, 3], [0, 1], { dashed: k < 2 });
  } else if (name === 'board') {
    const corner = checked?.corner || [0, 0];
    pieces.push({ line: -1, part: 'corner', label: 'corner', x: 0, y: 0, w: corner[0], h: corner[1], fixed: true });
    for (let d = 0; d < HAIR_LINES; ++d) {
      // The first place last, on top: a press on a hair's stroke takes it.
      piece(d, 'toggled place', `${d + 1}t`, [8, 9], [2, 3], [0, 1], { dashed: true, shape: [0, 1] });
      piece(d, 'second place', `${d + 1}b`, [12, 13], [6, 7], [4, 5], { shape: [4, 5] });
      piece(d, 'first place', `${d + 1}`, [10, 11], [2, 3], [0, 1], { shape: [0, 1] });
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
  const moving = drag?.piece || dropped;
  if (name === 'board' && moving?.shape) {
    const now = piecesOf(name).find((p) => p.line === moving.line && p.part === moving.part);
    if (now) drawDragged(g, now);
  }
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

// The hair sheet with its white see-through, for drawing a dragged shape.
let shapes = null;
function shapesPicture() {
  const sheet = backgrounds.sheet;
  if (!sheet) return null;
  if (shapes?.sheet === sheet) return shapes.canvas;
  const pixels = new Uint8ClampedArray(sheet.data);
  for (let i = 0; i < pixels.length; i += 4)
    if (pixels[i] === 255 && pixels[i + 1] === 255 && pixels[i + 2] === 255) pixels[i + 3] = 0;
  const canvas = Object.assign(document.createElement('canvas'), { width: sheet.width, height: sheet.height });
  canvas.getContext('2d').putImageData(new ImageData(pixels, sheet.width, sheet.height), 0, 0);
  shapes = { sheet, canvas };
  return canvas;
}

// A shape being dragged (or just dropped) is drawn where it is now at once;
// the board under it follows when the check has drawn it anew.
function drawDragged(g, p) {
  const sheet = shapesPicture();
  if (!sheet || p.w <= 0 || p.h <= 0) return;
  const [left, top] = p.shape.map((n) => value(p.line, n));
  g.drawImage(sheet, left, top, p.w, p.h, p.x, p.y, p.w, p.h);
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
  for (const tab of document.querySelectorAll('#tabs button'))
    tab.setAttribute('aria-selected', String(tab.dataset.view === name));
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
  const end = () => {
    if (drag?.undone) dropped = drag.piece;
    drag = null;
  };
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
