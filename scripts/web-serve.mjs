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
    '.ogg': 'audio/ogg',
};

const root = resolve(process.argv[2] ?? 'build-web');
const port = Number(process.argv[3] ?? 8000);

const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    let size = -1;
    try {
        if (file.startsWith(root + sep)) size = statSync(file).isFile() ? statSync(file).size : -1;
    } catch {
        size = -1;
    }
    if (size < 0) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('not found\n');
        return;
    }
    res.writeHead(200, {
        'Content-Type': types[extname(file)] ?? 'application/octet-stream',
        'Content-Length': size,
        'Cache-Control': 'no-cache',
    });
    createReadStream(file).pipe(res);
});
server.on('error', (e) => {
    console.error(`zorvath: cannot serve on 127.0.0.1:${port}: ${e.message}`);
    process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
    console.log(`http://localhost:${server.address().port}/`);
});
