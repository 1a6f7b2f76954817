// How much processor time the page takes at ten generations a second, in
// headless Chromium: the renderer's main thread busy time from Chromium's
// own counters (Performance.getMetrics: TaskDuration, ScriptDuration), and
// the processor time of each Chromium process (SystemInfo.getProcessInfo),
// over SECONDS of running, after the page has settled.
//
// Usage: node web-page-cpu.mjs PAGE_DIR [SECONDS]   (default 20)

import { Chromium, evaluate } from '../tests/web/chromium_pipe.mjs';
import { serveFolder } from '../tests/web/static_server.mjs';

const [pageDir, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 20);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const site = await serveFolder(pageDir);
const browser = await Chromium.launch({ extraArgs: ['--window-size=800,600'] });
try {
  const page = await browser.openPage();
  await page('Page.enable');
  await page('Performance.enable');
  await page('Page.navigate', { url: site.url + 'kibra.html' });
  await sleep(3000);
  const generation = () => evaluate(page, `Number(/：(\\d+):/.exec(document.title)?.[1] || 0)`);
  const metrics = async () => Object.fromEntries(
    (await page('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const processes = async () => (await browser.send('SystemInfo.getProcessInfo')).processInfo;

  const [g0, m0, p0, t0] = [await generation(), await metrics(), await processes(), Date.now()];
  await sleep(seconds * 1000);
  const [g1, m1, p1, t1] = [await generation(), await metrics(), await processes(), Date.now()];
  const wall = (t1 - t0) / 1000;
  const ticks = g1 - g0;
  const percent = (busy) => (100 * busy / wall).toFixed(2);
  console.log(`${ticks} generations in ${wall.toFixed(1)} s (${(ticks / wall).toFixed(2)} a second)`);
  for (const name of ['TaskDuration', 'ScriptDuration']) {
    const busy = m1[name] - m0[name];
    console.log(`renderer main thread ${name}: ${percent(busy)} % of one core, ` +
                `${(1000 * busy / ticks).toFixed(2)} ms per generation`);
  }
  for (const after of p1) {
    const before = p0.find((p) => p.id === after.id && p.type === after.type);
    if (before) {
      console.log(`${after.type} process: ${percent(after.cpuTime - before.cpuTime)} % of one core`);
    }
  }
} finally {
  await browser.close();
  await site.close();
}
