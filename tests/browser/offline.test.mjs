// The page installed and played offline: its manifest and icons, the
// service worker keeping the release whole after one visit and the boards
// opened by link once opened, and a new release served taken whole.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync, appendFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve, launch, replay, readShot, canvasPicture, differingPixels, webBuild, moveOnPage } from './harness.mjs';

const BOARD = ['zentil.dat', 'napis.bmp', 'kurzor1.bmp', 'kurzor2.bmp', 'brko.bmp', 'brki.bmp', 'tekstura.bmp'];

// A copy of the release the build wrote, as a web host would hold it: the
// files its service worker names, and the worker.
function release(work) {
  const folder = path.join(work, 'site');
  const worker = readFileSync(path.join(webBuild, 'service-worker.js'), 'utf8');
  const files = JSON.parse(worker.match(/const FILES = (\[.*\]);/)[1].replaceAll("'", '"'));
  for (const file of [...files, 'service-worker.js']) cpSync(path.join(webBuild, file), path.join(folder, file));
  return { folder, files, name: worker.match(/const RELEASE = '(.*)';/)[1] };
}

// Opens `url` on a fresh browser and waits until the service worker keeps
// the page and the toy started.
async function visit(browser, url) {
  const page = browser.context.pages()[0] || (await browser.context.newPage());
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setViewportSize({ width: 800, height: 640 });
  await page.goto(url);
  await page.waitForSelector('html[data-boards="1"]', { state: 'attached', timeout: 20000 });
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  return { page, errors };
}

async function playsTitle(page, folder, work) {
  await moveOnPage(page, 600, 500);
  const file = path.join(work, `title-${Date.now()}.png`);
  replay(folder, ['move 600 500', `shot ${file}`]);
  assert.equal(differingPixels(await canvasPicture(page), readShot(file)), 0, 'the title the native program draws');
}

test('the manifest names the page, full screen on its side on black, with our icons at 192 and 512', async () => {
  const manifest = JSON.parse(readFileSync(path.join(webBuild, 'manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'Zentil');
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  assert.equal(manifest.background_color, '#000000');
  assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512']);
  for (const icon of manifest.icons) {
    const png = readFileSync(path.join(webBuild, icon.src));
    assert.equal(png.toString('latin1', 1, 4), 'PNG', `${icon.src} is a PNG`);
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, `${icon.src} is of its size`);
  }
});

test('opened once, the page and a board opened by link play with the network gone', async () => {
  const work = mkdtempSync(path.join(tmpdir(), 'zentil-offline-'));
  const site = release(work);
  // A board archive beside the page: the demo's files, stored at its top.
  const zip = path.join(site.folder, 'linked.zip');
  const run = spawnSync('zip', ['-q', '-0', '-j', zip, ...BOARD.map((name) => path.join(webBuild, 'demo', name))]);
  assert.equal(run.status, 0, String(run.stderr));
  const server = await serve(site.folder);
  const browser = await launch();
  try {
    const { page, errors } = await visit(browser, server.url);
    assert.equal(await page.$eval('link[rel=manifest]', (l) => l.href), server.url + 'manifest.webmanifest');
    await page.goto(server.url + '?board=linked.zip');
    await page.waitForSelector('html[data-boards="1"]', { state: 'attached', timeout: 20000 });
    await page.waitForSelector('html[data-reading="0"]', { state: 'attached', timeout: 30000 });
    assert.equal(await page.isHidden('#message'), true, 'the linked board opened');
    // No network at all from here: the server is gone, the browser offline.
    await server.close();
    await browser.context.setOffline(true);
    for (const query of ['', '?board=linked.zip']) {
      await page.goto(server.url + query);
      await page.waitForSelector('html[data-boards="1"]', { state: 'attached', timeout: 20000 });
      await page.waitForSelector('html[data-reading="0"]', { state: 'attached', timeout: 30000 });
      assert.equal(await page.isHidden('#message'), true, `offline, ${query || 'the page'} opens: ${await page.textContent('#message')}`);
      await playsTitle(page, query ? zip : path.join(webBuild, 'demo'), work);
    }
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    rmSync(work, { recursive: true, force: true });
  }
});

test('a new release served is taken whole at the next visit, and the old one is let go', async () => {
  const work = mkdtempSync(path.join(tmpdir(), 'zentil-release-'));
  const site = release(work);
  const server = await serve(site.folder);
  const browser = await launch();
  try {
    const { page, errors } = await visit(browser, server.url);
    const releases = () => page.evaluate(() => caches.keys().then((k) => k.filter((n) => n.startsWith('zentil-release-'))));
    assert.deepEqual(await releases(), [`zentil-release-${site.name}`]);
    // The next release differs in two files, and so in its worker's name.
    appendFileSync(path.join(site.folder, 'page.js'), "\ndocument.documentElement.dataset.pageRelease = 'two';\n");
    appendFileSync(path.join(site.folder, 'touch.js'), "\ndocument.documentElement.dataset.touchRelease = 'two';\n");
    const worker = path.join(site.folder, 'service-worker.js');
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(`const RELEASE = '${site.name}';`, "const RELEASE = 'two';"));
    // Every load of the page notes which release's files it ran.
    await page.addInitScript(() => addEventListener('load', () => {
      const seen = JSON.parse(sessionStorage.getItem('releases') || '[]');
      const html = document.documentElement.dataset;
      seen.push([html.pageRelease || 'one', html.touchRelease || 'one']);
      sessionStorage.setItem('releases', JSON.stringify(seen));
    }));
    await page.reload();
    await page.waitForSelector('html[data-page-release="two"]', { state: 'attached', timeout: 30000 });
    await page.waitForSelector('html[data-boards="1"]', { state: 'attached', timeout: 20000 });
    const seen = await page.evaluate(() => JSON.parse(sessionStorage.getItem('releases')));
    for (const [pageRelease, touchRelease] of seen) assert.equal(pageRelease, touchRelease, `a load ran a mix: ${seen}`);
    assert.deepEqual(seen.at(-1), ['two', 'two']);
    assert.deepEqual(await releases(), ['zentil-release-two'], 'only the new release is kept');
    await playsTitle(page, path.join(webBuild, 'demo'), work);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.close();
    rmSync(work, { recursive: true, force: true });
  }
});
