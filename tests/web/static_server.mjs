// Serves one folder's files over HTTP on 127.0.0.1, on a port the system
// picks (or the one given), with the types a page and its WebAssembly need.
//
// Options, for tests that serve a page the way a faulty site would:
//   headers   added to every answer (a Content-Security-Policy, say)
//   answer    (path) => undefined to serve the file, or an answer in its
//             place: { status, body, type, length (Content-Length, when it
//             differs from the body's: the connection is then cut after the
//             body), until (a promise the answer waits for) }
//   port      the port to listen on
// The server's `requests` lists the path of every request it was sent.

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

async function sendAnswer(response, answer, headers) {
  if (answer.until) await answer.until;
  const body = Buffer.from(answer.body || '');
  response.writeHead(answer.status || 200, {
    ...headers,
    'Content-Type': answer.type || 'application/octet-stream',
    'Content-Length': String(answer.length ?? body.length),
  });
  if (answer.length !== undefined && answer.length !== body.length) {
    response.write(body, () => response.destroy());
  } else {
    response.end(body);
  }
}

// Resolves to { url, requests, close } once the server listens.
export function serveFolder(folder, { headers = {}, answer = () => undefined, port = 0 } = {}) {
  const root = path.resolve(folder);
  const requests = [];
  const server = http.createServer((request, response) => {
    const wanted = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    requests.push(wanted);
    const common = { 'Cache-Control': 'no-store', ...headers };
    const instead = answer(wanted);
    if (instead) {
      sendAnswer(response, instead, common).catch(() => response.destroy());
      return;
    }
    const file = path.join(root, path.normalize(wanted));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, common).end();
      return;
    }
    response.writeHead(200, {
      ...common,
      'Content-Type': Types[path.extname(file)] || 'application/octet-stream',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      port: server.address().port,
      requests,
      // Ends every connection too: a closed site answers nothing.
      close: () => new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
      }),
    }));
  });
}
