// SPDX-FileCopyrightText: 2026 the Zorvath developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A tiny static server for the web build: the page's own files of one folder, on 127.0.0.1
// only. Usage: node scripts/web-serve.mjs FOLDER [PORT]; port 0 takes a free one. It prints
// the address it serves on as its first line.
import { createReadStream, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, relative, resolve, sep } from 'node:path';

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
const worker = join(root, 'sw.js');

// The page's files are the ones its service worker keeps, as the build wrote them into the
// folder's sw.js, and that worker itself. The build folder holds much else (CMakeCache.txt,
// Makefiles, libraries) that is nobody's business.
function readPageFiles() {
    let text;
    try {
        text = readFileSync(worker, 'utf8');
    } catch (e) {
        const gone = e.code === 'ENOENT' || e.code === 'ENOTDIR';
        throw new Error(gone ? "no sw.js names the page's files" : `sw.js cannot be read (${e.code})`);
    }
    const line = text.match(/^const FILES = (\[.*\]);$/m);
    if (!line) throw new Error("sw.js holds no list of the page's files");
    let files;
    try {
        files = JSON.parse(line[1]);
    } catch {
        throw new Error("sw.js holds the template's list, not the build's");
    }
    const names = new Set(['sw.js']);
    // Each as the worker asks for it, relative to itself, and as a request for it is read.
    for (const f of files) {
        let path;
        try {
            if (typeof f !== 'string') throw new TypeError();
            path = decodeURIComponent(new URL(f, 'http://localhost/').pathname).slice(1);
        } catch {
            throw new Error(`sw.js lists ${JSON.stringify(f)}, not a file's name`);
        }
        names.add(path === '' || path.endsWith('/') ? path + 'index.html' : path);
    }
    return names;
}

let pageFiles;
try {
    pageFiles = readPageFiles();
} catch (e) {
    console.error(`zorvath: cannot serve ${root}: ${e.message} (scripts/web-build.sh builds the page)`);
    process.exit(1);
}

// Read again at every request, so a rebuild's new list holds at once; a sw.js caught while
// the build rewrites it leaves the last list standing.
function currentPageFiles() {
    try {
        pageFiles = readPageFiles();
    } catch {
        // the last list holds
    }
    return pageFiles;
}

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
    if (!currentPageFiles().has(relative(root, file).split(sep).join('/'))) return { status: 404 };
    try {
        const stat = statSync(file);
        if (stat.isFile()) return { file, size: stat.size };
    } catch {
        // missing, or not ours to read: as good as missing
    }
    return { status: 404 };
}

const reasons = {
    400: 'bad request\n',
    403: 'forbidden\n',
    404: 'not found\n',
    405: 'method not allowed\n',
};

function refuse(req, res, status, headers = {}) {
    res.writeHead(status, { 'Content-Type': 'text/plain', ...headers });
    res.end(req.method === 'HEAD' ? undefined : reasons[status]);
}

const server = createServer((req, res) => {
    // The page only ever reads.
    if (req.method !== 'GET' && req.method !== 'HEAD') {
        refuse(req, res, 405, { Allow: 'GET, HEAD' });
        return;
    }
    const { status, file, size } = resolveRequest(req.url);
    if (status) {
        refuse(req, res, status);
        return;
    }
    res.writeHead(200, {
        'Content-Type': types[extname(file)] ?? 'application/octet-stream',
        'Content-Length': size,
        'Cache-Control': 'no-cache',
    });
    if (req.method === 'HEAD') {
        res.end();
        return;
    }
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
