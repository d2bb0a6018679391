// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Registers the page's service worker (sw.js), which keeps the build for offline play. A
// newer build it finds is let in only once this page has loaded all of its own files (the
// game's pictures and every sound decoded or refused), so it serves the next visit.
(function () {
    if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
    function loaded() {
        var z = window.zorvath;
        if (!z || !z.events || !z.events.some(function (e) { return e.what === 'load'; })) return false;
        var a = z.audio;
        return !a || !a.context || Object.keys(a.loading).every(function (k) { return a.buffers[k]; });
    }
    navigator.serviceWorker.register('sw.js').then(function (registration) {
        var ready = false;
        function handOver() {
            if (ready && registration.waiting) registration.waiting.postMessage('take over');
        }
        registration.addEventListener('updatefound', function () {
            var w = registration.installing;
            if (w) w.addEventListener('statechange', handOver);
        });
        var poll = setInterval(function () {
            if (!loaded()) return;
            clearInterval(poll);
            ready = true;
            handOver();
        }, 250);
    }, function (e) {
        console.error('zorvath: the page is not kept for offline play: ' + e.message);
    });
})();
