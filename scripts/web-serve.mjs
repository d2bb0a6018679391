// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tiny static server for the web build: the files of one folder, on 127.0.0.1 only.
// Usage: node scripts/web-serve.mjs FOLDER [PORT]; port 0 takes a free one. It prints the
// address it serves on as its first line.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.mp3': 'audio/mpeg',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};

const root = resolve(process.argv[2] ?? 'build-web');
const port = Number(process.argv[3] ?? 8000);

// The file a request names, or the status that refuses it. A request must never take the
// server down: this is what the page is tested against.
function resolveRequest(url) {
    let path;
    try {
        path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
    } catch {
        return { status: 400 }; // malformed percent-encoding or address
    }
    if (path.includes('\0')) return { status: 400 };
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    // An encoded slash (%2f) lets ".." through the address's own clean-up.
    if (!file.startsWith(root + sep)) return { status: 403 };
    try {
        const stat = statSync(file);
        if (stat.isFile()) return { file, size: stat.size };
    } catch {
        // missing, or not ours to read: as good as missing
    }
    return { status: 404 };
}

const reasons = { 400: 'bad request\n', 403: 'forbidden\n', 404: 'not found\n' };

const server = createServer((req, res) => {
    const { status, file, size } = resolveRequest(req.url);
    if (status) {
        res.writeHead(status, { 'Content-Type': 'text/plain' });
        res.end(reasons[status]);
        return;
    }
    res.writeHead(200, {
        'Content-Type': types[extname(file)] ?? 'application/octet-stream',
        'Content-Length': size,
        'Cache-Control': 'no-cache',
    });
    // A file that goes away between its stat and its read ends this answer, not the server.
    createReadStream(file)
        .on('error', () => res.destroy())
        .pipe(res);
});
server.on('error', (e) => {
    console.error(`zorvath: cannot serve on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
    console.log(`http://localhost:${server.address().port}/`);
});
