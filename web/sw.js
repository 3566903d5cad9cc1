// The game's service worker. It keeps one build of the page (index.html, its manifest, the
// licences page and the content-hashed files they name) in a cache of that build's own, and answers the page from it,
// so the game starts and plays without the network after one visit.
//
// Builds never mix: each build has a cache of its own, filled whole or not at all, and the page
// and every file it loads come from one. A new build's worker fills its cache in the background
// and takes over once the running page has what it needs; the next start is the new build's,
// and the old cache goes. Anything else (the leaderboard) goes to the network untouched.
'use strict';
// Written by tools/web/publish.py: the build's version (from the content hashes) and its files.
const build = { version: '', files: [] };
const cachePrefix = 'chompstop-';
const cacheName = cachePrefix + build.version;
const scope = new URL(self.registration.scope);
const kept = new Set(build.files);
const hashedName = /\.[0-9a-f]{8,}\.[^.\/]+$/;

function nameOf(url) {
  return url.origin === scope.origin && url.pathname.startsWith(scope.pathname)
    ? url.pathname.slice(scope.pathname.length) : null;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      await Promise.all(build.files.map(async (name) => {
        const url = new URL(name, scope);
        // A hashed name never changes, so the browser's own copy is as good as the service's.
        const response = await fetch(url, { cache: hashedName.test(name) ? 'default' : 'no-cache' });
        if (!response.ok) throw new Error(name + ': ' + response.status);
        if (name === 'index.html' && !(await response.clone().text()).includes(build.version)) {
          throw new Error('the service has moved on to another build');
        }
        await cache.put(url, response);
      }));
    } catch (error) {
      // Half a build is no build; the next start tries again.
      await caches.delete(cacheName);
      throw error;
    }
  })());
});

// A page of the old build that has drawn its first frame holds every file it will load, so the
// new build may take over then (offline.js asks): the running page goes on with what it holds
// and the next start is the new build's. Taking over earlier could leave a page that is still
// loading without the rest of its files.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith(cachePrefix) && key !== cacheName) await caches.delete(key);
    }
  })());
});

async function startPage(request) {
  const cache = await caches.open(cacheName);
  return (await cache.match(new URL('index.html', scope))) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const name = nameOf(new URL(request.url));
  if (name === null) return;
  if (request.mode === 'navigate' && (name === '' || name === 'index.html')) {
    event.respondWith(startPage(request));
  } else if (kept.has(name)) {
    event.respondWith(caches.open(cacheName)
      .then((cache) => cache.match(new URL(name, scope)))
      .then((response) => response || fetch(request)));
  }
});
