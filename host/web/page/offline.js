// The page's service worker: the page's files are kept when it is installed,
// so that the page opens and runs without a network once it has loaded.
// Each build of the page has a cache of its own, named by the build and
// filled whole at install, each file checked against the digest the build
// gave it: a page is served one build's files only, never an old program
// beside a new page or worker. A new build waits until the page asks for it
// (or no page of the old one is open), so a page already open never gets
// the new build's worker or program under its own.
'use strict';
const kBuild = '@RUKOSA_PAGE_BUILD@';
const kFiles = @RUKOSA_PAGE_FILES@;  // file -> its SHA-256, hex
const kCachePrefix = 'rukosa98-page-';
const kCache = kCachePrefix + kBuild;

const hex = (digest) => [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');

async function keepBuild() {
  const cache = await caches.open(kCache);
  for (const [name, digest] of Object.entries(kFiles)) {
    const response = await fetch(name, { cache: 'no-store' });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const got = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
    // A file of another build (the server changed under the install): this
    // build is not kept; the browser tries again later.
    if (got !== digest) throw new Error(`${name} is not of build ${kBuild}`);
    if (name === 'index.html') await cache.put('./', response.clone());
    await cache.put(name, response);
  }
}

self.addEventListener('install', (e) => {
  e.waitUntil(keepBuild().catch(async (error) => {
    await caches.delete(kCache);
    throw error;
  }));
});
self.addEventListener('message', (e) => {
  if (e.data === 'use the new build') self.skipWaiting();
});
self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((n) => n.startsWith(kCachePrefix) && n !== kCache)
    .map((n) => caches.delete(n)))).then(() => self.clients.claim()));
});
self.addEventListener('fetch', (e) => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(caches.open(kCache)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
