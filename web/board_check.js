// The board check beside the toy: zentil-check built to WebAssembly
// (check.js, check.wasm), loaded the first time a board of the player's own
// opens and run on that board's files. Its findings, in zentil-check's own
// words, and its picture of the board show in a panel beside the toy, which
// plays on as it can.
'use strict';

// The check module, loaded once; null until a board of one's own opens.
let checker = null;
// The panel's picture, let go when another takes its place.
let checkPicture = null;

function loadChecker() {
  checker ??= new Promise((resolve, reject) => {
    const code = document.createElement('script');
    code.src = 'check.js';
    code.onload = () => {
      try {
        createCheck({ print: (text) => console.log(text), printErr: (text) => console.warn(text) }).then(resolve, reject);
      } catch (e) {
        reject(e);
      }
    };
    code.onerror = () => reject(new Error('check.js cannot be loaded'));
    document.body.append(code);
  });
  return checker;
}

// Checks the board of `files` (bare name to bytes, the very arrays the
// toy's file system holds: the check only reads them) and shows what it
// finds, unless `replaced()` says a newer board was asked for meanwhile.
// `name` is the board's in the summary line.
async function checkBoard(files, name, replaced) {
  let report, png;
  try {
    const check = await loadChecker();
    if (replaced()) return;
    [report, png] = runCheck(check, files, name);
  } catch (e) {
    // The toy plays without it; the next board loads it afresh.
    console.warn(`The board check failed: ${e.message}`);
    checker = null;
    return;
  }
  if (!replaced()) showCheck(png ? report.split('\n').filter(Boolean) : [], png);
}

// The check's lines for `files`, and its picture (null when it found
// nothing). The files stay in the check's file system only while it runs.
function runCheck(check, files, name) {
  const folder = '/board', picture = '/check.png';
  check.FS.mkdirTree(folder);
  for (const [file, bytes] of files) check.FS.writeFile(`${folder}/${file}`, bytes, { canOwn: true });
  try {
    const report = check.ccall('zentil_check_board', 'string', ['string', 'string', 'string'], [folder, name, picture]);
    if (!check.FS.analyzePath(picture).exists) return [report, null];
    const png = check.FS.readFile(picture);
    check.FS.unlink(picture);
    return [report, png];
  } finally {
    for (const file of check.FS.readdir(folder)) if (file !== '.' && file !== '..') check.FS.unlink(`${folder}/${file}`);
  }
}

// Shows the lines and the picture (PNG bytes) in the panel beside the toy,
// or, given none, takes the panel away. The stage changes its size with it,
// and the toy is told as it is of a window's change.
function showCheck(lines, png) {
  const panel = document.getElementById('check');
  if (checkPicture) URL.revokeObjectURL(checkPicture);
  checkPicture = png && URL.createObjectURL(new Blob([png], { type: 'image/png' }));
  const list = document.getElementById('check-findings');
  list.replaceChildren(...lines.map((line) => Object.assign(document.createElement('li'), { textContent: line })));
  document.getElementById('check-picture').src = checkPicture || '';
  document.getElementById('check-link').href = checkPicture || '';
  const shown = Boolean(png);
  if (panel.hidden === !shown) return;
  panel.hidden = !shown;
  document.body.classList.toggle('checked', shown);
  window.dispatchEvent(new Event('resize'));
}

document.getElementById('check-close').addEventListener('click', () => showCheck([], null));
