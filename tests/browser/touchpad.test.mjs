// The toy played by touch alone on an emulated phone, upright and on its
// side, as a touchpad: drags and taps toggle every hair, a long press and a
// tap of two fingers are the right button, the bar's Esc ends the toy, the
// Pointer Lock is never taken; the canvas after each step held against the
// native replay driver's picture of the same moves and clicks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { replay, readShot, canvasPicture, differingPixels } from './harness.mjs';
import { content, START, phoneToy, script, pointer, hairPixels, middle, assertNative, noLock, dragTo } from './touch_session.mjs';

for (const landscape of [false, true]) {
  const held = landscape ? 'on its side' : 'upright';

  test(`touchpad, phone ${held}: drags and taps start the board and toggle every hair; hold and two fingers flip the pages`, async () => {
    const { toy, page, screen, view, css } = await phoneToy({ landscape, mode: 'touchpad' });
    const shots = mkdtempSync(path.join(tmpdir(), 'zentil-touch-'));
    try {
      // The first touch shows the title with the pointer in its middle.
      await screen.tap(...css([100, 100]));
      assert.deepEqual(await pointer(page), [400, 300]);
      await page.waitForSelector('#stage.painted', { state: 'attached' });
      await dragTo(page, screen, view, START);
      await screen.tap(view.left + 200, view.top + 100);
      const started = await script(page);
      assert.equal(JSON.parse(replay(content, [...started, 'state']).at(-1)).FInTitle, false, 'the tap started the board');
      const hairs = await hairPixels(page, started);
      for (const [k, pixels] of hairs.entries()) {
        assert.ok(pixels.length, `hair ${k + 1} has pixels a click toggles it at`);
        await dragTo(page, screen, view, middle(pixels));
        await screen.tap(view.left + 150, view.top + 150);
      }
      const lines = await script(page);
      const state = JSON.parse(replay(content, [...lines, 'state']).at(-1));
      assert.deepEqual(state.FHairs.map((h) => h.Toggled), new Array(14).fill(true), 'every hair toggled');
      await assertNative(page, lines, shots, `touchpad ${held}`);

      // A long press, barely moving, and a tap of two fingers: the right
      // button, each showing the page that was hidden. (A move first: after
      // the last toggle both pages were the same.)
      await dragTo(page, screen, view, [500, 200]);
      for (const [what, gesture] of [
        ['a long press', async () => {
          await screen.at(view.left + 100, view.top + 100);
          await page.waitForTimeout(100);
          await screen.at(view.left + 102, view.top + 101);
          await page.waitForTimeout(650);
          await screen.lift();
        }],
        ['a two-finger tap', async () => {
          await screen.at(view.left + 100, view.top + 100);
          await screen.fingers([view.left + 100, view.top + 100], [view.left + 160, view.top + 110]);
          await screen.lift();
        }],
      ]) {
        const count = (await script(page)).length;
        await gesture();
        await page.waitForFunction((n) => window.touchScript.length > n, count, { timeout: 2000 });
        const now = await script(page);
        assert.match(now.at(-1), /^down right /, `${what} pressed the right button`);
        const shown = path.join(shots, 'shown.png'), hidden = path.join(shots, 'hidden.png');
        replay(content, [...now.slice(0, -1), `shot ${shown}`, `shot-hidden ${hidden}`]);
        const canvas = await canvasPicture(page);
        assert.ok(differingPixels(canvas, readShot(shown)) > 0, `${what} changed the picture`);
        assert.equal(differingPixels(canvas, readShot(hidden)), 0, `${what} shows the page that was hidden`);
        await assertNative(page, now, shots, `${what} ${held}`);
      }
      await noLock(page);
      // The bar's Esc ends the toy, as the key does on the board.
      await page.tap('#escape');
      await page.waitForSelector('#end:not([hidden])', { timeout: 2000 });
      assert.deepEqual(toy.errors, []);
    } finally {
      await toy.close();
      rmSync(shots, { recursive: true, force: true });
    }
  });

}
