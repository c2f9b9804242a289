// Boards that come as one .zip: dropped, picked or linked with ?board=URL,
// a good archive plays as its folder does, and each kind of hostile archive
// is refused with its one message in the bar while the toy plays on.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { deflateRawSync, crc32 } from 'node:zlib';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openToy, serve, replay, readShot, canvasPicture, differingPixels, webBuild, moveOnPage, roomForCheck,
  dropBoards, boardsStarted, settled } from './harness.mjs';

const demo = path.join(webBuild, 'demo');
const work = mkdtempSync(path.join(tmpdir(), 'zentil-zip-'));

// A zip of `entries`, each { name, data } with what it may change:
// `method` (8, deflate, unless 0, stored, or any other number, whose data is
// stored as given), `flags`, and the record of `size` and `crc` where it is
// to lie.
function zip(entries) {
  const locals = [], central = [];
  let offset = 0;
  for (const { name, data = Buffer.alloc(0), method = 8, flags = 0, size, crc } of entries) {
    const packed = method === 8 ? deflateRawSync(data) : data;
    const nameBytes = Buffer.from(name, 'latin1');
    const fields = (header) => {
      header.writeUInt16LE(20, 4);
      header.writeUInt16LE(flags, header.length === 30 ? 6 : 8);
    };
    const record = { crc: crc ?? crc32(data), packed: packed.length, size: size ?? data.length };
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    fields(local);
    local.writeUInt16LE(method, 8);
    local.writeUInt16LE(0x21, 12);  // 1 January 1980
    local.writeUInt32LE(record.crc, 14);
    local.writeUInt32LE(record.packed, 18);
    local.writeUInt32LE(record.size, 22);
    local.writeUInt16LE(nameBytes.length, 26);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0);
    entry.writeUInt16LE(20, 6);
    fields(entry);
    entry.writeUInt16LE(method, 10);
    entry.writeUInt16LE(0x21, 14);
    entry.writeUInt32LE(record.crc, 16);
    entry.writeUInt32LE(record.packed, 20);
    entry.writeUInt32LE(record.size, 24);
    entry.writeUInt16LE(nameBytes.length, 28);
    entry.writeUInt32LE(offset, 42);
    locals.push(local, nameBytes, packed);
    central.push(entry, nameBytes);
    offset += local.length + nameBytes.length + packed.length;
  }
  const directory = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

// The demo board's files as entries, under `folder` ('' or 'NAME/'), with
// `change` applied to those it names (by bare name).
function demoEntries(folder = '', change = {}) {
  return readdirSync(demo).map((name) => ({ name: folder + name, data: readFileSync(path.join(demo, name)), ...change[name] }));
}

const good = zip(demoEntries());

// The one table of archive cases the native programs and the Windows build
// are held to (zentil-archive-cases): each good one plays, each hostile one
// is refused with the reason they give.
const casesFolder = path.join(work, 'cases');
const made = spawnSync(path.join(process.env.ZENTIL_BUILD || 'build', 'zentil-archive-cases'), [demo, casesFolder]);
if (made.status !== 0) throw new Error(`zentil-archive-cases failed: ${made.stderr}`);
const table = readFileSync(path.join(casesFolder, 'cases.tsv'), 'latin1').split('\n').filter(Boolean)
  .map((line) => line.split('\t')).map(([name, reason]) => [name, readFileSync(path.join(casesFolder, `${name}.zip`)), reason]);
const hostile = table.filter(([, , reason]) => reason);
const goodCases = table.filter(([, , reason]) => !reason);
// Cut in the end record of the page's own writer's archive: the table's
// are made by another writer.
hostile.push(['cut-in-end-record', good.subarray(0, good.length - 5), 'it is no zip archive, or it is cut short']);

// A board of the demo's files whose title pointer is the board's: only its
// own files draw its title.
const swapped = path.join(work, 'swapped');
cpSync(demo, swapped, { recursive: true });
cpSync(path.join(demo, 'kurzor2.bmp'), path.join(swapped, 'kurzor1.bmp'));
const swappedZip = zip(readdirSync(swapped).map((name) => ({ name: 'swapped/' + name, data: readFileSync(path.join(swapped, name)) })));

// The archives are served beside the page, and the second-site ones by a
// host of their own.
const routes = Object.fromEntries([['good', good], ['folder', zip([{ name: 'myboard/', method: 0 },
  ...demoEntries('myboard/'), { name: 'myboard/notes/readme.txt', data: Buffer.from('hello'), method: 12 }])],
  ['swapped', swappedZip], ...table.map(([name, body]) => [name, body]),
  ['cut-in-end-record', good.subarray(0, good.length - 5)]].map(([name, body]) => [`/zips/${name}.zip`, { body }]));

let toy, page, other;

before(async () => {
  toy = await openToy({ width: roomForCheck, routes });
  page = toy.page;
  other = await serve(work, { routes: {
    '/open.zip': { body: swappedZip, headers: { 'Access-Control-Allow-Origin': '*' } },
    '/closed.zip': { body: good },
  } });
});

after(async () => {
  await toy?.close();
  await other?.close();
  rmSync(work, { recursive: true, force: true });
});

const started = (on = page) => boardsStarted(on);

// Drops the served archives `names` on the stage one right after the other,
// each as a file of that name; or a folder's files where a name is a list.
const dropZips = (...names) => dropBoards(page, ...names.map((name) => (Array.isArray(name)
  ? Object.fromEntries(name.map((file) => [file, { url: 'demo/' + file }]))
  : { [`${name}.zip`]: { url: `zips/${name}.zip` } })));

// The title after a move to (x, y) is the one the native program draws
// from `folder` (the demo's): with either frame of its sign, which blinks
// once a move has painted it.
async function showsTitle(x, y, { on = page, folder = demo } = {}) {
  await moveOnPage(on, x, y);
  const frames = [0, 1].map((frame) => path.join(work, `title-${x}-${y}-${frame}.png`));
  replay(folder, [`move ${x} ${y}`, `shot ${frames[0]}`, 'wait 1000', `shot ${frames[1]}`]);
  const shown = await canvasPicture(on);
  assert.ok(frames.some((frame) => differingPixels(shown, readShot(frame)) === 0), `the title of ${folder}`);
}
const showsDemoTitle = (x, y, on = page) => showsTitle(x, y, { on });


const message = async (on = page) => ((await on.isVisible('#message')) ? on.textContent('#message') : null);

test('a dropped zip of the board plays as its folder does', async () => {
  const count = await started();
  await dropZips('good');
  await settled(page, count + 1);
  assert.equal(await message(), null);
  assert.equal(await page.isHidden('#box'), true);
  await showsDemoTitle(600, 500);
});

test('a zip the zip tool writes with 64-bit records plays too', async () => {
  const file = path.join(work, 'wide.zip');
  const run = spawnSync('zip', ['-q', '-fz', '-j', file, ...readdirSync(swapped).map((name) => path.join(swapped, name))]);
  assert.equal(run.status, 0, String(run.stderr));
  const count = await started();
  await page.setInputFiles('#pick-files', file);
  await settled(page, count + 1);
  assert.equal(await message(), null);
  await showsTitle(640, 540, { folder: swapped });
});

test('a picked zip with the board in one folder plays, its other entries unread', async () => {
  const file = path.join(work, 'myboard.zip');
  writeFileSync(file, routes['/zips/folder.zip'].body);
  const count = await started();
  await page.setInputFiles('#pick-files', file);
  await settled(page, count + 1);
  assert.equal(await page.isHidden('#box'), true);
  await showsDemoTitle(610, 510);
});

test('each good zip of the table plays as its folder does', async () => {
  for (const [name] of goodCases) {
    const count = await started();
    await dropZips(name);
    await settled(page, count + 1);
    assert.equal(await message(), null, name);
  }
  await showsDemoTitle(610, 500);
});

test('each kind of hostile zip is refused with its reason, and the toy plays on', async () => {
  const count = await started();
  for (const [name, , reason] of hostile) {
    await dropZips(name);
    await page.waitForSelector('html[data-reading="0"]', { state: 'attached', timeout: 20000 });
    assert.equal(await message(), `Cannot open board archive ${name}.zip: ${reason}.`, name);
    assert.equal(await started(), count, `${name}: no board started`);
  }
  assert.equal(await page.isVisible('#hint'), false, 'the message takes the hint\'s place');
  await showsDemoTitle(620, 520);
  assert.deepEqual(toy.errors, []);
});

test('a long message stays within the bar, down to 320 pixels wide, and holds its whole text', async () => {
  await dropZips('EncryptedOther');
  await page.waitForSelector('html[data-reading="0"]', { state: 'attached' });
  const whole = "Cannot open board archive EncryptedOther.zip: entry 'notes.txt' is encrypted.";
  try {
    for (const width of [320, 480, 800]) {
      await page.setViewportSize({ width, height: 480 });
      const { box, bar, title } = await page.evaluate(() => {
        const rect = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
        return { box: rect('message'), bar: rect('bar'), title: document.getElementById('message').title };
      });
      assert.ok(box.left >= bar.left && box.right <= Math.min(bar.right, width) && box.top >= bar.top && box.bottom <= bar.bottom,
                `${width} px: the message at ${box.left}..${box.right} x ${box.top}..${box.bottom}, the bar ${JSON.stringify(bar)}`);
      assert.equal(title, whole);
    }
  } finally {
    await page.setViewportSize({ width: roomForCheck, height: 640 });
  }
});

test('the next board takes the message away; a refused zip replaced at once says nothing', async () => {
  const count = await started();
  await dropZips('ZipBomb', readdirSync(demo));
  await settled(page, count + 1);
  assert.equal(await message(), null);
  assert.equal(await page.isVisible('#hint'), true);
  await showsDemoTitle(630, 530);
});

test('?board= plays a zip from the page\'s host, or from another that allows it', async () => {
  for (const link of ['zips/swapped.zip', `${other.url}open.zip`]) {
    const linked = await openToy({ width: roomForCheck, query: `?board=${encodeURIComponent(link)}`, routes });
    try {
      await settled(linked.page, 1);  // read and checked: the check's panel may take its room
      assert.equal(await message(linked.page), null, link);
      await showsTitle(600, 500, { on: linked.page, folder: swapped });
      assert.deepEqual(linked.errors, []);
    } finally {
      await linked.close();
    }
  }
});

test('?board= that cannot be had says why in words, and the demo plays', async () => {
  const cases = [
    ['zips/missing.zip', 'Cannot fetch board archive zips/missing.zip: the host answered 404 Not Found.'],
    [`${other.url}closed.zip`, `Cannot fetch board archive ${other.url}closed.zip: the host cannot be reached, or does not let this page read it.`],
    ['http://127.0.0.1:9/none.zip', 'Cannot fetch board archive http://127.0.0.1:9/none.zip: the host cannot be reached, or does not let this page read it.'],
    ['zips/BadCrc.zip', "Cannot open board archive zips/BadCrc.zip: entry 'kurzor1.bmp' is damaged."],
    ['http://[no', 'Cannot fetch board archive http://[no: it is no web address.'],
  ];
  for (const [link, expected] of cases) {
    const linked = await openToy({ width: roomForCheck, query: `?board=${encodeURIComponent(link)}`, routes });
    try {
      await settled(linked.page, 1);
      assert.equal(await message(linked.page), expected);
      await showsDemoTitle(600, 500, linked.page);
    } finally {
      await linked.close();
    }
  }
});
