// Serves the built document from 127.0.0.1 under the very policy the host
// sends with it, so a stray inline script or outside font shows up here too.
// The build writes that policy header to a file, whose path the test run
// passes in QUORIX_DOCUMENT_POLICY_FILE.
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

export const distDir = resolve(process.env.QUORIX_UI_DIST ?? fileURLToPath(new URL('../../../dist', import.meta.url)));

/** The Content-Security-Policy header the host sends with /index.html, as the build wrote it. */
export function documentPolicy() {
  const path = process.env.QUORIX_DOCUMENT_POLICY_FILE;
  if (!path) {
    throw new Error(
      'QUORIX_DOCUMENT_POLICY_FILE is not set: it must name the file, written by the build, that holds the ' +
        'Content-Security-Policy header the host sends with /index.html',
    );
  }
  let policy;
  try {
    policy = readFileSync(path, 'utf8').trim();
  } catch (error) {
    throw new Error(`QUORIX_DOCUMENT_POLICY_FILE: cannot read ${path}: ${error.message}`, { cause: error });
  }
  if (policy === '' || /[\r\n]/.test(policy)) throw new Error(`QUORIX_DOCUMENT_POLICY_FILE: ${path} must hold the policy on one line`);
  return policy;
}

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

export async function startDocumentServer() {
  const policy = documentPolicy();
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = normalize(join(distDir, path === '/' ? 'index.html' : decodeURIComponent(path)));
    if (!file.startsWith(distDir + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      const type = extname(file);
      response.writeHead(200, {
        'Content-Type': Types[type] ?? 'application/octet-stream',
        // Like the host, only the document carries the policy.
        ...(type === '.html' ? { 'Content-Security-Policy': policy } : {}),
        'Cache-Control': 'no-store',
      });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolveListen) => server.listen(0, '127.0.0.1', resolveListen));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolveClose) => server.close(resolveClose)),
  };
}
