// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The web page in headless Chromium beside a floor page (bench/web_floor.html: a picture of
// the game's size put on a canvas every 40 ms): the renderer's share of a core, game over
// floor, and how evenly the frames come, over a long stretch of play on the page's own clock.
//
//   node bench/web_figures.mjs BUILD_WEB [OTHER_BUILD_WEB ...] [--runs N] [--seconds S]
//                              [--size WIDTHxHEIGHT]
//
// Each run drives the floor, then every build in turn, each page in a fresh browser context.
// A game is started with a press of Space and played by the keys of bench/long-play.timeline
// (seed 82, the one it was planned for), which the page presses itself frame by frame, so
// it plays the planned game whatever its clock does: 2,685 frames, about 104 s. The stretch
// measured begins a second after the start and ends at the death or after S seconds (100
// by default); the floor is measured for S seconds. A frame is a putImageData on the page,
// timed by performance.now(); "on period" is the share of frames that begin within 1 ms of
// their due time after the frame before (the game's period shortens as it speeds up, so the
// 40-42 ms share falls the longer a game is measured). The page is WIDTHxHEIGHT CSS pixels,
// 1280x800 by default (3x). Figures are printed, run by run and as medians,
// never judged. Needs tests/web's packages (npm ci --prefix tests/web) and Chromium.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, serve } from '../tests/web/page_harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));

const LONG_PLAY = join(here, 'long-play.timeline');
const LONG_PLAY_SEED = 82;
const GUARD_MS = 1000;  // left out after the start
const POLL_MS = 100;    // how often both pages are looked at, the same for each
const KEYS = { space: 'Space', left: 'ArrowLeft', right: 'ArrowRight' };

function parseArgs(argv) {
    const out = { builds: [], runs: 1, seconds: 100, width: 1280, height: 800 };
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === '--runs') out.runs = Number(argv[++i]);
        else if (argv[i] === '--seconds') out.seconds = Number(argv[++i]);
        else if (argv[i] === '--size') [out.width, out.height] = argv[++i].split('x').map(Number);
        else out.builds.push(resolve(argv[i]));
    }
    if (!out.builds.length || !(out.runs >= 1) || !(out.seconds > 2) || !(out.width > 0) ||
        !(out.height > 0)) {
        console.error('usage: node bench/web_figures.mjs BUILD_WEB [OTHER_BUILD_WEB ...] ' +
                      '[--runs N] [--seconds S] [--size WIDTHxHEIGHT]');
        process.exit(2);
    }
    return out;
}

// The planned presses by the frame that first sees each, on the clock of the run the plan
// was made on: there the game started at 2 ms, the title's first look after the press at 0,
// and each frame began when it was due (gamePeriod).
const PLANNED_START_MS = 2;
function plannedKeys() {
    const lines = readFileSync(LONG_PLAY, 'utf8').split('\n')
        .filter((l) => l.trim() !== '' && !l.startsWith('#'))
        .map((l) => l.trim().split(/\s+/))
        .map(([at, key, how]) => ({ at: Number(at), code: KEYS[key], down: how === 'down' }))
        .filter((e) => e.at > PLANNED_START_MS);
    const out = [];
    let frame = 0;
    let tick = PLANNED_START_MS;
    for (const e of lines) {
        while (tick < e.at) {
            frame += 1;
            tick += gamePeriod(frame);
        }
        out.push({ frame, code: e.code, down: e.down });
    }
    return out;
}

const TICK = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout) || 100;

// Processor seconds of the browser and each process under it, by kind.
function cpuByKind(browserPid) {
    const parent = new Map();
    const cpu = new Map();
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name)) continue;
        try {
            const fields = readFileSync(`/proc/${name}/stat`, 'utf8').split(') ')[1].split(' ');
            parent.set(Number(name), Number(fields[1]));
            cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / TICK);
        } catch {
            // gone meanwhile
        }
    }
    const under = (pid) => {
        for (let p = pid; p > 1; p = parent.get(p) ?? 0) if (p === browserPid) return true;
        return false;
    };
    const out = { renderer: 0, all: 0 };
    for (const [pid, seconds] of cpu) {
        if (!under(pid)) continue;
        out.all += seconds;
        let cmd = '';
        try {
            cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
        } catch {
            continue;
        }
        if (cmd.includes('--type=renderer') && !cmd.includes('--extension-process')) {
            out.renderer += seconds;
        }
    }
    return out;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A page in a context of its own, its frames timed as they are put on the canvas. With a
// plan, the page presses its keys itself, each between the frame before the one that must
// see it and that frame (the first picture after the start is frame 0's).
async function openPage(browser, url, plan = []) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const said = [];
    page.on('console', (m) => {
        if (m.text().startsWith('zorvath:')) said.push(m.text());
    });
    page.on('pageerror', (e) => said.push(`page error: ${e.message}`));
    await page.setViewport({ width: viewport.width, height: viewport.height, deviceScaleFactor: 1 });
    await page.evaluateOnNewDocument((keys) => {
        window.__frames = [];
        let frame = -1;
        let next = 0;
        const press = () => {
            for (; next < keys.length && keys[next].frame <= frame + 1; ++next) {
                const k = keys[next];
                window.dispatchEvent(new KeyboardEvent(k.down ? 'keydown' : 'keyup',
                                                       { code: k.code, bubbles: true }));
            }
        };
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
            window.__frames.push(performance.now());
            if (frame >= 0) {
                frame += 1;
            } else if (keys.length && window.zorvath &&
                       window.zorvath.events.some((e) => e.what === 'start')) {
                // The press that started the game is let go before its first frame.
                frame = 0;
                window.__frame0 = window.__frames.length - 1;
                window.dispatchEvent(new KeyboardEvent('keyup', { code: 'Space', bubbles: true }));
            }
            // Once the frame is done and the game naps.
            if (frame >= 0) queueMicrotask(press);
            return put.apply(this, args);
        };
    }, plan);
    const cdp = await page.createCDPSession();
    // Reads the page without counting as a gesture.
    const look = async (expression) => {
        const r = await cdp.send('Runtime.evaluate', { expression, returnByValue: true });
        if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
        return r.result.value;
    };
    await page.goto(url);
    return { context, page, look, said };
}

const canvasSize = `(() => { const r = document.getElementById('screen').getBoundingClientRect();
    return r.width + ' x ' + r.height; })()`;
const eventAt = (what) =>
    `((window.zorvath && window.zorvath.events.find(e => e.what === '${what}')) || {}).at ?? null`;

async function waitFor(look, expression, ms, what) {
    const until = Date.now() + ms;
    for (;;) {
        const v = await look(expression);
        if (v !== null && v !== false) return v;
        if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
        await sleep(POLL_MS);
    }
}

// Looks at the page every POLL_MS until `ended` says so or `ms` has passed; the processor
// time and the page's clock at both ends.
async function measure(browser, look, ms, ended, period) {
    const pid = browser.process().pid;
    const c0 = cpuByKind(pid);
    const p0 = await look('performance.now()');
    const until = Date.now() + ms;
    let endAt = null;
    while (Date.now() < until && endAt === null) {
        await sleep(POLL_MS);
        endAt = await look(ended);
    }
    const c1 = cpuByKind(pid);
    const p1 = await look('performance.now()');
    const seconds = (p1 - p0) / 1000;
    // Each frame's time, and its number in the game (the floor's count from its first).
    const frames = await look(`window.__frames.map((t, i) => [t, i - (window.__frame0 ?? 0)])
        .filter(([t]) => t >= ${p0} && t <= ${endAt ?? p1})`);
    return {
        seconds,
        renderer: (100 * (c1.renderer - c0.renderer)) / seconds,
        all: (100 * (c1.all - c0.all)) / seconds,
        ...intervals(frames, period),
    };
}

function quantile(sorted, q) {
    if (!sorted.length) return NaN;
    const at = (sorted.length - 1) * q;
    const lo = Math.floor(at);
    return sorted[lo] + (sorted[Math.min(lo + 1, sorted.length - 1)] - sorted[lo]) * (at - lo);
}

// `period(n)`: how long after the frame before frame n is due to begin.
function intervals(frames, period) {
    const gaps = frames.slice(1).map(([t, n], i) => ({ gap: t - frames[i][0], due: period(n) }));
    const share = (ok) => (gaps.length ? (100 * gaps.filter(ok).length) / gaps.length : NaN);
    const sorted = gaps.map((g) => g.gap).sort((a, b) => a - b);
    return {
        frames: frames.length,
        within: share((g) => g.gap >= 40 && g.gap <= 42),
        due: share((g) => Math.abs(g.gap - g.due) < 1),
        median: quantile(sorted, 0.5),
        p10: quantile(sorted, 0.1),
        p90: quantile(sorted, 0.9),
    };
}

// The game's frame n is due 41 ms after the one before, a ms sooner every 500 frames.
const gamePeriod = (n) => 41 - Math.floor(Math.max(n - 1, 0) / 500);
const floorPeriod = () => 40;

async function floorRun(browser, url, seconds) {
    const { context, look } = await openPage(browser, url + 'web_floor.html');
    await waitFor(look, 'window.__frames.length > 0', 10000, 'the floor to draw');
    const size = await look(canvasSize);
    await sleep(GUARD_MS);
    const r = await measure(browser, look, seconds * 1000, 'null', floorPeriod);
    await context.close();
    return { ...r, size, note: '' };
}

async function gameRun(browser, url, seconds, plan) {
    const { context, page, look, said } =
        await openPage(browser, `${url}?seed=${LONG_PLAY_SEED}`, plan);
    await waitFor(look, eventAt('load'), 30000, 'the title');
    await waitFor(look, "document.body.classList.contains('playing')", 10000, 'the canvas shown');
    await sleep(500);
    // A real press, so the page's sound starts as a player's would.
    await page.keyboard.down('Space');
    const started = await waitFor(look, eventAt('start'), 5000, 'the game to start');
    await page.keyboard.up('Space');
    const wait = started + GUARD_MS - (await look('performance.now()'));
    if (wait > 0) await sleep(wait);
    const r = await measure(browser, look, seconds * 1000, eventAt('die'), gamePeriod);
    const size = await look(canvasSize);
    const died = await look(eventAt('die'));
    await context.close();
    const note = (died !== null ? `died ${((died - started) / 1000).toFixed(1)} s after the start` :
                  'alive at the end') + (said.length ? `; said: ${said.join(' | ')}` : '');
    return { ...r, size, note };
}

const fmt = (r) =>
    `${r.seconds.toFixed(1).padStart(6)} s  renderer ${r.renderer.toFixed(2).padStart(6)} %  ` +
    `all ${r.all.toFixed(2).padStart(6)} %  frames ${String(r.frames).padStart(5)}  ` +
    `40-42 ms ${r.within.toFixed(1).padStart(5)} %  ` +
    `on period ${r.due.toFixed(1).padStart(5)} %  median ${r.median.toFixed(2)}  ` +
    `p10 ${r.p10.toFixed(2)}  p90 ${r.p90.toFixed(2)} ms`;

const median = (xs) => quantile([...xs].sort((a, b) => a - b), 0.5);

const args = parseArgs(process.argv.slice(2));
const viewport = { width: args.width, height: args.height };
const keys = plannedKeys();
const work = mkdtempSync(join(tmpdir(), 'zorvath-web-figures-'));
const servers = [];
let browser = null;
try {
    const floor = await serve(here);
    servers.push(floor.server);
    const games = [];
    for (const dir of args.builds) {
        const s = await serve(dir);
        servers.push(s.server);
        games.push({ name: dir, url: s.url });
    }
    browser = await launchChromium(work);
    console.log(`load average at the start: ${loadavg().map((l) => l.toFixed(2)).join(' ')} ` +
                '(a shared machine: compare figures of one run, not across runs)');
    const results = new Map([['floor', []], ...games.map((g) => [g.name, []])]);
    for (let run = 1; run <= args.runs; ++run) {
        const f = await floorRun(browser, floor.url, args.seconds);
        results.get('floor').push(f);
        console.error(`run ${run} floor (${f.size}): ${fmt(f)}`);
        for (const g of games) {
            const r = await gameRun(browser, g.url, args.seconds, keys);
            results.get(g.name).push(r);
            console.error(`run ${run} ${basename(g.name)} (${r.size}): ${fmt(r)}; ${r.note}`);
        }
    }
    console.log(`load average at the end: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
    const floorCpu = median(results.get('floor').map((r) => r.renderer));
    const floorAll = median(results.get('floor').map((r) => r.all));
    console.log(`medians over ${args.runs} run(s):`);
    for (const [name, rs] of results) {
        const m = {};
        for (const k of ['seconds', 'renderer', 'all', 'frames', 'within', 'due', 'median', 'p10', 'p90']) {
            m[k] = median(rs.map((r) => r[k]));
        }
        const ratio = name === 'floor' ? '' :
            `  renderer game / floor ${(m.renderer / floorCpu).toFixed(2)}, ` +
            `all ${(m.all / floorAll).toFixed(2)}`;
        console.log(`  ${name === 'floor' ? 'floor' : name}: ${fmt(m)}${ratio}`);
    }
} catch (e) {
    console.error(`web_figures: ${e.message}`);
    process.exitCode = 1;
} finally {
    if (browser) await browser.close();
    for (const s of servers) s.kill();
    rmSync(work, { recursive: true, force: true });
}
