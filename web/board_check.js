// The board check beside the toy: zentil-check built to WebAssembly, run in
// a worker of its own (check_worker.js) on the files of each board of the
// player's own as it opens. Its findings, in zentil-check's own words, and
// its picture of the board show in a panel beside the toy, which plays on as
// it can. The worker ends with its check: no board's check keeps memory.
'use strict';

// Checks the board of `files` (bare name to bytes, the very arrays the
// toy's file system holds: the worker gets copies) and shows what it finds,
// unless `replaced()` says a newer board was asked for meanwhile. `name` is
// the board's in the summary line.
async function checkBoard(files, name, replaced) {
  const outcome = await new Promise((resolve) => {
    const worker = new Worker('check_worker.js');
    worker.onmessage = ({ data }) => {
      worker.terminate();
      resolve(data);
    };
    worker.onerror = (e) => {
      e.preventDefault();
      worker.terminate();
      resolve({ error: e.message || 'check_worker.js cannot be loaded' });
    };
    worker.postMessage({ files: Array.from(files), name });
  });
  if (outcome.error) {
    // The toy plays without it.
    console.warn(`The board check failed: ${outcome.error}`);
    return;
  }
  if (replaced()) return;
  const { report, png } = outcome;
  await showCheck(png ? report.split('\n').filter(Boolean) : [], png);
}

// Shows the lines and the picture (PNG bytes) in the panel beside the toy,
// or, given none, takes the panel away. The stage changes its size with it,
// and the toy is told as it is of a window's change. The picture is drawn
// on a canvas: decoded once, it holds nothing but its pixels.
async function showCheck(lines, png) {
  const panel = document.getElementById('check');
  const list = document.getElementById('check-findings');
  list.replaceChildren(...lines.map((line) => Object.assign(document.createElement('li'), { textContent: line })));
  const canvas = document.getElementById('check-picture');
  canvas.classList.remove('zoomed');
  if (png) {
    const picture = await createImageBitmap(new Blob([png], { type: 'image/png' }));
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.getContext('2d').drawImage(picture, 0, 0);
    picture.close();
  } else {
    canvas.width = canvas.height = 0;
  }
  const shown = Boolean(png);
  if (panel.hidden === !shown) return;
  panel.hidden = !shown;
  document.body.classList.toggle('checked', shown);
  window.dispatchEvent(new Event('resize'));
}

document.getElementById('check-close').addEventListener('click', () => showCheck([], null));
// The picture fits the panel's width; a click, Enter or Space shows it at
// its own size in place, the panel scrolling over it, and back.
const checkPicture = document.getElementById('check-picture');
checkPicture.addEventListener('click', () => checkPicture.classList.toggle('zoomed'));
checkPicture.addEventListener('keydown', (e) => {
  if (e.key !== 'Enter' && e.key !== ' ') return;
  e.preventDefault();
  checkPicture.classList.toggle('zoomed');
});
