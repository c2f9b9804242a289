// make bench-web: the browser build measured in Debian's chromium, beside
// the native presenter's figures from zentil-bench in the same run.
//
//   node bench/web/run.mjs [BUILD] [WEB_BUILD]      BENCH_WEB_GAMES=N (default 25)
//
// - present after a board pointer move, and after a full-page change (the
//   start click: new palette, every pixel), medians over a scripted session,
//   measured by the page itself around comparison, conversion and canvas
//   upload; each beside the browser's floor, the bare upload of the same
//   rectangle (the same image put again at the same place, nothing
//   compared or converted), timed in the page after the next frame;
// - per pointer event, the time from the event's timeStamp to the end of
//   the canvas upload its handling made, median and 99th percentile, over
//   walks whose moves come at any time between the browser's frames;
// - on an emulated phone (393 x 851, device scale 2.75, touch) with the
//   processor slowed four times (DevTools CPU throttling), for each move of
//   a finger's drag, the time from the touch event to the end of its
//   canvas upload, median and 99th percentile, and the share of moves whose
//   pixels were up before the page's next animation frame;
// - the size of zentil.js + zentil.wasm, raw and gzip (content excluded);
// - the time from navigation to the first title frame, on localhost, beside
//   the time to fetch and instantiate the code alone in a blank page.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve, launch, phone, touchscreen } from '../../tests/browser/harness.mjs';

const build = path.resolve(process.argv[2] || 'build');
const webBuild = path.resolve(process.argv[3] || 'build-web');
const games = Number(process.env.BENCH_WEB_GAMES || 25);
const loads = 5;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
// The value below which `share` of the values lie (nearest rank).
const percentile = (values, share) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(share * sorted.length) - 1))];
};
const ms = (value) => `${value.toFixed(3)} ms`;
// The page's clock reads in steps of a few microseconds, kept as binary
// fractions of a millisecond: 0.1 ms comes back as 0.10000000149. A time is
// held against its target to the microsecond, as printed.
const microseconds = (value) => Math.round(value * 1000);

// The native presenter: zentil-bench's two presents, median of repetitions.
function nativeFigures() {
  const run = spawnSync(path.join(build, 'zentil-bench'), [
    `--content=${path.join(build, 'demo-content')}`,
    '--benchmark_filter=^BM_Present(Move|Full_OneThread)(/real_time)?$',
    '--benchmark_repetitions=7', '--benchmark_report_aggregates_only=true', '--benchmark_format=json',
  ], { encoding: 'utf8', maxBuffer: 1 << 24 });
  if (run.status !== 0) throw new Error(`zentil-bench failed: ${run.stderr}`);
  const figures = {};
  for (const b of JSON.parse(run.stdout).benchmarks)
    // Named without how it is timed ("/real_time"); microseconds to ms.
    if (b.aggregate_name === 'median') figures[b.run_name.replace(/\/real_time$/, '')] = b.real_time / 1000;
  return figures;
}

function codeSize() {
  const files = ['zentil.js', 'zentil.wasm'].map((f) => readFileSync(path.join(webBuild, f)));
  return {
    raw: files.reduce((n, f) => n + f.length, 0),
    gzip: files.reduce((n, f) => n + gzipSync(f, { level: 9 }).length, 0),
  };
}

// Notes, in the page, when a canvas first receives a picture that is not all
// black: the first title frame.
function watchFirstPicture() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...place) {
    put.call(this, image, ...place);
    if (window.firstPicture !== undefined) return;
    const d = image.data;
    for (let i = 0; i < d.length; i += 4)
      if (d[i] || d[i + 1] || d[i + 2]) {
        window.firstPicture = performance.now();
        return;
      }
  };
}

async function firstTitleFrame(context, url) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const page = await context.newPage();
    await page.setViewportSize({ width: 800, height: 640 });
    await page.addInitScript(watchFirstPicture);
    await page.goto(url, { waitUntil: 'commit' });
    // A hand on the mouse from the start: moves until the title shows.
    for (let k = 0; !(await page.evaluate(() => window.firstPicture !== undefined)); ++k) {
      if (k > 5000) throw new Error('the title never showed');
      await page.mouse.move(400 + (k & 1), 300);
    }
    times.push(await page.evaluate(() => window.firstPicture));
    await page.close();
  }
  return times;
}

// Installed in the page before its code. Notes the timeStamp of each
// pointer event and, at the end of each canvas upload, how long after each
// event waiting for it the upload ended; an event whose handling (which
// runs before the event leaves the page) uploaded nothing has no upload of
// its own. Keeps the last upload's image and place, to be put again bare.
function watchUploads() {
  const waiting = [];
  window.latencies = [];
  window.lastUpload = null;
  for (const type of ['mousemove', 'mousedown']) {
    document.addEventListener(type, (e) => waiting.push(e.timeStamp), true);
    window.addEventListener(type, () => { waiting.length = 0; });
  }
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y) {
    const start = performance.now();
    put.call(this, image, x, y);
    const end = performance.now();
    window.putMs = end - start;
    for (const t of waiting) window.latencies.push(end - t);
    waiting.length = 0;
    window.lastUpload = { context: this, image, x, y };
  };
}

// Fetching, compiling and instantiating the code alone, in a blank page of
// the same origin that loads zentil.js as the page does: from navigation to
// the runtime ready, nothing started on it.
async function codeAlone(context, url) {
  const times = [];
  const blank = `${url}bench-blank.html`;
  for (let i = 0; i < loads; ++i) {
    const page = await context.newPage();
    await page.route(blank, (route) => route.fulfill({
      contentType: 'text/html', headers: { 'Cache-Control': 'no-store' },
      body: '<!DOCTYPE html><title>blank</title><script>window.ready = new Promise((resolve) => {' +
            'const code = document.createElement("script"); code.src = "zentil.js";' +
            'code.onload = () => createZentil().then(() => resolve(performance.now())); document.head.append(code); });</script>',
    }));
    await page.goto(blank);
    times.push(await page.evaluate(() => window.ready));
    await page.close();
  }
  return times;
}

// A scripted session, played `games` times: the title, the start click (a
// full-page change), a walk over the board, Esc, Play again.
async function presents(context, url) {
  const page = await context.newPage();
  await page.setViewportSize({ width: 800, height: 640 });
  await page.addInitScript(watchUploads);
  await page.goto(url);
  await page.waitForSelector('html[data-boards="1"]', { state: 'attached' });
  const isolated = await page.evaluate(() => crossOriginIsolated);
  const resolution = await page.evaluate(() => {
    let smallest = Infinity;
    for (let i = 0, last = performance.now(); i < 20000; ++i) {
      const now = performance.now();
      if (now > last) smallest = Math.min(smallest, now - last);
      last = now;
    }
    return smallest;
  });
  // The count of presents, the last one's time, the time of the upload
  // within it, and the time of that upload put again bare, with the
  // rectangle's size. The bare upload waits
  // for the browser to show a frame first, as each present does (its event
  // comes with a frame): the first write to a canvas after a frame took
  // its picture costs more than a second write at once.
  const last = () => page.evaluate(async () => {
    const upload = window.lastUpload, put = window.putMs;
    let bare = 0;
    if (upload) {
      for (let i = 0; i < 2; ++i) await new Promise(requestAnimationFrame);
      const start = performance.now();
      upload.context.putImageData(upload.image, upload.x, upload.y);
      bare = performance.now() - start;
    }
    return [Module._zentil_presents(), Module._zentil_last_present_ms(), bare, upload && upload.image.width * upload.image.height, put];
  });
  const moves = [], full = [], latencies = [];
  for (let game = 0; game < games; ++game) {
    await page.mouse.move(600, 500);
    await page.mouse.move(384, 420);
    let [count] = await last();
    await page.mouse.down();
    await page.mouse.up();
    let [now, time, bare, area] = await last();
    if (now > count) full.push({ time, bare, area });
    count = now;
    for (let step = 0; step < 40; ++step) {
      await page.mouse.move(300 + 7 * step, 250 + 5 * (step % 9));
      let put;
      [now, time, bare, area, put] = await last();
      if (now > count) moves.push({ time, bare, area, put });
      count = now;
    }
    // The same walk back for the latency, with nothing waiting on the
    // browser's frames in between: moves come at any time between two
    // frames, as a hand's do (a move is handed to the page with the next
    // frame), here at pauses of 0 to 20 ms in a fixed sequence.
    await page.evaluate(() => { window.latencies = []; });
    for (let step = 39; step >= 0; --step) {
      await page.mouse.move(300 + 7 * step, 250 + 5 * (step % 9));
      await new Promise((resolve) => setTimeout(resolve, (step * 7919 + game * 104729) % 21));
    }
    latencies.push(...await page.evaluate(() => window.latencies));
    await page.keyboard.press('Escape');
    await page.click('#again');
  }
  await page.close();
  return { moves, full, latencies, resolution, isolated };
}

// Installed in the page before its code, on the phone: notes each touch
// move's timeStamp and the page's frame count when it came (a frame counts
// when its animation frame callbacks run); at the end of each canvas upload,
// how long after each move waiting for it the upload ended, and whether
// its frame was still the one the move came in.
function watchTouchUploads() {
  const waiting = [];
  let frames = 0;
  const count = () => {
    ++frames;
    requestAnimationFrame(count);
  };
  requestAnimationFrame(count);
  window.touchMoves = [];
  document.addEventListener('pointermove', (e) => {
    if (e.pointerType === 'touch') waiting.push([e.timeStamp, frames]);
  }, true);
  window.addEventListener('pointermove', () => { waiting.length = 0; });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    put.apply(this, args);
    const end = performance.now();
    for (const [t, frame] of waiting) window.touchMoves.push([end - t, frame === frames]);
    waiting.length = 0;
  };
}

// A phone player's drags over the board, as touchpad strokes of a finger
// with pauses of 0 to 20 ms between its moves, the processor slowed 4 x.
async function touchDrags(url) {
  const browser = await launch(phone());
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    await page.addInitScript(watchTouchUploads);
    await page.addInitScript(() => localStorage.setItem('zentil.touch', 'touchpad'));
    await page.goto(url);
    await page.waitForSelector('html[data-boards="1"]', { state: 'attached' });
    const screen = await touchscreen(page);
    await screen.cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    // A tap shows the title with the pointer in its middle; a stroke down
    // to the start button (from 400,300 to 384,420, a page pixel for each CSS
    // pixel), a tap.
    await screen.tap(200, 200);
    await page.waitForSelector('#stage.painted', { state: 'attached' });
    await screen.at(200, 100);
    for (let y = 104; y <= 220; y += 4) await screen.at(200, y);
    for (let x = 196; x >= 184; x -= 4) await screen.at(x, 220);
    await screen.lift();
    await screen.tap(200, 200);
    await page.evaluate(() => { window.touchMoves = []; });
    for (let stroke = 0; stroke < 12; ++stroke) {
      const [x0, y0] = [120 + (stroke % 3) * 40, 120 + (stroke % 4) * 30];
      await screen.at(x0, y0);
      for (let step = 1; step <= 40; ++step) {
        const angle = (step / 40) * Math.PI * 2;
        await screen.at(x0 + 3 * step * Math.cos(angle + stroke), y0 + 2 * step * Math.sin(angle + stroke));
        await new Promise((resolve) => setTimeout(resolve, (step * 7919 + stroke * 104729) % 21));
      }
      await screen.lift();
    }
    return await page.evaluate(() => window.touchMoves);
  } finally {
    await browser.close();
  }
}

const native = nativeFigures();
const size = codeSize();
const server = await serve(webBuild, { isolated: true });
// Every load from the host, as before the page kept itself for offline play.
const browser = await launch({ serviceWorkers: 'block' });
let loadTimes, codeTimes, session;
try {
  loadTimes = await firstTitleFrame(browser.context, server.url);
  codeTimes = await codeAlone(browser.context, server.url);
  session = await presents(browser.context, server.url);
} finally {
  await browser.close();
}
let touch;
try {
  touch = await touchDrags(server.url);
} finally {
  await server.close();
}

const version = spawnSync('/usr/bin/chromium', ['--version'], { encoding: 'utf8' }).stdout.trim();
const of = (samples, key) => samples.map((sample) => sample[key]);
const move = median(of(session.moves, 'time')), moveFloor = median(of(session.moves, 'bare'));
const full = median(of(session.full, 'time')), fullUpload = median(of(session.full, 'bare'));
const fullFloor = native.BM_PresentFull_OneThread + fullUpload;
const ratio = (value, floor) => value / floor;
const rows = [
  ['present after a board pointer move', ms(move), ms(moveFloor), ratio(move, moveFloor).toFixed(2), '<= 1.3 x floor',
   ratio(move, moveFloor) <= 1.3],
  ['present after a full-page change', ms(full), ms(fullFloor), ratio(full, fullFloor).toFixed(2), '<= 1.3 x floor',
   ratio(full, fullFloor) <= 1.3],
  ['pointer event to end of upload, median', ms(median(session.latencies)), '', '', '', null],
  ['pointer event to end of upload, p99', ms(percentile(session.latencies, 0.99)), '', '', '', null],
  ['phone, 4x slower: touch move to upload, median', ms(median(touch.map(([t]) => t))), '', '', '', null],
  ['phone, 4x slower: touch move to upload, p99', ms(percentile(touch.map(([t]) => t), 0.99)), '', '', '', null],
  ['phone, 4x slower: moves up before next frame', `${(100 * touch.filter(([, inTime]) => inTime).length / touch.length).toFixed(1)} %`,
   '', '', '100 %', touch.every(([, inTime]) => inTime)],
  ['zentil.js + zentil.wasm, gzip', `${(size.gzip / 1024).toFixed(1)} KB`, '', '', '<= 250 KB', size.gzip <= 250 * 1024],
  ['zentil.js + zentil.wasm, raw', `${(size.raw / 1024).toFixed(1)} KB`, '', '', '', null],
  ['navigation to first title frame', `${Math.round(median(loadTimes))} ms`, `${Math.round(median(codeTimes))} ms`,
   '', '<= 500 ms', median(loadTimes) <= 500],
];
console.log(`bench-web: ${version}, headless; ${session.moves.length} move presents and ${session.full.length} ` +
            `full presents over ${games} games; ${session.latencies.length} pointer events uploaded; ${loads} page loads; ` +
            `page clock step ${(session.resolution * 1000).toFixed(1)} µs${session.isolated ? ' (cross-origin isolated)' : ''}`);
console.log('');
const widths = [38, 10, 10, 6, 15];
const line = (cells) => cells.map((c, i) => String(c).padEnd(widths[i] || 0)).join('  ').trimEnd();
console.log(line(['measure', 'page', 'floor', 'ratio', 'target', 'met']));
for (const [name, page, floor, r, target, met] of rows)
  console.log(line([name, page, floor, r, target, met === null ? '' : met ? 'yes' : 'NO']));
console.log('');
console.log('page: in chromium, comparison, conversion and canvas upload, timed by the page, median.');
console.log(`floor of a move present: the bare upload of its rectangle (median ${median(of(session.moves, 'area'))} ` +
            'pixels), the same image put again at the same place after the next frame.');
console.log(`floor of a full present: the native conversion of the same page on one thread, as the page has ` +
            `(zentil-bench BM_PresentFull_OneThread, ${ms(native.BM_PresentFull_OneThread)}, median of 7) + the bare ` +
            `upload of a whole page (${ms(fullUpload)}).`);
console.log(`the upload within the move presents alone: ${ms(median(of(session.moves, 'put')))}; the rest is the ` +
            'comparison, the conversion and the calls.');
console.log(`native move present (zentil-bench BM_PresentMove, conversion alone): ${ms(native.BM_PresentMove)}.`);
console.log('pointer event to end of upload: from the event\'s timeStamp to the end of the canvas upload its handling ' +
            'made, over a walk of each game with moves at pauses of 0 to 20 ms.');
console.log(`phone: ${touch.length} touch moves of 12 touchpad strokes on an emulated phone (393 x 851, device scale ` +
            '2.75) with the processor slowed 4 x (DevTools CPU throttling), from the move\'s timeStamp to the end of the ' +
            'canvas upload it made; up before next frame: the upload ended before the page\'s next animation frame.');
console.log(`first title frame, each load: ${loadTimes.map((t) => Math.round(t)).join(', ')} ms; the floor column: ` +
            `the code alone fetched and instantiated in a blank page, each load: ` +
            `${codeTimes.map((t) => Math.round(t)).join(', ')} ms`);
