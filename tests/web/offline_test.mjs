// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The page away from the network and installed, in headless Chromium:
//  - the server gives the page's own files their types;
//  - the manifest is linked and whole, its icons load at the sizes it states, and Chromium
//    finds the page installable;
//  - after one visit the service worker holds every file the page fetched, and with the
//    network off a reload shows the title, decodes both tunes and Space starts a game; the
//    first record saved asks the browser once to keep the storage;
//  - a new build served on the next visit replaces the kept one;
//  - the sound stops while the page is hidden and comes back when it is shown, in a new
//    audio context where the browser closed the old one or will not resume it.
// Usage: node offline_test.mjs WEB_BUILD_DIR [NATIVE_PROGRAM] (scripts/web-test.sh runs every
// tests/web/*_test.mjs so; the desktop build is not needed here)
import { spawnSync } from 'node:child_process';
import { appendFileSync, cpSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { checks, chromiumOnly, eventExpr, launchChromium, looker, newPage, runSuite, serve, waitFor } from './page_harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const source = resolve(here, '../..');
chromiumOnly(
    "installability is Chromium's (CDP Page.getInstallabilityErrors), and the cache checks read it through CDP");
const tally = checks();
const { check } = tally;
const webDir = process.argv[2] && resolve(process.argv[2]);
if (!webDir) {
    console.error('usage: node offline_test.mjs WEB_BUILD_DIR [NATIVE_PROGRAM]');
    process.exit(2);
}

const TUNES = ['opening', 'VamoM'];
const controlled = 'navigator.serviceWorker.controller !== null';
const cacheNames = 'caches.keys()';

async function served(url) {
    const cases = [
        ['index.html', 'text/html'],
        ['sw.js', 'text/javascript'],
        ['manifest.webmanifest', 'application/manifest+json'],
        ['opening.mp3', 'audio/mpeg'],
        ['icons/zorvath-192.png', 'image/png'],
        ['zorvath.wasm', 'application/wasm'],
    ];
    for (const [file, type] of cases) {
        const r = await fetch(url + file);
        const got = r.headers.get('content-type') ?? '';
        check(r.ok && got.split(';')[0] === type, `the server gives ${file} as ${type} (${r.status} ${got})`);
    }
}

// The manifest and the head's links, read as a browser reads them.
async function installable(browser, url) {
    // Not in a context of its own: Chromium installs no page from an incognito one.
    const page = await browser.newPage();
    const look = await looker(page);
    await page.goto(url);
    await waitFor(look, controlled, 30000, 'the service worker to control the page');
    const m = await look(`(async () => {
        const link = document.querySelector('link[rel=manifest]');
        const r = await fetch(link.href);
        const text = await r.text();
        let json = null;
        try { json = JSON.parse(text); } catch (e) { /* told below */ }
        const size = async (src) => {
            const i = new Image();
            i.src = new URL(src, link.href).href;
            try { await i.decode(); } catch (e) { return 'unloaded'; }
            return i.naturalWidth + 'x' + i.naturalHeight;
        };
        const icons = json && Array.isArray(json.icons) ? await Promise.all(json.icons.map(async (i) =>
            ({ sizes: i.sizes, purpose: i.purpose || 'any', got: await size(i.src) }))) : [];
        const touch = document.querySelector('link[rel=apple-touch-icon]');
        const theme = document.querySelector('meta[name=theme-color]');
        return { json, icons, touch: touch ? await size(touch.href) : 'none',
                 theme: theme ? theme.content : null };
    })()`);
    const j = m.json ?? {};
    check(m.json !== null && j.name === 'Zorvath' && typeof j.short_name === 'string' &&
          j.short_name.length > 0 && j.short_name.length <= 12 && j.start_url === '.' &&
          j.scope === '.' && ['standalone', 'fullscreen'].includes(j.display) &&
          j.orientation === 'any' && /^#[0-9a-f]{6}$/i.test(j.theme_color) &&
          /^#[0-9a-f]{6}$/i.test(j.background_color) && m.theme === j.theme_color,
          `the linked manifest is JSON with the fields an installed page needs (${JSON.stringify(
              { ...j, icons: undefined, description: undefined })})`);
    const want = [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']];
    for (const [sizes, purpose] of want) {
        const icon = m.icons.find((i) => i.sizes === sizes && i.purpose === purpose);
        check(icon && icon.got === sizes, `the ${purpose} icon of ${sizes} loads at its size (${icon?.got ?? 'none'})`);
    }
    check(m.touch === '192x192', `the apple-touch-icon loads (${m.touch})`);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
          `Chromium finds the page installable${installabilityErrors.length ? ': ' +
              installabilityErrors.map((e) => e.errorId).join(', ') : ''}`);
    await page.close();
}

// One visit online, then the network off.
async function offline(browser, url) {
    const tell = [];
    const page = await newPage(browser, tell);
    await page.evaluateOnNewDocument(() => {
        window.__persists = 0;
        if (navigator.storage && navigator.storage.persist) {
            const ask = navigator.storage.persist.bind(navigator.storage);
            navigator.storage.persist = () => { window.__persists += 1; return ask(); };
        }
    });
    const fetched = new Set();
    page.on('request', (r) => {
        const u = new URL(r.url());
        if (u.origin === new URL(url).origin && !r.url().endsWith('/sw.js')) fetched.add(u.pathname);
    });
    const look = await looker(page);
    await page.goto(url);
    await waitFor(look, controlled, 30000, 'the service worker to control the page');
    await waitFor(look, eventExpr('load'), 30000, 'the title');
    const decoded = (name) => `window.zorvath.audio.log.some(e => e.what === 'decoded' && e.name === '${name}')`;
    await waitFor(look, TUNES.map(decoded).join(' && '), 30000, 'the tunes decoded');
    const kept = await look(`(async () => {
        const names = await caches.keys();
        const all = [];
        for (const n of names) for (const r of await (await caches.open(n)).keys()) all.push(new URL(r.url).pathname);
        return { names, all };
    })()`);
    const missing = [...fetched].filter((p) => !kept.all.includes(p));
    check(kept.names.length === 1 && fetched.size > 0 && missing.length === 0,
          `after one visit one cache (${kept.names.join(', ')}) holds all ${fetched.size} files the page ` +
          `fetched${missing.length ? ': not ' + missing.join(', ') : ''}`);

    await page.setOfflineMode(true);
    await page.reload();
    await waitFor(look, eventExpr('load'), 30000, 'the title offline');
    const shown = await waitFor(look, "document.body.classList.contains('playing') && 'shown'", 10000,
                                'the canvas offline').catch(() => null);
    const tunes = await waitFor(look, TUNES.map(decoded).join(' && '), 30000, 'the tunes offline')
        .catch(() => false);
    check(shown && tunes, 'offline, a reload shows the title and both tunes decode');
    const asked = await look('({ n: window.__persists, seen: window.zorvath.persisted })');
    await page.keyboard.down('Space');
    await new Promise((r) => setTimeout(r, 120));
    await page.keyboard.up('Space');
    const start = await waitFor(look, eventExpr('start'), 5000, 'a game offline').catch(() => null);
    check(start !== null, 'offline, Space starts a game');
    await waitFor(look, eventExpr('die'), 60000, 'the game to end');
    await waitFor(look, `window.zorvath.persisted !== 'asked'`, 5000, "the browser's answer");
    const after = await look('({ n: window.__persists, seen: window.zorvath.persisted })');
    check(asked.n === 0 && asked.seen === undefined && after.n === 1 &&
          ['kept', 'not kept'].includes(after.seen),
          `the storage is asked to persist once, at the first record saved (${asked.n} before, ` +
          `${after.n} after: ${after.seen})`);
    check(tell.length === 0, `the page said nothing of its own${tell.length ? ': ' + tell.join(' | ') : ''}`);
    await page.browserContext().close();
}

// A copy of the build is visited; then one file changes and the copy's worker is written
// again as the build writes it; the next visit brings the new cache and drops the old.
async function update(browser, work) {
    const copy = join(work, 'copy');
    cpSync(webDir, copy, { recursive: true, filter: (p) => !p.includes('CMakeFiles') && !p.endsWith('.a') });
    const { server, url } = await serve(copy);
    try {
        const page = await newPage(browser, []);
        const look = await looker(page);
        await page.goto(url);
        await waitFor(look, controlled, 30000, 'the service worker to control the copy');
        const first = await look(cacheNames);

        const sw = readFileSync(join(copy, 'sw.js'), 'utf8');
        const files = JSON.parse(sw.match(/^const FILES = (\[.*\]);$/m)[1]).filter((f) => f !== './');
        appendFileSync(join(copy, 'index.html'), '<!-- another build -->\n');
        const run = spawnSync('cmake', [`-DPAGE_DIR=${copy}`, `-DFILES=${files.join(',')}`,
            `-DTEMPLATE=${join(source, 'web/sw.js')}`, '-P', join(source, 'cmake/web_sw.cmake')],
        { encoding: 'utf8' });
        if (run.status !== 0) throw new Error(`web_sw.cmake failed: ${run.stderr}`);

        await page.goto(url);
        await waitFor(look, eventExpr('load'), 30000, 'the title on the second visit');
        const second = await waitFor(look, `(async () => { const n = await caches.keys();
            return n.length === 1 && n[0] !== ${JSON.stringify(first[0])} && n; })()`, 30000,
        'the new cache').catch(() => null);
        await page.goto(url);
        const html = await look('new XMLSerializer().serializeToString(document)');
        check(first.length === 1 && second !== null && html.includes('another build'),
              `a new build replaces the kept one on the next visit (${first.join(', ')} -> ` +
              `${second ? second.join(', ') : 'still the old'}) and the visit after shows it`);
        await page.browserContext().close();
    } finally {
        server.kill();
    }
}

// Hidden and shown again on the title, its tune sounding after a click. Each case shows what
// the browser did meanwhile.
async function hiddenSound(browser, url) {
    const cases = [
        { what: 'resumed', meanwhile: '' },
        { what: 'closed by the browser', meanwhile: 'await window.zorvath.audio.context.close();' },
        { what: 'refusing to resume', meanwhile: `window.zorvath.audio.context.resume =
            () => Promise.reject(new Error('no'));` },
    ];
    const visibility = (state) => `(() => {
        for (const [k, v] of [['visibilityState', ${JSON.stringify(state)}], ['hidden', ${state === 'hidden'}]])
            Object.defineProperty(document, k, { configurable: true, get: () => v });
        document.dispatchEvent(new Event('visibilitychange'));
    })()`;
    for (const c of cases) {
        const tell = [];
        const page = await newPage(browser, tell);
        const look = await looker(page);
        await page.goto(url);
        await waitFor(look, eventExpr('load'), 30000, 'the title');
        await waitFor(look, `window.zorvath.audio.buffers.opening`, 30000, 'the title tune');
        await page.mouse.click(2, 2);
        const tune = `window.zorvath.audio.log.filter(e => e.what === 'tune')`;
        await waitFor(look, `${tune}.length === 1 && window.zorvath.audio.context.state === 'running'`,
                      5000, 'the title tune sounding').catch(() => null);
        const since = await look(`(window.__first = window.zorvath.audio.context, window.zorvath.audio.tune.since)`);
        await look(visibility('hidden'));
        const hidden = await waitFor(look, `window.zorvath.audio.context.state === 'suspended' && 'suspended'`,
                                     5000, 'the sound to stop').catch(() => null);
        await new Promise((r) => setTimeout(r, 1000));
        await look(`(async () => { ${c.meanwhile} })()`);
        await look(visibility('visible'));
        const back = await waitFor(look, `window.zorvath.audio.context.state === 'running' && 'running'`,
                                   5000, 'the sound back').catch(() => null);
        const seen = await look(`(() => { const a = window.zorvath.audio;
            const log = a.log.map(e => e.what);
            const tunes = a.log.filter(e => e.what === 'tune');
            const hid = (a.log.find(e => e.what === 'hidden') || { at: NaN }).at;
            return { renewed: a.context !== window.__first, log, started: (${eventExpr('start')}) !== null,
                     sounding: a.music !== null && a.music.context === a.context,
                     first: tunes[0], last: tunes[tunes.length - 1], hid, now: performance.now() }; })()`);
        const fresh = c.meanwhile !== '';
        // A renewed tune starts where it was when hidden, the hidden second not counted.
        const from = seen.last ? seen.last.from : NaN;
        const played = (seen.hid - since) / 1000;
        const where = !fresh || (from >= played && from <= (seen.now - since) / 1000 - 0.9);
        check(hidden === 'suspended' && back === 'running' && seen.renewed === fresh && seen.sounding &&
              !seen.started && where && tell.length === 0,
              `hidden, the sound stops; shown, ${c.what}: ${fresh ? 'a new context' : 'the same context'} ` +
              `runs the title tune${fresh ? ` from ${from.toFixed(2)} s (hidden at ${played.toFixed(2)} s)` : ''}` +
              ` (${seen.log.join(', ')})${tell.length ? ': ' + tell.join(' | ') : ''}`);
        await page.browserContext().close();
    }
}

await runSuite('offline test', webDir, tally, launchChromium, async (browser, url, work) => {
    await served(url);
    await installable(browser, url);
    await offline(browser, url);
    await update(browser, work);
    await hiddenSound(browser, url);
});
