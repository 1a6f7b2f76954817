// The web page as a visitor meets it around the program, in headless
// Chromium, after a look at its folder, which must hold the page's files
// alone: the words while it loads, the message for each way it cannot
// start (each fetching kibra.wasm at most once), the page opened as a file,
// the page under a strict Content-Security-Policy, a reload with the site
// gone (the service worker's kept files), a new build replacing the kept
// files, and an abort while it runs. Screenshots of the loading page, a
// failure and the file message go to OUT_DIR.
//
// The new build is made as the build makes its page (page_files.cmake),
// from the page's sources with one change: its worker must name a cache of
// its own.
//
// Usage: node page_states.mjs PAGE_DIR OUT_DIR CMAKE PAGE_SOURCE ICON
// Exits 0 when the page is right, 1 when it is wrong, and 77 (a skip) when
// Chromium is missing or fails to start.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { Chromium, ChromiumUnavailable, evaluate } from './chromium_pipe.mjs';
import { serveFolder } from './static_server.mjs';

const Skip = 77;
const [pageDir, outDir, cmake, pageSource, icon] = process.argv.slice(2);
if (!pageDir || !outDir || !cmake || !pageSource || !icon) {
  console.error('usage: node page_states.mjs PAGE_DIR OUT_DIR CMAKE PAGE_SOURCE ICON');
  process.exit(2);
}

const Policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self'";
const TickTitle = /^\[Vornet\] ver 1\.1 +\[スコア:\d+p\] +プレイ時間：(\d+):\d+時間$/;
const wasm = fs.readFileSync(path.join(pageDir, 'kibra.wasm'));
// What a server of the folder publishes: the page's files, nothing of the build.
const SiteFiles = ['kibra.html', 'kibra.js', 'kibra.svg', 'kibra.wasm', 'kibra.webmanifest', 'page.css', 'page.js', 'sw.js'];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class PageWrong extends Error {}
function expect(condition, what) {
  if (!condition) throw new PageWrong(what);
}

// Installed before the page's own scripts: what the page must not do.
const Recorder = `(() => {
  window.kibraSeen = { violations: [], menus: [] };
  document.addEventListener('securitypolicyviolation',
      (e) => kibraSeen.violations.push(e.violatedDirective + ' ' + e.blockedURI));
  window.addEventListener('contextmenu', (e) => kibraSeen.menus.push(e.defaultPrevented));
})();`;

// Null while a navigation has not yet parsed the page's elements.
const PageState = `(() => {
  const status = document.getElementById('kibra-status');
  const frame = document.getElementById('kibra-frame');
  if (!document.documentElement || !status || !frame) return null;
  return { state: document.documentElement.dataset.kibra || '', title: document.title,
           status: status.hidden ? '' : status.textContent, canvasShown: !frame.hidden,
           heading: document.getElementById('kibra-heading').textContent,
           help: document.getElementById('kibra-help').textContent };
})()`;

async function waitFor(page, what, test, ms = 10000) {
  const deadline = Date.now() + ms;
  let state;
  while (Date.now() < deadline) {
    state = await evaluate(page, PageState).catch((error) => {
      // A navigation can end the document the script was sent to.
      if (/context/i.test(error.message)) return null;
      throw error;
    });
    if (state && test(state)) return state;
    await sleep(50);
  }
  throw new PageWrong(`${what}: the page shows ${JSON.stringify(state)}`);
}

async function shoot(page, name) {
  const shot = await page('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(outDir, name), Buffer.from(shot.data, 'base64'));
}

const generationOf = (title) => Number(TickTitle.exec(title)?.[1] ?? -1);

// Running: the program's ticks advance the title, the loading words gone.
async function waitForTicks(page, what) {
  const first = await waitFor(page, `${what}: no tick`, (s) => generationOf(s.title) >= 1);
  await waitFor(page, `${what}: the ticks stop`, (s) => generationOf(s.title) >= generationOf(first.title) + 3);
  const state = await evaluate(page, PageState);
  expect(state.state === 'running' && state.status === '' && state.canvasShown,
         `${what}: running, the page shows ${JSON.stringify(state)}`);
}

const wasmAnswer = (answer) => (wanted) => (wanted === '/kibra.wasm' ? answer : undefined);

// Each way the program cannot start, and the words that must say so.
const Failures = [
  { name: 'kibra.wasm missing', says: 'HTTP 404', fetches: 1, shot: 'failure-missing.png',
    answer: wasmAnswer({ status: 404, body: 'not found', type: 'text/plain' }) },
  { name: 'kibra.wasm cut short on the server', says: '壊れているか、途中で切れています', fetches: 1,
    answer: wasmAnswer({ body: wasm.subarray(0, wasm.length >> 1), type: 'application/wasm' }) },
  { name: 'kibra.wasm cut short on the way', says: '途中までしか届きませんでした', fetches: 1,
    answer: wasmAnswer({ body: wasm.subarray(0, wasm.length >> 1), length: wasm.length,
                         type: 'application/wasm' }) },
  { name: 'an HTML page for kibra.wasm', says: 'WebAssembly でないもの', fetches: 1,
    answer: wasmAnswer({ body: '<!doctype html><title>Not here</title>', type: 'text/html' }) },
  { name: 'kibra.js missing', says: 'kibra.js を読み込めませんでした', fetches: 1,
    answer: (wanted) => (wanted === '/kibra.js' ? { status: 404, body: '' } : undefined) },
  { name: "a policy without 'wasm-unsafe-eval'", says: "'wasm-unsafe-eval' を加えて", fetches: 1,
    headers: { 'Content-Security-Policy': Policy.replace(" 'wasm-unsafe-eval'", '') } },
  { name: 'a browser without WebAssembly', says: 'WebAssembly が使えない', fetches: 0,
    before: 'delete globalThis.WebAssembly;' },
];

async function checkFailures(page) {
  for (const failure of Failures) {
    const site = await serveFolder(pageDir, { answer: failure.answer, headers: failure.headers });
    let added = null;
    try {
      if (failure.before) {
        added = await page('Page.addScriptToEvaluateOnNewDocument', { source: failure.before });
      }
      await page('Page.navigate', { url: site.url + 'kibra.html' });
      const state = await waitFor(page, `${failure.name}: no message`, (s) => s.state === 'failed');
      expect(state.status.includes(failure.says),
             `${failure.name}: the message does not say "${failure.says}": ${state.status}`);
      expect(!state.canvasShown, `${failure.name}: the canvas shows beside the message`);
      expect(state.heading === '[Kibra]' && state.title === '[Kibra]',
             `${failure.name}: heading ${state.heading}, title ${state.title}`);
      const fetches = site.requests.filter((p) => p === '/kibra.wasm').length;
      expect(fetches === failure.fetches, `${failure.name}: kibra.wasm was fetched ${fetches} times`);
      console.log(`${failure.name}: ${state.status}`);
      if (failure.shot) await shoot(page, failure.shot);
    } finally {
      if (added) await page('Page.removeScriptToEvaluateOnNewDocument', { identifier: added.identifier });
      await site.close();
    }
  }
  await page('Page.navigate', { url: `file://${path.resolve(pageDir)}/kibra.html` });
  const state = await waitFor(page, 'opened as a file: no message', (s) => s.state === 'failed');
  expect(state.status.includes('scripts/run-web.sh') && state.status.includes('配信'),
         `opened as a file, the message does not give the command: ${state.status}`);
  console.log(`opened as a file: ${state.status}`);
  await shoot(page, 'failure-file.png');
}

// Loading: the words, the name and what to do, until the first frame; then
// the canvas stands on whole device pixels, though the words went from
// above it (at a ratio of 1.25 only every fourth CSS pixel is whole).
async function checkLoading(page) {
  await page('Emulation.setDeviceMetricsOverride',
             { width: 800, height: 600, deviceScaleFactor: 1.25, mobile: false });
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  const site = await serveFolder(pageDir, {
    answer: wasmAnswer({ body: wasm, type: 'application/wasm', until: held }),
  });
  try {
    await page('Page.navigate', { url: site.url + 'kibra.html' });
    await waitFor(page, 'loading', (s) => s.state === 'loading' && site.requests.includes('/kibra.wasm'));
    await sleep(300);
    const state = await evaluate(page, PageState);
    expect(state.status === '読み込み中…' && state.title === '[Kibra]' && !state.canvasShown &&
           state.help.includes('スペース'),
           `while loading the page shows ${JSON.stringify(state)}`);
    await shoot(page, 'loading.png');
    release();
    await waitForTicks(page, 'after loading');
    const corner = await evaluate(page, `(() => {
      const box = document.getElementById('kibra-canvas').getBoundingClientRect();
      return [box.left * devicePixelRatio, box.top * devicePixelRatio];
    })()`);
    expect(corner.every((v) => Math.abs(v - Math.round(v)) < 1e-3),
           `after loading at a ratio of 1.25 the canvas lies at device pixel ${corner.join(', ')}`);
  } finally {
    release();
    await site.close();
    await page('Emulation.clearDeviceMetricsOverride');
  }
}

// Under the strict policy: runs, with nothing refused; the canvas is an
// image with a name and opens no menu; the icon and manifest load, and
// Chromium finds the page installable. Then
// offline, a new build, an abort.
async function checkServedStrictly(page) {
  const headers = { 'Content-Security-Policy': Policy };
  let site = await serveFolder(pageDir, { headers });
  const port = site.port;
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'kibra-next-build-'));
  const nextSource = fs.mkdtempSync(path.join(os.tmpdir(), 'kibra-next-source-'));
  try {
    await page('Page.navigate', { url: site.url + 'kibra.html' });
    await waitForTicks(page, 'under the policy');
    const firstFrameMs = await evaluate(page,
        "performance.getEntriesByName('kibra-first-frame')[0]?.startTime ?? -1");
    console.log(`under the policy: running, first frame ${firstFrameMs.toFixed(0)} ms after the page was asked for`);

    const box = await evaluate(page, `(() => {
      const c = document.getElementById('kibra-canvas');
      const b = c.getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.top + b.height / 2, role: c.getAttribute('role'),
               label: c.getAttribute('aria-label') };
    })()`);
    expect(box.role === 'img' && box.label, `the canvas is ${box.role} named ${JSON.stringify(box.label)}`);
    await page('Input.dispatchMouseEvent', { type: 'mouseMoved', x: box.x, y: box.y });
    await page('Input.dispatchMouseEvent', { type: 'mousePressed', x: box.x, y: box.y, button: 'right', clickCount: 1 });
    await page('Input.dispatchMouseEvent', { type: 'mouseReleased', x: box.x, y: box.y, button: 'right', clickCount: 1 });
    const assets = await evaluate(page, `(async () => {
      const icon = await fetch(document.querySelector('link[rel=icon]').href);
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const manifestIcon = await fetch(new URL(manifest.icons[0].src, location.href));
      return { icon: icon.ok && (await icon.text()).includes('<svg'), manifest: manifest.name,
               manifestIcon: manifestIcon.ok, seen: kibraSeen };
    })()`);
    expect(assets.icon && assets.manifestIcon && assets.manifest === '[Kibra]',
           `icon and manifest: ${JSON.stringify(assets)}`);
    expect(assets.seen.menus.length === 1 && assets.seen.menus[0] === true,
           `a right click over the canvas: context menus ${JSON.stringify(assets.seen.menus)} (true: prevented)`);
    expect(assets.seen.violations.length === 0, `the policy refused: ${assets.seen.violations.join('; ')}`);
    const manifest = await page('Page.getAppManifest', {});
    const { installabilityErrors } = await page('Page.getInstallabilityErrors');
    expect(manifest.errors.length === 0 && installabilityErrors.length === 0,
           `not installable: ${JSON.stringify([...manifest.errors, ...installabilityErrors])}`);

    // The service worker has kept every file; the site goes away; a reload runs.
    const kept = await evaluate(page, `(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const files = names.length === 1 ? (await (await caches.open(names[0])).keys()).length : 0;
      return { names, files };
    })()`);
    expect(kept.names.length === 1 && kept.files === 7, `the kept files: ${JSON.stringify(kept)}`);
    await site.close();
    await page('Page.reload', {});
    await waitForTicks(page, 'reloaded with the site gone');
    console.log(`reloaded with the site gone: running from ${kept.names[0]}`);

    // A new build on the same site, its page.css changed, made as the build
    // makes it: its worker names a cache of its own and replaces the kept files.
    fs.cpSync(pageDir, next, { recursive: true });
    fs.cpSync(pageSource, nextSource, { recursive: true });
    fs.appendFileSync(path.join(nextSource, 'page.css'), '/* the next build */\n');
    execFileSync(cmake, [`-DPAGE_SOURCE=${nextSource}`, `-DICON=${icon}`, `-DOUT=${next}`, '-P',
                         path.join(nextSource, 'page_files.cmake')]);
    const named = /const KeptFiles = '([^']+)'/.exec(fs.readFileSync(path.join(next, 'sw.js'), 'utf8'));
    expect(named, 'sw.js does not name its cache');
    const renamed = named[1];
    expect(renamed !== kept.names[0], `the new build's worker keeps the old cache's name ${renamed}`);
    site = await serveFolder(next, { headers, port });
    await page('Page.reload', {});
    let names = [];
    for (let tries = 0; tries < 100; ++tries) {
      names = await evaluate(page, 'caches.keys()');
      if (names.length === 1 && names[0] === renamed) break;
      await sleep(100);
    }
    expect(names.length === 1 && names[0] === renamed, `after a new build the caches are ${names.join(', ')}`);
    await page('Page.reload', {});
    await waitForTicks(page, 'the new build');
    const style = await evaluate(page, "fetch('page.css').then((r) => r.text())");
    expect(style.includes('the next build'), 'the new build is not the one shown');
    console.log(`a new build: its files replace the kept ones (${renamed})`);

    // An abort while running: the program stops and says so.
    await evaluate(page, "setTimeout(() => abort('out of memory')); 0");
    const stopped = await waitFor(page, 'an abort: no message', (s) => s.state === 'failed');
    expect(stopped.status.includes('プログラムが止まりました') && stopped.status.includes('out of memory'),
           `an abort says: ${stopped.status}`);
    console.log(`an abort while running: ${stopped.status}`);
  } finally {
    await site.close();
    fs.rmSync(next, { recursive: true, force: true });
    fs.rmSync(nextSource, { recursive: true, force: true });
  }
}

function checkSiteFolder() {
  const held = fs.readdirSync(pageDir).sort();
  expect(JSON.stringify(held) === JSON.stringify(SiteFiles),
    `the page's folder holds ${held.join(' ')}, not just ${SiteFiles.join(' ')}`);
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  try {
    checkSiteFolder();
  } catch (error) {
    console.error(`FAIL: ${error.message}`);
    return 1;
  }
  let browser;
  try {
    browser = await Chromium.launch({
      executable: process.env.KIBRA_CHROMIUM || 'chromium',
      extraArgs: ['--window-size=800,600'],
      logFile: path.join(path.resolve(outDir), 'chromium.log'),
    });
  } catch (error) {
    if (error instanceof ChromiumUnavailable) {
      console.log(`SKIP: Chromium failed to start: ${error.message}`);
      return Skip;
    }
    throw error;
  }
  // What the page must not do: open a dialog.
  const problems = [];
  browser.onEvent(({ method, params }) => {
    if (method === 'Page.javascriptDialogOpening') problems.push(`a dialog: ${params.message}`);
  });
  try {
    const page = await browser.openPage();
    await page('Page.enable');
    await page('Runtime.enable');
    await page('Emulation.setFocusEmulationEnabled', { enabled: true });
    await page('Page.addScriptToEvaluateOnNewDocument', { source: Recorder });
    await checkLoading(page);
    await checkFailures(page);
    await checkServedStrictly(page);
    expect(problems.length === 0, problems.join('; '));
    console.log('the page is right');
    return 0;
  } catch (error) {
    console.error(`FAIL: ${error.message}`);
    return 1;
  } finally {
    await browser.close();
  }
}

process.exitCode = await main();
