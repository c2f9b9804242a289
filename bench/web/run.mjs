// make bench-web: the browser build measured in Debian's chromium, beside
// the native presenter's figures from zentil-bench in the same run.
//
//   node bench/web/run.mjs [BUILD] [WEB_BUILD]      BENCH_WEB_GAMES=N (default 25)
//
// - present after a board pointer move, and after a full-page change (the
//   start click: new palette, every pixel), medians over a scripted session,
//   measured by the page itself around comparison, conversion and canvas
//   upload;
// - the size of zentil.js + zentil.wasm, raw and gzip (content excluded);
// - the time from navigation to the first title frame, on localhost.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve, launch } from '../../tests/browser/harness.mjs';

const build = path.resolve(process.argv[2] || 'build');
const webBuild = path.resolve(process.argv[3] || 'build-web');
const games = Number(process.env.BENCH_WEB_GAMES || 25);
const loads = 5;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const ms = (value) => `${value.toFixed(3)} ms`;
// The page's clock reads in steps of a few microseconds, kept as binary
// fractions of a millisecond: 0.1 ms comes back as 0.10000000149. A time is
// held against its target to the microsecond, as printed.
const microseconds = (value) => Math.round(value * 1000);

// The native presenter: zentil-bench's two presents, median of repetitions.
function nativeFigures() {
  const run = spawnSync(path.join(build, 'zentil-bench'), [
    `--content=${path.join(build, 'demo-content')}`, '--benchmark_filter=^BM_Present(Move|Full)$',
    '--benchmark_repetitions=7', '--benchmark_report_aggregates_only=true', '--benchmark_format=json',
  ], { encoding: 'utf8', maxBuffer: 1 << 24 });
  if (run.status !== 0) throw new Error(`zentil-bench failed: ${run.stderr}`);
  const figures = {};
  for (const b of JSON.parse(run.stdout).benchmarks)
    if (b.aggregate_name === 'median') figures[b.run_name] = b.real_time / 1000;  // microseconds to ms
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

// A scripted session, played `games` times: the title, the start click (a
// full-page change), a walk over the board, Esc, Play again.
async function presents(context, url) {
  const page = await context.newPage();
  await page.setViewportSize({ width: 800, height: 640 });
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
  const last = () => page.evaluate(() => [Module._zentil_presents(), Module._zentil_last_present_ms()]);
  const moves = [], full = [];
  for (let game = 0; game < games; ++game) {
    await page.mouse.move(600, 500);
    await page.mouse.move(384, 420);
    let [count] = await last();
    await page.mouse.down();
    await page.mouse.up();
    let [now, time] = await last();
    if (now > count) full.push(time);
    count = now;
    for (let step = 0; step < 40; ++step) {
      await page.mouse.move(300 + 7 * step, 250 + 5 * (step % 9));
      [now, time] = await last();
      if (now > count) moves.push(time);
      count = now;
    }
    await page.keyboard.press('Escape');
    await page.click('#again');
  }
  await page.close();
  return { moves, full, resolution, isolated };
}

const native = nativeFigures();
const size = codeSize();
const server = await serve(webBuild, { isolated: true });
const browser = await launch();
let loadTimes, session;
try {
  loadTimes = await firstTitleFrame(browser.context, server.url);
  session = await presents(browser.context, server.url);
} finally {
  await browser.close();
  await server.close();
}

const version = spawnSync('/usr/bin/chromium', ['--version'], { encoding: 'utf8' }).stdout.trim();
const rows = [
  ['present after a board pointer move', ms(median(session.moves)), ms(native.BM_PresentMove), '<= 0.1 ms',
   microseconds(median(session.moves)) <= 100],
  ['present after a full-page change', ms(median(session.full)), ms(native.BM_PresentFull), '<= 1.5 ms',
   microseconds(median(session.full)) <= 1500],
  ['zentil.js + zentil.wasm, gzip', `${(size.gzip / 1024).toFixed(1)} KB`, '', '<= 250 KB', size.gzip <= 250 * 1024],
  ['zentil.js + zentil.wasm, raw', `${(size.raw / 1024).toFixed(1)} KB`, '', '', null],
  ['navigation to first title frame', `${Math.round(median(loadTimes))} ms`, '', '<= 500 ms', median(loadTimes) <= 500],
];
console.log(`bench-web: ${version}, headless; ${session.moves.length} move presents and ${session.full.length} ` +
            `full presents over ${games} games; ${loads} page loads; page clock step ` +
            `${(session.resolution * 1000).toFixed(1)} µs${session.isolated ? ' (cross-origin isolated)' : ''}`);
console.log('');
const widths = [36, 12, 14, 11];
const line = (cells) => cells.map((c, i) => String(c).padEnd(widths[i] || 0)).join('  ').trimEnd();
console.log(line(['measure', 'page', 'native', 'target', 'met']));
for (const [name, page, nat, target, met] of rows) console.log(line([name, page, nat, target, met === null ? '' : met ? 'yes' : 'NO']));
console.log('');
console.log('page: in chromium, comparison, conversion and canvas upload, timed by the page; native: zentil-bench, ' +
            'the presenter\'s conversion alone (no upload), median of 7 repetitions.');
console.log(`first title frame, each load: ${loadTimes.map((t) => Math.round(t)).join(', ')} ms`);
