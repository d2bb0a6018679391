// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What loading the page costs until both tunes are ready to play, in headless Chromium: the
// time from the address to the title and to the last tune decoded, the longest task that
// held the page's thread meanwhile, the bytes sent over the wire, and the memory the page
// then holds (JS heap in use, the WebAssembly memory). Decoded AudioBuffers are the
// browser's and show in neither. Each run is a fresh browser with an empty cache.
//
//   node bench/web_load_figures.mjs BUILD_WEB [OTHER_BUILD_WEB ...] [--runs N]
//
// Figures are printed, run by run and as medians, never judged. Needs tests/web's packages
// (npm ci --prefix tests/web) and Chromium.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { launchChromium, looker, serve, waitFor } from '../tests/web/page_harness.mjs';

function parseArgs(argv) {
    const out = { builds: [], runs: 3 };
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === '--runs') out.runs = Number(argv[++i]);
        else out.builds.push(resolve(argv[i]));
    }
    if (!out.builds.length || !(out.runs >= 1)) {
        console.error('usage: node bench/web_load_figures.mjs BUILD_WEB [OTHER_BUILD_WEB ...] [--runs N]');
        process.exit(2);
    }
    return out;
}

async function measure(dir) {
    const work = mkdtempSync(join(tmpdir(), 'zorvath-load-'));
    const { server, url } = await serve(dir);
    const browser = await launchChromium(work);
    try {
        const page = await browser.newPage();
        await page.evaluateOnNewDocument(() => {
            window.__longest = 0;
            new PerformanceObserver((list) => {
                for (const e of list.getEntries()) window.__longest = Math.max(window.__longest, e.duration);
            }).observe({ type: 'longtask', buffered: true });
        });
        const cdp = await page.createCDPSession();
        await cdp.send('Network.enable');
        let bytes = 0;
        cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
        const look = await looker(page);
        await page.goto(url);
        await waitFor(look, `window.zorvath && window.zorvath.events.some(e => e.what === 'load')`,
                      60000, 'the title');
        const decoded = `window.zorvath.audio.log.filter(e => e.what === 'decoded')`;
        await waitFor(look, `${decoded}.filter(e => e.name === 'opening' || e.name === 'VamoM').length === 2`,
                      60000, 'both tunes decoded');
        const seen = await look(`({
            title: window.zorvath.events.find(e => e.what === 'load').at,
            tunes: Math.max(...${decoded}.filter(e => e.name === 'opening' || e.name === 'VamoM').map(e => e.at)),
            longest: window.__longest,
            wasm: typeof HEAPU8 !== 'undefined' ? HEAPU8.length : 0 })`);
        await cdp.send('HeapProfiler.collectGarbage');
        const heap = await cdp.send('Runtime.getHeapUsage');
        return { ...seen, bytes, heap: heap.usedSize };
    } finally {
        await browser.close();
        server.kill();
        rmSync(work, { recursive: true, force: true });
    }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mb = (n) => (n / 1048576).toFixed(2);
// The browser tells only of tasks of 50 ms or more.
const task = (ms) => (ms > 0 ? `${ms.toFixed(0)} ms` : 'none of 50 ms or more');

const { builds, runs } = parseArgs(process.argv.slice(2));
const all = new Map(builds.map((b) => [b, []]));
for (let run = 1; run <= runs; ++run) {
    for (const build of builds) {
        const m = await measure(build);
        all.get(build).push(m);
        console.log(`run ${run} ${build}: title ${m.title.toFixed(0)} ms, tunes decoded ` +
                    `${m.tunes.toFixed(0)} ms, longest task ${task(m.longest)}, ` +
                    `sent ${mb(m.bytes)} MiB, JS heap ${mb(m.heap)} MiB, wasm memory ${mb(m.wasm)} MiB`);
    }
}
for (const [build, ms] of all) {
    const pick = (k) => median(ms.map((m) => m[k]));
    console.log(`median of ${runs} ${build}: title ${pick('title').toFixed(0)} ms, tunes decoded ` +
                `${pick('tunes').toFixed(0)} ms, longest task ${task(pick('longest'))}, ` +
                `sent ${mb(pick('bytes'))} MiB, JS heap ${mb(pick('heap'))} MiB, ` +
                `wasm memory ${mb(pick('wasm'))} MiB`);
}
