// The bar under the stage: what it says before the toy first draws, that it
// fits a narrow window, and what the page says opened as a file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { openToy, launch, canvasPicture, isBlack, webBuild } from './harness.mjs';

const demo = path.join(webBuild, 'demo');
const demoFiles = readdirSync(demo).map((name) => path.join(demo, name));
const hint = (page) => page.innerText('#hint');

test('until the toy first draws, the page is black and the bar says to move the mouse', async () => {
  const toy = await openToy();
  const { page } = toy;
  try {
    assert.equal(await hint(page), 'Move the mouse to begin');
    assert.ok(isBlack(await canvasPicture(page)), 'the page is black');
    await page.mouse.move(600, 500);
    await page.waitForFunction(() => document.getElementById('hint').innerText !== 'Move the mouse to begin');
    assert.equal(await hint(page), 'Esc on the board ends the toy');
    assert.ok(!isBlack(await canvasPicture(page)), 'the title is drawn');
    // A board opened afterwards starts black again, and so does the hint.
    await page.setInputFiles('#pick-files', demoFiles);
    await page.waitForSelector('html[data-boards="2"]', { state: 'attached' });
    assert.equal(await hint(page), 'Move the mouse to begin');
    assert.ok(isBlack(await canvasPicture(page)));
    assert.deepEqual(toy.errors, []);
  } finally {
    await toy.close();
  }
});

test('the bar fits the window, down to 320 pixels wide, before the first move and after it', async () => {
  const toy = await openToy();
  const { page } = toy;
  // The bar's buttons and hint that show, each as [text, left, right, top,
  // bottom, whether its text is cut], and the window's width and height.
  const layout = () => page.evaluate(() => {
    const parts = Array.from(document.querySelectorAll('#bar label, #bar button, #bar > span, #hint'))
      .filter((e) => e.offsetWidth > 0)
      .map((e) => {
        const r = e.getBoundingClientRect();
        return [e.innerText, r.left, r.right, r.top, r.bottom, e.scrollWidth > e.clientWidth];
      });
    return { parts, width: innerWidth, height: innerHeight };
  });
  try {
    for (const moved of [false, true]) {
      if (moved) await page.mouse.move(10, 10);
      for (const width of [320, 360, 480, 520, 640, 660, 800]) {
        await page.setViewportSize({ width, height: 480 });
        const { parts, height } = await layout();
        for (const [text, left, right, top, bottom, cut] of parts) {
          assert.ok(left >= 0 && right <= width && top >= 0 && bottom <= height,
                    `${width} px: "${text}" at ${left}..${right} x ${top}..${bottom}`);
          assert.ok(!cut, `${width} px: "${text}" is cut short`);
        }
        const texts = parts.map(([text]) => text);
        for (const button of ['Files…', 'Folder…', 'Full screen'])
          assert.ok(texts.includes(button), `${width} px: ${button} shows (${texts})`);
        assert.ok(texts.includes(moved ? 'Esc on the board ends the toy' : 'Move the mouse to begin'),
                  `${width} px: the hint shows (${texts})`);
      }
    }
    assert.deepEqual(toy.errors, []);
  } finally {
    await toy.close();
  }
});

test('opened as a file, the page says it must be served over http, and opening a board throws nothing', async () => {
  const browser = await launch();
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto('file://' + path.resolve(webBuild, 'index.html'));
    await page.waitForSelector('#notice:not([hidden])', { timeout: 5000 });
    assert.match(await page.innerText('#notice'), /must be served over http/);
    assert.equal(await page.isVisible('#hint'), false, 'no hint to move the mouse, which would do nothing');
    await page.setInputFiles('#pick-files', demoFiles);
    await page.setInputFiles('#pick-folder', demo);
    // Whatever an open would do is done within a moment.
    await page.waitForTimeout(500);
    assert.equal(await page.isVisible('#notice'), true);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
