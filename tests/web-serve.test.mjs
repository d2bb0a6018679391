// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The web build's static server answers every request, bad ones with an error status, and
// goes on serving afterwards.
// Usage: node tests/web-serve.test.mjs [SERVER]; SERVER (or ZORVATH_WEB_SERVE) names another
// copy of the server to try, by default scripts/web-serve.mjs beside this folder.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const serverScript = resolve(
    process.argv[2] ?? process.env.ZORVATH_WEB_SERVE ?? join(here, '../scripts/web-serve.mjs'),
);

const page = '<!doctype html><title>zorvath</title>\n';
// Beside the served folder, so a request that climbs out of it has something to find.
const secret = 'not for the page\n';

let work;
let server;
let base;
let serverExit = null;

before(async () => {
    work = mkdtempSync(join(tmpdir(), 'zorvath-web-serve-'));
    mkdirSync(join(work, 'site'));
    writeFileSync(join(work, 'site', 'index.html'), page);
    writeFileSync(join(work, 'secret.txt'), secret);
    server = spawn(process.execPath, [serverScript, join(work, 'site'), '0'], {
        stdio: ['ignore', 'pipe', 'pipe'],
    });
    let stderr = '';
    server.stderr.on('data', (d) => (stderr += d));
    server.on('exit', (code, signal) => (serverExit = { code, signal, stderr }));
    base = await new Promise((ok, fail) => {
        let out = '';
        server.stdout.on('data', (d) => {
            out += d;
            const lines = out.split('\n');
            if (lines.length > 1) ok(new URL(lines[0]));
        });
        server.on('exit', () => fail(new Error(`the server ended before serving: ${stderr}`)));
    });
});

after(() => {
    if (serverExit === null) server.kill();
    rmSync(work, { recursive: true, force: true });
});

// The status and body of GET PATH, sent as it is, without the client cleaning it up.
function fetchRaw(path) {
    return new Promise((ok, fail) => {
        const req = get({ host: '127.0.0.1', port: base.port, path }, (res) => {
            let body = '';
            res.setEncoding('utf8');
            res.on('data', (d) => (body += d));
            res.on('end', () => ok({ status: res.statusCode, type: res.headers['content-type'], body }));
        });
        req.setTimeout(5000, () => req.destroy(new Error('no answer within 5 s')));
        req.on('error', fail);
    });
}

const cases = [
    { what: 'the folder gives its index', path: '/', status: 200, body: page },
    { what: 'a file by name', path: '/index.html', status: 200, body: page },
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
        const got = await fetchRaw(c.path);
        assert.equal(got.status, c.status);
        if (c.body !== undefined) {
            assert.equal(got.body, c.body);
            assert.match(got.type, /^text\/html/);
        }
        assert.ok(!got.body.includes(secret), 'the answer leaks a file outside the root');
    });
}

test('the server still serves after the bad requests', async () => {
    const got = await fetchRaw('/index.html');
    assert.equal(got.status, 200);
    assert.equal(got.body, page);
    assert.equal(serverExit, null, `the server ended: ${JSON.stringify(serverExit)}`);
});
