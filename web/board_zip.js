// Board archives in the page: the board files of a .zip (at its top or in
// one folder), read out of a Blob (a picked or dropped file, a fetched body)
// with the browser's own inflater. The native programs refuse the same
// archives with the same reasons; only the board files are ever inflated,
// each only once every rule on the whole directory has held.
'use strict';

// Why an archive is refused: its message is the reason, in the words the
// native programs use.
class ArchiveRefusal extends Error {}

const ARCHIVE = {
  maxEntries: 10000,
  maxTotal: 128 * 1024 * 1024,
  cutShort: 'it is no zip archive, or it is cut short',
  // The directory is read a window at a time, so its size never matters.
  window: 1 << 20,
};

// Reads [at, at + length) of a Blob, a window at a time: the archive itself
// is never held whole.
class ArchiveBytes {
  constructor(blob) {
    this.blob = blob;
    this.start = 0;
    this.bytes = new Uint8Array(0);
  }

  async view(at, length) {
    if (at < 0 || length < 0 || at + length > this.blob.size) throw new ArchiveRefusal(ARCHIVE.cutShort);
    if (at < this.start || at + length > this.start + this.bytes.length) {
      const end = Math.min(this.blob.size, at + Math.max(length, ARCHIVE.window));
      this.bytes = new Uint8Array(await this.blob.slice(at, end).arrayBuffer());
      this.start = at;
    }
    return new DataView(this.bytes.buffer, at - this.start, length);
  }

  async bytesAt(at, length) {
    const view = await this.view(at, length);
    return new Uint8Array(view.buffer, view.byteOffset, length);
  }
}

// A 64-bit field as a number; one beyond what a number holds exactly is no
// archive this page could read anyway.
function uint64(view, at) {
  const value = view.getBigUint64(at, true);
  if (value > BigInt(Number.MAX_SAFE_INTEGER)) throw new ArchiveRefusal(ARCHIVE.cutShort);
  return Number(value);
}

// Where the central directory lies and how many entries it has: from the end
// record, found from the archive's end (past a comment of up to 64 KiB), or
// from its 64-bit form where the end record says to look there.
async function findDirectory(archive) {
  const size = archive.blob.size;
  const tailLength = Math.min(size, 22 + 0xFFFF);
  const tail = await archive.view(size - tailLength, tailLength);
  let end = -1;
  for (let at = tailLength - 22; at >= 0 && end < 0; --at)
    if (tail.getUint32(at, true) === 0x06054b50 && at + 22 + tail.getUint16(at + 20, true) <= tailLength) end = at;
  if (end < 0) throw new ArchiveRefusal(ARCHIVE.cutShort);
  const endAt = size - tailLength + end;
  let disk = tail.getUint16(end + 4, true), directoryDisk = tail.getUint16(end + 6, true);
  let here = tail.getUint16(end + 8, true), count = tail.getUint16(end + 10, true);
  let length = tail.getUint32(end + 12, true), start = tail.getUint32(end + 16, true);
  let directoryEnd = endAt;
  if (count === 0xFFFF || length === 0xFFFFFFFF || start === 0xFFFFFFFF) {
    const locator = await archive.view(endAt - 20, 20);
    if (locator.getUint32(0, true) !== 0x07064b50) throw new ArchiveRefusal(ARCHIVE.cutShort);
    directoryEnd = uint64(locator, 8);
    const record = await archive.view(directoryEnd, 56);
    if (record.getUint32(0, true) !== 0x06064b50) throw new ArchiveRefusal(ARCHIVE.cutShort);
    disk = record.getUint32(16, true);
    directoryDisk = record.getUint32(20, true);
    here = uint64(record, 24);
    count = uint64(record, 32);
    length = uint64(record, 40);
    start = uint64(record, 48);
  }
  // One archive in one file: a part of a split one is cut short.
  if (disk !== 0 || directoryDisk !== 0 || here !== count || start + length > directoryEnd)
    throw new ArchiveRefusal(ARCHIVE.cutShort);
  return { count, start, end: start + length };
}

// A name as the message shows it: control characters as '?', so the
// message stays one line.
function shownName(name) {
  return name.replace(/[\x00-\x1f\x7f]/g, '?');
}

// The sizes and the place of the local header as the directory records
// them, from the 64-bit extra field where the 32-bit ones say to look there.
function readSizes(fixed, extra) {
  const entry = { size: fixed.getUint32(24, true), packed: fixed.getUint32(20, true), offset: fixed.getUint32(42, true) };
  const wide = ['size', 'packed', 'offset'].filter((field) => entry[field] === 0xFFFFFFFF);
  if (!wide.length) return entry;
  for (let at = 0; at + 4 <= extra.byteLength;) {
    const id = extra.getUint16(at, true), length = extra.getUint16(at + 2, true);
    if (id === 1) {
      if (length < wide.length * 8 || at + 4 + length > extra.byteLength) break;
      wide.forEach((field, i) => { entry[field] = uint64(extra, at + 4 + i * 8); });
      return entry;
    }
    at += 4 + length;
  }
  throw new ArchiveRefusal(ARCHIVE.cutShort);
}

// Every entry of the central directory, in its order.
async function readDirectory(archive, { count, start, end }) {
  if (count > ARCHIVE.maxEntries) throw new ArchiveRefusal(`it holds more than ${ARCHIVE.maxEntries} entries`);
  const names = new TextDecoder();
  const entries = [];
  for (let at = start; entries.length < count;) {
    if (at + 46 > end) throw new ArchiveRefusal(ARCHIVE.cutShort);
    const fixed = await archive.view(at, 46);
    if (fixed.getUint32(0, true) !== 0x02014b50) throw new ArchiveRefusal(ARCHIVE.cutShort);
    const nameLength = fixed.getUint16(28, true), extraLength = fixed.getUint16(30, true);
    const next = at + 46 + nameLength + extraLength + fixed.getUint16(32, true);
    if (next > end) throw new ArchiveRefusal(ARCHIVE.cutShort);
    const flags = fixed.getUint16(8, true), method = fixed.getUint16(10, true), crc = fixed.getUint32(16, true);
    const name = names.decode(await archive.bytesAt(at + 46, nameLength));
    const extra = await archive.view(at + 46 + nameLength, extraLength);
    // Bit 0 is the classic encryption, bit 6 the strong one; method 99 is AES.
    const encrypted = (flags & 0x41) !== 0 || method === 99;
    entries.push({ name, method, crc, encrypted, ...readSizes(fixed, extra) });
    at = next;
  }
  return entries;
}

function pointsOutside(name) {
  if (/[\\\0]/.test(name) || name.startsWith('/') || /^[A-Za-z]:/.test(name)) return true;
  return name.split('/').includes('..');
}

const bareName = (name) => name.slice(name.lastIndexOf('/') + 1);
const folderOf = (name) => name.slice(0, name.lastIndexOf('/') + 1);

// The rules on what the directory records, in the order the native programs
// check them, each over every entry before the next; the first entry that
// breaks one gives the refusal.
function checkEntries(entries, board, maxFile) {
  const named = (entry) => `entry '${shownName(entry.name)}'`;
  const first = (list, broken) => list.find(broken);
  let e = first(entries, (entry) => pointsOutside(entry.name));
  if (e) throw new ArchiveRefusal(`${named(e)} points outside the archive`);
  const seen = new Set();
  e = first(entries, (entry) => seen.has(entry.name) || !seen.add(entry.name));
  if (e) throw new ArchiveRefusal(`${named(e)} appears twice`);
  e = first(entries, (entry) => entry.encrypted);
  if (e) throw new ArchiveRefusal(`${named(e)} is encrypted`);
  e = first(board, (entry) => entry.method !== 0 && entry.method !== 8);
  if (e) throw new ArchiveRefusal(`${named(e)} uses a compression this program cannot read`);
  e = first(board, (entry) => entry.size > maxFile);
  if (e) throw new ArchiveRefusal(`${named(e)} holds more than ${maxFile / (1024 * 1024)} MiB`);
  if (board.reduce((total, entry) => total + entry.size, 0) > ARCHIVE.maxTotal)
    throw new ArchiveRefusal(`its board files hold more than ${ARCHIVE.maxTotal / (1024 * 1024)} MiB together`);
  const folder = board.length ? folderOf(board[0].name) : '';
  if (board.some((entry) => folderOf(entry.name) !== folder || folder.split('/').length > 2))
    throw new ArchiveRefusal('its board files lie in more than one folder');
}

const CRC_TABLE = Uint32Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c;
});

function crc32(bytes) {
  let c = 0xFFFFFFFF;
  for (let i = 0; i < bytes.length; ++i) c = CRC_TABLE[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
  return (c ^ 0xFFFFFFFF) >>> 0;
}

// Inflates into exactly `size` bytes; null as soon as the data would give
// more, or when it fails. Deflate makes at most 1032 bytes of one, and the
// inflater turns all it is given into output at once: so it is fed no more
// than what could make the bytes still to come (at least 1 KiB, at most
// 64 KiB at a time), and a bomb stops within a megabyte past its recorded
// size.
async function inflate(packed, size) {
  const inflater = new DecompressionStream('deflate-raw');
  const writer = inflater.writable.getWriter(), reader = inflater.readable.getReader();
  const out = new Uint8Array(size);
  let got = 0, stopped = false;
  const feeding = (async () => {
    for (let at = 0; at < packed.size && !stopped;) {
      const piece = Math.min(64 << 10, Math.max(1 << 10, Math.ceil((size - got + 1) / 1032)));
      await writer.write(new Uint8Array(await packed.slice(at, at + piece).arrayBuffer()));
      at += piece;
    }
    if (!stopped) await writer.close();
  })();
  feeding.catch(() => {});  // a stop or a failure is the reader's to see
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (got + value.length > size) return null;
      out.set(value, got);
      got += value.length;
    }
    await feeding;
  } catch {
    return null;
  } finally {
    stopped = true;
    reader.cancel().catch(() => {});
  }
  return got === size ? out : null;
}

// The bytes of one board file, checked against what the directory records.
async function readEntry(archive, entry) {
  const damaged = () => new ArchiveRefusal(`entry '${shownName(entry.name)}' is damaged`);
  const local = await archive.view(entry.offset, 30).catch(() => null);
  if (!local || local.getUint32(0, true) !== 0x04034b50) throw damaged();
  const start = entry.offset + 30 + local.getUint16(26, true) + local.getUint16(28, true);
  if (start + entry.packed > archive.blob.size) throw damaged();
  const packed = archive.blob.slice(start, start + entry.packed);
  let bytes;
  if (entry.method === 0) bytes = entry.packed === entry.size ? new Uint8Array(await packed.arrayBuffer()) : null;
  else bytes = await inflate(packed, entry.size);
  if (!bytes || crc32(bytes) !== entry.crc) throw damaged();
  return bytes;
}

// The board files of the archive in `blob` by bare name (`names` are the
// board's), each at most `maxFile` bytes; null once `replaced()` says a newer
// board was asked for. Throws an ArchiveRefusal naming the first rule the
// archive breaks.
async function readBoardArchive(blob, names, maxFile, replaced) {
  const archive = new ArchiveBytes(blob);
  if (blob.size < 22) throw new ArchiveRefusal(ARCHIVE.cutShort);
  const entries = await readDirectory(archive, await findDirectory(archive));
  const board = entries.filter((entry) => names.includes(bareName(entry.name)));
  checkEntries(entries, board, maxFile);
  const files = new Map();
  for (const entry of board) {
    if (replaced()) return null;
    files.set(bareName(entry.name), await readEntry(archive, entry));
  }
  return replaced() ? null : files;
}
