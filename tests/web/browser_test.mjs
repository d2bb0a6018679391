// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The web build in a real browser (headless Chromium, or Firefox by ZORVATH_BROWSER=firefox),
// beside the desktop build:
//  - a scripted game on the page draws, frame for frame, the pictures the desktop build's
//    headless run draws for the same seed and input, and keeps the same record;
//  - played on the page's own clock with keys, Space starts a game, the music starts only
//    after that first key, a death saves the record in the browser's storage, and a reload
//    reads it back into the caption;
//  - a gamepad's button starts a game;
//  - storage that cannot be read, or takes no save, costs one line and no more;
//  - the canvas is scaled by a whole number with sharp pixels.
// Usage: node browser_test.mjs WEB_BUILD_DIR NATIVE_PROGRAM (scripts/web-test.sh runs every
// tests/web/*_test.mjs so)
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserKind, checks, eventExpr, isFirefox, launch, looker, newPage, readBmp, runSuite,
    waitFor } from './page_harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const tally = checks();
const { check, skip } = tally;
const [webDir, native] = process.argv.slice(2).map((p) => resolve(p));
if (!webDir || !native) {
    console.error('usage: node browser_test.mjs WEB_BUILD_DIR NATIVE_PROGRAM');
    process.exit(2);
}

// The seed the planned game was planned for, and frames from the first to the fall, whose
// turn ends back at the title.
const SEED = 82;
const SHOTS = [1, 150, 400, 614, 615];
const RECORD_KEY = 'zorvath/Pelto.HDat';
const REAL_SLOT = 43;
const OFFSET = 2718;

// The planned game of the pinned recordings (past 600 m, with heals and a fall), then Space
// every second until the game-over screen is left. A pause in the middle of play moves every
// later line on by its length, so the game plays as planned only where the pause is taken.
const PAUSE_AT = 10000;
const PAUSE_MS = 1500;
function scriptedInput() {
    const planned = readFileSync(join(here, '../fixtures/long-game.timeline'), 'utf8');
    const lines = planned.split('\n').filter((l) => l.trim() !== '' && !l.startsWith('#'));
    for (let at = 28000; at <= 120000; at += 1000) lines.push(`${at} space down`, `${at + 100} space up`);
    const out = [];
    let paused = false;
    for (const line of lines) {
        const [at, ...rest] = line.split(' ');
        if (!paused && Number(at) > PAUSE_AT) {
            out.push(`${PAUSE_AT} pause ${PAUSE_MS}`);
            paused = true;
        }
        out.push([Number(at) > PAUSE_AT ? Number(at) + PAUSE_MS : Number(at), ...rest].join(' '));
    }
    return out.join('\n') + '\n';
}

// A game played from a timeline on the page and by the desktop build's headless run.
async function scriptedGame(browser, url, work) {
    const input = scriptedInput();
    const timeline = join(work, 'input.timeline');
    writeFileSync(timeline, input);
    const data = join(work, 'native');
    const env = { ...process.env, HOME: work, XDG_DATA_HOME: work, XDG_CONFIG_HOME: work,
                  SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' };
    const run = spawnSync(native, ['--headless', '--games', '1', '--input', timeline,
        '--seed', String(SEED), '--data-dir', data, '--shot-at', SHOTS.join(','),
        '--shot-dir', join(data, 'shots')], { env, encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`the desktop build failed: ${run.stderr}`);

    const tell = [];
    const page = await newPage(browser, tell);
    const look = await looker(page);
    await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
    const query = `?seed=${SEED}&games=1&shot-at=${SHOTS.join(',')}&timeline=${encodeURIComponent(input)}`;
    await page.goto(url + query);
    await waitFor(look, `${eventExpr('done')} || ${eventExpr('failed')}`, 120000, 'the scripted game');
    check(tell.length === 0, `the scripted page said nothing of its own${tell.length ? ': ' + tell.join(' | ') : ''}`);

    for (const frame of SHOTS) {
        const want = readBmp(join(data, 'shots', `frame-${String(frame).padStart(6, '0')}.bmp`));
        const got = await look(`(() => { const s = window.zorvath.shots[${frame}];
            return s ? Array.from(s) : null; })()`);
        if (!got) {
            check(false, `frame ${frame} was kept from the canvas`);
            continue;
        }
        let differ = 0;
        let first = '';
        for (let i = 0; i < want.width * want.height; ++i) {
            const same = got[i * 4] === want.rgb[i * 3] && got[i * 4 + 1] === want.rgb[i * 3 + 1] &&
                         got[i * 4 + 2] === want.rgb[i * 3 + 2] && got[i * 4 + 3] === 255;
            if (same) continue;
            if (!differ) first = ` (first at ${i % want.width},${Math.floor(i / want.width)})`;
            differ += 1;
        }
        check(got.length === want.width * want.height * 4 && differ === 0,
              `frame ${frame}: the canvas equals the desktop build's picture` +
              (differ ? `: ${differ} pixels differ${first}` : ''));
    }

    const nativeRecord = readFileSync(join(data, 'Pelto.HDat'), 'latin1');
    const stored = await look(`localStorage.getItem(${JSON.stringify(RECORD_KEY)})`);
    check(stored === nativeRecord,
          "the record in the browser's storage equals the desktop build's Pelto.HDat byte for byte");
    const best = Number(nativeRecord.split('\r\n')[REAL_SLOT]) - OFFSET;
    const caption = await look('document.title');
    check(caption === `Zorvath --- 最高逃亡距離 ${best} m`, `the caption shows the best distance: ${caption}`);

    // What the screen shows: every game pixel a square of scale x scale screen pixels of
    // its own colour, the canvas resting on the last frame.
    const canvas = await look(`(() => { const e = document.getElementById('screen');
        const r = e.getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height, dpr: window.devicePixelRatio,
                 rendering: getComputedStyle(e).imageRendering }; })()`);
    const scale = (canvas.w * canvas.dpr) / 409;
    check(Number.isInteger(scale) && scale >= 2 && (canvas.h * canvas.dpr) / 253 === scale &&
          canvas.rendering === 'pixelated',
          `the canvas is shown at a whole scale (${scale}) with sharp pixels (${canvas.rendering})`);
    const png = await page.screenshot({ encoding: 'base64',
        clip: { x: canvas.x, y: canvas.y, width: canvas.w, height: canvas.h } });
    const last = SHOTS[SHOTS.length - 1];
    const blurred = await look(`(async () => {
        const image = new Image();
        image.src = 'data:image/png;base64,${png}';
        await image.decode();
        const c = document.createElement('canvas');
        c.width = image.width;
        c.height = image.height;
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        const seen = g.getImageData(0, 0, c.width, c.height).data;
        const shot = window.zorvath.shots[${last}];
        let differ = 0;
        for (let y = 0; y < c.height; ++y) {
            for (let x = 0; x < c.width; ++x) {
                const s = (Math.floor(y / ${scale}) * 409 + Math.floor(x / ${scale})) * 4;
                const o = (y * c.width + x) * 4;
                if (seen[o] !== shot[s] || seen[o + 1] !== shot[s + 1] || seen[o + 2] !== shot[s + 2]) ++differ;
            }
        }
        return { differ, w: c.width, h: c.height };
    })()`);
    check(blurred.w === 409 * scale && blurred.h === 253 * scale && blurred.differ === 0,
          `on the screen each game pixel is a sharp ${scale} x ${scale} square` +
          (blurred.differ ? `: ${blurred.differ} screen pixels differ` : ''));
    const title = await look(`Array.from(window.zorvath.shots[${last}])`);
    await page.browserContext().close();
    return title;
}

// Played as a player plays: the page's clock, keys pressed in the browser. `title` is the
// scripted run's canvas back at the title, which the page must show before a game too.
async function playedGame(browser, url, title) {
    const tell = [];
    const page = await newPage(browser, tell);
    const look = await looker(page);
    await page.goto(url);
    await waitFor(look, eventExpr('load'), 30000, 'the title');
    await waitFor(look, "document.body.classList.contains('playing')", 10000, 'the canvas shown');
    await new Promise((r) => setTimeout(r, 300));
    const freshCaption = await look('document.title');
    check(freshCaption === 'Zorvath', `a page with no record yet names no distance: ${freshCaption}`);
    const before = await look(`({ started: ${eventExpr('start')} !== null,
        tunes: window.zorvath.audio.log.filter(e => e.what === 'tune').length,
        active: navigator.userActivation.hasBeenActive })`);
    check(!before.started && before.tunes === 0 && !before.active,
          'on the title before any key: no game, no tune started, no gesture yet');
    // Firefox holds a page's audio until a gesture, so a resume asked for by a read of the
    // page stays held where the read is none (it goes on at the first key, as the page's own).
    if (isFirefox(browser)) {
        const held = await look(`(window.zorvath.audio.context.resume(), new Promise((r) =>
            setTimeout(() => r(window.zorvath.audio.context.state), 300)))`);
        check(held === 'suspended', `a read of the page is no gesture: the audio it resumes stays held (${held})`);
    } else {
        skip('a read of the page is no gesture, by the audio it resumes',
             `headless Chromium runs the page's audio without a gesture (${await look(
                 'window.zorvath.audio.context.state')} here)`);
    }
    const shown = await look(`Array.from(window.zorvath.context.getImageData(0, 0, 409, 253).data)`);
    check(title !== null && shown.length === title.length && shown.every((v, i) => v === title[i]),
          'the title on the canvas is the picture the scripted run shows at the title');

    const pressed = await look('performance.now()');
    await page.keyboard.down('Space');
    await new Promise((r) => setTimeout(r, 120));
    await page.keyboard.up('Space');
    const start = await waitFor(look, eventExpr('start'), 5000, 'the game to start');
    check(start.at >= pressed, 'Space on the title starts a game');
    // The output opens in its own time after the key (Firefox's, from its sound server, comes
    // after the game's start), and a tune starts once it is decoded: the check reads after.
    await waitFor(look, `window.zorvath.audio.context.state === 'running' &&
        window.zorvath.audio.log.some(e => e.what === 'tune' && e.name === 'VamoM')`, 10000,
        'the audio to run').catch(() => null);
    const audio = await look(`({ state: window.zorvath.audio.context.state,
        log: window.zorvath.audio.log.filter(e => e.what === 'resume' || e.what === 'tune') })`);
    const tunes = audio.log.filter((e) => e.what === 'tune');
    check(audio.state === 'running' && audio.log.length > 0 && audio.log[0].what === 'resume' &&
          audio.log.every((e) => e.at >= pressed) && tunes.length > 0 &&
          tunes[tunes.length - 1].name === 'VamoM',
          `after the first key the audio runs (${audio.state}) and the play tune started: ` +
          audio.log.map((e) => `${e.what} ${e.name}`.trim()).join(', '));

    // P pauses: the page says so, the canvas holds the frame dimmed (every channel at most
    // half, but the sign's, 216 x 76 in the middle), and it stays as it is; P again goes on
    // and the road moves.
    const canvas = `Array.from(window.zorvath.context.getImageData(0, 0, 409, 253).data)`;
    const paused = `window.zorvath.events.filter(e => e.what === 'pause').map(e => e.n)`;
    await page.keyboard.press('KeyP');
    await waitFor(look, `${paused}.length === 1`, 5000, 'the pause');
    const held = await look(canvas);
    await new Promise((r) => setTimeout(r, 500));
    const still = await look(canvas);
    let bright = 0;
    for (let y = 0; y < 253; ++y) {
        for (let x = 0; x < 409; ++x) {
            const i = (y * 409 + x) * 4;
            const inSign = Math.abs(x - 204) < 110 && Math.abs(y - 126) < 40;
            if (!inSign && (held[i] > 127 || held[i + 1] > 127 || held[i + 2] > 127)) ++bright;
        }
    }
    const suspended = await look('window.zorvath.audio.context.state');
    check(bright === 0 && still.every((v, i) => v === held[i]) && suspended === 'suspended',
          `P pauses: the frame stands dimmed (${bright} bright pixels) and the sound holds (${suspended})`);
    await page.keyboard.press('KeyP');
    await waitFor(look, `${paused}.length === 2`, 5000, 'the end of the pause');
    await new Promise((r) => setTimeout(r, 200));
    await waitFor(look, "window.zorvath.audio.context.state === 'running'", 10000, 'the sound to go on')
        .catch(() => null);
    const goesOn = await look(canvas);
    const running = await look('window.zorvath.audio.context.state');
    check((await look(paused))[1] === 0 && goesOn.some((v, i) => v !== held[i]) && running === 'running',
          `P again goes on: the road moves and the sound runs (${running})`);
    // Esc pauses and goes on as P does.
    await page.keyboard.press('Escape');
    await waitFor(look, `${paused}.length === 3`, 5000, 'the pause by Esc');
    await page.keyboard.press('Escape');
    await waitFor(look, `${paused}.length === 4`, 5000, 'the end of the pause by Esc');
    const esc = await look(paused);
    check(esc[2] === 1 && esc[3] === 0, `Esc pauses and goes on as P does (${esc.join(',')})`);
    // M is taken at the game's next pump.
    const gain = 'window.zorvath.audio.musicGain.gain.value';
    await page.keyboard.press('KeyM');
    const muted = await waitFor(look, `${gain} === 0 && 'muted'`, 5000, 'the mute').catch(() => null);
    await page.keyboard.press('KeyM');
    const unmuted = await waitFor(look, `${gain} === 1 && 'back'`, 5000, 'the unmute').catch(() => null);
    check(muted === 'muted' && unmuted === 'back', `M mutes the music and gives it back (${muted}, ${unmuted})`);
    const sign = `(() => { const s = document.getElementById('mute-sign');
        return s ? s.style.display + ' ' + s.dataset.muted : 'none'; })()`;
    await new Promise((r) => setTimeout(r, 1700));  // the sound sign of the unmute above goes
    await page.keyboard.press('KeyM');
    const mutedSign = await waitFor(look, `${sign} === 'block 1' && 'shown'`, 5000, 'the muted sign')
        .catch(() => null);
    await page.keyboard.press('KeyM');
    const backSign = await waitFor(look, `${sign} === 'block 0' && 'shown'`, 5000, 'the sound sign')
        .catch(() => null);
    const goneSign = await waitFor(look, `${sign}.startsWith('none') && 'gone'`, 5000, 'the sign to go')
        .catch(() => null);
    check(mutedSign && backSign && goneSign, 'M shows a muted sign, then the sound sign for a moment');

    const die = await waitFor(look, eventExpr('die'), 60000, 'the game to end');
    const stored = await look(`localStorage.getItem(${JSON.stringify(RECORD_KEY)})`);
    const lines = stored ? stored.split('\r\n') : [];
    check(lines.length === 62 && lines[61] === '' && Number(lines[REAL_SLOT]) === die.n + OFFSET,
          `the death at ${die.n} m saved a 61-line record in the browser's storage`);
    const frames = await look(`window.zorvath.events.filter(e => e.what === 'start' || e.what === 'die')
        .map(e => e.at)`);
    console.log(`     ${die.n} frames played in ${((frames[1] - frames[0]) / 1000).toFixed(2)} s ` +
                `on the page's clock (${((frames[1] - frames[0]) / die.n).toFixed(1)} ms a frame)`);

    await page.reload();
    await waitFor(look, eventExpr('load'), 30000, 'the title after a reload');
    const caption = await look('document.title');
    check(caption === `Zorvath --- 最高逃亡距離 ${die.n} m`, `a reload reads the record back: ${caption}`);
    check(tell.length === 0, `the played page said nothing of its own${tell.length ? ': ' + tell.join(' | ') : ''}`);
    await page.browserContext().close();
}

// The browser's storage refusing. One it cannot read is left alone: said in one line, and no
// save is written over it. One that will not take a save is said once, and play goes on.
async function refusedStorage(browser, url) {
    const query = `?seed=${SEED}&games=2&timeline=${encodeURIComponent(scriptedInput())}`;
    for (const fault of ['read', 'write']) {
        const tell = [];
        const page = await newPage(browser, tell);
        await page.evaluateOnNewDocument((refuse) => {
            window.__writes = 0;
            const get = Storage.prototype.getItem;
            const set = Storage.prototype.setItem;
            Storage.prototype.getItem = function (key) {
                if (refuse === 'read') throw new Error('storage is off');
                return get.call(this, key);
            };
            Storage.prototype.setItem = function (key, value) {
                window.__writes += 1;
                if (refuse === 'write') throw new Error('storage is full');
                return set.call(this, key, value);
            };
        }, fault);
        const look = await looker(page);
        await page.goto(url + query);
        await waitFor(look, `${eventExpr('done')} || ${eventExpr('failed')}`, 120000, 'two scripted games');
        const seen = await look(`({ writes: window.__writes,
            deaths: window.zorvath.events.filter(e => e.what === 'die').length })`);
        if (fault === 'read') {
            check(seen.deaths === 2 && seen.writes === 0 && tell.length === 1 &&
                  tell[0] === "zorvath: cannot read the best distance in the browser's storage " +
                              '(storage is off); it is left as it is and this run saves none',
                  `storage that cannot be read: one line, no save over it (${tell.join(' | ')})`);
        } else {
            check(seen.deaths === 2 && seen.writes === 2 && tell.length === 1 &&
                  tell[0] === "zorvath: best distance not saved in the browser's storage: storage is full",
                  `storage that takes no save: said once over two deaths (${tell.join(' | ')})`);
        }
        await page.browserContext().close();
    }
}

// A pad in the standard layout, as the Gamepad API shows one: its A button starts a game.
// The page speaks the browser's language, or the one its address asks for: the caption's
// words and the title's picture both.
async function languages(browser, url) {
    // A record the page finds in its storage, so the caption has a best to say in words.
    const kept = 89;
    const record = Array.from({ length: 61 }, (_, k) => `${k === REAL_SLOT ? kept + OFFSET : 1000 + k}\r\n`).join('');
    const fresh = `${kept} m`;
    const cases = [
        { what: "an English browser's page", query: '', browser: ['en-GB', 'en'],
          caption: `Zorvath --- Best distance ${fresh}` },
        { what: "a Japanese browser's page", query: '', browser: ['ja-JP', 'en'],
          caption: `Zorvath --- 最高逃亡距離 ${fresh}` },
        { what: 'lang=en over a Japanese browser', query: '?lang=en', browser: ['ja'],
          caption: `Zorvath --- Best distance ${fresh}` },
        { what: 'lang=ja over an English browser', query: '?lang=ja', browser: ['en-US'],
          caption: `Zorvath --- 最高逃亡距離 ${fresh}` },
    ];
    const canvases = {};
    for (const c of cases) {
        const page = await newPage(browser, []);
        await page.evaluateOnNewDocument((list, key, text) => {
            Object.defineProperty(navigator, 'languages', { get: () => list });
            localStorage.setItem(key, text);
        }, c.browser, RECORD_KEY, record);
        const look = await looker(page);
        await page.goto(url + c.query);
        await waitFor(look, eventExpr('load'), 30000, 'the title');
        await waitFor(look, "document.body.classList.contains('playing')", 10000, 'the canvas shown');
        await new Promise((r) => setTimeout(r, 300));
        const caption = await look('document.title');
        // The help line under the picture is in the page's language, and the picture is laid
        // out for the height it took.
        const help = await look(`(() => {
            const h = document.getElementById('help'), r = h.getBoundingClientRect();
            const c = document.getElementById('screen').getBoundingClientRect();
            return { text: h.innerText, top: r.top, below: c.bottom };
        })()`);
        const wantHelp = c.caption.includes('Best') ? 'change lanes' : 'レーンを移る';
        check(help.text.includes(wantHelp) && !help.text.includes(wantHelp === 'change lanes' ? 'レーン' : 'lanes') &&
              help.top >= help.below,
              `${c.what}: the help line reads "${help.text.slice(0, 24)}…", under the picture`);
        canvases[c.caption] = canvases[c.caption] ?? [];
        canvases[c.caption].push(
            await look('Array.from(window.zorvath.context.getImageData(0, 0, 409, 253).data)'));
        check(caption === c.caption, `${c.what}: ${caption}`);
        await page.browserContext().close();
    }
    const [en, ja] = Object.values(canvases);
    const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
    check(en && ja && same(en[0], en[1]) && same(ja[0], ja[1]) && !same(en[0], ja[0]),
          'the title picture is the same for one language and differs between the two');
}

async function gamepadStart(browser, url) {
    const page = await newPage(browser, []);
    await page.evaluateOnNewDocument(() => {
        window.__pad = { a: false };
        const button = (i) => ({ get pressed() { return i === 0 && window.__pad.a; },
                                 get value() { return this.pressed ? 1 : 0; }, touched: false });
        const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard',
                      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, (_, i) => button(i)),
                      timestamp: 0 };
        navigator.getGamepads = () => [pad, null, null, null];
    });
    const look = await looker(page);
    await page.goto(url);
    await waitFor(look, eventExpr('load'), 30000, 'the title');
    await new Promise((r) => setTimeout(r, 300));
    const early = await look(`${eventExpr('start')} !== null`);
    await look('window.__pad.a = true');
    const start = await waitFor(look, eventExpr('start'), 5000, 'a game started by the pad').catch(() => null);
    check(!early && start !== null, "a gamepad's A button starts a game");
    await page.browserContext().close();
}

const kind = browserKind();
console.log(`browser test in ${kind}`);
await runSuite(`browser test (${kind})`, webDir, tally, (work) => launch(work, kind), async (browser, url, work) => {
    const title = await scriptedGame(browser, url, work);
    // The scripted run shows the designed Japanese set, as the desktop's headless run does.
    await playedGame(browser, `${url}?lang=ja`, title);
    await languages(browser, url);
    await gamepadStart(browser, url);
    await refusedStorage(browser, url);
});
