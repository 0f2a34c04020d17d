// What the browser test and the browser benchmark share: a static server for the site on
// the loopback address, Debian's Chromium through puppeteer-core, and the game's hooks.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const puppeteer = require('puppeteer-core');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves `dir` on 127.0.0.1 at a free port; resolves to {url, close}.
function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache'});
    fs.createReadStream(file).pipe(res);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise(r => { server.closeAllConnections(); server.close(r); }),
  })));
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
}

// A fresh profile each time: nothing saved from an earlier run.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dichroma-web-'));
  const args = [
    // software WebGL, as on a machine without a GPU
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
  ];  // and Chromium's own autoplay rule, a phone's: no sound before a gesture
  // Chromium's sandbox refuses to run as root
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true,
    userDataDir: profile, args});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

const sleep = ms => new Promise(r => setTimeout(r, ms));

// Runs fn(arg) in the page and returns its (awaited) value. Unlike page.evaluate, which
// counts as a user gesture, this one is not: sound must wait for the test's own taps.
const sessions = new WeakMap();
async function js(page, fn, arg) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const r = await sessions.get(page).send('Runtime.evaluate', {
    expression: `(${fn})(${JSON.stringify(arg)})`, returnByValue: true, awaitPromise: true, userGesture: false});
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text);
  return r.result.value;
}

// Polls fn (run in the page) until it returns a truthy value; throws after timeoutMs.
async function until(page, fn, what, timeoutMs = 20000, arg = undefined) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await js(page, fn, arg);
    } catch (e) {
      last = String(e);
    }
    if (last && last !== false && typeof last !== 'string') return last;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${JSON.stringify(last)})`);
    await sleep(50);
  }
}

// The run summary of the page's game, or null before it runs.
const state = page => js(page, () => (window.Module && Module.dichromaState && Module._dichroma_web_state)
  ? Module.dichromaState() : null);

module.exports = {serve, launch, sleep, until, state, js};
