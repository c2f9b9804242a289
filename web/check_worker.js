// The board check in a worker of its own: zentil-check built to WebAssembly
// (check.js, check.wasm), run once on one board's files. The worker ends
// with the check, and every byte the check's memory grew to goes with it.
'use strict';

// The check's lines for `files` (bare name to bytes) and its picture (PNG
// bytes, null when it found nothing). `name` is the board's in the summary.
function runCheck(check, files, name) {
  const folder = '/board', picture = '/check.png';
  check.FS.mkdirTree(folder);
  for (const [file, bytes] of files) check.FS.writeFile(`${folder}/${file}`, bytes, { canOwn: true });
  const report = check.ccall('zentil_check_board', 'string', ['string', 'string', 'string'], [folder, name, picture]);
  return { report, png: check.FS.analyzePath(picture).exists ? check.FS.readFile(picture) : null };
}

onmessage = async ({ data: { files, name } }) => {
  try {
    importScripts('check.js');
    const check = await createCheck({ print: (text) => console.log(text), printErr: (text) => console.warn(text) });
    const { report, png } = runCheck(check, files, name);
    postMessage({ report, png }, png ? [png.buffer] : []);
  } catch (e) {
    postMessage({ error: e.message || String(e) });
  }
  close();
};
