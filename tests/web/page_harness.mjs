// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What every script that drives the page in a browser shares: finding and starting the
// browser (Chromium, or Firefox by ZORVATH_BROWSER=firefox), serving a build, reading the
// page without counting as a gesture, waiting on it, and a tally of checks.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, delimiter, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, 'package.json'));
export const puppeteer = require('puppeteer-core');

function onPath(names) {
    for (const dir of (process.env.PATH ?? '').split(delimiter)) {
        for (const name of names) {
            try {
                accessSync(join(dir, name), constants.X_OK);
                return join(dir, name);
            } catch {
                // not here
            }
        }
    }
    return null;
}

export function findChromium() {
    const found = process.env.ZORVATH_CHROMIUM || onPath(['chromium', 'chromium-browser', 'google-chrome']);
    if (!found) throw new Error('no chromium on PATH (ZORVATH_CHROMIUM may name one)');
    return found;
}

export function findFirefox() {
    const found = process.env.ZORVATH_FIREFOX || onPath(['firefox-esr', 'firefox']);
    if (!found) throw new Error('no firefox-esr on PATH (ZORVATH_FIREFOX may name one)');
    return found;
}

// The browser the suites drive: ZORVATH_BROWSER names it, Chromium unless it says firefox.
const BROWSERS = ['chromium', 'firefox'];
export function browserKind() {
    const kind = process.env.ZORVATH_BROWSER || 'chromium';
    if (!BROWSERS.includes(kind)) {
        throw new Error(`ZORVATH_BROWSER=${kind}: not a browser the suites know (${BROWSERS.join(', ')})`);
    }
    return kind;
}

// A suite that only Chromium can run ends here, in one line saying why, in a Firefox run.
export function chromiumOnly(why) {
    if (browserKind() !== 'firefox') return;
    console.log(`skip ${basename(process.argv[1])} in Firefox: ${why}`);
    process.exit(0);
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

// Firefox leaves its audio suspended for good where no sound server answers (Chromium falls
// back to a silent output), so it gets a PulseAudio of its own under `work` whose only
// output is a null sink. The sink takes no rewinds: with them each resume waits two seconds
// for its first block. The server ends with the browser.
async function quietSoundServer(work) {
    const pulseaudio = onPath(['pulseaudio']);
    if (!pulseaudio) {
        throw new Error('pulseaudio is missing: Firefox starts no audio without a sound server ' +
                        '(scripts/web-deps.sh --test installs it)');
    }
    const dir = join(work, 'pulse');
    mkdirSync(dir, { recursive: true });
    const socket = join(dir, 'native');
    const server = spawn(pulseaudio, ['-n', '--daemonize=no', '--exit-idle-time=-1', '--use-pid-file=false',
        '--disable-shm=true', '--log-target=stderr', '--log-level=error',
        '--load=module-null-sink sink_name=quiet norewinds=1',
        `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`], {
        env: { ...process.env, HOME: dir, PULSE_RUNTIME_PATH: dir },
        stdio: ['ignore', 'ignore', 'pipe'],
    });
    let said = '';
    server.stderr.on('data', (d) => { said += d; });
    const until = Date.now() + 10000;
    for (;;) {
        if (server.exitCode !== null) throw new Error(`pulseaudio ended (${server.exitCode}): ${said.trim()}`);
        try {
            accessSync(socket);
            break;
        } catch {
            // not listening yet
        }
        if (Date.now() > until) {
            server.kill();
            throw new Error('pulseaudio did not open its socket in 10 s');
        }
        await new Promise((r) => setTimeout(r, 50));
    }
    const end = () => {
        process.removeListener('exit', end);
        server.kill();
    };
    process.once('exit', end);
    return { socket: `unix:${socket}`, end };
}

// Headless Firefox (over WebDriver BiDi) with a profile of its own under `work`, audible
// autoplay, Web Audio's too, blocked until a gesture as a player's Firefox has it.
export async function launchFirefox(work) {
    const sound = await quietSoundServer(work);
    try {
        const browser = await puppeteer.launch({
            browser: 'firefox',
            executablePath: findFirefox(),
            headless: true,
            userDataDir: join(work, 'profile'),
            env: { ...process.env, PULSE_SERVER: sound.socket },
            extraPrefsFirefox: { 'media.autoplay.default': 1, 'media.autoplay.block-webaudio': true },
        });
        browser.once('disconnected', sound.end);
        return browser;
    } catch (e) {
        sound.end();
        throw e;
    }
}

// The browser ZORVATH_BROWSER names (launchChromium's extra arguments are Chromium's only).
export async function launch(work, kind = browserKind()) {
    return kind === 'firefox' ? launchFirefox(work) : launchChromium(work);
}

// Firefox is driven over WebDriver BiDi, Chromium over CDP.
export const isFirefox = (browser) => browser.protocol === 'webDriverBiDi';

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

// Reads the page without counting as a user's gesture (puppeteer's evaluate would: it asks
// for one in both protocols). `expression` is one expression; what it gives, once awaited,
// comes back as a value. Firefox has no CDP: there the page's window realm takes WebDriver
// BiDi's script.evaluate with userActivation false, and the value comes back as JSON.
export async function looker(page) {
    if (isFirefox(page.browser())) return bidiLooker(page);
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

function bidiLooker(page) {
    const context = page.mainFrame().browsingContext;
    if (!context?.defaultRealm?.evaluate) {
        throw new Error("this puppeteer-core shows no BiDi realm of the page's frame to read it by");
    }
    return async (expression) => {
        const r = await context.defaultRealm.evaluate(
            `(async () => JSON.stringify(await (\n${expression}\n)))()`, true,
            { resultOwnership: 'none', userActivation: false });
        if (r.type === 'exception') throw new Error(`${expression}: ${r.exceptionDetails.text}`);
        return r.result.type === 'string' ? JSON.parse(r.result.value) : undefined;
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
    `((window.zorvath && window.zorvath.events.find(e => e.what === ${JSON.stringify(what)})) || null)`;

// Each page gets a browser context of its own, so no record carries over between them. Our
// own lines and the page's errors go to `tell`.
export async function newPage(browser, tell) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on('console', (m) => {
        if (m.text().startsWith('zorvath:')) tell.push(m.text());
    });
    page.on('pageerror', (e) => tell.push(`page error: ${e.message}`));
    // Puppeteer's BiDi keyboard knows the space bar only by its character; the key it
    // presses is the same one, code Space.
    if (isFirefox(browser)) {
        for (const name of ['down', 'up', 'press']) {
            const key = page.keyboard[name].bind(page.keyboard);
            page.keyboard[name] = (k, ...rest) => key(k === 'Space' ? ' ' : k, ...rest);
        }
    }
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

// A tally of checks: each prints one line; `failed()` is how many did not hold. `skip` says
// in one line what was not tried in this browser and why.
export function checks() {
    let failures = 0;
    let skips = 0;
    const check = (ok, what) => {
        console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
        if (!ok) failures += 1;
    };
    const skip = (what, why) => {
        console.log(`skip ${what}: ${why}`);
        skips += 1;
    };
    return { check, skip, failed: () => failures, skipped: () => skips };
}

// A suite's whole run: a work folder, the server of `webDir` and one browser from
// `launchBrowser(work)`, handed to `steps(browser, url, work)`; a step that throws is a failed
// check. Everything is cleaned away, one line gives the tally, and the exit code follows it.
export async function runSuite(name, webDir, { check, failed }, launchBrowser, steps) {
    const work = mkdtempSync(join(tmpdir(), 'zorvath-page-'));
    const { server, url } = await serve(webDir);
    const browser = await launchBrowser(work);
    try {
        await steps(browser, url, work);
    } catch (e) {
        check(false, e.message);
    } finally {
        await browser.close();
        server.kill();
        rmSync(work, { recursive: true, force: true });
    }
    console.log(failed() ? `${name}: ${failed()} failed` : `${name}: all passed`);
    process.exit(failed() ? 1 : 0);
}
