// What the touch tests share: the toy on an emulated phone with every move
// and press its code is handed noted as replay lines, the hairs' toggling
// pixels, a touchpad's drags, and the canvas held against the native replay.
import assert from 'node:assert/strict';
import path from 'node:path';
import { openToy, phone, touchscreen, replay, readShot, canvasPicture, differingPixels, webBuild } from './harness.mjs';

export const content = path.join(webBuild, 'demo');
export const START = [384, 420];

// Opens the toy on a phone, the touch switch set to `mode`, and notes every
// move and press the toy's code is handed, as replay lines.
export async function phoneToy({ landscape, mode }) {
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

export const script = (page) => page.evaluate(() => window.touchScript);
export const pointer = (page) => page.evaluate(() => {
  const at = Module._zentil_pointer();
  return [Math.floor(at / 65536), at % 65536];
});

// For each hair, the page pixels a click toggles it at (the program's own
// test, asked through the page), found within its first shape.
export async function hairPixels(page, lines) {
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
export function middle(pixels) {
  const cx = pixels.reduce((s, [x]) => s + x, 0) / pixels.length, cy = pixels.reduce((s, [, y]) => s + y, 0) / pixels.length;
  return pixels.reduce((best, p) => (Math.hypot(p[0] - cx, p[1] - cy) < Math.hypot(best[0] - cx, best[1] - cy) ? p : best));
}

export async function assertNative(page, lines, shots, what) {
  const file = path.join(shots, `${what.replace(/\W+/g, '-')}.png`);
  replay(content, [...lines, `shot ${file}`]);
  const differing = differingPixels(await canvasPicture(page), readShot(file));
  assert.equal(differing, 0, `${what}: ${differing} pixels differ from the native replay of the same moves and clicks`);
}

export const noLock = async (page) => assert.equal(await page.evaluate(() => document.pointerLockElement), null, 'no Pointer Lock');

// Touchpad: a finger drags the pointer from where it is to `to` (page
// pixels) along one axis and then the other: quick steps of 16 CSS pixels,
// 64 page pixels each, while that far remains, then slow ones of up to 4
// CSS pixels, a page pixel each; a stroke of at most 120 CSS pixels at a
// time. A stroke that moves little goes out and back again, so it is never
// a tap.
export async function dragTo(page, screen, view, to) {
  const [x, y] = await pointer(page);
  const moves = [];
  const line = (d, axis) => {
    const step = (n) => moves.push(axis === 0 ? [Math.sign(d) * n, 0] : [0, Math.sign(d) * n]);
    let left = Math.abs(d);
    for (; left >= 64; left -= 64) step(16);
    for (; left > 0; left -= Math.min(4, left)) step(Math.min(4, left));
  };
  line(to[0] - x, 0);
  line(to[1] - y, 1);
  const middle = await page.$eval('#stage', (s) => {
    const r = s.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  const strokes = [[]];
  let length = 0;
  for (const move of moves) {
    length += Math.abs(move[0]) + Math.abs(move[1]);
    if (length > 120) {
      strokes.push([]);
      length = Math.abs(move[0]) + Math.abs(move[1]);
    }
    strokes.at(-1).push(move);
  }
  for (const stroke of strokes) {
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

