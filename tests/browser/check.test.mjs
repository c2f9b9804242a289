// The check in the page: a board of the player's own is checked by
// zentil-check built to WebAssembly, loaded only then; a board with faults
// shows the native check's lines and picture beside the toy, which plays on;
// a good board shows nothing.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openToy, replay, readShot, canvasPicture, differingPixels, webBuild, moveOnPage, roomForCheck,
  boardsStarted, settled } from './harness.mjs';

const demo = path.join(webBuild, 'demo');
const work = mkdtempSync(path.join(tmpdir(), 'zentil-check-'));

// The demo board with two faults that leave it playable: sign frame 1
// placed partly off the page (not drawn), and hair 1's second shape moved
// onto the corner picture.
const faulty = path.join(work, 'faulty');
cpSync(demo, faulty, { recursive: true });
const layout = path.join(faulty, 'zentil.dat');
writeFileSync(layout, readFileSync(layout, 'latin1')
  .replace(/^(0 0 25 187 0 237 101 26 208 120 223 118) 231 297/m, '$1 40 50')
  .replace(/^0 0 600 200 100 120 /m, '0 0 600 200 300 120 '), 'latin1');

// What the native zentil-check says of `folder`, run beside it so that the
// summary names it as the page does: its lines, and its picture.
function nativeCheck(folder) {
  const picture = path.join(work, `${path.basename(folder)}-check.png`);
  const run = spawnSync(path.join(process.env.ZENTIL_BUILD || 'build', 'zentil-check'),
    [path.basename(folder), `--picture=${picture}`], { cwd: path.dirname(folder), encoding: 'utf8' });
  assert.equal(run.status, 1, `zentil-check: ${run.stderr}`);
  return { lines: run.stdout.split('\n').filter(Boolean), picture: readShot(picture) };
}

let toy, page;
const requested = [];

before(async () => {
  toy = await openToy({ width: roomForCheck });
  page = toy.page;
  page.on('request', (r) => requested.push(new URL(r.url()).pathname));
});

after(async () => {
  await toy?.close();
  rmSync(work, { recursive: true, force: true });
});

const started = () => boardsStarted(page);

// The title after a move to (x, y) is the one the native program draws
// from `folder`.
async function showsTitle(folder, x, y) {
  await moveOnPage(page, x, y);
  const file = path.join(work, `title-${x}-${y}.png`);
  replay(folder, [`move ${x} ${y}`, `shot ${file}`]);
  assert.equal(differingPixels(await canvasPicture(page), readShot(file)), 0, `the title of ${folder}`);
}

const panelLines = () => page.$$eval('#check-findings li', (items) => items.map((li) => li.textContent));

// The panel's picture, as its canvas holds it.
async function panelPicture() {
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById('check-picture');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  return { width, height, rgba: new Uint8ClampedArray(Buffer.from(data, 'base64')) };
}

test('the demo the page starts with is not checked, and the check is not loaded', async () => {
  assert.equal(await page.isHidden('#check'), true);
  assert.deepEqual(requested.filter((p) => p.startsWith('/check.')), []);
  assert.ok(!(await page.evaluate(() => 'createCheck' in window)), 'no check module');
});

test('a board with faults shows the native check\'s findings and picture beside the toy, which plays', async () => {
  const native = nativeCheck(faulty);
  assert.equal(native.lines.length, 3, 'two findings and the summary');
  const count = await started();
  await page.setInputFiles('#pick-folder', faulty);
  await settled(page, count + 1);
  assert.equal(await page.isVisible('#check'), true);
  assert.deepEqual(await panelLines(), native.lines);
  assert.equal(differingPixels(await panelPicture(), native.picture), 0, 'the native check\'s picture');
  // Beside the toy: the stage gave the panel its room.
  const [stage, panel] = await page.$$eval('#stage, #check', (list) => list.map((e) => e.getBoundingClientRect().toJSON()));
  assert.ok(stage.right <= panel.left, `the stage ${stage.left}..${stage.right}, the panel ${panel.left}..${panel.right}`);
  assert.ok(requested.includes('/check.wasm'));
  // The picture fits the panel's width; a click (or Enter on it) shows it at
  // its own size in place, a CSS pixel for each of its pixels, the panel
  // scrolling over it; another fits it again.
  const shown = () => page.$eval('#check-picture', (c) => ({ width: c.getBoundingClientRect().width, own: c.width,
    room: c.parentElement.clientWidth - 20, scrolls: c.parentElement.scrollWidth > c.parentElement.clientWidth }));
  const fitted = await shown();
  assert.ok(fitted.own > fitted.room && Math.abs(fitted.width - fitted.room) <= 1, `fitted: ${JSON.stringify(fitted)}`);
  await page.click('#check-picture');
  const own = await shown();
  assert.ok(own.width === own.own && own.scrolls, `at its own size: ${JSON.stringify(own)}`);
  await page.focus('#check-picture');
  await page.keyboard.press('Enter');
  assert.equal((await shown()).width, fitted.width);
  await showsTitle(faulty, 600, 500);
  assert.deepEqual(toy.errors, []);
});

test('a board of one zip is checked under the archive\'s name', async () => {
  const native = nativeCheck(faulty).lines;
  const zipped = path.join(work, 'faulty.zip');
  // Stored entries at the archive's top: zip is on every machine that runs
  // these tests (the release files need it).
  const run = spawnSync('zip', ['-q', '-0', '-j', zipped, ...['zentil.dat', 'napis.bmp', 'kurzor1.bmp', 'kurzor2.bmp',
    'brko.bmp', 'brki.bmp', 'tekstura.bmp'].map((name) => path.join(faulty, name))]);
  assert.equal(run.status, 0, String(run.stderr));
  const count = await started();
  await page.setInputFiles('#pick-files', zipped);
  await settled(page, count + 1);
  assert.deepEqual(await panelLines(), [...native.slice(0, -1), native.at(-1).replace(/^faulty:/, 'faulty.zip:')]);
});

test('a good board shows no check, and takes the previous one\'s away', async () => {
  const count = await started();
  await page.setInputFiles('#pick-folder', demo);
  await settled(page, count + 1);
  assert.equal(await page.isHidden('#check'), true);
  assert.deepEqual(await panelLines(), []);
  await showsTitle(demo, 610, 510);
  assert.deepEqual(toy.errors, []);
});

test('where the check cannot be loaded, a board of one\'s own plays all the same', async () => {
  const broken = await openToy({ width: roomForCheck, routes: { '/check.wasm': { body: 'no code here' } } });
  try {
    await broken.page.setInputFiles('#pick-folder', faulty);
    await settled(broken.page, 2);
    assert.equal(await broken.page.isHidden('#check'), true);
    await moveOnPage(broken.page, 600, 500);
    const file = path.join(work, 'broken-title.png');
    replay(faulty, ['move 600 500', `shot ${file}`]);
    assert.equal(differingPixels(await canvasPicture(broken.page), readShot(file)), 0, 'the faulty board\'s title');
    assert.deepEqual(broken.errors, []);
  } finally {
    await broken.close();
  }
});
