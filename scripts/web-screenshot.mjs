// Opens the page at URL in headless Chromium, parks the pointer over the
// canvas so that it paints as a user's would, and after a few seconds saves
// a screenshot of the page (heading and canvas) to FILE.
//
// Usage: node web-screenshot.mjs URL FILE
// Exits 0 with the screenshot saved, 1 when Chromium failed or the page did
// not come up.

import fs from 'node:fs';

import { Chromium, evaluate } from '../tests/web/chromium_pipe.mjs';

const [url, file] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let browser;
try {
  browser = await Chromium.launch({ executable: process.env.KIBRA_CHROMIUM || 'chromium' });
  const page = await browser.openPage();
  await page('Page.enable');
  await page('Emulation.setDeviceMetricsOverride',
             { width: 600, height: 540, deviceScaleFactor: 1, mobile: false });
  await page('Page.navigate', { url });
  let box = null;
  for (let tries = 0; tries < 100 && !box; ++tries) {
    await sleep(100);
    box = await evaluate(page, `(() => {
      const canvas = document.getElementById('kibra-canvas');
      if (document.documentElement.dataset.kibra !== 'running' || !canvas) return null;
      const r = canvas.getBoundingClientRect();
      return { left: r.left, top: r.top };
    })()`);
  }
  if (!box) {
    const words = await evaluate(page, "document.getElementById('kibra-status')?.textContent || ''");
    throw new Error(`the page shows no canvas${words ? ': ' + words : ''}`);
  }
  await page('Input.dispatchMouseEvent', { type: 'mouseMoved', x: box.left + 270, y: box.top + 200 });
  await sleep(4000);
  const shot = await page('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
  process.exitCode = 0;
} catch (error) {
  console.error(`web-screenshot: ${error.message}`);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close();
}
