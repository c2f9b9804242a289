// Opening a board of one's own: files dropped or picked start the toy on
// them, with the desktop's messages for what is missing or refused, in the
// in-page box; the board opened last is the one that plays, and the boards
// before it are let go.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openToy, replay, readShot, canvasPicture, differingPixels, isBlack, webBuild, moveOnPage, roomForCheck,
  dropBoards, boardsStarted, settled } from './harness.mjs';

const demo = path.join(webBuild, 'demo');
const work = mkdtempSync(path.join(tmpdir(), 'zentil-board-'));
let toy, page;

before(async () => {
  toy = await openToy({ width: roomForCheck });
  page = toy.page;
});

after(async () => {
  await toy?.close();
  rmSync(work, { recursive: true, force: true });
});

const dropMade = (...boards) => dropBoards(page, ...boards);
const started = () => boardsStarted(page);

// Drops the files of `folder` on the stage as a person drags them from a
// file manager.
async function drop(folder) {
  await dropMade(Object.fromEntries(readdirSync(folder).map((name) =>
    [name, { data: readFileSync(path.join(folder, name)).toString('base64') }])));
}

// A BMP file of 32-bit pixels, all black: its header, and its length.
// Built whole where it is needed (in the page, or on disk for the native
// program): tens of megabytes of zeros need not cross.
function blackPicture(width, height) {
  const head = Buffer.alloc(54);
  const size = head.length + width * height * 4;
  head.write('BM', 0, 'latin1');
  head.writeUInt32LE(size, 2);
  head.writeUInt32LE(head.length, 10);  // where the pixels start
  head.writeUInt32LE(40, 14);  // the size of the information header
  head.writeInt32LE(width, 18);
  head.writeInt32LE(height, 22);
  head.writeUInt16LE(1, 26);  // planes
  head.writeUInt16LE(32, 28);  // bits a pixel
  head.writeUInt32LE(width * height * 4, 34);
  return { head: [...head], size };
}

function writePicture(file, { head, size }) {
  writeFileSync(file, Buffer.from(head));
  writeFileSync(file, Buffer.alloc(size - head.length), { flag: 'a' });
}

// The demo board's files by name, each to be fetched by the page.
const demoBoard = Object.fromEntries(readdirSync(demo).map((name) => [name, { url: 'demo/' + name }]));

test('a board dropped without kurzor1.bmp says so, and the program goes on', async () => {
  const board = path.join(work, 'no-pointer');
  cpSync(demo, board, { recursive: true });
  rmSync(path.join(board, 'kurzor1.bmp'));
  await drop(board);
  await settled(page, 2);  // read and checked: the check's panel may take its room
  await page.waitForSelector('#box:not([hidden])', { timeout: 5000 });
  assert.equal(await page.textContent('#box-caption'), 'Zentil');
  assert.equal(await page.textContent('#box-text'), 'Cannot open file kurzor1.bmp.');
  assert.equal(await page.getAttribute('#box svg', 'aria-label'), 'Error', 'the stop icon');
  assert.equal(await page.textContent('#box-ok'), 'OK');
  assert.equal(await page.evaluate(() => document.activeElement?.id), 'box-ok');
  // Input meanwhile is dropped: a move would hide the system pointer (the
  // title's first paint does).
  await moveOnPage(page, 420, 310);
  await moveOnPage(page, 430, 320);
  await page.click('#box-ok');
  assert.equal(await page.isHidden('#box'), true);
  const cursor = () => page.$eval('#stage', (s) => s.style.cursor);
  assert.equal(await cursor(), '', 'no move reached the program while the box was up');
  // The program goes on: the next move is handled as the native program
  // handles it with the same files (no layout was read, so the title has no
  // sign to show: the page stays black, and the pointer is hidden).
  await moveOnPage(page, 600, 500);
  assert.equal(await cursor(), 'none');
  const file = path.join(work, 'title.png');
  const lines = replay(board, ['move 600 500', 'state', `shot ${file}`]);
  assert.equal(lines[0], 'message: Cannot open file kurzor1.bmp.');
  assert.equal(JSON.parse(lines[1]).Cursor, -1, 'the native program hid the pointer too');
  assert.equal(differingPixels(await canvasPicture(page), readShot(file)), 0);
});

test('a complete board dropped afterwards plays', async () => {
  await drop(demo);
  await settled(page, 3);  // read and checked: the check's panel may take its room
  assert.equal(await page.isHidden('#box'), true);
  assert.ok(isBlack(await canvasPicture(page)), 'black until the first move');
  await moveOnPage(page, 610, 510);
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
  await settled(page, 4);  // read and checked: the check's panel may take its room
  await page.waitForSelector('#box:not([hidden])', { timeout: 5000 });
  assert.equal(await page.textContent('#box-text'), expected[0]);
  await page.keyboard.press('Escape');  // Esc answers the box, as OK does
  assert.equal(await page.isHidden('#box'), true);
});

// A board with a 60 MB tekstura.bmp (read only when the board opens, so the
// title plays as the demo's).
const bigBoard = { ...demoBoard, 'tekstura.bmp': blackPicture(4000, 3750) };

test('the files of a board are let go when the next one starts', async () => {
  const cdp = await page.context().newCDPSession(page);
  // What the page holds in array buffers (the files it read, the boards in
  // the toy's file system) once the garbage is collected. The program's own
  // memory is not among them; it is reused from board to board.
  const stored = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    return (await cdp.send('Runtime.getHeapUsage')).backingStorageSize;
  };
  let count = await started();
  const drops = [];
  for (let drop = 1; drop <= 10; ++drop) {
    await dropMade(bigBoard);
    await settled(page, ++count);
    drops.push(await stored());
  }
  const MB = 1e6;
  console.log(`array buffers after each drop (MB): ${drops.map((b) => (b / MB).toFixed(1)).join(' ')}`);
  // The board that plays keeps its files: "Play again" reads them again.
  assert.ok(drops[0] > 60 * MB, `the open board's 60 MB are held (${drops[0] / MB} MB)`);
  assert.ok(drops[9] - drops[0] < 10 * MB,
            `after ten drops ${(drops[9] / MB).toFixed(1)} MB, after the first ${(drops[0] / MB).toFixed(1)} MB`);
  await cdp.detach();
});

test('of two drops in quick succession the later one plays, however long the earlier takes to read', async () => {
  // The earlier board is slow to read (its 60 MB picture) and would be seen:
  // it lacks napis.bmp, which the toy asks for as it starts.
  const { ['napis.bmp']: _, ...slowBoard } = bigBoard;
  const count = await started();
  await dropMade(slowBoard, demoBoard);
  await settled(page, count + 1);
  assert.equal(await page.isHidden('#box'), true, 'no message about the earlier board');
  await moveOnPage(page, 620, 520);
  const file = path.join(work, 'race-title.png');
  replay(demo, ['move 620 520', `shot ${file}`]);
  assert.equal(differingPixels(await canvasPicture(page), readShot(file)), 0, 'the demo title');
});

test('Folder… takes the folder\'s own files, not those of the folders in it', async () => {
  const board = path.join(work, 'with-subfolder');
  cpSync(demo, board, { recursive: true });
  // Empty files under the board's names one folder down: taken by their bare
  // names, they would replace the real ones.
  mkdirSync(path.join(board, 'sub'));
  for (const name of readdirSync(demo)) writeFileSync(path.join(board, 'sub', name), '');
  const count = await started();
  await page.setInputFiles('#pick-folder', board);
  await settled(page, count + 1);
  assert.equal(await page.isHidden('#box'), true);
  await moveOnPage(page, 630, 530);
  const file = path.join(work, 'folder-title.png');
  replay(board, ['move 630 530', `shot ${file}`]);
  assert.equal(differingPixels(await canvasPicture(page), readShot(file)), 0, 'the demo title');
});

test('a picture too large for the desktop gets the desktop\'s message', async () => {
  // 17.6 million pixels in 70 MB: more than a picture may have.
  const huge = blackPicture(4200, 4200);
  const board = path.join(work, 'huge');
  cpSync(demo, board, { recursive: true });
  writePicture(path.join(board, 'tekstura.bmp'), huge);
  // The board reads tekstura.bmp as the start button is pressed.
  const steps = ['move 400 436', 'down left 400 436'];
  const expected = replay(board, [...steps, 'state']).filter((l) => l.startsWith('message: ')).map((l) => l.slice(9));
  rmSync(board, { recursive: true });
  assert.deepEqual(expected, ['Out of system resources.']);
  const count = await started();
  await dropMade({ ...demoBoard, 'tekstura.bmp': huge });
  await settled(page, count + 1);
  await moveOnPage(page, 400, 436);
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForSelector('#box:not([hidden])', { timeout: 5000 });
  assert.equal(await page.textContent('#box-text'), expected[0]);
  await page.click('#box-ok');
  assert.deepEqual(toy.errors, []);
});
