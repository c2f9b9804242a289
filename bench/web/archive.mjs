// The page opening a big board as one .zip, against the same board's loose
// files, in Debian's chromium: the time from the pick to the board's start
// (the files read, inflated and checked by the archive reader, handed to the
// toy), median of a few picks each, and their ratio. The board is the demo's
// with a texture of 3800 x 3800 pixels of 32 bits (58 MB), deflated by the
// project's own zip writer (zentil-pack's).
//
//   node bench/web/archive.mjs [BUILD] [WEB_BUILD]      BENCH_ARCHIVE_PICKS=N (default 5)
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { deflateRawSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve, launch, bmp32Header } from '../../tests/browser/harness.mjs';

const build = path.resolve(process.argv[2] || 'build');
const webBuild = path.resolve(process.argv[3] || 'build-web');
const picks = Number(process.env.BENCH_ARCHIVE_PICKS || 5);
const target = 1.5;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// A bottom-up 32-bit BMP of a soft pattern with some grain, as a painted
// texture has: it deflates to about a third.
function bigTexture(side) {
  const header = bmp32Header(side, side);
  const pixels = side * side * 4;
  const body = Buffer.alloc(pixels);
  let seed = 12345;
  for (let y = 0, at = 0; y < side; ++y)
    for (let x = 0; x < side; ++x, at += 4) {
      seed = (seed * 1103515245 + 12345) >>> 0;
      const grain = (seed >>> 24) & 15;
      body[at] = ((x >> 3) + grain) & 255;
      body[at + 1] = ((y >> 3) + grain) & 255;
      body[at + 2] = ((x + y) >> 4) & 255;
    }
  return Buffer.concat([header, body]);
}

const work = mkdtempSync(path.join(tmpdir(), 'zentil-archive-bench-'));
try {
  const loose = path.join(work, 'big');
  cpSync(path.join(webBuild, 'demo'), loose, { recursive: true });
  writeFileSync(path.join(loose, 'tekstura.bmp'), bigTexture(3800));
  writeFileSync(path.join(work, 'script'), 'state\n');
  const state = spawnSync(path.join(build, 'zentil-replay'), ['-C', loose, path.join(work, 'script')], { encoding: 'utf8' });
  if (state.status !== 0 || /message:/.test(state.stdout)) throw new Error(`the big board does not open: ${state.stdout}${state.stderr}`);
  // The archive as zentil-pack --zip writes one: the project's own writer.
  const zip = path.join(work, 'big.zip');
  const made = spawnSync(path.join(build, 'zentil-archive-cases'), ['--zip', loose, zip], { encoding: 'utf8' });
  if (made.status !== 0) throw new Error(`cannot zip the big board: ${made.stderr}`);
  const names = ['zentil.dat', 'napis.bmp', 'kurzor1.bmp', 'kurzor2.bmp', 'brko.bmp', 'brki.bmp', 'tekstura.bmp'];

  // The board check, which would run on the page's thread for the big
  // board once it starts, stays out: the same for both ways of opening it.
  const texture = readFileSync(path.join(loose, 'tekstura.bmp'));
  const server = await serve(webBuild, { routes: {
    '/check.js': { body: 'var createCheck;', headers: { 'Content-Type': 'text/javascript' } },
    '/texture.deflate': { body: deflateRawSync(texture, { level: 9 }) },
  } });
  const browser = await launch();
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  // The time from a pick to the start of the board it brings, read in the
  // page; each pick in a freshly loaded page.
  const pickTime = async (files) => {
    await page.goto(server.url);
    await page.waitForSelector('html[data-boards="1"]', { state: 'attached', timeout: 20000 });
    await page.evaluate(() => {
      const boards = () => Number(document.documentElement.dataset.boards);
      document.getElementById('pick-files').addEventListener('change', () => {
        const picked = performance.now();
        const watch = new MutationObserver(() => {
          if (boards() === 1) return;
          window.pickTime = performance.now() - picked;
          watch.disconnect();
        });
        watch.observe(document.documentElement, { attributes: true, attributeFilter: ['data-boards'] });
      });
    });
    await page.setInputFiles('#pick-files', files);
    await page.waitForFunction(() => window.pickTime !== undefined, null, { timeout: 60000 });
    const message = await page.evaluate(() => (document.getElementById('message').hidden ? '' : document.getElementById('message').textContent));
    if (message) throw new Error(`the page said: ${message}`);
    return page.evaluate(() => window.pickTime);
  };
  // The inflater alone: the texture deflated as the zip holds it, streamed
  // through DecompressionStream from a Blob, its output counted.
  const inflaterTime = async () => page.evaluate(async () => {
    const packed = await (await fetch('texture.deflate')).blob();
    const started = performance.now();
    const reader = packed.stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    while (!(await reader.read()).done);
    return performance.now() - started;
  });
  const times = { loose: [], zip: [], inflater: [] };
  for (let i = 0; i < picks; ++i) {
    times.loose.push(await pickTime(names.map((name) => path.join(loose, name))));
    times.zip.push(await pickTime(zip));
    times.inflater.push(await inflaterTime());
  }
  await browser.close();
  await server.close();
  const [looseMs, zipMs, inflaterMs] = [median(times.loose), median(times.zip), median(times.inflater)];
  const ratio = zipMs / looseMs;
  console.log(`big board (texture 58 MB, zip ${(spawnSync('stat', ['-c', '%s', zip], { encoding: 'utf8' }).stdout.trim() / 1e6).toFixed(1)} MB), median of ${picks} picks:`);
  console.log(`  loose files  ${looseMs.toFixed(0)} ms   (${times.loose.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`  one .zip     ${zipMs.toFixed(0)} ms   (${times.zip.map((t) => t.toFixed(0)).join(', ')})`);
  console.log(`  the inflater alone on the texture ${inflaterMs.toFixed(0)} ms   (${times.inflater.map((t) => t.toFixed(0)).join(', ')}): ${(inflaterMs / looseMs).toFixed(2)} x the loose files`);
  console.log(`  ratio        ${ratio.toFixed(2)}   target <= ${target}: ${ratio <= target ? 'met' : 'NOT met'}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
