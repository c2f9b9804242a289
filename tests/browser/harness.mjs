// What the browser tests and the browser bench share: a static server for
// the browser build on localhost, and Debian's chromium driven by
// playwright-core.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { inflateSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.bmp': 'image/bmp', '.dat': 'text/plain', '.png': 'image/png',
};

// Serves `folder` on a free localhost port; resolves to { url, close }.
// `isolated` sends the headers that make the page cross-origin isolated,
// where the browser's clock reads in microseconds rather than tenths of a
// millisecond. `routes` maps a path to { body, headers } served in its
// place, files made by a test.
export async function serve(folder, { isolated = false, routes = {} } = {}) {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (Object.hasOwn(routes, name)) {
      response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-store', ...routes[name].headers });
      response.end(routes[name].body);
      return;
    }
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
      if (isolated) Object.assign(headers, { 'Cross-Origin-Opener-Policy': 'same-origin',
                                             'Cross-Origin-Embedder-Policy': 'require-corp' });
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

// Debian's chromium, headless, with a fresh profile, and nothing that would
// reach for the network (the machine has none). `device` sets the context's
// own options instead of the desktop window's (a phone's screen, touch).
export async function launch(device = null) {
  const profile = mkdtempSync(path.join(tmpdir(), 'zentil-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    viewport: { width: 800, height: 640 },
    ...device,
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Reads an 8-bit PNG, indexed (as the replay driver writes its shots) or
// RGB (as zentil-check draws its picture), into { width, height, rgba }: the
// colours each pixel shows, as a canvas holds them.
export function readShot(file) {
  const bytes = Buffer.isBuffer(file) ? file : readFileSync(file);
  let width = 0, height = 0, palette = null, channels = 1;
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 3 && body[9] !== 2) || body[12] !== 0) throw new Error('not an 8-bit indexed or RGB PNG');
      channels = body[9] === 2 ? 3 : 1;
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgba = new Uint8ClampedArray(width * height * 4);
  const row = new Uint8Array(stride), previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const start = y * (stride + 1) + 1, filter = raw[start - 1];
    for (let x = 0; x < stride; ++x) {
      // The neighbours are the same channel of the pixels beside.
      const a = x >= channels ? row[x - channels] : 0, b = previous[x], c = x >= channels ? previous[x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[x] = (raw[start + x] + predictor) & 0xFF;
    }
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      const colour = channels === 1 ? palette.subarray(row[x] * 3, row[x] * 3 + 3) : row.subarray(x * 3, x * 3 + 3);
      rgba.set(colour, i);
      rgba[i + 3] = 255;
    }
    previous.set(row);
  }
  return { width, height, rgba };
}

// Runs the native replay driver over `lines` in `folder`; returns its output
// lines. Shots named in the script land where the script says.
export function replay(folder, lines) {
  const driver = path.join(process.env.ZENTIL_BUILD || 'build', 'zentil-replay');
  const run = spawnSync(driver, ['-C', folder], { input: lines.join('\n') + '\n', encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`zentil-replay failed (${run.status}): ${run.stderr}`);
  return run.stdout.split('\n').filter(Boolean);
}

// The picture on the page's canvas, as { width, height, rgba }. The pixels
// cross as base64, much faster than as a list of numbers.
export async function canvasPicture(page) {
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.querySelector('#stage canvas.page');
    const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let text = '';
    for (let at = 0; at < image.data.length; at += 0x8000)
      text += String.fromCharCode.apply(null, image.data.subarray(at, at + 0x8000));
    return { width: image.width, height: image.height, data: btoa(text) };
  });
  return { width, height, rgba: new Uint8ClampedArray(Buffer.from(data, 'base64')) };
}

// How many boards the page started so far; and waiting until it has started
// `count` and has no board still being read (or checked).
export const boardsStarted = async (page) => Number(await page.getAttribute('html', 'data-boards'));
export async function settled(page, count) {
  await page.waitForSelector(`html[data-boards="${count}"]`, { state: 'attached', timeout: 20000 });
  await page.waitForSelector('html[data-reading="0"]', { state: 'attached', timeout: 30000 });
}

// Drops boards on the stage one right after the other, as a person drags
// files from a file manager, each made in the page: a board maps a file's
// name to { url } (fetched from the page's server), { data } (its bytes in
// base64) or { head, size } (the bytes of `head`, then zeros up to `size`:
// tens of megabytes of zeros need not cross).
export async function dropBoards(page, ...boards) {
  await page.evaluate(async (boards) => {
    const transfers = [];
    for (const board of boards) {
      const transfer = new DataTransfer();
      for (const [name, source] of Object.entries(board)) {
        const blob = source.url !== undefined ? await (await fetch(source.url)).blob()
          : source.data !== undefined ? new Blob([Uint8Array.from(atob(source.data), (c) => c.charCodeAt(0))])
          : new Blob([Uint8Array.from(source.head), new Uint8Array(source.size - source.head.length)]);
        transfer.items.add(new File([blob], name));
      }
      transfers.push(transfer);
    }
    const stage = document.getElementById('stage');
    for (const transfer of transfers) {
      stage.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      stage.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }
  }, boards);
}

// Moves the pointer to the page's (x, y) wherever the stage shows the page,
// which must be at its own size: a window that leaves the stage 800 x 600
// beside the check's panel, and 600 high without it.
export async function moveOnPage(page, x, y) {
  const canvas = await page.$eval('#stage canvas.page', (c) => c.getBoundingClientRect().toJSON());
  if (canvas.width !== 800 || canvas.height !== 600) throw new Error(`the page is shown at ${canvas.width} x ${canvas.height}`);
  await page.mouse.move(canvas.left + x, canvas.top + y);
}

// The window width that shows the page at its own size with the check's
// panel beside it, or without (openToy's `width`).
export const roomForCheck = 800 + 520;

// The 54-byte header of a bottom-up 32-bit BMP of `width` x `height`
// pixels, whose pixel rows follow it.
export function bmp32Header(width, height) {
  const head = Buffer.alloc(54);
  head.write('BM', 0, 'latin1');
  head.writeUInt32LE(54 + width * 4 * height, 2);
  head.writeUInt32LE(54, 10);
  head.writeUInt32LE(40, 14);
  head.writeInt32LE(width, 18);
  head.writeInt32LE(height, 22);
  head.writeUInt16LE(1, 26);
  head.writeUInt16LE(32, 28);
  head.writeUInt32LE(width * 4 * height, 34);
  return head;
}

// How many pixels of two pictures differ (all of them when the sizes do).
export function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let count = 0;
  for (let i = 0; i < a.rgba.length; i += 4)
    if (a.rgba[i] !== b.rgba[i] || a.rgba[i + 1] !== b.rgba[i + 1] || a.rgba[i + 2] !== b.rgba[i + 2]) ++count;
  return count;
}

// Whether a picture is black all over.
export function isBlack(picture) {
  return picture.rgba.every((v, i) => (i % 4 === 3 ? v === 255 : v === 0));
}

export const webBuild = process.env.ZENTIL_WEB_BUILD || 'build-web';

// Which of the two builds of the code the page is to load: the one with
// WebAssembly SIMD, or with ZENTIL_WEB_CODE=scalar the one without, as a
// browser whose WebAssembly has no SIMD instructions (prefix 0xfd) takes it.
const webCode = process.env.ZENTIL_WEB_CODE === 'scalar' ? 'zentil-scalar.wasm' : 'zentil.wasm';
function withoutSimd() {
  const validate = WebAssembly.validate;
  WebAssembly.validate = (bytes) => !new Uint8Array(bytes.buffer || bytes).includes(0xfd) && validate(bytes);
}

// Opens the browser build in a fresh headless chromium with the stage at
// `width` x `height` CSS pixels (the bar below it is 40 high, or more in a
// narrow window) and waits for the toy to start on its first board (the demo
// pictures, or what `query` links to), on the code ZENTIL_WEB_CODE names.
// `errors` gathers the page's own; `routes` are served beside the page (see
// serve). Given a `device` (see phone), the window is that device's screen.
export async function openToy({ width = 800, height = 600, query = '', routes = {}, device = null } = {}) {
  const server = await serve(webBuild, { routes });
  const browser = await launch(device);
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  if (webCode !== 'zentil.wasm') await page.addInitScript(withoutSimd);
  if (!device) await page.setViewportSize({ width, height: height + 40 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(server.url + query);
  const bar = await page.$eval('#bar', (e) => e.offsetHeight);
  if (bar !== 40 && !device) await page.setViewportSize({ width, height: height + bar });
  await page.waitForSelector('html[data-boards="1"]', { state: 'attached', timeout: 20000 });
  const loaded = await page.evaluate(() => Module.zentilCode);
  if (loaded !== webCode) throw new Error(`the page loaded ${loaded}, not ${webCode}`);
  return {
    page, errors, url: server.url,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

// A phone held upright (or, `landscape`, on its side): its screen in CSS
// pixels, its device scale, touch and a mobile browser's viewport.
export function phone({ landscape = false, scale = 2.75 } = {}) {
  const [width, height] = landscape ? [851, 393] : [393, 851];
  return { viewport: { width, height }, screen: { width, height }, deviceScaleFactor: scale, hasTouch: true, isMobile: true };
}

// A finger on the page, through the DevTools protocol as the screen sends
// it: `at(x, y)` puts one down (or moves it), `lift()` takes them all off.
// Points are CSS pixels of the viewport; `fingers` takes several at once.
export async function touchscreen(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 1, radiusY: 1, force: 1 })) });
  let down = false;
  const screen = {
    fingers: async (...points) => {
      await send(down ? 'touchMove' : 'touchStart', points);
      down = true;
    },
    at: (x, y) => screen.fingers([x, y]),
    lift: async () => {
      await send('touchEnd', []);
      down = false;
    },
    tap: async (x, y) => {
      await screen.at(x, y);
      await screen.lift();
    },
    cdp,
  };
  return screen;
}
