// The toy played by touch alone on an emulated phone, upright and on its
// side, both ways (touchpad and direct): every hair toggled, taps beside a
// stroke aimed at it, the right button by a long press and by two fingers,
// never the Pointer Lock; and the canvas after each session held against the
// native replay driver's picture of the same moves and clicks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openToy, phone, touchscreen, replay, readShot, canvasPicture, differingPixels, webBuild } from './harness.mjs';

const content = path.join(webBuild, 'demo');
const START = [384, 420];

// Opens the toy on a phone, the touch switch set to `mode`, and notes every
// move and press the toy's code is handed, as replay lines.
async function phoneToy({ landscape, mode }) {
  const toy = await openToy({ device: phone({ landscape }) });
  const { page } = toy;
  await page.evaluate((mode) => {
    localStorage.setItem('zentil.touch', mode);
  }, mode);
  await page.reload();
  await page.waitForSelector('html[data-boards="1"]', { state: 'attached', timeout: 20000 });
  assert.equal(await page.getAttribute('html', 'data-touch'), mode, 'the switch remembers the way chosen');
  await page.evaluate(() => {
    window.touchScript = [];
    // Each call noted before it is made. Emscripten's stubs put the code's
    // own function in their place on their first call: the note goes back
    // in front of it.
    const note = (name, line) => {
      let inner = Module[name];
      const noted = (...args) => {
        window.touchScript.push(line(...args));
        const result = inner(...args);
        if (Module[name] !== noted) [inner, Module[name]] = [Module[name], noted];
        return result;
      };
      Module[name] = noted;
    };
    note('_zentil_touch_move', (x, y) => `move ${x} ${y}`);
    note('_zentil_touch_press', (button) => {
      const at = Module._zentil_pointer();
      return `down ${button ? 'right' : 'left'} ${Math.floor(at / 65536)} ${at % 65536}`;
    });
  });
  const screen = await touchscreen(page);
  const view = await page.$eval('#stage canvas.page', (c) => {
    const r = c.getBoundingClientRect();
    return { left: r.left, top: r.top, perCss: c.width / r.width };
  });
  // The CSS point at the middle of page pixel (x, y), and back.
  const css = ([x, y]) => [view.left + (x + 0.5) / view.perCss, view.top + (y + 0.5) / view.perCss];
  return { toy, page, screen, view, css };
}

const script = (page) => page.evaluate(() => window.touchScript);
const pointer = (page) => page.evaluate(() => {
  const at = Module._zentil_pointer();
  return [Math.floor(at / 65536), at % 65536];
});

// For each hair, the page pixels a click toggles it at (the program's own
// test, asked through the page), found within its first shape.
async function hairPixels(page, lines) {
  const state = JSON.parse(replay(content, [...lines, 'state']).at(-1));
  return page.evaluate((hairs) => hairs.map((hair, k) => {
    const [left, top, right, bottom] = hair.ShapeA;
    const found = [];
    for (let y = hair.PosA[1]; y < hair.PosA[1] + bottom - top; ++y)
      for (let x = hair.PosA[0]; x < hair.PosA[0] + right - left; ++x)
        if (Module._zentil_hair_at(x, y) === k + 1) found.push([x, y]);
    return found;
  }), state.FHairs);
}

// The one nearest to the middle of them.
function middle(pixels) {
  const cx = pixels.reduce((s, [x]) => s + x, 0) / pixels.length, cy = pixels.reduce((s, [, y]) => s + y, 0) / pixels.length;
  return pixels.reduce((best, p) => (Math.hypot(p[0] - cx, p[1] - cy) < Math.hypot(best[0] - cx, best[1] - cy) ? p : best));
}

async function assertNative(page, lines, shots, what) {
  const file = path.join(shots, `${what.replace(/\W+/g, '-')}.png`);
  replay(content, [...lines, `shot ${file}`]);
  const differing = differingPixels(await canvasPicture(page), readShot(file));
  assert.equal(differing, 0, `${what}: ${differing} pixels differ from the native replay of the same moves and clicks`);
}

const noLock = async (page) => assert.equal(await page.evaluate(() => document.pointerLockElement), null, 'no Pointer Lock');

// Touchpad: a finger drags the pointer from where it is to `to` (page
// pixels) in slow steps of 4 CSS pixels, one page pixel each, a stroke of at
// most 120 CSS pixels at a time; a small move goes out and back again, so it
// is never a tap.
async function dragTo(page, screen, view, to) {
  const [x, y] = await pointer(page);
  const moves = [];
  const line = (d, axis) => {
    for (let left = Math.abs(d); left > 0; left -= Math.min(4, left))
      moves.push(axis === 0 ? [Math.sign(d) * Math.min(4, left), 0] : [0, Math.sign(d) * Math.min(4, left)]);
  };
  line(to[0] - x, 0);
  line(to[1] - y, 1);
  const middle = await page.$eval('#stage', (s) => {
    const r = s.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  for (let at = 0; at < Math.max(moves.length, 1); at += 30) {
    const stroke = moves.slice(at, at + 30);
    const net = stroke.reduce(([a, b], [sx, sy]) => [a + sx, b + sy], [0, 0]);
    if (Math.abs(net[0]) + Math.abs(net[1]) <= 12) {
      const out = (await pointer(page))[0] < 400 ? 4 : -4;
      stroke.unshift(...new Array(4).fill([out, 0]));
      stroke.push(...new Array(4).fill([-out, 0]));
    }
    // Started where the stroke ends up about the middle of the stage.
    let fx = middle[0] - net[0] / 2, fy = middle[1] - net[1] / 2;
    await screen.at(fx, fy);
    for (const [sx, sy] of stroke) await screen.at((fx += sx), (fy += sy));
    await screen.lift();
  }
  assert.deepEqual(await pointer(page), to, 'the drags brought the pointer there');
}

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
