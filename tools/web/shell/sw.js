// Offline play: every file of the site is cached on install and served from the cache
// first. tools/web.sh fills in the build's version, so a new build replaces the cache.
var CACHE = 'dichroma-@VERSION@';
var FILES = [@FILES@];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k !== CACHE; }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET') return;
  var url = new URL(e.request.url);
  if (url.origin !== location.origin) return;
  // the page's address with a query (?scene=…) is still the page
  var key = url.pathname.endsWith('/') ? new Request(url.origin + url.pathname) : e.request;
  e.respondWith(caches.open(CACHE).then(function (c) {
    return c.match(key, {ignoreSearch: true}).then(function (hit) {
      return hit || fetch(e.request);
    });
  }));
});
