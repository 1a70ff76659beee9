// Serves the built page from one folder on 127.0.0.1 only:
//   node serve.mjs FOLDER PORT
// Prints the address once it listens. Files go out gzip-compressed when the browser
// takes it (the SoundFont and the module shrink to about a third).
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const [folder, port = '8080'] = process.argv.slice(2);
const root = path.resolve(folder);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json', '.sf2': 'application/octet-stream',
  '.svg': 'image/svg+xml',
};
const packed = new Map();  // path -> {time, bytes}: the file's gzip as of its last change

const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  let name = decodeURIComponent(url.pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, name);
  if (!file.startsWith(root + path.sep)) {
    response.writeHead(403).end();
    return;
  }
  fs.stat(file, (statError, info) => fs.readFile(file, (error, data) => {
    if (statError || error || !info.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': types[path.extname(file)] || 'text/plain; charset=utf-8',
      'Cache-Control': 'no-cache',
      // Cross-origin isolation: the page and its worker share memory for stopping renders.
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
    };
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      if (packed.get(file)?.time !== info.mtimeMs) {
        packed.set(file, { time: info.mtimeMs, bytes: zlib.gzipSync(data) });
      }
      headers['Content-Encoding'] = 'gzip';
      data = packed.get(file).bytes;
    }
    headers['Content-Length'] = data.length;
    response.writeHead(200, headers).end(data);
  }));
});
server.listen(Number(port), '127.0.0.1', () => {
  console.log(`Quarv in the browser: http://127.0.0.1:${server.address().port}/`);
});
