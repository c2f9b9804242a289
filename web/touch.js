// Touch on the stage, made into the moves and button presses a mouse gives:
// the toy's code hears of a finger only as a pointer that moved to a page
// pixel and a button that went down where the pointer is, so what a player
// did by touch replays exactly as the same moves and clicks. Two ways:
// "touchpad", where a finger moves the pointer by its own motion and a tap
// clicks where the pointer is, and "direct", where the pointer goes under
// the finger and a tap near a hair aims at it. A touch never asks for the
// Pointer Lock: its mouse events are never made.
'use strict';

const touchStage = document.getElementById('stage');
// A tap may wander this far (CSS pixels) and still be a tap; a long press
// must stay within STILL. A press held LONG_MS is the right button.
const TOUCH_SLOP = 8;
const TOUCH_STILL = 4;
const TOUCH_LONG_MS = 500;
// Quicker than this and a finger's small wobble is held back: a tap moves
// nothing.
const TOUCH_TAP_MS = 250;
// How far from a finger's tap (CSS pixels) a hair is still taken as meant.
const TOUCH_FINGERTIP = 12;

// Which way touch plays: 'touchpad' or 'direct', as the player last chose;
// a phone starts as a touchpad, a larger screen direct.
const touchDevice = navigator.maxTouchPoints > 0;
let touchMode = localStorage.getItem('zentil.touch');
if (touchMode !== 'touchpad' && touchMode !== 'direct')
  touchMode = Math.min(screen.width, screen.height) < 600 ? 'touchpad' : 'direct';

// The fingers down now, by pointer id: where each started and is, and how far
// it went from its start.
const fingers = new Map();
// The gesture the fingers down make, from the first down to the last up.
let gesture = null;
// The touchpad's pointer in page pixels with its fractions: a finger moves
// it by less than a page pixel when slow.
let pad = null;

// The toy's calls; none before the code is there.
const toy = (name, ...args) => (window.Module && Module['_' + name] ? Module['_' + name](...args) : -1);

// The picture's place on the screen and its page's size.
function picture() {
  const canvas = touchStage.querySelector('canvas.page');
  const box = canvas.getBoundingClientRect();
  return { box, width: canvas.width, height: canvas.height, perCss: canvas.width / box.width };
}

// The page pixel under a CSS point, clamped to the page.
function pagePixel(view, clientX, clientY) {
  const clamp = (v, n) => Math.min(Math.max(Math.floor(v), 0), n - 1);
  return [clamp((clientX - view.box.left) * view.width / view.box.width, view.width),
          clamp((clientY - view.box.top) * view.height / view.box.height, view.height)];
}

function moveTo([x, y]) {
  toy('zentil_touch_move', x, y);
}

// The left (0) or right (2) button, pressed where the pointer is.
function press(button) {
  toy('zentil_touch_press', button);
}

// Where the toy's pointer is: the program may have put it elsewhere since.
function pointerNow() {
  const packed = toy('zentil_pointer');
  return packed < 0 ? null : [Math.floor(packed / 65536), packed % 65536];
}

// Page pixels a touchpad moves for one CSS pixel of a finger's step: one
// for a slow finger, so any page pixel can be stopped on, up to four for a
// quick sweep, so a thumb's sweep crosses the picture. By the step's length,
// not by its time, so the same strokes always move the same way.
function gain(step) {
  return Math.min(4, Math.max(1, 1 + (step - 4) / 4));
}

// Moves the touchpad's pointer by a finger's step (CSS pixels).
function padMove(dx, dy) {
  const view = picture();
  const now = pointerNow();
  if (!now) return;
  // The program put the pointer somewhere else (out of the corner picture,
  // or it started again): go on from there.
  if (!pad || Math.floor(pad[0]) !== now[0] || Math.floor(pad[1]) !== now[1]) pad = [now[0] + 0.5, now[1] + 0.5];
  const g = gain(Math.hypot(dx, dy));
  const clamp = (v, n) => Math.min(Math.max(v, 0), n - 0.001);
  const next = [clamp(pad[0] + dx * g, view.width), clamp(pad[1] + dy * g, view.height)];
  const moved = Math.floor(next[0]) !== Math.floor(pad[0]) || Math.floor(next[1]) !== Math.floor(pad[1]);
  pad = next;
  if (moved) moveTo([Math.floor(pad[0]), Math.floor(pad[1])]);
}

// The page pixel nearest to `at` (CSS distance) within a fingertip that a
// left click toggles a hair at, or null.
function aim(view, clientX, clientY) {
  const [cx, cy] = [(clientX - view.box.left) * view.perCss, (clientY - view.box.top) * view.perCss];
  const reach = TOUCH_FINGERTIP * view.perCss;
  let best = null, bestDistance = Infinity;
  for (let y = Math.max(0, Math.floor(cy - reach)); y <= Math.min(view.height - 1, cy + reach); ++y)
    for (let x = Math.max(0, Math.floor(cx - reach)); x <= Math.min(view.width - 1, cx + reach); ++x) {
      const distance = Math.hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (distance > reach || distance >= bestDistance) continue;
      if (toy('zentil_hair_at', x, y) > 0) [best, bestDistance] = [[x, y], distance];
    }
  return best;
}

// The growing ring that shows a long press coming, at a CSS point; null
// takes it away.
function ring(clientX, clientY) {
  const shown = document.getElementById('touch-ring');
  if (clientX === null) {
    shown.hidden = true;
    return;
  }
  const box = touchStage.getBoundingClientRect();
  shown.style.left = clientX - box.left + 'px';
  shown.style.top = clientY - box.top + 'px';
  shown.hidden = false;
  // Starts growing again from nothing.
  shown.style.animation = 'none';
  void shown.offsetWidth;
  shown.style.animation = '';
}

function endLongPress() {
  if (!gesture) return;
  clearTimeout(gesture.timer);
  gesture.timer = 0;
  ring(null);
}

// Only the picture and the black around it: the boxes and buttons on the
// stage take a touch as they would a click.
const onPicture = (e) => e.pointerType === 'touch' && (e.target === touchStage || e.target.matches('canvas.page'));

touchStage.addEventListener('pointerdown', (e) => {
  if (!onPicture(e)) return;
  // No mouse events for this touch: they would move the pointer under the
  // finger and ask for the lock.
  e.preventDefault();
  touchStage.setPointerCapture?.(e.pointerId);
  fingers.set(e.pointerId, { x0: e.clientX, y0: e.clientY, x: e.clientX, y: e.clientY, far: 0 });
  if (fingers.size > 1) {
    // Two fingers: a tap of both is the right button; nothing moves.
    endLongPress();
    if (gesture) gesture.fingers = Math.max(gesture.fingers, fingers.size);
    return;
  }
  gesture = { start: e.timeStamp, fingers: 1, held: true, done: false, timer: 0, steps: [] };
  // Nothing shows until the pointer first moves: a first touch shows it (at
  // the picture's middle for a touchpad), and is no tap.
  if (!touchStage.classList.contains('painted')) {
    const view = picture();
    moveTo(touchMode === 'direct' ? pagePixel(view, e.clientX, e.clientY) : [view.width >> 1, view.height >> 1]);
    gesture.done = true;
    return;
  }
  if (touchMode === 'direct') moveTo(pagePixel(picture(), e.clientX, e.clientY));
  ring(e.clientX, e.clientY);
  const own = gesture;
  gesture.timer = setTimeout(() => {
    if (gesture !== own || fingers.size !== 1) return;
    own.done = true;
    ring(null);
    press(2);
  }, TOUCH_LONG_MS);
});

touchStage.addEventListener('pointermove', (e) => {
  const finger = fingers.get(e.pointerId);
  if (!finger || !gesture) return;
  // Each of the finger's steps since the last event, as the screen sampled
  // them: a touchpad's gain goes by the step.
  const steps = e.getCoalescedEvents?.() || [];
  for (const step of steps.length ? steps : [e]) {
    const dx = step.clientX - finger.x, dy = step.clientY - finger.y;
    finger.x = step.clientX;
    finger.y = step.clientY;
    finger.far = Math.max(finger.far, Math.hypot(finger.x - finger.x0, finger.y - finger.y0));
    if (finger.far > TOUCH_STILL) endLongPress();
    if (gesture.fingers > 1 || gesture.done) continue;
    if (touchMode === 'direct') {
      moveTo(pagePixel(picture(), finger.x, finger.y));
      continue;
    }
    // A touchpad holds back a quick tap's wobble; once the finger goes
    // further or stays longer, every step counts, the held back ones too,
    // each with its own gain.
    gesture.steps.push([dx, dy]);
    if (gesture.held && finger.far <= TOUCH_SLOP && step.timeStamp - gesture.start < TOUCH_TAP_MS) continue;
    gesture.held = false;
    for (const [sx, sy] of gesture.steps.splice(0)) padMove(sx, sy);
  }
});

function lifted(e) {
  const finger = fingers.get(e.pointerId);
  if (!finger) return;
  fingers.delete(e.pointerId);
  if (fingers.size || !gesture) return;
  const own = gesture;
  gesture = null;
  clearTimeout(own.timer);
  ring(null);
  if (own.done || e.type === 'pointercancel' || e.timeStamp - own.start >= TOUCH_LONG_MS) return;
  if (finger.far > TOUCH_SLOP) return;
  if (own.fingers > 1) {
    press(2);
    return;
  }
  if (touchMode === 'touchpad') {
    if (own.held) press(0);
    return;
  }
  // Direct: the hair within a fingertip that a click would toggle, the
  // nearest; or just where the finger was.
  const view = picture();
  const target = aim(view, finger.x0, finger.y0);
  if (target) moveTo(target);
  press(0);
}
touchStage.addEventListener('pointerup', lifted);
touchStage.addEventListener('pointercancel', lifted);

// The bar's switch between the two ways, and its Esc.
function showTouchMode() {
  const button = document.getElementById('touch-mode');
  button.textContent = touchMode === 'touchpad' ? 'Touchpad' : 'Direct';
  button.title = touchMode === 'touchpad'
    ? 'A finger moves the pointer; tap to click, hold or tap with two fingers for the right button. Switch to direct'
    : 'The pointer goes under the finger; tap to click, hold or tap with two fingers for the right button. Switch to touchpad';
  document.documentElement.dataset.touch = touchMode;
}
document.getElementById('touch-mode').addEventListener('click', () => {
  touchMode = touchMode === 'touchpad' ? 'direct' : 'touchpad';
  localStorage.setItem('zentil.touch', touchMode);
  pad = null;
  showTouchMode();
});
document.getElementById('escape').addEventListener('click', () => {
  // The toy hears it as it hears the key.
  window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true }));
});
document.documentElement.classList.toggle('touch', touchDevice);
showTouchMode();
