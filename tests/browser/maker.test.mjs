// The board maker (maker.html) in chromium: pieces dragged and nudged, undo
// and redo, the check's findings coming and going, play in place, the work
// kept over a reload, bad pictures refused, and what it saves read by the
// native tools as zentil-pack's own output.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { deflateSync, crc32 } from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve, launch, webBuild } from './harness.mjs';

const build = process.env.ZENTIL_BUILD || 'build';
const work = mkdtempSync(path.join(tmpdir(), 'zentil-maker-'));
const BOARD_FILES = ['zentil.dat', 'napis.bmp', 'kurzor1.bmp', 'brko.bmp', 'brki.bmp', 'tekstura.bmp', 'kurzor2.bmp'];
// Hair 3's numbers on its line: x and y of its second place; hair 1's first place.
const HAIR3 = 2, SECOND_X = 12, SECOND_Y = 13, FIRST_X = 10, FIRST_Y = 11;

let server, browser;
before(async () => {
  server = await serve(webBuild);
  browser = await launch();
});
after(async () => {
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
});

// A page on the maker with nothing kept from an earlier test, once it shows
// its first board (the demo) and has checked it.
async function openMaker() {
  const page = await browser.context.newPage();
  const session = await browser.context.newCDPSession(page);
  await session.send('Storage.clearDataForOrigin', { origin: server.url.replace(/\/$/, ''), storageTypes: 'indexeddb' });
  await page.setViewportSize({ width: 1280, height: 800 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(server.url + 'maker.html');
  await page.waitForSelector('html[data-ready="yes"]', { state: 'attached', timeout: 30000 });
  await idle(page);
  return { page, errors, session, close: () => page.close() };
}

// Until every change made so far is built, checked and stored.
async function idle(page) {
  await page.waitForSelector('html[data-building="no"]', { state: 'attached', timeout: 30000 });
  await page.waitForSelector('html[data-storing="0"]', { state: 'attached', timeout: 10000 });
}

const number = (page, d, n) => page.evaluate(([d, n]) => value(d, n), [d, n]);
const findings = (page) => page.evaluate(() => checked.findings.map((f) => f.text));
const message = (page) => page.textContent('#message');

// A point of the board view inside hair `d`'s piece at numbers (xn, yn)
// with size (wn, hn), outside the hair's other pieces, in the window.
async function pointIn(page, d, [xn, yn, wn, hn], others) {
  const [x, y, w, h] = await Promise.all([xn, yn, wn, hn].map((n) => number(page, d, n)));
  const rects = await Promise.all(others.map(async (o) => Promise.all(o.map((n) => number(page, d, n)))));
  const box = await page.$eval('#view-board', (c) => c.getBoundingClientRect().toJSON());
  for (let py = y + 1; py < y + h - 1; py += 2)
    for (let px = x + 1; px < x + w - 1; px += 2)
      if (!rects.some(([ox, oy, ow, oh]) => px >= ox - 6 && px < ox + ow + 6 && py >= oy - 6 && py < oy + oh + 6))
        return { x: box.left + px + 0.5, y: box.top + py + 0.5 };
  throw new Error(`no free point in hair ${d + 1}'s piece`);
}

// Clicks Save and gives the zip it downloads.
async function save(page, name) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const file = path.join(work, name);
  await download.saveAs(file);
  return file;
}

// The entries of a zip, by name, read with unzip.
function unzipped(file) {
  const folder = mkdtempSync(path.join(work, 'unzip-'));
  const run = spawnSync('unzip', ['-q', file, '-d', folder]);
  assert.equal(run.status, 0, `unzip ${file}: ${run.stderr}`);
  return new Map(readdirSync(folder).map((name) => [name, readFileSync(path.join(folder, name))]));
}

function native(tool, args) {
  return spawnSync(path.join(build, tool), args, { encoding: 'utf8' });
}

// Drops a file made in the page (its bytes in base64) on `selector`.
async function drop(page, selector, name, bytes) {
  await page.evaluate(([selector, name, data]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))], name));
    const target = document.querySelector(selector);
    target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, [selector, name, Buffer.from(bytes).toString('base64')]);
}

function png(width, height, pixel) {
  const chunk = (type, body) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(body.length, 0);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([Buffer.from(type, 'latin1'), body])) >>> 0, 0);
    return Buffer.concat([head, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  const raw = Buffer.alloc((width * 4 + 1) * height);
  if (pixel)
    for (let y = 0; y < height; ++y)
      for (let x = 0; x < width; ++x) raw.set(pixel(x, y), y * (width * 4 + 1) + 1 + x * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', pixel ? deflateSync(raw) : Buffer.alloc(0)), chunk('IEND', Buffer.alloc(0))]);
}

test('a hair moved with the mouse is saved where it was dropped, and the native tools read the zip clean', async () => {
  // Timed from opening the demo to a saved zip the native check passes.
  const started = performance.now();
  const maker = await openMaker();
  const { page } = maker;
  try {
    assert.deepEqual(await findings(page), [], 'the demo has findings');
    await page.selectOption('#piece', String(HAIR3));
    const before = [await number(page, HAIR3, SECOND_X), await number(page, HAIR3, SECOND_Y)];
    const at = await pointIn(page, HAIR3, [SECOND_X, SECOND_Y, 6, 7], [[FIRST_X, FIRST_Y, 2, 3], [8, 9, 2, 3]]);
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    for (let step = 1; step <= 4; ++step) await page.mouse.move(at.x + 5 * step, at.y - 2.5 * step);
    await page.mouse.up();
    await idle(page);
    assert.deepEqual([await number(page, HAIR3, SECOND_X), await number(page, HAIR3, SECOND_Y)], [before[0] + 20, before[1] - 10]);
    const zip = await save(page, 'moved.zip');
    const check = native('zentil-check', [zip]);
    assert.equal(check.status, 0, `zentil-check: ${check.stdout}${check.stderr}`);
    const seconds = (performance.now() - started) / 1000;
    console.log(`# from opening the demo to a saved, clean board.zip with one hair moved: ${seconds.toFixed(2)} s`);
    const replay = spawnSync(path.join(build, 'zentil-replay'), ['-C', zip], { input: 'state\n', encoding: 'utf8' });
    assert.equal(replay.status, 0, replay.stderr);
    const shown = JSON.parse(replay.stdout.split('\n').find((l) => l.startsWith('{')));
    assert.deepEqual(shown.FHairs[HAIR3].PosB, [before[0] + 20, before[1] - 10], 'zentil-replay shows hair 3 elsewhere');
    assert.deepEqual(maker.errors, []);
  } finally {
    await maker.close();
  }
});

test('saved with no change, the demo is the demo and New is what zentil-pack --zip writes, file for file', async () => {
  const maker = await openMaker();
  const { page } = maker;
  try {
    const demo = unzipped(await save(page, 'demo.zip'));
    assert.deepEqual([...demo.keys()].sort(), [...BOARD_FILES].sort());
    for (const name of BOARD_FILES)
      assert.ok(demo.get(name).equals(readFileSync(path.join(webBuild, 'demo', name))), `${name} differs from the demo's`);

    await page.click('#open-new');
    await page.waitForFunction(() => work.pictures['napis.bmp'].kind === 'png');
    await idle(page);
    const made = unzipped(await save(page, 'new.zip'));
    const source = path.join(work, 'starter');
    assert.equal(native('zentil-pack', [`--new=${source}`]).status, 0);
    const packed = native('zentil-pack', ['--zip', source, path.join(work, 'packed.zip')]);
    assert.equal(packed.status, 0, packed.stdout + packed.stderr);
    const expected = unzipped(path.join(work, 'packed.zip'));
    for (const name of BOARD_FILES) assert.ok(made.get(name).equals(expected.get(name)), `${name} differs from zentil-pack's`);
    // A board archive dropped on the page opens in place of the work.
    await drop(page, 'body', 'demo.zip', readFileSync(path.join(work, 'demo.zip')));
    await page.waitForFunction(() => work.pictures['napis.bmp'].kind === 'bmp');
    await idle(page);
    assert.ok(Buffer.from(await page.evaluate(() => Array.from(work.layout))).equals(demo.get('zentil.dat')));
    await page.keyboard.press('Control+z');
    await page.waitForFunction(() => work.pictures['napis.bmp'].kind === 'png');
    await idle(page);
    // Pack's notes on the palettes show beside the pictures.
    for (const line of packed.stdout.split('\n').filter((l) => l.includes(' palette: ')))
      assert.ok((await page.textContent('#pack-notes')).includes(line), `the maker does not say "${line}"`);
    assert.deepEqual(maker.errors, []);
  } finally {
    await maker.close();
  }
});

test('arrow keys nudge the piece, the numbers follow, and every change undoes and redoes', async () => {
  const maker = await openMaker();
  const { page } = maker;
  try {
    await page.selectOption('#piece', '0');
    const x = await number(page, 0, FIRST_X), y = await number(page, 0, FIRST_Y);
    const layout = await page.evaluate(() => work.layout.length);
    await page.focus('#view-board');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Shift+ArrowDown');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowRight');
    await idle(page);
    assert.deepEqual([await number(page, 0, FIRST_X), await number(page, 0, FIRST_Y)], [x + 1, y + 10]);
    assert.equal(await page.inputValue('#number-10'), String(x + 1));
    assert.equal(await page.inputValue('#number-11'), String(y + 10));
    // The field's own edit, then undo step by step back to the start.
    await page.fill('#number-10', String(x + 7));
    await page.press('#number-10', 'Enter');
    await idle(page);
    assert.equal(await number(page, 0, FIRST_X), x + 7);
    await page.focus('#view-board');
    const steps = [[x + 1, y + 10], [x, y + 10], [x + 1, y + 10], [x + 1, y], [x, y]];
    for (const expected of steps) {
      await page.keyboard.press('Control+z');
      assert.deepEqual([await number(page, 0, FIRST_X), await number(page, 0, FIRST_Y)], expected);
    }
    assert.equal(await page.evaluate(() => work.layout.length), layout);
    await page.keyboard.press('Control+y');
    assert.deepEqual([await number(page, 0, FIRST_X), await number(page, 0, FIRST_Y)], [x + 1, y]);
    await page.keyboard.press('Control+y');
    assert.deepEqual([await number(page, 0, FIRST_X), await number(page, 0, FIRST_Y)], [x + 1, y + 10]);
    await idle(page);
    assert.deepEqual(maker.errors, []);
  } finally {
    await maker.close();
  }
});

test('the corner handles resize a piece, the top and left ones cutting its picture from further in; the start button drags on the title page', async () => {
  const maker = await openMaker();
  const { page } = maker;
  try {
    await page.selectOption('#piece', '0');
    const box = await page.$eval('#view-board', (c) => c.getBoundingClientRect().toJSON());
    // [handle, (dx, dy), the first place and the first shape's numbers after, from those before]
    const cases = [
      ['se', [5, 3], ([l, t, w, h, x, y]) => [l, t, w + 5, h + 3, x, y]],
      ['nw', [4, 6], ([l, t, w, h, x, y]) => [l + 4, t + 6, w - 4, h - 6, x + 4, y + 6]],
    ];
    const numbers = () => Promise.all([0, 1, 2, 3, FIRST_X, FIRST_Y].map((n) => number(page, 0, n)));
    for (const [handle, [dx, dy], expected] of cases) {
      const before = await numbers();
      const [, , w, h, x, y] = before;
      const at = handle === 'se' ? [x + w, y + h] : [x, y];
      await page.mouse.move(box.left + at[0] + 0.5, box.top + at[1] + 0.5);
      await page.mouse.down();
      await page.mouse.move(box.left + at[0] + dx + 0.5, box.top + at[1] + dy + 0.5, { steps: 3 });
      await page.mouse.up();
      await idle(page);
      assert.deepEqual(await numbers(), expected(before), `the ${handle} handle`);
    }
    // The start button on the title page: its place moves, its cut-out stays.
    await page.click('#tabs button[data-view="title"]');
    await page.selectOption('#piece', '16');
    const button = () => Promise.all([0, 1, 2, 3, 4, 5].map((n) => number(page, 16, n)));
    const [left, top, width, height, x, y] = await button();
    const title = await page.$eval('#view-title', (c) => c.getBoundingClientRect().toJSON());
    await page.mouse.move(title.left + x + width / 2, title.top + y + height / 2);
    await page.mouse.down();
    await page.mouse.move(title.left + x + width / 2 - 30, title.top + y + height / 2 + 12, { steps: 3 });
    await page.mouse.up();
    await idle(page);
    assert.deepEqual(await button(), [left, top, width, height, x - 30, y + 12]);
    assert.deepEqual(maker.errors, []);
  } finally {
    await maker.close();
  }
});

test('a finding appears as a piece leaves the page, selects its piece, and goes with the undo', async () => {
  const maker = await openMaker();
  const { page } = maker;
  try {
    await page.selectOption('#piece', '0');
    await page.fill('#number-10', '790');
    await page.press('#number-10', 'Enter');
    await idle(page);
    const found = await findings(page);
    assert.ok(found.some((f) => f.startsWith('zentil.dat:2:')), `no finding on hair 1's line: ${found}`);
    assert.ok(Number(await page.getAttribute('html', 'data-findings')) > 0);
    await page.selectOption('#piece', '5');
    await page.click('#findings li >> text=zentil.dat:2:');
    assert.equal(await page.inputValue('#piece'), '0', 'choosing the finding selects hair 1');
    await page.focus('#view-board');
    await page.keyboard.press('Control+z');
    await idle(page);
    assert.deepEqual(await findings(page), []);
    assert.equal(await page.getAttribute('html', 'data-findings'), '0');
  } finally {
    await maker.close();
  }
});

test('the board plays in place as it stands, and back to editing keeps the work', async () => {
  const maker = await openMaker();
  const { page } = maker;
  try {
    await page.selectOption('#piece', String(HAIR3));
    await page.focus('#view-board');
    await page.keyboard.press('Shift+ArrowRight');
    await idle(page);
    const layout = await page.evaluate(() => new TextDecoder('latin1').decode(work.layout));
    await page.click('#play-button');
    await page.waitForSelector('html[data-playing="yes"]', { state: 'attached', timeout: 30000 });
    const frame = page.frameLocator('#play iframe');
    // The toy's folder of the board that plays: one folder a board, or one
    // folder in a toy of the board's own. The player makes each board's toy
    // as it opens it, so the maker's board may still be on its way.
    const player = page.frames().find((f) => f.url().endsWith('index.html'));
    const readPlayed = () => {
      if (!window.Module || !Module.FS) return null;
      const folders = ['/board', `/boards/${document.documentElement.dataset.boards}`];
      const folder = folders.find((f) => Module.FS.analyzePath(`${f}/zentil.dat`).exists);
      return folder ? new TextDecoder('latin1').decode(Module.FS.readFile(`${folder}/zentil.dat`)) : null;
    };
    await player.waitForFunction(`(${readPlayed})() === ${JSON.stringify(layout)}`, null, { timeout: 30000 }).catch(() => {});
    const played = await player.evaluate(`(${readPlayed})()`);
    assert.equal(played, layout, 'the toy plays another layout');
    await frame.locator('canvas.page').hover();
    await page.click('#back');
    assert.equal(await page.$('#play iframe'), null);
    assert.equal(await page.evaluate(() => new TextDecoder('latin1').decode(work.layout)), layout);
    await page.focus('#view-board');
    await page.keyboard.press('Control+z');
    assert.notEqual(await page.evaluate(() => new TextDecoder('latin1').decode(work.layout)), layout);
    assert.deepEqual(maker.errors, []);
  } finally {
    await maker.close();
  }
});

test('a reload keeps the work', async () => {
  const maker = await openMaker();
  const { page } = maker;
  try {
    await page.selectOption('#piece', '1');
    await page.focus('#view-board');
    await page.keyboard.press('Shift+ArrowUp');
    await idle(page);
    const y = await number(page, 1, FIRST_Y);
    await page.reload();
    await page.waitForSelector('html[data-ready="yes"]', { state: 'attached', timeout: 30000 });
    await idle(page);
    assert.equal(await number(page, 1, FIRST_Y), y);
    // A browser closed and opened on the same profile is not needed: the
    // storage is the profile's, which a reload keeps as a closed tab does.
    assert.deepEqual(maker.errors, []);
  } finally {
    await maker.close();
  }
});

test('bad pictures and a broken zip get the tools\' own words, and the maker works on', async () => {
  const maker = await openMaker();
  const { page } = maker;
  try {
    const cases = [
      ['napis.png', png(40000, 10), 'napis.png: is 40000 x 10 pixels, larger than the program\'s picture reader takes'],
      ['notes.txt', Buffer.from('not a picture'), 'notes.txt: is not a PNG file'],
      ['cut.png', png(8, 8, () => [1, 2, 3, 255]).subarray(0, 60), 'cut.png: is damaged or cut short'],
      ['bad.bmp', Buffer.from('BM not really a bitmap at all, far too short'), 'bad.bmp: '],
    ];
    const layout = await page.evaluate(() => work.layout);
    for (const [name, bytes, words] of cases) {
      await drop(page, '[data-picture="napis.bmp"]', name, bytes);
      await page.waitForFunction((w) => document.getElementById('message').textContent.startsWith(w), words);
      assert.equal(await page.evaluate(() => work.pictures['napis.bmp'].name), 'napis.bmp', `${name} replaced the picture`);
    }
    await drop(page, 'body', 'broken.zip', Buffer.from('PK\x03\x04 and nothing else'));
    await page.waitForFunction(() => document.getElementById('message').textContent.includes('broken.zip'));
    assert.equal(await message(page), 'Cannot open board archive broken.zip: it is no zip archive, or it is cut short.');
    assert.deepEqual(await page.evaluate(() => work.layout), layout);
    // Still working: a good picture goes through pack's quantizer, with its notes.
    await drop(page, '[data-picture="tekstura.bmp"]', 'sand.png', png(64, 48, (x, y) => [200 + (x % 7), 180 + (y % 5), 120, 255]));
    await page.waitForFunction(() => work.pictures['tekstura.bmp'].name === 'sand.png');
    await idle(page);
    assert.match(await page.textContent('#pack-notes'), /board palette: \d+ colours besides black and white/);
    assert.deepEqual(await findings(page), []);
    assert.deepEqual(maker.errors, []);
  } finally {
    await maker.close();
  }
});

test('memory stays bounded over ten picture drops', async () => {
  const maker = await openMaker();
  const { page } = maker;
  try {
    const { session } = maker;
    // The renderer's JavaScript heap and the buffers it holds (the code's
    // memory among them), after a full collection.
    const used = async () => {
      await session.send('HeapProfiler.collectGarbage');
      const usage = await session.send('Runtime.getHeapUsage');
      return usage.usedSize + (usage.backingStorageSize || 0) + (await page.evaluate(() => code.HEAP8.length));
    };
    const sizes = [];
    for (let i = 0; i < 10; ++i) {
      // Few colours, so the quantizer's rounds are quick; the pixels are
      // what the memory is about.
      const picture = png(800, 600, (x, y) => [((x >> 5) * 37 + i) & 255, (y >> 5) * 11, ((x ^ y) >> 6) * 40, 255]);
      await drop(page, '[data-picture="tekstura.bmp"]', `big${i}.png`, picture);
      await page.waitForFunction((n) => work.pictures['tekstura.bmp'].name === n, `big${i}.png`);
      await idle(page);
      sizes.push(await used());
    }
    const MiB = 1 << 20;
    const growth = sizes[9] - sizes[2];
    console.log(`# renderer memory after drops 3 and 10: ${(sizes[2] / MiB).toFixed(1)} and ${(sizes[9] / MiB).toFixed(1)} MiB`);
    // One decoded picture is 1.8 MiB; a leak of each would be 13 MiB here.
    assert.ok(growth < 6 * MiB, `memory grew by ${(growth / MiB).toFixed(1)} MiB over seven drops: ${sizes.map((s) => (s / MiB).toFixed(1))}`);
  } finally {
    await maker.close();
  }
});
