// How much processor time the web page takes at ten generations a second,
// against a plain JavaScript page that does the same work (web-peer.html),
// both in one run of headless Chromium, one after the other: the renderer's
// main thread busy time from Chromium's own counters (Performance.getMetrics:
// TaskDuration, ScriptDuration) and the renderer process's processor time
// (SystemInfo.getProcessInfo), each per generation, over SECONDS of running
// after the page has settled.
//
// Usage: node web-page-cpu.mjs PAGE_DIR PEER_DIR [SECONDS]   (default 20)

import { Chromium, evaluate } from '../scripts/chromium_pipe.mjs';
import { serveFolder } from '../scripts/static_server.mjs';

const [pageDir, peerDir, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 20);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function measure(browser, folder, file) {
  const site = await serveFolder(folder);
  const page = await browser.openPage();
  try {
    await page('Page.enable');
    await page('Performance.enable');
    await page('Page.navigate', { url: site.url + file });
    await sleep(3000);
    const generation = () => evaluate(page, `Number(/：(\\d+):/.exec(document.title)?.[1] || 0)`);
    const metrics = async () => Object.fromEntries(
      (await page('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const renderers = async () => (await browser.send('SystemInfo.getProcessInfo')).processInfo
      .filter((p) => p.type === 'renderer');
    const [g0, m0, p0, t0] = [await generation(), await metrics(), await renderers(), Date.now()];
    await sleep(seconds * 1000);
    const [g1, m1, p1, t1] = [await generation(), await metrics(), await renderers(), Date.now()];
    const ticks = g1 - g0;
    let cpu = 0;
    for (const after of p1) {
      const before = p0.find((p) => p.id === after.id);
      if (before) cpu += after.cpuTime - before.cpuTime;
    }
    const perGeneration = (busy) => 1000 * busy / ticks;
    return {
      ticks, wall: (t1 - t0) / 1000,
      task: perGeneration(m1.TaskDuration - m0.TaskDuration),
      script: perGeneration(m1.ScriptDuration - m0.ScriptDuration),
      renderer: perGeneration(cpu),
    };
  } finally {
    await page('Page.navigate', { url: 'about:blank' }).catch(() => {});
    await site.close();
  }
}

const browser = await Chromium.launch({ extraArgs: ['--window-size=800,600'] });
try {
  const results = {
    page: await measure(browser, pageDir, 'kibra.html'),
    peer: await measure(browser, peerDir, 'web-peer.html'),
  };
  for (const [name, r] of Object.entries(results)) {
    console.log(`${name}: ${r.ticks} generations in ${r.wall.toFixed(1)} s; per generation: ` +
                `renderer process ${r.renderer.toFixed(2)} ms, main thread tasks ` +
                `${r.task.toFixed(2)} ms, script ${r.script.toFixed(2)} ms`);
  }
  const { page, peer } = results;
  console.log(`page / peer: renderer process ${(page.renderer / peer.renderer).toFixed(3)}, ` +
              `main thread tasks ${(page.task / peer.task).toFixed(3)}, ` +
              `script ${(page.script / peer.script).toFixed(3)}`);
} finally {
  await browser.close();
}
