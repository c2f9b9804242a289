// Opening a board, for the player and the maker alike: its files by bare
// name from picked or dropped files, a dropped folder, a board archive
// (picked, dropped or fetched), or the demo pictures on the page's host.
'use strict';

// The seven files a board is made of, read by bare name.
const BOARD_FILES = ['zentil.dat', 'napis.bmp', 'kurzor1.bmp', 'kurzor2.bmp', 'brko.bmp', 'brki.bmp', 'tekstura.bmp'];
// The most the desktop program reads of a board's file: a picture of the
// largest size it takes, 16 Mi pixels of 32 bits, with room for headers, masks
// and a colour table. Of a larger file only that much is read, and the toy
// says of it what the desktop says.
const MAX_FILE_BYTES = (64 << 20) + (1 << 20);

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
    return await readBoardArchive(blob, replaced);
  } catch (e) {
    if (e instanceof ArchiveRefusal) throw new Unopened(`Cannot open board archive ${name}: ${e.message}.`);
    throw e;
  }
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
