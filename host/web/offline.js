// The page's service worker: the page's files are kept when it is installed,
// so that the page opens and runs without a network once it has loaded. The
// network is asked first, so a rebuilt page is seen at once.
'use strict';
const kCache = 'rukosa98-page';
const kFiles = ['./', 'index.html', 'page.js', 'worker.js', 'rukosa.css', 'offline.js', 'TELFEE.TEL',
  'rukosa98p-web.js', 'rukosa98p-web.wasm', 'rukosa98-web.js', 'rukosa98-web.wasm'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (e) => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  e.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(kCache).then((cache) => cache.put(request, copy));
    }
    return response;
  }, () => caches.match(request, { ignoreSearch: true }).then((cached) => cached || Response.error())));
});
