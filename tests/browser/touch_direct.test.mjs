// The toy played by touch alone on an emulated phone, upright and on its
// side, the pointer going under the finger: taps on every hair toggle it,
// taps beside a stroke are aimed at it, the Pointer Lock is never taken; the
// canvas held against the native replay driver's picture of the same moves
// and clicks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { replay } from './harness.mjs';
import { content, START, phoneToy, script, hairPixels, middle, assertNative, noLock } from './touch_session.mjs';

for (const landscape of [false, true]) {
  const held = landscape ? 'on its side' : 'upright';

  test(`direct, phone ${held}: taps on every hair toggle it, and taps 6 CSS pixels beside a stroke are aimed at it`, async () => {
    const { toy, page, screen, view, css } = await phoneToy({ landscape, mode: 'direct' });
    const shots = mkdtempSync(path.join(tmpdir(), 'zentil-touch-'));
    try {
      await screen.tap(...css([600, 500]));
      await page.waitForSelector('#stage.painted', { state: 'attached' });
      await screen.tap(...css(START));
      const started = await script(page);
      const hairs = await hairPixels(page, started);
      // Which hair the last tap's click toggled (the program's own test at
      // the pointer the click had).
      const hit = async () => {
        const [x, y] = (await script(page)).at(-1).split(' ').slice(2).map(Number);
        return page.evaluate(([x, y]) => Module._zentil_hair_at(x, y), [x, y]);
      };
      for (const [k, pixels] of hairs.entries()) {
        await screen.tap(...css(middle(pixels)));
        assert.equal(await hit(), k + 1, `a tap on hair ${k + 1} toggles it`);
      }
      let lines = await script(page);
      assert.deepEqual(JSON.parse(replay(content, [...lines, 'state']).at(-1)).FHairs.map((h) => h.Toggled),
                       new Array(14).fill(true), 'every hair toggled');
      await assertNative(page, lines, shots, `direct ${held}`);

      // Beside each stroke: a point 6 CSS pixels from a pixel of the hair,
      // with no pixel of any hair within 5 CSS pixels of it.
      const all = hairs.flat();
      const within = (point, pixels, reach) => pixels.some(([x, y]) =>
        Math.hypot(x + 0.5 - point[0], y + 0.5 - point[1]) < reach * view.perCss);
      let aimed = 0;
      for (const [k, pixels] of hairs.entries()) {
        let beside = null;
        for (const p of [middle(pixels), ...pixels]) {
          for (let turn = 0; turn < 16 && !beside; ++turn) {
            const angle = (turn * Math.PI) / 8;
            const point = [p[0] + 0.5 + Math.cos(angle) * 6 * view.perCss, p[1] + 0.5 + Math.sin(angle) * 6 * view.perCss];
            if (!within(point, all, 5)) beside = point;
          }
          if (beside) break;
        }
        assert.ok(beside, `hair ${k + 1} has a point 6 CSS pixels beside it`);
        await screen.tap(view.left + beside[0] / view.perCss, view.top + beside[1] / view.perCss);
        if ((await hit()) === k + 1) ++aimed;
      }
      console.log(`direct ${held}: taps 6 CSS px beside a stroke toggled ${aimed} of 14 hairs`);
      assert.ok(aimed >= 13, `taps beside a stroke toggled ${aimed} of 14 hairs`);
      lines = await script(page);
      await assertNative(page, lines, shots, `direct beside ${held}`);
      await noLock(page);
      assert.deepEqual(toy.errors, []);
    } finally {
      await toy.close();
      rmSync(shots, { recursive: true, force: true });
    }
  });
}
