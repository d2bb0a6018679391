// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The page on a phone, by touch (puppeteer's mobile emulation, fingers through CDP):
//  - the picture is the largest whole multiple of the game's pixels that the controls leave
//    room for, on whole device pixels, at device pixel ratios 1, 2, 3 and 2.625, in portrait
//    and landscape (a fraction only where not even one fits); a desktop shows no controls;
//  - the controls' labels follow the game's language;
//  - taps start a game and leave the game-over screen; a held Left moves the runner one lane
//    as a held key does; Jump jumps; a thumb held on Jump and another tapping Left both count;
//    turning the phone lays the page out anew and the game goes on;
//  - the pause and mute buttons do what P and M do;
//  - a hidden page pauses a game as a lost focus does, and a tap goes on;
//  - a swipe stays the page's: no scroll, and the browser never takes the finger away.
// Usage: node touch_test.mjs WEB_BUILD_DIR NATIVE_PROGRAM (the desktop build is not needed
// here; scripts/web-test.sh passes it to every suite)
import { resolve } from 'node:path';
import { checks, chromiumOnly, eventExpr, launchChromium, looker, newPage, runSuite, waitFor } from './page_harness.mjs';

chromiumOnly(
    "its fingers are CDP's touch events (Input.dispatchTouchEvent), which Firefox has not");
const tally = checks();
const { check } = tally;
const [webDir] = process.argv.slice(2).map((p) => resolve(p));
if (!webDir) {
    console.error('usage: node touch_test.mjs WEB_BUILD_DIR [NATIVE_PROGRAM]');
    process.exit(2);
}

// Seed 1's first games keep the runner alive for a few seconds in the middle lanes.
const SEED = 1;
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const count = (what) => `window.zorvath.events.filter(e => e.what === ${JSON.stringify(what)}).length`;

// Fingers on the touch screen, each by its id; every event carries the fingers still down.
function fingers(cdp) {
    const down = new Map();
    const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    return {
        press: (id, [x, y]) => (down.set(id, { id, x, y }), send('touchStart', [...down.values()])),
        move: (id, [x, y]) => (down.set(id, { id, x, y }), send('touchMove', [...down.values()])),
        lift: (id) => {
            const p = down.get(id);
            down.delete(id);
            return send('touchEnd', [p]);
        },
        async tap(id, at, ms = 100) {
            await this.press(id, at);
            await sleep(ms);
            await this.lift(id);
        },
    };
}

// The middle of a control, or of the picture, in CSS pixels.
const centreOf = (look, id) => look(`(() => { const b = document.getElementById(${JSON.stringify(id)})
    .getBoundingClientRect(); return [b.x + b.width / 2, b.y + b.height / 2]; })()`);

// The runner by its cap, whose 24 pixels of this green are nowhere else above the chasers:
// its middle is 18.6 px right of and 18.3 px above the runner's place (CharX, CharY).
const RUNNER = `(() => { const d = window.zorvath.context.getImageData(0, 0, 409, 200).data;
    let x = 0, y = 0, n = 0;
    for (let i = 0; i < d.length; i += 4) {
        if (d[i] !== 31 || d[i + 1] !== 122 || d[i + 2] !== 44) continue;
        x += (i / 4) % 409; y += Math.floor(i / 4 / 409); ++n;
    }
    return n ? { x: Math.round(x / n - 18.6), y: Math.round(y / n + 18.3) } : null; })()`;
const ON_GROUND = 171;  // the lowest a jump reaches is 159; a runner on the ground bobs 171..177

// The runner standing still on the ground: the same place in three reads in a row.
async function standing(look) {
    let last = null;
    for (let same = 0, tries = 0; tries < 60; ++tries) {
        const r = await look(RUNNER);
        same = r && last && r.x === last.x && r.y >= ON_GROUND ? same + 1 : 0;
        if (same >= 2) return r;
        last = r;
        await sleep(60);
    }
    throw new Error('the runner never stood still');
}

// One game, from the title to the title again: started by `start`, played by `play` while
// the runner lives, then left after the death as a player leaves it, a tap (or Space) at a
// time, since the game-over screen hears nothing while the death sound plays.
async function oneGame(look, start, play) {
    const games = await look(count('start'));
    const deaths = await look(count('die'));
    const titles = await look(count('title'));
    await start();
    await waitFor(look, `${count('start')} > ${games}`, 5000, 'a game to start');
    await play();
    await waitFor(look, `${count('die')} > ${deaths}`, 60000, 'the game to end');
    for (let i = 0; i < 40 && (await look(count('title'))) === titles; ++i) {
        await start();
        await sleep(300);
    }
    return (await look(count('title'))) > titles;
}

async function phonePage(browser, url, query = `?seed=${SEED}&lang=en`, viewport = PHONE) {
    const tell = [];
    const page = await newPage(browser, tell);
    await page.setViewport(viewport);
    const look = await looker(page);
    await page.goto(url + query);
    await waitFor(look, eventExpr('load'), 30000, 'the title');
    await waitFor(look, "document.body.classList.contains('playing')", 10000, 'the canvas shown');
    const cdp = await page.createCDPSession();
    return { page, look, tell, finger: fingers(cdp), cdp };
}

// Where the picture and the controls are, in CSS pixels.
const LAYOUT = `(() => {
    const box = (id) => { const e = document.getElementById(id);
        if (!e || !e.checkVisibility()) return null;
        const b = e.getBoundingClientRect(); return { id, x: b.x, y: b.y, w: b.width, h: b.height }; };
    return { vw: innerWidth, vh: innerHeight, dpr: devicePixelRatio, canvas: box('screen'),
             rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
             controls: ['touch-left', 'touch-right', 'touch-jump', 'touch-jump-2'].map(box).filter(Boolean),
             buttons: ['touch-pause', 'touch-mute'].map(box).filter(Boolean),
             help: box('help') }; })()`;
const settle = (look) => look('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))');

function judgeLayout(c, l) {
    // Layout keeps 1/64 of a CSS pixel.
    const whole = (v) => Math.abs(v - Math.round(v)) <= l.dpr / 64 + 0.001;
    const s = l.canvas;
    const dw = s.w * l.dpr, dh = s.h * l.dpr;
    const hit = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    // The pause and mute buttons cover neither the picture nor a control.
    const overlaps = [...l.controls, ...l.buttons].some((b) => hit(b, s)) ||
                     l.buttons.some((b) => l.controls.some((c) => hit(b, c)));
    // The room the controls leave: above them in portrait, between the side strips in
    // landscape; the whole page less the help line on a desktop.
    let room;
    if (!c.touch) {
        room = { x: 0, y: 0, w: l.vw, h: l.vh - (l.help ? l.help.h + 16 : 0) };
    } else if (c.height >= c.width) {
        room = { x: 0, y: 0, w: l.vw, h: Math.min(...l.controls.map((b) => b.y)) };
    } else {
        const left = Math.max(...l.controls.filter((b) => b.x < l.vw / 2).map((b) => b.x + b.w));
        const right = Math.min(...l.controls.filter((b) => b.x > l.vw / 2).map((b) => b.x));
        room = { x: left, y: 0, w: right - left, h: l.vh };
    }
    const fits = Math.min(room.w * l.dpr / 409, room.h * l.dpr / 253);
    const k = dw / 409;
    const scaleOk = fits >= 1
        ? whole(dw) && whole(dh) && whole(k) && Math.abs(dh / 253 - k) < 0.001 && Math.round(k) === Math.floor(fits)
        : Math.max(dw - room.w * l.dpr, dh - room.h * l.dpr) <= 0.05 &&
          Math.max(dw - room.w * l.dpr, dh - room.h * l.dpr) >= -1.05 && Math.abs(dw / dh - 409 / 253) < 0.01;
    // Within a device pixel either way (a viewport may end within a device pixel).
    const centred = Math.abs((s.x - room.x) - (room.x + room.w - s.x - s.w)) <= 2 / l.dpr + 0.05;
    const placed = whole(s.x * l.dpr) && whole(s.y * l.dpr) && s.x >= 0 && s.y >= 0 &&
                   s.x + s.w <= l.vw + 0.01 && s.y + s.h <= l.vh + 0.01;
    const shows = c.touch ? l.controls.length === (c.height >= c.width ? 3 : 4) && l.buttons.length === 2 && !l.help
                          : l.controls.length === 0 && l.buttons.length === 0 && l.help && l.help.y >= s.y + s.h && l.help.y + l.help.h <= l.vh;
    check(scaleOk && centred && placed && !overlaps && shows && l.rendering === 'pixelated',
          `${c.width}x${c.height} at ${c.deviceScaleFactor}${c.touch ? ', touch' : ', mouse'}: the picture is ` +
          `${fits >= 1 ? `${k.toFixed(3)} x the game's pixels` : `a ${(dw / 409).toFixed(3)} fraction`} ` +
          `(room for ${fits.toFixed(2)}), ${centred ? 'centred' : 'off centre'}, ` +
          `${placed ? 'on whole device pixels' : `at ${s.x},${s.y}`}, ${overlaps ? 'under' : 'clear of'} ` +
          `${l.controls.length} controls and ${l.buttons.length} buttons${c.touch || l.help ? '' : ', no help line'}`);
}

// Every case turns the same page, so the page must lay itself out anew without a reload.
async function layouts(browser, url) {
    const cases = [
        { width: 390, height: 844, deviceScaleFactor: 3, touch: true },
        { width: 412, height: 915, deviceScaleFactor: 2.625, touch: true },
        { width: 360, height: 640, deviceScaleFactor: 1, touch: true },  // not even 1 x fits
        { width: 768, height: 1024, deviceScaleFactor: 2, touch: true },
        { width: 844, height: 390, deviceScaleFactor: 3, touch: true },
        { width: 915, height: 412, deviceScaleFactor: 2.625, touch: true },
        { width: 640, height: 360, deviceScaleFactor: 1, touch: true },
        { width: 1280, height: 800, deviceScaleFactor: 1, touch: false },
        { width: 1280, height: 800, deviceScaleFactor: 2, touch: false },
        { width: 1920, height: 1080, deviceScaleFactor: 2.625, touch: false },
    ];
    for (const touch of [true, false]) {
        const first = cases.find((c) => c.touch === touch);
        const view = (c) => ({ width: c.width, height: c.height, deviceScaleFactor: c.deviceScaleFactor,
                               isMobile: touch, hasTouch: touch, isLandscape: c.width > c.height });
        const { page, look } = await phonePage(browser, url, '?lang=en', view(first));
        await look('window.__same = 1');
        for (const c of cases.filter((x) => x.touch === touch)) {
            await page.setViewport(view(c));
            await waitFor(look, `innerWidth === ${c.width} && devicePixelRatio === ${c.deviceScaleFactor}`,
                          5000, `the ${c.width}x${c.height} viewport`);
            await settle(look);
            judgeLayout(c, await look(LAYOUT));
        }
        check((await look('window.__same')) === 1 && (await look(count('load'))) === 1,
              `${touch ? 'a phone' : 'a desktop'} turned and resized through every case kept its page`);
        if (!touch) {
            // A mouse's click is not a touch: the controls stay away.
            const at = await centreOf(look, 'screen');
            await page.mouse.click(at[0], at[1]);
            await settle(look);
            check((await look(LAYOUT)).controls.length === 0, 'a click of the mouse brings no controls');
        }
        await page.browserContext().close();
    }
}

// The controls' words are the game's: the address's lang, or the browser's language.
async function labels(browser, url) {
    const cases = [
        { query: '?lang=en', want: ['◀ Left', 'Right ▶', 'Jump'] },
        { query: '?lang=ja', want: ['◀ 左へ', '右へ ▶', 'ジャンプ'] },
    ];
    for (const c of cases) {
        const { page, look } = await phonePage(browser, url, c.query);
        const got = await look(`['touch-left', 'touch-right', 'touch-jump']
            .map((id) => document.getElementById(id).innerText.trim())`);
        const lang = await look('document.documentElement.lang');
        check(got.join('|') === c.want.join('|') && lang === c.query.slice(6),
              `${c.query}: the page's language is ${lang} and its controls read ${got.join(', ')}`);
        await page.browserContext().close();
    }
}

// The game played by touch, each check in a game of its own, beside a game by the keyboard.
async function touchPlay(browser, url) {
    const { page, look, tell, finger } = await phonePage(browser, url);
    const left = await centreOf(look, 'touch-left');
    const jump = await centreOf(look, 'touch-jump');
    const picture = await centreOf(look, 'screen');
    const keys = 'Object.assign({}, window.zorvath.keys)';
    await sleep(300);
    check((await look(count('start'))) === 0, 'on the title before any touch: no game');

    // A tap on the title's picture starts the game; the tap unlocks the sound.
    let held = null;
    let moved = {};
    const tapped = await oneGame(look, () => finger.tap(1, picture), async () => {
        check((await look('window.zorvath.audio.context.state')) === 'running',
              'a tap on the title starts a game, and the sound runs after it');
        const before = await standing(look);
        await finger.press(2, left);
        await sleep(150);
        held = await look(keys);
        await finger.lift(2);
        moved.touch = before.x - (await standing(look)).x;
    });
    check(tapped, 'taps leave the game-over screen for the title');
    const keyboard = await oneGame(look, () => page.keyboard.press('Space', { delay: 100 }), async () => {
        const before = await standing(look);
        await page.keyboard.down('ArrowLeft');
        await sleep(150);
        await page.keyboard.up('ArrowLeft');
        moved.keys = before.x - (await standing(look)).x;
    });
    check(keyboard && held && held.ArrowLeft && !held.Space && moved.touch === 30 && moved.keys === 30,
          `Left held by a finger is the key held: the runner moves one lane (${moved.touch} px) ` +
          `as with the key held as long (${moved.keys} px)`);

    // Jump by touch, then a thumb held on Jump while another taps Left.
    let jumped = null;
    let both = null;
    let after = null;
    await oneGame(look, () => finger.tap(1, jump), async () => {
        const before = await standing(look);
        await finger.tap(1, jump);
        jumped = await waitFor(look, `(() => { const r = ${RUNNER}; return r && r.y < 165 && r; })()`,
                               3000, 'a jump').catch(() => null);
        await standing(look);
        await finger.press(1, jump);
        await finger.press(2, left);
        await sleep(150);
        both = await look(keys);
        await finger.lift(2);
        after = await look(keys);
        const high = await waitFor(look, `(() => { const r = ${RUNNER}; return r && r.y < 165 && r; })()`,
                                   3000, 'a jump with a thumb held').catch(() => null);
        await finger.lift(1);
        const landed = await standing(look);
        both.moved = before.x - landed.x;
        both.high = high !== null;
    });
    check(jumped !== null, `a tap on Jump jumps (the runner up at ${jumped && jumped.y})`);
    check(both && both.Space && both.ArrowLeft && after.Space && !after.ArrowLeft &&
          both.moved === 30 && both.high && !(await look(keys)).Space,
          'a thumb held on Jump and another tapping Left: both keys held, Jump still held once ' +
          `Left is let go, the runner jumps and moves one lane (${both && both.moved} px)`);

    // Turned to landscape and back: the same page, the game's frames go on, the strips work.
    await look('window.__same = 1');
    let turned = null;
    await oneGame(look, () => finger.tap(1, picture), async () => {
        await standing(look);
        await page.setViewport({ ...PHONE, width: 844, height: 390, isLandscape: true });
        await waitFor(look, 'innerWidth === 844', 5000, 'the turn');
        await settle(look);
        const a = await look('Array.from(window.zorvath.context.getImageData(0, 0, 409, 253).data)');
        await sleep(200);
        const b = await look('Array.from(window.zorvath.context.getImageData(0, 0, 409, 253).data)');
        const layout = await look(LAYOUT);
        const before = await standing(look);
        await finger.tap(2, await centreOf(look, 'touch-left'), 150);
        const landed = await standing(look);
        turned = { frames: a.some((v, i) => v !== b[i]), scale: layout.canvas.w * layout.dpr / 409,
                   moved: before.x - landed.x };
        await page.setViewport(PHONE);
    });
    check(turned && turned.frames && Math.abs(turned.scale - 4) < 0.001 && turned.moved === 30 &&
          (await look('window.__same')) === 1 && (await look(count('load'))) === 1,
          `turned to landscape mid-game: no reload, the frames go on, the picture is ` +
          `${turned && turned.scale.toFixed(3)} x, the left strip moves the runner ${turned && turned.moved} px`);

    // The pause button pauses and goes on as P does; the mute button mutes as M does.
    const pauses = `window.zorvath.events.filter(e => e.what === 'pause').map(e => e.n).join(',')`;
    const sign = `(() => { const s = document.getElementById('mute-sign');
        return [s ? s.dataset.muted : '', document.getElementById('touch-mute').textContent].join(' '); })()`;
    let buttons = null;
    await oneGame(look, () => finger.tap(1, picture), async () => {
        await standing(look);
        const before = await look(pauses);
        await finger.tap(3, await centreOf(look, 'touch-pause'));
        await waitFor(look, `(${pauses}) !== ${JSON.stringify(before)}`, 3000, 'the pause');
        const paused = await look(pauses);
        await finger.tap(1, jump);
        await sleep(300);
        const stillPaused = await look(pauses);
        await finger.tap(3, await centreOf(look, 'touch-pause'));
        await waitFor(look, `(${pauses}) !== ${JSON.stringify(paused)}`, 3000, 'the game going on');
        await finger.tap(4, await centreOf(look, 'touch-mute'));
        const muted = await waitFor(look, `(() => { const v = ${sign}; return v.startsWith('1') && v; })()`,
                                    3000, 'the mute').catch(() => null);
        await finger.tap(4, await centreOf(look, 'touch-mute'));
        const back = await waitFor(look, `(() => { const v = ${sign}; return v.startsWith('0') && v; })()`,
                                   3000, 'the sound back').catch(() => null);
        buttons = { before, paused, stillPaused, after: await look(pauses), muted, back };
    });
    const b = buttons;
    check(b && b.paused === `${b.before ? b.before + ',' : ''}1` && b.stillPaused === b.paused &&
          b.after === `${b.paused},0` && b.muted === '1 \u{1F507}' && b.back === '0 \u{1F50A}',
          `the pause button pauses (a tap elsewhere does not go on) and goes on; the mute button ` +
          `mutes and gives the sound back (${b && [b.paused, b.after, b.muted, b.back].join(' / ')})`);
    check(tell.length === 0, `the page said nothing of its own${tell.length ? ': ' + tell.join(' | ') : ''}`);
    await page.browserContext().close();
}

// Hiding the page pauses a game in play as a lost focus does: the frame dimmed under the
// sign, kept while hidden and when shown again, until a tap (Space) goes on. A finger held
// when the page hides is let go.
async function hiddenPage(browser, url) {
    const { page, look, finger } = await phonePage(browser, url);
    const picture = await centreOf(look, 'screen');
    const left = await centreOf(look, 'touch-left');
    const canvas = 'Array.from(window.zorvath.context.getImageData(0, 0, 409, 253).data)';
    const pauses = `window.zorvath.events.filter(e => e.what === 'pause').map(e => e.n)`;
    const hideBy = {
        // A real switch of tabs: the browser blurs the window and hides the page.
        'another tab in front': async () => {
            const other = await page.browserContext().newPage();
            await other.bringToFront();
            return async () => {
                await page.bringToFront();
                await other.close();
            };
        },
        // What a phone's app switch or lock may send alone.
        'visibilitychange alone': async () => {
            await look(`Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
                document.dispatchEvent(new Event('visibilitychange'))`);
            return async () => look(`delete document.visibilityState;
                document.dispatchEvent(new Event('visibilitychange'))`);
        },
        'pagehide alone': async () => {
            await look(`window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: true }))`);
            return async () => look(`window.dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true }))`);
        },
    };
    // On the title a hidden page is told of and pauses nothing.
    const undo = await hideBy['visibilitychange alone']();
    await waitFor(look, eventExpr('hidden'), 5000, 'the hidden page told of');
    await undo();
    check((await look(eventExpr('hidden'))).n === 0 && (await look(pauses)).length === 0,
          'hidden on the title: told, and nothing paused');

    await finger.tap(1, picture);
    await waitFor(look, eventExpr('start'), 5000, 'a game to start');
    for (const [how, hide] of Object.entries(hideBy)) {
        const seen = (await look(pauses)).length;
        await standing(look);
        await finger.press(2, left);
        const show = await hide();
        const pause = await waitFor(look, `${pauses}.length > ${seen}`, 5000, `the pause by ${how}`)
            .then(() => true).catch(() => false);
        const heldKeys = await look('Object.values(window.zorvath.keys).some(Boolean)');
        const dimmed = await look(canvas);
        await show();
        await sleep(400);
        const shown = await look(canvas);
        let bright = 0;
        for (let y = 0; y < 253; ++y) {
            for (let x = 0; x < 409; ++x) {
                const i = (y * 409 + x) * 4;
                const inSign = Math.abs(x - 204) < 110 && Math.abs(y - 126) < 40;
                if (!inSign && (dimmed[i] > 127 || dimmed[i + 1] > 127 || dimmed[i + 2] > 127)) ++bright;
            }
        }
        const still = shown.every((v, i) => v === dimmed[i]) && (await look(pauses)).length === seen + 1;
        await finger.lift(2);
        await finger.tap(1, picture);
        const goesOn = await waitFor(look, `${pauses}.length > ${seen + 1} && ${pauses}[${seen + 1}] === 0`,
                                     5000, `the end of the pause by ${how}`).then(() => true).catch(() => false);
        check(pause && bright === 0 && still && !heldKeys && goesOn,
              `${how}: the game pauses (${bright} bright pixels), the held finger is let go, the ` +
              `pause picture is there when the page is back, and a tap goes on`);
    }
    await page.browserContext().close();
}

// A swipe across Jump and a long press stay the page's: nothing scrolls or zooms, the
// browser never cancels the finger to take it for a pan, no menu comes.
async function swipe(browser, url) {
    const { page, look, finger } = await phonePage(browser, url);
    await look(`window.__cancels = 0; addEventListener('pointercancel', () => ++window.__cancels, true)`);
    const [x, y] = await centreOf(look, 'touch-jump');
    await finger.press(1, [20, y]);
    const holds = [];
    for (let step = 1; step <= 12; ++step) {
        await finger.move(1, [20 + step * 28, y - step * 4]);
        holds.push(await look('window.zorvath.keys.Space'));
    }
    for (let step = 1; step <= 12; ++step) await finger.move(1, [x, y - step * 60]);
    await finger.lift(1);
    const menu = await look(`!document.getElementById('screen').dispatchEvent(
        new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))`);
    const seen = await look('({ y: scrollY, x: scrollX, scale: visualViewport.scale, cancels: window.__cancels })');
    check(seen.y === 0 && seen.x === 0 && seen.scale === 1 && seen.cancels === 0 && holds.every(Boolean) && menu,
          `swipes leave the page where it was (scroll ${seen.x},${seen.y}, zoom ${seen.scale}), Jump ` +
          `held all along the swipe over it, ${seen.cancels} fingers taken by the browser, no menu`);
    await page.browserContext().close();
}

await runSuite('touch test', webDir, tally, launchChromium, async (browser, url) => {
    await layouts(browser, url);
    await labels(browser, url);
    await touchPlay(browser, url);
    await hiddenPage(browser, url);
    await swipe(browser, url);
});
