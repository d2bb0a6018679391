// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What every script that drives the page in a browser shares: finding and starting the
// browser, serving a build, reading the page without counting as a gesture, waiting on it,
// and a tally of checks.
import { spawn } from 'node:child_process';
import { accessSync, constants, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { delimiter, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, 'package.json'));
export const puppeteer = require('puppeteer-core');

export function findChromium() {
    const named = process.env.ZORVATH_CHROMIUM;
    if (named) return named;
    for (const dir of (process.env.PATH ?? '').split(delimiter)) {
        for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
            try {
                accessSync(join(dir, name), constants.X_OK);
                return join(dir, name);
            } catch {
                // not here
            }
        }
    }
    throw new Error('no chromium on PATH (ZORVATH_CHROMIUM may name one)');
}

// Headless Chromium with a profile of its own under `work`, kept off the network it does not
// need (this machine's network is closed) and with autoplay as a player's browser has it.
export async function launchChromium(work, extra = []) {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync', '--autoplay-policy=user-gesture-required',
                  `--user-data-dir=${join(work, 'profile')}`, ...extra];
    // Chromium will not start as root with its sandbox; a player is never root.
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    return puppeteer.launch({ executablePath: findChromium(), args, headless: true });
}

// The little server web.sh uses, on a free port of 127.0.0.1.
export async function serve(dir) {
    const server = spawn(process.execPath, [join(here, '../../scripts/web-serve.mjs'), dir, '0'], {
        stdio: ['ignore', 'pipe', 'inherit'],
    });
    const url = await new Promise((done, fail) => {
        server.stdout.once('data', (d) => done(String(d).trim()));
        server.once('exit', (code) => fail(new Error(`the server of ${dir} ended (${code})`)));
    });
    return { server, url };
}

// Reads the page without counting as a user's gesture (puppeteer's evaluate would).
export async function looker(page) {
    const cdp = await page.createCDPSession();
    return async (expression) => {
        const r = await cdp.send('Runtime.evaluate', {
            expression,
            returnByValue: true,
            awaitPromise: true,
            userGesture: false,
        });
        if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
        return r.result.value;
    };
}

export async function waitFor(look, expression, ms, what) {
    const until = Date.now() + ms;
    for (;;) {
        const v = await look(expression);
        if (v) return v;
        if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 50));
    }
}

// The first event the page told of by this name, or null.
export const eventExpr = (what) =>
    `(window.zorvath && window.zorvath.events.find(e => e.what === ${JSON.stringify(what)})) || null`;

// Each page gets a browser context of its own, so no record carries over between them. Our
// own lines and the page's errors go to `tell`.
export async function newPage(browser, tell) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on('console', (m) => {
        if (m.text().startsWith('zorvath:')) tell.push(m.text());
    });
    page.on('pageerror', (e) => tell.push(`page error: ${e.message}`));
    return page;
}

// A 24-bit BMP as written by the desktop build: rows bottom up, BGR, padded to 4 bytes.
export function readBmp(path) {
    const b = readFileSync(path);
    const data = b.readUInt32LE(10);
    const width = b.readInt32LE(18);
    const height = Math.abs(b.readInt32LE(22));
    const bits = b.readUInt16LE(28);
    if (bits !== 24) throw new Error(`${path}: ${bits} bits, not 24`);
    const row = Math.floor((width * 24 + 31) / 32) * 4;
    const rgb = new Uint8Array(width * height * 3);
    for (let y = 0; y < height; ++y) {
        const src = data + row * (height - 1 - y);
        for (let x = 0; x < width; ++x) {
            const o = (y * width + x) * 3;
            rgb[o] = b[src + x * 3 + 2];
            rgb[o + 1] = b[src + x * 3 + 1];
            rgb[o + 2] = b[src + x * 3];
        }
    }
    return { width, height, rgb };
}

// A tally of checks: each prints one line; `failed()` is how many did not hold.
export function checks() {
    let failures = 0;
    const check = (ok, what) => {
        console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
        if (!ok) failures += 1;
    };
    return { check, failed: () => failures };
}
