// The page gives memory back: after ten big boards (each checked, with a
// finding and its picture) and then the demo, the renderer holds about what
// it held after the demo alone. Its memory is read through the DevTools
// protocol: the renderers' process ids from SystemInfo, their resident
// memory from the system, after the protocol's garbage collection.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { openToy, dropBoards, settled, roomForCheck, webBuild, bmp32Header } from './harness.mjs';

const BOARD = ['zentil.dat', 'napis.bmp', 'kurzor1.bmp', 'kurzor2.bmp', 'brko.bmp', 'brki.bmp', 'tekstura.bmp'];
const demo = Object.fromEntries(BOARD.map((name) => [name, { url: `demo/${name}` }]));

// A texture of `width` x `height` 32-bit pixels, all black: its header, and
// zeros for the rest.
function bigTexture(width, height) {
  return { head: Array.from(bmp32Header(width, height)), size: 54 + width * 4 * height };
}

// The resident memory of every renderer of the browser, in MiB, after the
// page's garbage is collected.
async function rendererMiB(page, browserSession) {
  const cdp = await page.context().newCDPSession(page);
  for (let i = 0; i < 3; ++i) {
    await cdp.send('HeapProfiler.collectGarbage');
    await page.waitForTimeout(300);
  }
  await cdp.detach();
  const { processInfo } = await browserSession.send('SystemInfo.getProcessInfo');
  let kib = 0;
  for (const { type, id } of processInfo) {
    if (type !== 'renderer') continue;
    try {
      kib += Number(readFileSync(`/proc/${id}/status`, 'utf8').match(/^VmRSS:\s+(\d+) kB/m)[1]);
    } catch {
      // A renderer that ended meanwhile holds nothing.
    }
  }
  return kib / 1024;
}

test('after ten big boards and then the demo, the renderer holds within 10 % of what it held after the demo alone', async () => {
  const toy = await openToy({ width: roomForCheck });
  const { page } = toy;
  try {
    const browserSession = await page.context().browser().newBrowserCDPSession();
    // The demo opened as a board of one's own, as the big ones are: the
    // check has run once.
    await dropBoards(page, demo);
    await settled(page, 2);
    const alone = await rendererMiB(page, browserSession);
    // A 58 MiB texture each, the toy's memory and the check's growing for
    // it, and a layout with a finding (hair 1's second shape on the corner
    // picture): the panel shows the check's picture each time.
    const layout = readFileSync(path.join(webBuild, 'demo', 'zentil.dat'), 'latin1')
      .replace(/^0 0 600 200 100 120 /m, '0 0 600 200 300 120 ');
    const big = { ...demo, 'zentil.dat': { data: Buffer.from(layout, 'latin1').toString('base64') },
                  'tekstura.bmp': bigTexture(4000, 3800) };
    let peak = 0;
    for (let k = 0; k < 10; ++k) {
      await dropBoards(page, big);
      await settled(page, 3 + k);
      if (k === 0) {
        peak = await rendererMiB(page, browserSession);
        assert.equal(await page.isVisible('#check-picture'), true, 'the check found something and drew it');
      }
    }
    await dropBoards(page, demo);
    await settled(page, 13);
    const after = await rendererMiB(page, browserSession);
    console.log(`renderer memory: demo alone ${alone.toFixed(1)} MiB, with one big board ${peak.toFixed(1)} MiB, ` +
                `after ten big boards and the demo ${after.toFixed(1)} MiB (${((after / alone - 1) * 100).toFixed(1)} %)`);
    assert.ok(peak > alone + 50, `a big board took memory (${alone.toFixed(1)} -> ${peak.toFixed(1)} MiB): the measure sees it`);
    assert.ok(after <= alone * 1.1, `after ten big boards and the demo ${after.toFixed(1)} MiB, the demo alone ${alone.toFixed(1)} MiB`);
    assert.deepEqual(toy.errors, []);
  } finally {
    await toy.close();
  }
});
