// The toy played in a real browser, step by step, each picture read back
// from the canvas and held against the native replay driver's shot of the
// same steps.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openToy, replay, readShot, canvasPicture, differingPixels, webBuild } from './harness.mjs';

const content = path.join(webBuild, 'demo');
const shots = mkdtempSync(path.join(tmpdir(), 'zentil-play-'));
let toy, page;
// The native session so far: each browser step adds the same lines.
const script = [];
let shotCount = 0;
// Where the board begins in the script: the lines after the start click.
let boardOpened = 0;

// The native driver's picture after the session so far.
function nativeShot() {
  const file = path.join(shots, `shot-${++shotCount}.png`);
  replay(content, [...script, `shot ${file}`]);
  return readShot(file);
}

async function assertCanvasIsNative(what) {
  const differing = differingPixels(await canvasPicture(page), nativeShot());
  assert.equal(differing, 0, `${what}: ${differing} pixels differ from the native replay's`);
}

// The state line the native driver prints after the session so far.
function nativeState() {
  return JSON.parse(replay(content, [...script, 'state']).at(-1));
}

// The board as the session has made it, with no pointer drawn anywhere: the
// native session with the same clicks and none of the board's moves (a click
// hits by its own coordinates, and before the first move the board is drawn
// on both pages without the pointer).
function bareBoard() {
  const clicks = script.slice(boardOpened).filter((line) => line.startsWith('down left'));
  const file = path.join(shots, `bare-${++shotCount}.png`);
  const lines = replay(content, [...script.slice(0, boardOpened), ...clicks, 'state', `shot ${file}`]);
  assert.equal(JSON.parse(lines.at(-1)).FFreshPage, true, 'the board with no pointer had no move');
  return readShot(file);
}

// How many pixels differ between two pictures of the page inside the
// rectangle [left, top, right, bottom] and outside it.
function differencesAround(a, b, [left, top, right, bottom]) {
  let inside = 0, outside = 0;
  for (let y = 0; y < a.height; ++y)
    for (let x = 0; x < a.width; ++x) {
      const i = (y * a.width + x) * 4;
      if (a.rgba[i] === b.rgba[i] && a.rgba[i + 1] === b.rgba[i + 1] && a.rgba[i + 2] === b.rgba[i + 2]) continue;
      if (x >= left && x < right && y >= top && y < bottom) ++inside;
      else ++outside;
    }
  return { inside, outside };
}

async function move(x, y) {
  await page.mouse.move(x, y);
  script.push(`move ${x} ${y}`);
}

async function click(x, y) {
  await move(x, y);
  await page.mouse.down();
  await page.mouse.up();
  script.push(`down left ${x} ${y}`);
}

before(async () => {
  toy = await openToy();
  page = toy.page;
});

after(async () => {
  await toy?.close();
  rmSync(shots, { recursive: true, force: true });
});

test('the page loads black, with no errors', async () => {
  const picture = await canvasPicture(page);
  assert.equal(picture.width, 800);
  assert.equal(picture.height, 600);
  assert.ok(picture.rgba.every((v, i) => (i % 4 === 3 ? v === 255 : v === 0)), 'the canvas is opaque black');
  const style = await page.$eval('#stage canvas.page', (c) => getComputedStyle(c).imageRendering);
  assert.equal(style, 'pixelated');
  assert.deepEqual(toy.errors, []);
});

// Page time when the first move came in, and the uploads made by the paint.
let titleMove = 0, titleUploads = 0;

test('the first pointer move paints the title', async () => {
  // Every change reaches the canvas as an upload of image data: the page
  // notes when.
  await page.evaluate(() => {
    window.uploads = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      put.apply(this, args);
      window.uploads.push(performance.now());
      // The canvas as the first upload after the title left it, read at
      // once: a slow machine may see the next tick before it reads it later.
      if (window.uploads.length === window.snapAfter + 1)
        window.snap = this.getImageData(0, 0, this.canvas.width, this.canvas.height);
    };
    window.addEventListener('mousemove', () => { window.firstMove ??= performance.now(); }, true);
  });
  await move(600, 500);
  [titleMove, titleUploads] = await page.evaluate(() => {
    window.snapAfter = window.uploads.length;
    return [window.firstMove, window.uploads.length];
  });
  assert.ok(titleUploads > 0, 'the title reached the canvas by an upload');
  await assertCanvasIsNative('the title');
});

test('the sign changes within 1.2 s', async () => {
  // The title as the first move painted it: on a busy machine the canvas
  // may already show a later sign frame by now.
  const title = nativeShot();
  await page.waitForFunction((n) => window.uploads.length > n, titleUploads, { timeout: 3000 });
  const changedAt = await page.evaluate((n) => window.uploads[n], titleUploads);
  const elapsed = Math.round(changedAt - titleMove);
  assert.ok(elapsed <= 1200, `the sign changed ${elapsed} ms after the first move`);
  const now = await page.evaluate(() => {
    const { width, height, data } = window.snap;
    let text = '';
    for (let at = 0; at < data.length; at += 0x8000) text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
    return { width, height, data: btoa(text) };
  }).then(({ width, height, data }) => ({ width, height, rgba: new Uint8ClampedArray(Buffer.from(data, 'base64')) }));
  assert.ok(differingPixels(now, title) > 0, 'the sign never changed');
  script.push('wait 1000');
  assert.equal(differingPixels(now, nativeShot()), 0, 'the second sign frame is the native one');
});

test('a start click opens the board', async () => {
  await click(384, 420);
  boardOpened = script.length;
  assert.equal(nativeState().FInTitle, false);
  await assertCanvasIsNative('the board');
  assert.equal(await page.evaluate(() => document.pointerLockElement?.id), 'stage', 'the click took the pointer lock');
});

test('a click on a black pixel of hair 1 shows its second copy', async () => {
  // A page point on hair 1 that the native program takes for a hit: black
  // on the page, and hair 1 toggled after a click there.
  const hair = nativeState().FHairs[0];
  const board = nativeShot();
  const [left, top, right, bottom] = hair.ShapeA;
  let point = null;
  for (let dy = Math.floor((bottom - top) / 2); dy < bottom - top && !point; ++dy)
    for (let dx = 0; dx < right - left && !point; ++dx) {
      const x = hair.PosA[0] + dx, y = hair.PosA[1] + dy, i = (y * 800 + x) * 4;
      if (board.rgba[i] || board.rgba[i + 1] || board.rgba[i + 2]) continue;
      const trial = [...script, `move ${x} ${y}`, `down left ${x} ${y}`, 'state'];
      if (JSON.parse(replay(content, trial).at(-1)).FHairs[0].Toggled) point = [x, y];
    }
  assert.ok(point, 'hair 1 has a black pixel the native program hits');
  await move(...point);
  const before = await canvasPicture(page);
  await page.mouse.down();
  await page.mouse.up();
  script.push(`down left ${point[0]} ${point[1]}`);
  const after = await canvasPicture(page);
  // The second copy stands at PosToggled: that area changed.
  const [tx, ty] = hair.PosToggled;
  let changed = 0;
  for (let y = ty; y < ty + bottom - top; ++y)
    for (let x = tx; x < tx + right - left; ++x) {
      const i = (y * 800 + x) * 4;
      if (before.rgba[i] !== after.rgba[i] || before.rgba[i + 1] !== after.rgba[i + 1]) ++changed;
    }
  assert.ok(changed > 0, 'nothing changed where the second copy goes');
  await assertCanvasIsNative('the toggled hair');
});

test('a walk over the board shows the native picture after every move', async () => {
  // Every move flips the pages, and the canvas gets only what differs from
  // what it showed: small steps, a step back, long jumps, a stop on the
  // toggled hair and the page's edge.
  const walk = [[300, 250], [307, 255], [314, 262], [310, 258], [760, 560], [40, 300], [41, 301], [420, 80],
                [799, 599], [790, 590], [400, 300]];
  for (const [x, y] of walk) {
    await move(x, y);
    await assertCanvasIsNative(`the board after a move to ${x},${y}`);
  }
});

// Places far enough apart that no two pointer pictures overlap.
const places = [[120, 420], [560, 180], [300, 470], [620, 420]];

test('a board move leaves no pointer picture where the pointer stood', async () => {
  // Each page is handed back what its pointer covered there two moves ago;
  // after every move the whole page but the pointer's new place must be the
  // board itself.
  const { FWidth: w, FHeight: h } = nativeState().FBoardCursor;
  assert.ok(w > 0 && h > 0, 'the board pointer has a picture');
  const bare = bareBoard();
  for (const [k, [x, y]] of places.entries()) {
    await move(x, y);
    const shown = await canvasPicture(page);
    const { inside, outside } = differencesAround(shown, bare, [x, y, x + w, y + h]);
    assert.ok(inside > 0, `the pointer is drawn at ${x},${y}`);
    const left = places.slice(0, k).map(([px, py]) => differencesAround(shown, bare, [px, py, px + w, py + h]).inside);
    assert.equal(outside, 0, `after the move to ${x},${y}, ${outside} pixels outside the pointer are not the board ` +
                             `(at the pointer's earlier places: ${left.join(', ') || 'none'})`);
  }
});

test('a right click shows the other page, and a second one brings the first back', async () => {
  // The last two moves went to different places, so the hidden page shows
  // the pointer where it stood one move earlier.
  const shown = await canvasPicture(page);
  const file = path.join(shots, 'hidden.png');
  replay(content, [...script, `shot-hidden ${file}`]);
  const hidden = readShot(file);
  assert.ok(differingPixels(shown, hidden) > 0, 'the two pages differ before the right click');
  const [x, y] = places.at(-1);
  for (const [what, expected] of [['the hidden page', hidden], ['the first page again', shown]]) {
    await page.mouse.down({ button: 'right' });
    await page.mouse.up({ button: 'right' });
    script.push(`down right ${x} ${y}`);
    const now = await canvasPicture(page);
    assert.equal(differingPixels(now, expected), 0, `a right click shows ${what}`);
    await assertCanvasIsNative(`${what} after a right click`);
  }
});

test('a move into the corner picture is pushed out', async () => {
  await move(5, 5);
  const pushed = nativeState();
  assert.ok(pushed.FMouseX >= pushed.FBrkoWidth || pushed.FMouseY >= pushed.FBrkoHeight, 'the native pointer left the corner');
  await assertCanvasIsNative('the pointer pushed out of the corner');
  // Under the lock the next move starts from where the pointer was put, not
  // from where the mouse is: 10 right and 10 down from the pushed place.
  await page.mouse.move(15, 15);
  script.push(`move ${pushed.FMouseX + 10} ${pushed.FMouseY + 10}`);
  await assertCanvasIsNative('a move after the push');
});

test('Esc ends with the "Play again" screen', async () => {
  const last = await canvasPicture(page);
  await page.keyboard.press('Escape');
  script.push('key esc');
  assert.ok(replay(content, script).includes('ended'), 'the native program ended too');
  await page.waitForSelector('#end:not([hidden])', { timeout: 2000 });
  assert.equal(await page.textContent('#again'), 'Play again');
  assert.equal(differingPixels(await canvasPicture(page), last), 0, 'the last picture stays under the dimming');
  assert.equal(await page.evaluate(() => document.pointerLockElement), null, 'the lock is let go');
  // Playing again starts from the black page and the title.
  await page.click('#again');
  const black = await canvasPicture(page);
  assert.ok(black.rgba.every((v, i) => (i % 4 === 3 ? v === 255 : v === 0)), 'black again before the first paint');
  script.length = 0;
  await move(600, 500);
  await assertCanvasIsNative('the title of the second game');
  assert.deepEqual(toy.errors, []);
});
