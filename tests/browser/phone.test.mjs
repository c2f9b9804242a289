// The page on a phone, apart from playing by touch: full screen with the
// bar folded away and the phone turned (or asked to turn), the picture's
// aspect and sharp pixels at device scales 1 to 3, every control reached
// with Tab and showing its focus, and the touch switch remembered.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openToy, phone } from './harness.mjs';

// The picture's place on the screen and the canvas's own size and style.
const picture = (page) => page.$eval('#stage canvas.page', (c) => {
  const r = c.getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height, pixels: [c.width, c.height],
           rendering: getComputedStyle(c).imageRendering, stage: document.getElementById('stage').getBoundingClientRect().toJSON() };
});

test('full screen on an upright phone folds the bar away, turns the screen or asks to, and a tap at the edge brings the bar back', async () => {
  const toy = await openToy({ device: phone() });
  const { page } = toy;
  try {
    await page.tap('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await page.waitForFunction(() => document.documentElement.classList.contains('folded'));
    assert.equal(await page.isHidden('#bar'), true, 'the bar folded away');
    const turned = await page.evaluate(() => screen.orientation.type.startsWith('landscape'));
    await page.waitForTimeout(200);
    assert.ok(turned || (await page.isVisible('#turn')), 'the screen turned on its side, or the page asks to turn it');
    // The picture takes the whole screen's width, its aspect kept.
    const shown = await picture(page);
    assert.equal(Math.round(shown.width), Math.round(shown.stage.width));
    assert.ok(Math.abs(shown.width / shown.height - 4 / 3) < 0.01, `aspect ${shown.width} x ${shown.height}`);
    // The bottom edge brings the bar back.
    await page.tap('#unfold', { force: true });
    assert.equal(await page.isVisible('#bar'), true, 'the bar is back');
    // Left by Enter on it: in the emulated phone's full screen the driver's
    // own check before a tap takes the stage for what is under the button.
    await page.focus('#fullscreen');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.equal(await page.isHidden('#turn'), true, 'no hint out of full screen');
    assert.deepEqual(toy.errors, []);
  } finally {
    await toy.close();
  }
});

for (const scale of [1, 2, 3]) {
  test(`at device scale ${scale}, a phone on its side shows the picture whole, 4:3, its pixels sharp`, async () => {
    const toy = await openToy({ device: phone({ landscape: true, scale }) });
    try {
      const shown = await picture(toy.page);
      assert.deepEqual(shown.pixels, [800, 600]);
      assert.equal(shown.rendering, 'pixelated');
      assert.ok(Math.abs(shown.width / shown.height - 4 / 3) < 0.01, `aspect ${shown.width} x ${shown.height}`);
      assert.ok(shown.left >= shown.stage.left && shown.left + shown.width <= shown.stage.right + 0.5 &&
                shown.top >= shown.stage.top && shown.top + shown.height <= shown.stage.bottom + 0.5, 'the picture is whole on the stage');
      // It fills the stage's height (the narrower side).
      assert.ok(Math.abs(shown.height - shown.stage.height) < 1, `${shown.height} high on a stage ${shown.stage.height} high`);
      assert.deepEqual(toy.errors, []);
    } finally {
      await toy.close();
    }
  });
}

test('every control of the bar is reached with Tab and shows its focus; Enter works each; the touch switch is remembered', async () => {
  const toy = await openToy({ device: phone({ landscape: true }) });
  const { page } = toy;
  try {
    const reached = [];
    for (let i = 0; i < 12; ++i) {
      await page.keyboard.press('Tab');
      const focus = await page.evaluate(() => {
        const e = document.activeElement;
        const style = getComputedStyle(e);
        return { id: e.id, outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0 };
      });
      if (!focus.id) continue;
      reached.push(focus.id);
      assert.ok(focus.outline, `${focus.id} shows its focus`);
    }
    for (const id of ['open-files', 'open-folder', 'fullscreen', 'touch-mode', 'escape'])
      assert.ok(reached.includes(id), `Tab reaches ${id} (${reached})`);
    // Enter on Files… and Folder… clicks their file input, which is what
    // opens the browser's file chooser. (The chooser itself is kept shut
    // here: whether headless Chromium shows one to a page under load is the
    // browser's business, and came and went between runs.)
    for (const id of ['open-files', 'open-folder']) {
      const input = id === 'open-files' ? 'pick-files' : 'pick-folder';
      await page.evaluate((input) => {
        window.clickedInput = null;
        document.getElementById(input).addEventListener('click', (e) => {
          window.clickedInput = e.target.id;
          e.preventDefault();
        }, { once: true });
      }, input);
      await page.focus(`#${id}`);
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => window.clickedInput), input, `Enter on ${id} clicks ${input}`);
    }
    // The switch: a phone starts as a touchpad; Enter turns it to direct,
    // which the next visit keeps.
    assert.equal(await page.textContent('#touch-mode'), 'Touchpad');
    await page.focus('#touch-mode');
    await page.keyboard.press('Enter');
    assert.equal(await page.textContent('#touch-mode'), 'Direct');
    await page.reload();
    await page.waitForSelector('html[data-boards="1"]', { state: 'attached' });
    assert.equal(await page.textContent('#touch-mode'), 'Direct');
    assert.equal(await page.getAttribute('html', 'data-touch'), 'direct');
    assert.deepEqual(toy.errors, []);
  } finally {
    await toy.close();
  }
});

test('on a desktop, the touch switch and the Esc button stay out of the bar, and the controls are reached with Tab', async () => {
  const toy = await openToy();
  const { page } = toy;
  try {
    assert.equal(await page.isHidden('#touch-mode'), true);
    assert.equal(await page.isHidden('#escape'), true);
    const reached = [];
    for (let i = 0; i < 6; ++i) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.id));
    }
    for (const id of ['open-files', 'open-folder', 'fullscreen']) assert.ok(reached.includes(id), `Tab reaches ${id} (${reached})`);
  } finally {
    await toy.close();
  }
});
