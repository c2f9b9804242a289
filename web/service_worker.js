// The page's service worker: keeps one release of the page whole (its page,
// its code, both builds of the toy, the check, the icons and the demo board)
// so that, opened once, it installs and plays with no network; and keeps the
// boards opened by link, once opened. A new release is fetched whole into a
// cache of its own while the old one plays, and taken when the page asks
// (page.js: on the next visit, before anything was played); the old cache
// goes then. The build writes the release's name and files below.
'use strict';

const RELEASE = '@ZENTIL_RELEASE@';
const FILES = [@ZENTIL_RELEASE_FILES@];
const CACHE = `zentil-release-${RELEASE}`;
// Boards opened by link, kept across releases: the last few, newest last.
const BOARDS = 'zentil-boards';
const KEPT_BOARDS = 8;

// The release's own files, by path from the page's folder.
const scope = new URL(self.registration.scope);
const released = new Set(FILES.map((file) => new URL(file, scope).pathname));

self.addEventListener('install', (event) => {
  // Fetched afresh, never from the browser's HTTP cache: one release whole.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('zentil-release-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-release') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const own = url.origin === scope.origin;
  // The page itself, whatever its query (?board=...), and its files.
  const path = own && url.pathname === scope.pathname ? new URL('index.html', scope).pathname : url.pathname;
  if (own && released.has(path)) {
    event.respondWith(caches.open(CACHE).then((cache) => cache.match(url.origin + path)).then((kept) => kept || fetch(request)));
    return;
  }
  // Other pages of the host are theirs.
  if (request.mode === 'navigate') return;
  event.respondWith(board(event));
});

// Anything else is a board opened by link: from the network when it can be
// had, and kept; from what was kept when it cannot. The answer goes to the
// page as it comes (an error status, or a download that breaks off, reaches
// it as it would without this worker); a copy is kept once it came whole.
async function board(event) {
  const request = event.request;
  let response;
  try {
    response = await fetch(request);
  } catch (e) {
    const kept = await caches.open(BOARDS).then((cache) => cache.match(request));
    if (kept) return kept;
    throw e;
  }
  if (response.ok && (response.type === 'basic' || response.type === 'cors')) event.waitUntil(keep(request, response.clone()));
  return response;
}

async function keep(request, response) {
  try {
    const cache = await caches.open(BOARDS);
    await cache.delete(request);
    await cache.put(request, response);
    const keys = await cache.keys();
    for (const old of keys.slice(0, Math.max(0, keys.length - KEPT_BOARDS))) await cache.delete(old);
  } catch {
    // Not kept: it came broken, or there is no room.
  }
}
