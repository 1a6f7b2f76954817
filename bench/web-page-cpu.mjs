// How much processor time the web page takes at ten generations a second,
// against a plain JavaScript page that does the same work (web-peer.html),
// both in one run of headless Chromium, one after the other: the renderer's
// main thread busy time from Chromium's own counters (Performance.getMetrics:
// TaskDuration, ScriptDuration) and the renderer process's processor time
// (SystemInfo.getProcessInfo), each per generation, over SECONDS of running
// after the page has settled. The two take turns ROUNDS times, so that a
// busy spell of the machine falls on both; the figures are over all rounds.
//
// Usage: node web-page-cpu.mjs PAGE_DIR PEER_DIR [SECONDS [ROUNDS]]   (20, 2)

import { Chromium, evaluate } from '../tests/web/chromium_pipe.mjs';
import { serveFolder } from '../tests/web/static_server.mjs';

const [pageDir, peerDir, secondsArg, roundsArg] = process.argv.slice(2);
const seconds = Number(secondsArg || 20);
const rounds = Number(roundsArg || 2);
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
    return {
      ticks, wall: (t1 - t0) / 1000, task: m1.TaskDuration - m0.TaskDuration,
      script: m1.ScriptDuration - m0.ScriptDuration, renderer: cpu,
    };
  } finally {
    await page('Page.navigate', { url: 'about:blank' }).catch(() => {});
    await site.close();
  }
}

const browser = await Chromium.launch({ extraArgs: ['--window-size=800,600'] });
try {
  const total = () => ({ ticks: 0, wall: 0, task: 0, script: 0, renderer: 0 });
  const results = { page: total(), peer: total() };
  const pages = { page: [pageDir, 'kibra.html'], peer: [peerDir, 'web-peer.html'] };
  for (let round = 0; round < rounds; ++round) {
    for (const [name, [folder, file]] of Object.entries(pages)) {
      const r = await measure(browser, folder, file);
      for (const key of Object.keys(r)) results[name][key] += r[key];
    }
  }
  // Milliseconds per generation.
  const per = (r, busy) => 1000 * busy / r.ticks;
  for (const [name, r] of Object.entries(results)) {
    console.log(`${name}: ${r.ticks} generations in ${r.wall.toFixed(1)} s; per generation: ` +
                `renderer process ${per(r, r.renderer).toFixed(2)} ms, main thread tasks ` +
                `${per(r, r.task).toFixed(2)} ms, script ${per(r, r.script).toFixed(2)} ms`);
  }
  const { page, peer } = results;
  const ratio = (key) => (per(page, page[key]) / per(peer, peer[key])).toFixed(3);
  console.log(`page / peer: renderer process ${ratio('renderer')}, ` +
              `main thread tasks ${ratio('task')}, script ${ratio('script')}`);
} finally {
  await browser.close();
}
