// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's service worker: after one visit every file of the build is kept, so the game
// loads and plays with the network off. The build writes the version and the list below
// (cmake/web_sw.cmake); the version is a hash of the files, so a new build is a new cache.
const VERSION = 'zorvath-@PAGE_VERSION@';
const FILES = [@PAGE_FILES@];

self.addEventListener('install', (event) => {
    // Past the browser's HTTP cache, so the files kept are this build's.
    event.waitUntil(caches.open(VERSION).then((cache) =>
        cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

// A new build waits until the page that found it has all of its own files (offline.js
// says when), so no page ever runs one build's script on another's WebAssembly.
self.addEventListener('message', (event) => {
    if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((n) => n.startsWith('zorvath-') && n !== VERSION)
            .map((n) => caches.delete(n))))
        .then(() => self.clients.claim()));
});

// Kept files first, the network for anything else. The page's address carries how the
// game runs (seed, language, a script), not which file it is.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(caches.match(request, { cacheName: VERSION,
                                              ignoreSearch: request.mode === 'navigate' })
        .then((kept) => kept || fetch(request)));
});
