// The page scaled to the window: its aspect kept, sharp pixels, and the
// mouse mapped from CSS pixels to page pixels through the same rectangle.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openToy, replay, readShot, canvasPicture, differingPixels, webBuild } from './harness.mjs';

const cases = [
  // stage size, where the page lands, a window point and the page pixel under
  // its centre (a window pixel two page pixels wide holds the second's left edge)
  { name: 'twice the size', stage: [1600, 1200], rect: [0, 0, 1600, 1200], at: [1201, 1001], pixel: [600, 500] },
  { name: 'black bars left and right', stage: [1000, 600], rect: [100, 0, 800, 600], at: [700, 500], pixel: [600, 500] },
  { name: 'smaller than the page', stage: [400, 400], rect: [0, 50, 400, 300], at: [300, 300], pixel: [601, 501] },
];

for (const c of cases) {
  test(`the page fits the window: ${c.name}`, async () => {
    const toy = await openToy({ width: c.stage[0], height: c.stage[1] });
    const work = mkdtempSync(path.join(tmpdir(), 'zentil-scale-'));
    try {
      const rect = await toy.page.$eval('#stage canvas.page', (canvas) => {
        const r = canvas.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      });
      assert.deepEqual(rect, c.rect);
      await toy.page.mouse.move(...c.at);
      const file = path.join(work, 'title.png');
      replay(path.join(webBuild, 'demo'), [`move ${c.pixel[0]} ${c.pixel[1]}`, `shot ${file}`]);
      assert.equal(differingPixels(await canvasPicture(toy.page), readShot(file)), 0);
      // Esc in the title does nothing.
      await toy.page.keyboard.press('Escape');
      assert.equal(await toy.page.isHidden('#end'), true);
      assert.deepEqual(toy.errors, []);
    } finally {
      await toy.close();
      rmSync(work, { recursive: true, force: true });
    }
  });
}
