// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The web build's static server gives the page's own files, the ones its service worker
// keeps, and nothing else of the build folder; it only reads; it answers every request, bad
// ones with an error status, and goes on serving afterwards.
// Usage: node tests/web-serve.test.mjs [SERVER]; SERVER (or ZORVATH_WEB_SERVE) names another
// copy of the server to try, by default scripts/web-serve.mjs beside this folder.
import { spawn, spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const source = join(here, '..');
const serverScript = resolve(
    process.argv[2] ?? process.env.ZORVATH_WEB_SERVE ?? join(source, 'scripts/web-serve.mjs'),
);

const page = '<!doctype html><title>zorvath</title>\n';
// Beside the served folder, so a request that climbs out of it has something to find.
const secret = 'not for the page\n';

// A build folder in small: the page's files, each with a body of its own, and what the
// build leaves beside them.
const pageFiles = {
    'index.html': page,
    'offline.js': '// offline\n',
    'manifest.webmanifest': '{"name": "Zorvath"}\n',
    'icons/zorvath-192.png': 'png\n',
    'zorvath.js': '// game\n',
    'zorvath.wasm': 'wasm\n',
    'zorvath.data': 'data\n',
    'opening.mp3': 'mp3\n',
};
const leftovers = ['CMakeCache.txt', 'Makefile', 'libzorvath_game.a', 'cmake_install.cmake',
                   'CMakeFiles/zorvath_web.dir/link.txt', 'opening.wav'];
const leftover = (name) => `left over: ${name}\n`;

function writeFiles(dir, files) {
    for (const [name, body] of Object.entries(files)) {
        mkdirSync(dirname(join(dir, name)), { recursive: true });
        writeFileSync(join(dir, name), body);
    }
}

// DIR/sw.js keeping FILES, written as the build writes it.
function writeWorker(dir, files) {
    const run = spawnSync('cmake', [`-DPAGE_DIR=${dir}`, `-DFILES=${files.join(',')}`,
        `-DTEMPLATE=${join(source, 'web/sw.js')}`, '-P', join(source, 'cmake/web_sw.cmake')],
    { encoding: 'utf8' });
    if (run.error) throw new Error(`cmake writes the fixture's sw.js and will not run: ${run.error.message}`);
    if (run.status !== 0) throw new Error(`web_sw.cmake failed: ${run.stderr}`);
}

// The server of DIR: `served` is its address once it prints one; `ended` is how it ended,
// with all it printed.
function startServer(dir) {
    const proc = spawn(process.execPath, [serverScript, dir, '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '';
    let stderr = '';
    proc.stderr.on('data', (d) => (stderr += d));
    const ended = new Promise((done) => proc.on('exit', (code, signal) => done({ code, signal, stdout, stderr })));
    const served = new Promise((ok, fail) => {
        proc.stdout.on('data', (d) => {
            stdout += d;
            const lines = stdout.split('\n');
            if (lines.length > 1) ok(new URL(lines[0]));
        });
        ended.then(() => fail(new Error(`the server ended before serving: ${stderr}`)));
    });
    served.catch(() => {}); // a start that fails is read from `ended`
    return { proc, served, ended };
}

let work;
let server;
let base;
let serverExit = null;

before(async () => {
    work = mkdtempSync(join(tmpdir(), 'zorvath-web-serve-'));
    const site = join(work, 'site');
    writeFiles(site, pageFiles);
    writeFiles(site, Object.fromEntries(leftovers.map((name) => [name, leftover(name)])));
    writeWorker(site, Object.keys(pageFiles));
    writeFileSync(join(work, 'secret.txt'), secret);
    server = startServer(site);
    server.ended.then((e) => (serverExit = e));
    base = await server.served;
});

after(() => {
    if (serverExit === null) server.proc.kill();
    rmSync(work, { recursive: true, force: true });
});

// The answer to METHOD PATH at PORT, the path sent as it is, without the client cleaning it up.
function send(path, method = 'GET', port = base.port) {
    // A body that says its length: Node's client sends DELETE's and OPTIONS' bare otherwise.
    const body = method === 'GET' || method === 'HEAD' ? '' : 'x=1';
    const headers = body ? { 'Content-Length': body.length } : {};
    return new Promise((ok, fail) => {
        const req = request({ host: '127.0.0.1', port, path, method, headers }, (res) => {
            let got = '';
            res.setEncoding('utf8');
            res.on('data', (d) => (got += d));
            res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: got }));
        });
        req.setTimeout(5000, () => req.destroy(new Error('no answer within 5 s')));
        req.on('error', fail);
        req.end(body);
    });
}

const types = {
    '.html': /^text\/html/,
    '.js': /^text\/javascript/,
    '.webmanifest': /^application\/manifest\+json/,
    '.png': /^image\/png/,
    '.wasm': /^application\/wasm/,
    '.data': /^application\/octet-stream/,
    '.mp3': /^audio\/mpeg/,
};
const typeOf = (name) => types[name.slice(name.lastIndexOf('.'))];

const cases = [
    { what: 'the folder gives its index', path: '/', status: 200, body: page, type: types['.html'] },
    ...Object.entries(pageFiles).map(([name, body]) =>
        ({ what: 'a page file', path: `/${name}`, status: 200, body, type: typeOf(name) })),
    { what: 'the service worker', path: '/sw.js', status: 200, type: types['.js'] },
    ...leftovers.map((name) =>
        ({ what: 'a build leftover', path: `/${name}`, status: 404, hidden: leftover(name) })),
    { what: 'a missing file', path: '/missing.html', status: 404 },
    { what: 'a cut percent-encoding', path: '/%E0%A4%A', status: 400 },
    { what: 'a percent sign alone', path: '/%', status: 400 },
    { what: 'a NUL byte', path: '/%00', status: 400 },
    { what: 'a NUL byte before a suffix', path: '/index.html%00.js', status: 400 },
    { what: 'encoded slashes out of the root', path: '/..%2f..%2fetc%2fpasswd', status: 403 },
    { what: 'an encoded slash to a file beside the root', path: '/..%2fsecret.txt', status: 403 },
];

for (const c of cases) {
    test(`${c.what}: GET ${c.path} answers ${c.status}`, async () => {
        const got = await send(c.path);
        assert.equal(got.status, c.status);
        if (c.body !== undefined) assert.equal(got.body, c.body);
        if (c.type !== undefined) assert.match(got.headers['content-type'], c.type);
        if (c.hidden !== undefined) assert.ok(!got.body.includes(c.hidden), 'the answer gives the leftover');
        assert.ok(!got.body.includes(secret), 'the answer leaks a file outside the root');
    });
}

for (const method of ['POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS']) {
    test(`${method} /index.html answers 405 allowing GET and HEAD`, async () => {
        const got = await send('/index.html', method);
        assert.equal(got.status, 405);
        assert.equal(got.headers.allow, 'GET, HEAD');
        assert.ok(!got.body.includes(page), 'the answer gives the page');
    });
}

// What arrives for HEAD PATH, read off the socket: a client that knows HEAD would drop a
// body the server wrongly sends.
function head(path) {
    return new Promise((ok, fail) => {
        const socket = connect(base.port, '127.0.0.1', () =>
            socket.write(`HEAD ${path} HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n`));
        let raw = '';
        socket.setEncoding('latin1');
        socket.on('data', (d) => (raw += d));
        socket.on('end', () => {
            const split = raw.indexOf('\r\n\r\n');
            const lines = raw.slice(0, split).split('\r\n');
            const headers = Object.fromEntries(lines.slice(1).map((l) =>
                [l.slice(0, l.indexOf(':')).toLowerCase(), l.slice(l.indexOf(':') + 1).trim()]));
            ok({ status: Number(lines[0].split(' ')[1]), headers, after: raw.slice(split + 4) });
        });
        socket.setTimeout(5000, () => socket.destroy(new Error('no answer within 5 s')));
        socket.on('error', fail);
    });
}

for (const c of [
    { path: '/index.html', status: 200, type: types['.html'], length: Buffer.byteLength(page) },
    { path: '/zorvath.wasm', status: 200, type: types['.wasm'], length: Buffer.byteLength(pageFiles['zorvath.wasm']) },
    { path: '/CMakeCache.txt', status: 404 },
]) {
    test(`HEAD ${c.path} answers ${c.status}: headers, no body`, async () => {
        const got = await head(c.path);
        assert.equal(got.status, c.status);
        if (c.type !== undefined) assert.match(got.headers['content-type'], c.type);
        if (c.length !== undefined) assert.equal(got.headers['content-length'], String(c.length));
        assert.equal(got.after, '', 'a body after the headers');
    });
}

// A rebuild writes a new sw.js under a running server; a sw.js caught half written is no
// list at all.
test('a new list in sw.js is served at once, and a broken one leaves the last standing', async (t) => {
    const site = join(work, 'rebuilt');
    writeFiles(site, { 'index.html': page, 'VamoM.mp3': 'tune\n' });
    writeWorker(site, ['index.html']);
    const other = startServer(site);
    t.after(() => other.proc.kill());
    const { port } = await other.served;
    assert.equal((await send('/VamoM.mp3', 'GET', port)).status, 404, 'a file the list does not name');
    writeWorker(site, ['index.html', 'VamoM.mp3']);
    assert.equal((await send('/VamoM.mp3', 'GET', port)).status, 200, 'a file the new list names');
    writeFileSync(join(site, 'sw.js'), "const VERSION = 'zorvath-");
    assert.equal((await send('/VamoM.mp3', 'GET', port)).status, 200, 'the last list, sw.js cut short');
});

// Without the build's list there are no page files to tell from the rest: the server says
// so in one line instead of serving the folder.
for (const c of [
    { what: 'no sw.js', files: { 'index.html': page } },
    { what: "the template's sw.js, unbuilt", files: { 'index.html': page }, template: true },
    { what: 'a sw.js that lists no files', files: { 'index.html': page, 'sw.js': '// nothing\n' } },
]) {
    test(`a folder with ${c.what} is refused in one line`, async () => {
        const site = mkdtempSync(join(work, 'unbuilt-'));
        writeFiles(site, c.files);
        if (c.template) copyFileSync(join(source, 'web/sw.js'), join(site, 'sw.js'));
        const started = startServer(site);
        const served = await started.served.then(() => true, () => false);
        if (served) started.proc.kill();
        const ended = await started.ended;
        assert.ok(!served, `the server served ${site}`);
        assert.equal(ended.code, 1);
        assert.equal(ended.stdout, '');
        assert.match(ended.stderr, /^zorvath: cannot serve [^\n]+\n$/);
    });
}

test('the server still serves after the bad requests', async () => {
    const got = await send('/index.html');
    assert.equal(got.status, 200);
    assert.equal(got.body, page);
    assert.equal(serverExit, null, `the server ended: ${JSON.stringify(serverExit)}`);
});
