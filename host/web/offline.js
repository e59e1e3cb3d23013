// The page's service worker: every file the page loads is kept, so that the
// page opens and runs without a network once it has been loaded. The network
// is asked first, so a rebuilt page is seen at once.
'use strict';
const kCache = 'rukosa98-page';

self.addEventListener('install', () => self.skipWaiting());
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
  }, () => caches.match(request).then((cached) => cached || Response.error())));
});
