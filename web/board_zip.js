// Board archives in the page: the native programs' archive reader, built to
// WebAssembly (archive.js, archive.wasm), asks for the bytes it needs, and
// this bridge answers from the archive's Blob (a picked or dropped file, a
// fetched body), inflating with the browser's own DecompressionStream. So
// every rule and reason is the native programs' own; only the board files
// are ever inflated, each only once every rule on the whole directory has
// held, and never past its recorded size.
'use strict';

// Why an archive is refused: its message is the reason, in the words the
// native programs use.
class ArchiveRefusal extends Error {}

// The reader's requests (ArchiveReading's Request::Kind).
const ARCHIVE_DONE = 0, ARCHIVE_READ = 1;
// Packed data goes to the inflater in pieces of at most this much: what one
// piece may inflate to (about a thousand times as much) is all the page ever
// holds beyond an entry's recorded size before it stops.
const INFLATE_PIECE = 16 << 10;

// The script and the compiled code, loaded once; each archive gets a fresh
// instance, whose memory goes when the reading is done.
let archiveCode = null;

function loadArchiveCode() {
  archiveCode ??= new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = 'archive.js';
    script.onload = () => fetch('archive.wasm').then((response) => {
      if (!response.ok) throw new Error(`archive.wasm: ${response.status}`);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)).then(resolve, reject);
    script.onerror = () => reject(new Error('archive.js cannot be loaded'));
    document.body.append(script);
  });
  archiveCode.catch(() => { archiveCode = null; });  // the next archive tries again
  return archiveCode;
}

async function archiveReader() {
  const code = await loadArchiveCode();
  return createArchive({
    instantiateWasm: (imports, done) => {
      WebAssembly.instantiate(code, imports).then((instance) => done(instance, code));
      return {};
    },
  });
}

// Inflates `packed` (a Blob of raw deflate data) into the reader's memory
// at `into`, which holds `size` bytes: [whole, got], whole when the data
// ends there, giving no byte more. The entry streams straight through the
// inflater; only its pieces are cut small.
async function inflateInto(reader, packed, into, size) {
  const pieces = new TransformStream({
    transform(chunk, controller) {
      for (let at = 0; at < chunk.length; at += INFLATE_PIECE) controller.enqueue(chunk.subarray(at, at + INFLATE_PIECE));
    },
  });
  const inflated = packed.stream().pipeThrough(pieces).pipeThrough(new DecompressionStream('deflate-raw')).getReader();
  let got = 0;
  try {
    for (;;) {
      const { done, value } = await inflated.read();
      if (done) return [true, got];
      if (got + value.length > size) {
        inflated.cancel().catch(() => {});
        return [false, got + value.length];
      }
      reader.HEAPU8.set(value, into + got);
      got += value.length;
    }
  } catch {
    return [false, got];
  }
}

// The board files of the archive in `blob` by bare name; null once
// `replaced()` says a newer board was asked for. Throws an ArchiveRefusal
// naming the first rule the archive breaks.
async function readBoardArchive(blob, replaced) {
  const reader = await archiveReader();
  reader._zentil_archive_begin(blob.size);
  for (let kind; (kind = reader._zentil_archive_next()) !== ARCHIVE_DONE;) {
    if (replaced()) return null;
    const at = reader._zentil_archive_at(), length = reader._zentil_archive_length();
    const into = reader._zentil_archive_destination();
    let whole, got;
    if (kind === ARCHIVE_READ) {
      const bytes = new Uint8Array(await blob.slice(at, at + length).arrayBuffer());
      reader.HEAPU8.set(bytes, into);
      [whole, got] = [bytes.length === length, bytes.length];
    } else {
      [whole, got] = await inflateInto(reader, blob.slice(at, at + length), into, reader._zentil_archive_size());
    }
    reader._zentil_archive_filled(whole ? 1 : 0, got);
  }
  const refusal = reader.UTF8ToString(reader._zentil_archive_refusal());
  if (refusal) throw new ArchiveRefusal(refusal);
  const files = new Map();
  for (let i = 0, count = reader._zentil_archive_take_files(); i < count; ++i) {
    const bytes = reader._zentil_archive_file_bytes(i);
    files.set(reader.UTF8ToString(reader._zentil_archive_file_name(i)),
              reader.HEAPU8.slice(bytes, bytes + reader._zentil_archive_file_size(i)));
  }
  return replaced() ? null : files;
}
