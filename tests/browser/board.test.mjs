// Opening a board of one's own: files dropped on the page start the toy on
// them, with the desktop's messages for what is missing, in the in-page box.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openToy, replay, readShot, canvasPicture, differingPixels, webBuild } from './harness.mjs';

const demo = path.join(webBuild, 'demo');
const work = mkdtempSync(path.join(tmpdir(), 'zentil-board-'));
let toy, page;

before(async () => {
  toy = await openToy();
  page = toy.page;
});

after(async () => {
  await toy?.close();
  rmSync(work, { recursive: true, force: true });
});

// Drops the files of `folder` on the stage as a person drags them from a
// file manager.
async function drop(folder) {
  const files = readdirSync(folder).map((name) => [name, readFileSync(path.join(folder, name)).toString('base64')]);
  await page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const [name, data] of files)
      transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
    const stage = document.getElementById('stage');
    stage.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    stage.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files);
}

function isBlack(picture) {
  return picture.rgba.every((v, i) => (i % 4 === 3 ? v === 255 : v === 0));
}

test('a board dropped without kurzor1.bmp says so, and the program goes on', async () => {
  const board = path.join(work, 'no-pointer');
  cpSync(demo, board, { recursive: true });
  rmSync(path.join(board, 'kurzor1.bmp'));
  await drop(board);
  await page.waitForSelector('html[data-boards="2"]', { state: 'attached' });
  await page.waitForSelector('#box:not([hidden])', { timeout: 5000 });
  assert.equal(await page.textContent('#box-caption'), 'Zentil');
  assert.equal(await page.textContent('#box-text'), 'Cannot open file kurzor1.bmp.');
  assert.equal(await page.getAttribute('#box svg', 'aria-label'), 'Error', 'the stop icon');
  assert.equal(await page.textContent('#box-ok'), 'OK');
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'box-ok');
  // Input meanwhile is dropped: a move would hide the system pointer (the
  // title's first paint does).
  await page.mouse.move(420, 310);
  await page.mouse.move(430, 320);
  await page.click('#box-ok');
  assert.equal(await page.isHidden('#box'), true);
  const cursor = () => page.$eval('#stage', (s) => s.style.cursor);
  assert.equal(await cursor(), '', 'no move reached the program while the box was up');
  // The program goes on: the next move is handled as the native program
  // handles it with the same files (no layout was read, so the title has no
  // sign to show: the page stays black, and the pointer is hidden).
  await page.mouse.move(600, 500);
  assert.equal(await cursor(), 'none');
  const file = path.join(work, 'title.png');
  const lines = replay(board, ['move 600 500', 'state', `shot ${file}`]);
  assert.equal(lines[0], 'message: Cannot open file kurzor1.bmp.');
  assert.equal(JSON.parse(lines[1]).Cursor, -1, 'the native program hid the pointer too');
  assert.equal(differingPixels(await canvasPicture(page), readShot(file)), 0);
});

test('a complete board dropped afterwards plays', async () => {
  await drop(demo);
  await page.waitForSelector('html[data-boards="3"]', { state: 'attached' });
  assert.equal(await page.isHidden('#box'), true);
  assert.ok(isBlack(await canvasPicture(page)), 'black until the first move');
  await page.mouse.move(610, 510);
  const file = path.join(work, 'demo-title.png');
  replay(demo, ['move 610 510', `shot ${file}`]);
  assert.equal(differingPixels(await canvasPicture(page), readShot(file)), 0);
  assert.deepEqual(toy.errors, []);
});

test('a broken picture gives the desktop message', async () => {
  const board = path.join(work, 'broken');
  cpSync(demo, board, { recursive: true });
  // napis.bmp cut short, in the middle of its pixels.
  const napis = path.join(board, 'napis.bmp');
  writeFileSync(napis, readFileSync(napis).subarray(0, 2000));
  const expected = replay(board, ['state']).filter((l) => l.startsWith('message: ')).map((l) => l.slice(9));
  assert.equal(expected.length, 1, 'the native program shows one message');
  await drop(board);
  await page.waitForSelector('html[data-boards="4"]', { state: 'attached' });
  await page.waitForSelector('#box:not([hidden])', { timeout: 5000 });
  assert.equal(await page.textContent('#box-text'), expected[0]);
  await page.keyboard.press('Escape');  // Esc answers the box, as OK does
  assert.equal(await page.isHidden('#box'), true);
});
