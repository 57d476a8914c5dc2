// A static file server for the web build, on 127.0.0.1 only (or the address given), with the
// types browsers want (application/wasm lets them compile while downloading) and gzip for
// clients that take it. Used by the browser test and by `make web-serve`.
//   node scripts/web/serve.mjs [folder] [port] [host]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

// Starts serving `root`; resolves with the server once it listens (port 0: any free one).
export function serve(root, port = 0, host = '127.0.0.1', { block } = {}) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, '.' + rel);
    if (!file.startsWith(base + path.sep) || (block && block(rel))) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '') && path.extname(file) !== '.png';
      if (gzip) headers['Content-Encoding'] = 'gzip';
      else headers['Content-Length'] = st.size;
      res.writeHead(200, headers);
      const stream = fs.createReadStream(file);
      (gzip ? stream.pipe(zlib.createGzip({ level: 6 })) : stream).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [root = 'build-web/site', port = '8000', host = '127.0.0.1'] = process.argv.slice(2);
  const server = await serve(root, Number(port), host);
  const a = server.address();
  console.log(`Serving ${root} on http://${a.address}:${a.port}/ (Ctrl-C stops)`);
}
