// PNG pictures for the board maker, read as zentil-pack reads them (every
// colour type and depth, transparency chunks, interlacing; 16-bit samples
// cut to their high byte) into 8-bit RGBA, with the browser's own inflater.
// The page's code has no inflater of its own, so the pixels are decoded here
// and handed to the quantizer.
'use strict';

// Why a PNG cannot be read, in zentil-pack's words.
class PictureRefusal extends Error {}

const PNG_SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];
const PNG_NOT = 'is not a PNG file';
const PNG_DAMAGED = 'is damaged or cut short';

const PNG_CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function pngCrc(bytes) {
  let crc = 0xFFFFFFFF;
  for (let i = 0; i < bytes.length; ++i) crc = PNG_CRC_TABLE[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

function isPng(bytes) {
  return bytes.length >= 8 && PNG_SIGNATURE.every((b, i) => bytes[i] === b);
}

// The chunks up to IEND, each checked against its CRC as libpng does.
function pngChunks(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const chunks = [];
  for (let at = 8; ;) {
    if (at + 12 > bytes.length) throw new PictureRefusal(PNG_DAMAGED);
    const length = view.getUint32(at);
    if (length > 0x7FFFFFFF || at + 12 + length > bytes.length) throw new PictureRefusal(PNG_DAMAGED);
    const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (pngCrc(bytes.subarray(at + 4, at + 8 + length)) !== view.getUint32(at + 8 + length))
      throw new PictureRefusal(PNG_DAMAGED);
    chunks.push({ type, body: bytes.subarray(at + 8, at + 8 + length) });
    if (type === 'IEND') return chunks;
    at += 12 + length;
  }
}

// The header's fields; a combination the format does not have is damage.
function pngHeader(chunk) {
  if (!chunk || chunk.type !== 'IHDR' || chunk.body.length !== 13) throw new PictureRefusal(PNG_DAMAGED);
  const view = new DataView(chunk.body.buffer, chunk.body.byteOffset, 13);
  const header = { width: view.getUint32(0), height: view.getUint32(4), depth: chunk.body[8], type: chunk.body[9],
                   interlaced: chunk.body[12] === 1 };
  const depths = { 0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16] }[header.type];
  if (!depths || !depths.includes(header.depth) || chunk.body[10] !== 0 || chunk.body[11] !== 0 || chunk.body[12] > 1 ||
      header.width === 0 || header.height === 0 || header.width > 0x7FFFFFFF || header.height > 0x7FFFFFFF)
    throw new PictureRefusal(PNG_DAMAGED);
  header.channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[header.type];
  return header;
}

async function inflatePng(parts) {
  try {
    const stream = new Blob(parts).stream().pipeThrough(new DecompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  } catch {
    throw new PictureRefusal(PNG_DAMAGED);
  }
}

// The passes of the picture: the whole, or Adam7's seven.
function pngPasses({ width, height, interlaced }) {
  if (!interlaced) return [{ x0: 0, y0: 0, dx: 1, dy: 1, width, height }];
  const adam7 = [[0, 0, 8, 8], [4, 0, 8, 8], [0, 4, 4, 8], [2, 0, 4, 4], [0, 2, 2, 4], [1, 0, 2, 2], [0, 1, 1, 2]];
  return adam7.map(([x0, y0, dx, dy]) =>
    ({ x0, y0, dx, dy, width: Math.ceil((width - x0) / dx), height: Math.ceil((height - y0) / dy) }))
    .filter((p) => p.width > 0 && p.height > 0);
}

// Reads `bytes` (a whole PNG file) into { width, height, rgba }; throws a
// PictureRefusal. `sizeRefusal(width, height)` says why a size is too large
// (empty when it is not), asked before any pixel memory is taken.
async function decodePng(bytes, sizeRefusal) {
  if (!isPng(bytes)) throw new PictureRefusal(PNG_NOT);
  const chunks = pngChunks(bytes);
  const header = pngHeader(chunks[0]);
  const refusal = sizeRefusal(header.width, header.height);
  if (refusal) throw new PictureRefusal(refusal);
  const { width, height, depth, type, channels } = header;
  const plte = chunks.find((c) => c.type === 'PLTE')?.body;
  const trns = chunks.find((c) => c.type === 'tRNS')?.body;
  if (type === 3 && !plte) throw new PictureRefusal(PNG_DAMAGED);
  const raw = await inflatePng(chunks.filter((c) => c.type === 'IDAT').map((c) => c.body));

  const rgba = new Uint8Array(width * height * 4);
  const bitsPerPixel = depth * channels;
  const pixelBytes = Math.max(1, bitsPerPixel >> 3);
  const sampleMax = (1 << Math.min(depth, 8)) - 1;
  let at = 0;
  for (const pass of pngPasses(header)) {
    const stride = Math.ceil((pass.width * bitsPerPixel) / 8);
    let previous = new Uint8Array(stride), row = new Uint8Array(stride);
    for (let py = 0; py < pass.height; ++py) {
      if (at + 1 + stride > raw.length) throw new PictureRefusal(PNG_DAMAGED);
      const filter = raw[at];
      if (filter > 4) throw new PictureRefusal(PNG_DAMAGED);
      for (let x = 0; x < stride; ++x) {
        const a = x >= pixelBytes ? row[x - pixelBytes] : 0, b = previous[x];
        const c = x >= pixelBytes ? previous[x - pixelBytes] : 0;
        let predictor = 0;
        if (filter === 1) predictor = a;
        else if (filter === 2) predictor = b;
        else if (filter === 3) predictor = (a + b) >> 1;
        else if (filter === 4) {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        }
        row[x] = (raw[at + 1 + x] + predictor) & 0xFF;
      }
      at += 1 + stride;
      const y = pass.y0 + py * pass.dy;
      for (let px = 0; px < pass.width; ++px) {
        const out = (y * width + pass.x0 + px * pass.dx) * 4;
        // Sample k of this pixel at its own depth (16-bit: the whole value).
        const sample = (k) => {
          if (depth === 16) return (row[(px * channels + k) * 2] << 8) | row[(px * channels + k) * 2 + 1];
          if (depth === 8) return row[px * channels + k];
          const bit = px * depth;
          return (row[bit >> 3] >> (8 - depth - (bit & 7))) & sampleMax;
        };
        const eight = (v) => (depth === 16 ? v >> 8 : depth < 8 ? Math.round((v * 255) / sampleMax) : v);
        if (type === 3) {
          const i = sample(0);
          if (i * 3 + 2 < plte.length) rgba.set(plte.subarray(i * 3, i * 3 + 3), out);
          rgba[out + 3] = trns && i < trns.length ? trns[i] : 255;
        } else if (type === 0 || type === 4) {
          const v = sample(0);
          rgba[out] = rgba[out + 1] = rgba[out + 2] = eight(v);
          if (type === 4) rgba[out + 3] = eight(sample(1));
          else rgba[out + 3] = trns && trns.length >= 2 && ((trns[0] << 8) | trns[1]) === v ? 0 : 255;
        } else {
          const r = sample(0), g = sample(1), b = sample(2);
          rgba[out] = eight(r);
          rgba[out + 1] = eight(g);
          rgba[out + 2] = eight(b);
          if (type === 6) rgba[out + 3] = eight(sample(3));
          else rgba[out + 3] = trns && trns.length >= 6 && ((trns[0] << 8) | trns[1]) === r &&
            ((trns[2] << 8) | trns[3]) === g && ((trns[4] << 8) | trns[5]) === b ? 0 : 255;
        }
      }
      [previous, row] = [row, previous];
    }
  }
  return { width, height, rgba };
}
