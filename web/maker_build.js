// The board built from the work: the pictures packed screen by screen with
// zentil-pack's quantizer where PNGs are among them, zentil.dat's numbers
// rewritten where they stand, and the whole checked with zentil-check's
// checks, all in the maker's code (maker_code.js) through its file system.
'use strict';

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
  const lines = layout.lines.map((line, i) =>
    line.numbers.map(([v], n) => (i === d && n in changes ? changes[n] : v)).join(' ') + '  ' + lineName(i));
  return new TextEncoder().encode([heading, ...lines, ''].join('\r\n'));
}

function setNumbers(d, changes) {
  work = { ...work, layout: withNumbers(d, changes) };
  readLayout();
  drawViews();
  showNumbers();
  refresh();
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
  // With no change waiting, this round drew every piece where it is.
  if (!stale && !drag) dropped = null;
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
