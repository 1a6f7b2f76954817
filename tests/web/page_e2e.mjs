// The web page as a user meets it, in headless Chromium: the page loads,
// the canvas is 540 x 400, the title has its format and advances about ten
// times a second, every frame read back from the canvas equals the model's
// frame of its generation (checked natively by web_frame_check, from the
// seed the titles give away), a pointer off the canvas paints nothing and
// one over it paints its cell, the first Tab focuses the canvas with a
// visible ring, and space held then holds generations back. Each tick's
// title shows on the page too, in a title bar above the canvas that is no
// live region. Then, on
// desktops at device pixel ratios 1 to 3 and on a phone, the canvas is
// shown at its whole scale, pixel for pixel, and the pointer is read on
// exactly the pixel it is put on.
//
// Each title and the frame beside it are read in the task that set the
// title: a MutationObserver on the document runs at the end of that task,
// and the page draws in the tick itself.
//
// Usage: node page_e2e.mjs PAGE_DIR FRAME_CHECK OUT_DIR
// Exits 0 when the page is right, 1 when it is wrong, and 77 (a skip) when
// Chromium is missing or fails to start.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import fs from 'node:fs';
import path from 'node:path';

import { Chromium, ChromiumUnavailable, evaluate } from './chromium_pipe.mjs';
import { serveFolder } from './static_server.mjs';
import { decodePng } from './png.mjs';

const Skip = 77;
const [pageDir, frameCheck, outDir] = process.argv.slice(2);
if (!pageDir || !frameCheck || !outDir) {
  console.error('usage: node page_e2e.mjs PAGE_DIR FRAME_CHECK OUT_DIR');
  process.exit(2);
}

const CanvasWidth = 540;
const CanvasHeight = 400;
// The title of a tick, as the page shows it (the <title> element's text,
// whose runs of spaces document.title would collapse).
const TitlePattern =
  /^\[Vornet\] ver 1\.1 {5}\[スコア:(\d+)p\] {8}プレイ時間：(\d+):(\d+)時間$/;
// The canvas pixel the pointer first goes to: just above the canvas, over
// the heading, where a desktop pointer (at client pixel (100, -1)) would
// paint row 0. The one it goes to next, over the canvas, web_frame_check
// chooses: a cell whose painting shows.
const AboveCanvas = { x: 100, y: -1 };
const SpaceHoldMs = 1500;
// Space presses further apart than this may let a tick through.
const TickGapMs = 90;
const run = promisify(execFile);

// Installed before the page's own scripts: records every title with the
// canvas as it is at the end of the title's task, the pointer moves and
// the key presses, each with the number of titles seen before it.
const Recorder = `(() => {
  const record = { titles: [], frames: [], moves: [], keys: [], errors: [] };
  window.kibraRecord = record;
  let last = null;
  new MutationObserver(() => {
    const title = document.querySelector('title');
    const text = title ? title.textContent : null;
    if (!text || text === last) return;
    last = text;
    const canvas = document.getElementById('kibra-canvas');
    const caption = document.getElementById('kibra-caption');
    record.titles.push({ text, t: performance.now(), documentTitle: document.title,
                         caption: caption && !caption.hidden ? caption.textContent : null });
    record.frames.push(canvas ?
        canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data : null);
  }).observe(document, { subtree: true, childList: true, characterData: true });
  window.addEventListener('pointermove', (e) => {
    record.moves.push({ seen: record.titles.length, x: e.clientX, y: e.clientY });
  }, true);
  // After the page's own listener, which listens in the capture phase.
  window.addEventListener('keydown', (e) => {
    record.keys.push({ seen: record.titles.length, t: performance.now(), key: e.key,
                       repeat: e.repeat, prevented: e.defaultPrevented });
  });
  window.addEventListener('error', (e) => record.errors.push(String(e.message)));
})();`;

class PageWrong extends Error {}
function expect(condition, what) {
  if (!condition) throw new PageWrong(what);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function utcMillisecondsOfDay() {
  return Date.now() % 86400000;
}

// Parses the titles recorded so far: the first is the page's own (the
// application's name, until the program sets a title), every later one a
// tick's.
function ticksOf(titles) {
  return titles.slice(1).map(({ text, t }, index) => {
    const match = TitlePattern.exec(text);
    expect(match, `title ${index + 1} has the wrong format: ${JSON.stringify(text)}`);
    return { live: Number(match[1]), generation: Number(match[2]), draw: Number(match[3]), t };
  });
}

async function titlesSeen(page) {
  return evaluate(page, 'kibraRecord.titles');
}

async function waitForGenerations(page, count, what) {
  const deadline = Date.now() + count * 400 + 5000;
  while (Date.now() < deadline) {
    const ticks = ticksOf(await titlesSeen(page));
    if (ticks.length >= count) return ticks;
    await sleep(50);
  }
  throw new PageWrong(`fewer than ${count} ticks ${what}`);
}

// The viewport position of the middle of canvas pixel (x, y).
function viewportOf(box, pixel) {
  return { x: box.left + pixel.x + 0.5, y: box.top + pixel.y + 0.5 };
}

async function movePointer(page, box, pixel) {
  await page('Input.dispatchMouseEvent', { type: 'mouseMoved', ...viewportOf(box, pixel) });
}

async function pressPointer(page, box, pixel) {
  const at = viewportOf(box, pixel);
  await page('Input.dispatchMouseEvent', { type: 'mousePressed', ...at, button: 'left', clickCount: 1 });
  await page('Input.dispatchMouseEvent', { type: 'mouseReleased', ...at, button: 'left', clickCount: 1 });
}

const SpaceKey = { key: ' ', code: 'Space', windowsVirtualKeyCode: 32, nativeVirtualKeyCode: 32 };
const TabKey = { key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9, nativeVirtualKeyCode: 9 };

// A keyboard user's way in: the first Tab on the page focuses the canvas,
// which then shows a ring that the unfocused page does not.
async function focusByTab(page) {
  const ringOf = `(() => {
    const style = getComputedStyle(document.getElementById('kibra-frame'));
    return { shadow: style.boxShadow, outline: style.outlineColor };
  })()`;
  const before = await evaluate(page, ringOf);
  await page('Input.dispatchKeyEvent', { type: 'keyDown', ...TabKey });
  await page('Input.dispatchKeyEvent', { type: 'keyUp', ...TabKey });
  const focused = await evaluate(page, `(() => {
    const canvas = document.getElementById('kibra-canvas');
    return { active: document.activeElement && document.activeElement.id,
             tabIndex: canvas.tabIndex, visible: canvas.matches(':focus-visible') };
  })()`);
  expect(focused.active === 'kibra-canvas' && focused.tabIndex === 0,
         `Tab focused ${JSON.stringify(focused.active)}, not the canvas (tab index ${focused.tabIndex})`);
  expect(focused.visible, 'the canvas focused by Tab does not show its focus');
  const after = await evaluate(page, ringOf);
  console.log(`Tab focuses the canvas; its frame: ${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
  expect(after.shadow !== 'none' && after.shadow !== before.shadow && after.outline !== before.outline,
         `the focused canvas shows no ring: ${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
}

// The window's title bar on the page: shown above the canvas, as wide as
// it, and no live region (nor inside one) that a screen reader would
// announce at every tick.
async function checkCaption(page) {
  const caption = await evaluate(page, `(() => {
    const caption = document.getElementById('kibra-caption');
    if (!caption) return null;
    const box = caption.getBoundingClientRect();
    const canvas = document.getElementById('kibra-canvas').getBoundingClientRect();
    const announced = [];
    for (let at = caption; at; at = at.parentElement) {
      const live = at.getAttribute('aria-live');
      const role = at.getAttribute('role');
      if ((live && live !== 'off') || ['status', 'alert', 'log', 'timer', 'marquee'].includes(role)) {
        announced.push(at.id || at.tagName);
      }
    }
    return { top: box.top, bottom: box.bottom, left: box.left, width: box.width,
             height: box.height, canvasTop: canvas.top, canvasLeft: canvas.left,
             canvasWidth: canvas.width, announced, hiddenFromAll: caption.getAttribute('aria-hidden') };
  })()`);
  expect(caption, 'the page has no title bar above the canvas');
  expect(caption.height > 0 && caption.bottom <= caption.canvasTop,
         `the title bar lies at ${caption.top} to ${caption.bottom}, the canvas from ${caption.canvasTop}`);
  expect(caption.left === caption.canvasLeft && caption.width === caption.canvasWidth,
         `the title bar spans ${caption.left} + ${caption.width}, the canvas ${caption.canvasLeft} + ${caption.canvasWidth}`);
  expect(caption.announced.length === 0,
         `the title bar would be announced at every tick: live in ${caption.announced.join(', ')}`);
}

// Holds space for `ms`: one press, then the keyboard's auto-repeat.
async function holdSpace(page, ms) {
  const until = Date.now() + ms;
  let autoRepeat = false;
  while (Date.now() < until) {
    await page('Input.dispatchKeyEvent', { type: 'keyDown', ...SpaceKey, text: ' ', autoRepeat });
    autoRepeat = true;
    await sleep(20);
  }
  await page('Input.dispatchKeyEvent', { type: 'keyUp', ...SpaceKey });
}

function writeTitles(ticks, started) {
  fs.writeFileSync(path.join(outDir, 'started'), `${started}\n`);
  fs.writeFileSync(path.join(outDir, 'titles'),
                   ticks.map((t) => `${t.generation} ${t.live} ${t.draw}\n`).join(''));
}

async function frameBytes(page, index) {
  const base64 = await evaluate(page, `(() => {
    const data = kibraRecord.frames[${index}];
    let text = '';
    for (let at = 0; at < data.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
    }
    return btoa(text);
  })()`);
  return Buffer.from(base64, 'base64');
}

const LayoutOfCanvas = `(() => {
  const canvas = document.getElementById('kibra-canvas');
  const box = canvas.getBoundingClientRect();
  return { width: canvas.width, height: canvas.height, left: box.left, top: box.top,
           cssWidth: box.width, cssHeight: box.height, ratio: window.devicePixelRatio,
           viewportWidth: window.innerWidth, pageWidth: document.documentElement.scrollWidth,
           zoom: window.visualViewport.scale };
})()`;

// Transforms are kept in single precision: within a thousandth of a device
// pixel is on it.
const isWhole = (v) => Math.abs(v - Math.round(v)) < 1e-3;

// Layout lengths come in 64ths of a CSS pixel.
const LayoutSlack = 1 / 64;

// The canvas, read back: red, green, blue, alpha bytes, rows from the top.
async function canvasBytes(page) {
  return Buffer.from(await evaluate(page, `(() => {
    const c = document.getElementById('kibra-canvas');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let text = '';
    for (let at = 0; at < data.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
    }
    return btoa(text);
  })()`), 'base64');
}

// The sizes the canvas is shown at: device pixels per canvas pixel is the
// whole number nearest the device pixel ratio, lowered only where the
// canvas would not fit the viewport's width (the phone: 3 would make it 540
// CSS pixels wide on a 390-pixel screen). Each screen is tall enough to
// show the whole canvas.
const Screens = [
  { name: 'desktop at 1.25', width: 800, height: 720, ratio: 1.25, mobile: false, scale: 1 },
  { name: 'desktop at 1.5', width: 800, height: 720, ratio: 1.5, mobile: false, scale: 2 },
  { name: 'desktop at 2', width: 800, height: 720, ratio: 2, mobile: false, scale: 2 },
  { name: 'desktop at 3', width: 800, height: 720, ratio: 3, mobile: false, scale: 3 },
  { name: 'phone', width: 390, height: 844, ratio: 3, mobile: true, scale: 2, shot: 'phone.png' },
  { name: 'desktop at 1', width: 800, height: 720, ratio: 1, mobile: false, scale: 1 },
];

// Canvas pixels the pointer is put on, each at its middle. A cell is 2 x 2
// pixels, and the pointer mapping rounds a half to even, so every odd
// pixel here has a neighbour in another cell on each side, and each even
// pixel of an odd cell too: a reading one pixel off in either direction
// reports another pixel and, through the mapping, paints another cell.
const PointerPixels = [
  [0, 0], [1, 1], [2, 2], [3, 3], [5, 7], [137, 251], [270, 200], [271, 199], [402, 66],
  [538, 398], [539, 399],
];

// Counts what the canvas listeners hand the program, beside handing it on.
const PointerSpy = `(() => {
  if (!window.kibraPointerSeen) {
    const handOn = window._kibra_page_pointer;
    window.kibraPointerSeen = [];
    window._kibra_page_pointer = (...report) => {
      kibraPointerSeen.push(report.slice(1, 4));
      return handOn(...report);
    };
  }
  kibraPointerSeen.length = 0;
})()`;

// Where the pointer is put, canvas pixel by canvas pixel, the page reports
// the same pixel.
async function checkPointerPixels(page, box, screen) {
  await evaluate(page, PointerSpy);
  const css = box.cssWidth / CanvasWidth;
  for (const [x, y] of PointerPixels) {
    await page('Input.dispatchMouseEvent', {
      type: 'mouseMoved', x: box.left + (x + 0.5) * css, y: box.top + (y + 0.5) * css,
    });
  }
  const seen = await evaluate(page, 'kibraPointerSeen');
  const moves = seen.filter(([kind]) => kind === 0).map(([, x, y]) => `${x},${y}`);
  const wanted = PointerPixels.map(([x, y]) => `${x},${y}`);
  expect(moves.join(' ') === wanted.join(' '),
         `${screen.name}: the pointer put on canvas pixels ${wanted.join(' ')} was read as ${moves.join(' ')}`);
}

// On every screen the canvas keeps its 540 x 400 pixels and shows them at
// the screen's scale on whole device pixels: what reaches the screen is
// every canvas pixel as scale x scale device pixels of exactly its colour,
// so every cell is a block of the same size. The ticks are stopped
// (virtual time paused) while the canvas and the screen are read.
async function checkScreens(page) {
  for (const screen of Screens) {
    const { ratio, scale } = screen;
    await page('Emulation.setDeviceMetricsOverride', {
      width: screen.width, height: screen.height, deviceScaleFactor: ratio, mobile: screen.mobile,
    });
    const sized = (box) => Math.abs(box.cssWidth - CanvasWidth * scale / ratio) <= LayoutSlack &&
                           Math.abs(box.cssHeight - CanvasHeight * scale / ratio) <= LayoutSlack;
    let box = null;
    for (let tries = 0; tries < 40; ++tries) {
      await sleep(50);
      box = await evaluate(page, LayoutOfCanvas);
      if (box.ratio === ratio && box.viewportWidth === screen.width && sized(box)) break;
    }
    const shown = `${box.cssWidth} x ${box.cssHeight} CSS pixels at (${box.left}, ${box.top})`;
    expect(box.width === CanvasWidth && box.height === CanvasHeight,
           `${screen.name}: the canvas has ${box.width} x ${box.height} pixels`);
    expect(sized(box), `${screen.name}: the canvas shows as ${shown}, not at a scale of ${scale}`);
    expect(isWhole(box.left * ratio) && isWhole(box.top * ratio),
           `${screen.name}: the canvas lies off whole device pixels: ${shown}`);
    // The page fits the screen's width: a phone has nothing to zoom out for.
    expect(box.zoom === 1 && box.pageWidth <= screen.width,
           `${screen.name}: the page is ${box.pageWidth} CSS pixels wide, zoomed to ${box.zoom}`);

    await page('Emulation.setVirtualTimePolicy', { policy: 'pause' });
    const canvas = await canvasBytes(page);
    const shot = await page('Page.captureScreenshot', {
      format: 'png',
      clip: { x: box.left, y: box.top, width: box.cssWidth, height: box.cssHeight, scale: 1 },
    });
    if (screen.shot) {
      const whole = await page('Page.captureScreenshot', { format: 'png' });
      fs.writeFileSync(path.join(outDir, screen.shot), Buffer.from(whole.data, 'base64'));
    }
    await page('Emulation.setVirtualTimePolicy', { policy: 'advance' });
    const shownPixels = decodePng(Buffer.from(shot.data, 'base64'));
    expect(shownPixels.width === scale * CanvasWidth && shownPixels.height === scale * CanvasHeight,
           `${screen.name}: the screen shows the canvas in ${shownPixels.width} x ${shownPixels.height} device pixels`);
    let differing = 0;
    for (let y = 0; y < shownPixels.height; ++y) {
      for (let x = 0; x < shownPixels.width; ++x) {
        const s = 4 * (y * shownPixels.width + x);
        const c = 4 * (Math.floor(y / scale) * CanvasWidth + Math.floor(x / scale));
        if (shownPixels.rgba[s] !== canvas[c] || shownPixels.rgba[s + 1] !== canvas[c + 1] ||
            shownPixels.rgba[s + 2] !== canvas[c + 2]) {
          ++differing;
        }
      }
    }
    console.log(`${screen.name}: ${shownPixels.width} x ${shownPixels.height} device pixels ` +
                `at (${(box.left * ratio).toFixed(3)}, ${(box.top * ratio).toFixed(3)}), ${differing} differ from their canvas pixels`);
    expect(differing === 0, `${screen.name}: ${differing} device pixels differ from the canvas`);
    await checkPointerPixels(page, box, screen);
  }
  await page('Emulation.clearDeviceMetricsOverride');
}

async function runPage(page, siteUrl, problems) {
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir, { recursive: true });
  await page('Page.enable');
  await page('Runtime.enable');
  await page('Emulation.setFocusEmulationEnabled', { enabled: true });
  await page('Page.addScriptToEvaluateOnNewDocument', { source: Recorder });
  const started = utcMillisecondsOfDay();
  await page('Page.navigate', { url: siteUrl + 'kibra.html' });

  // Before any pointer event: nothing is painted.
  const early = await waitForGenerations(page, 12, 'within the first seconds');
  const layout = await evaluate(page, `(() => {
    const canvas = document.getElementById('kibra-canvas');
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, left: box.left, top: box.top,
             cssWidth: box.width, cssHeight: box.height,
             heading: document.getElementById('kibra-heading').textContent,
             firstTitle: kibraRecord.titles[0].text };
  })()`);
  expect(layout.width === CanvasWidth && layout.height === CanvasHeight,
         `the canvas has ${layout.width} x ${layout.height} pixels`);
  expect(layout.cssWidth === CanvasWidth && layout.cssHeight === CanvasHeight,
         `the canvas shows as ${layout.cssWidth} x ${layout.cssHeight} at a device pixel ratio of 1`);
  expect(isWhole(layout.left) && isWhole(layout.top),
         `the canvas lies at (${layout.left}, ${layout.top}), not on whole pixels`);
  expect(layout.heading === '[Kibra]', `the heading reads ${JSON.stringify(layout.heading)}`);
  expect(layout.firstTitle === '[Kibra]', `the first title is ${JSON.stringify(layout.firstTitle)}`);
  const lastUnpainted = early[early.length - 1].generation;

  // Just off the canvas: still nothing painted.
  await movePointer(page, layout, AboveCanvas);
  const above = await waitForGenerations(page, early.length + 8, 'with the pointer above the canvas');

  // The keyboard's way in, then space held on the focused canvas. Focused,
  // the canvas is scrolled into view: the pointer goes where it is now.
  await focusByTab(page);
  const focusedLayout = await evaluate(page, LayoutOfCanvas);

  // Space, held: no generation while it repeats, but the pointer still
  // paints. Meanwhile the pointer goes over the canvas, to a cell that the
  // model says will show being painted, and presses there; the generations
  // go on when space is let go.
  const holding = holdSpace(page, SpaceHoldMs);
  await sleep(300);
  const frozen = ticksOf(await titlesSeen(page));
  const beforeSpace = frozen[frozen.length - 1].generation;
  writeTitles(frozen, started);
  const chosen = (await run(frameCheck, ['--choose', outDir, String(beforeSpace)])).stdout;
  const [x, y] = chosen.trim().split(' ').map(Number);
  const overCanvas = { x, y };
  await movePointer(page, focusedLayout, overCanvas);
  await pressPointer(page, focusedLayout, overCanvas);
  await holding;
  const heldTicks = ticksOf(await titlesSeen(page));
  const afterHold = heldTicks[heldTicks.length - 1].generation;
  const ticks = await waitForGenerations(page, heldTicks.length + 10, 'after space was let go');

  const record = await evaluate(page, '({ moves: kibraRecord.moves, keys: kibraRecord.keys, errors: kibraRecord.errors })');
  expect(record.errors.length === 0, `the page raised: ${record.errors.join('; ')}`);
  expect(problems.length === 0, problems.join('; '));

  // Every tick's title is on the page too, in the window's title bar: the
  // same text (the title element's; document.title folds its runs of
  // spaces) in the task that set it.
  await checkCaption(page);
  const shownTitles = await titlesSeen(page);
  for (const { text, documentTitle, caption } of shownTitles.slice(1)) {
    expect(caption === text && documentTitle === text.replace(/\s+/g, ' '),
           `the title bar reads ${JSON.stringify(caption)} beside the title ${JSON.stringify(text)}`);
  }
  console.log(`the title bar showed each of ${shownTitles.length - 1} titles with its tick`);

  // One tick at a time, none lost, about ten a second.
  for (let i = 1; i < ticks.length; ++i) {
    expect(ticks[i].generation === ticks[i - 1].generation + 1,
           `generation ${ticks[i - 1].generation} is followed by ${ticks[i].generation}`);
  }
  expect(ticks[0].generation === 1, `the first tick shows generation ${ticks[0].generation}`);
  const steady = ticks.filter((t) => t.generation <= beforeSpace);
  const seconds = (steady[steady.length - 1].t - steady[0].t) / 1000;
  const rate = (steady.length - 1) / seconds;
  console.log(`${steady.length} ticks in ${seconds.toFixed(2)} s: ${rate.toFixed(2)} a second`);
  expect(rate > 7 && rate < 10.5, `the title advances ${rate.toFixed(2)} times a second`);

  const spaces = record.keys.filter((k) => k.key === ' ');
  expect(spaces.length > 10 && spaces.some((k) => k.repeat),
         `the page saw ${spaces.length} space presses, auto-repeat among them: ${spaces.some((k) => k.repeat)}`);
  expect(spaces.every((k) => k.prevented), 'space was let through to scroll the page');
  // Each press holds back the next tick; only a gap between presses longer
  // than a tick can let one through.
  let allowed = 0;
  for (let i = 1; i < spaces.length; ++i) allowed += Math.floor((spaces[i].t - spaces[i - 1].t) / TickGapMs);
  const heldBack = afterHold - beforeSpace;
  console.log(`space held ${SpaceHoldMs} ms (${spaces.length} presses): ${heldBack} generations, then ` +
              `${ticks[ticks.length - 1].generation - afterHold} in the next ${ticks.length - heldTicks.length} ticks`);
  expect(heldBack <= allowed, `${heldBack} generations passed while space was held`);
  expect(ticks[ticks.length - 1].generation - afterHold >= 8, 'the generations did not go on after space');

  const overAt = viewportOf(focusedLayout, overCanvas);
  const moveOver = record.moves.find((m) => m.x === overAt.x && m.y === overAt.y);
  expect(moveOver, 'the page saw no pointer move over the canvas');
  // The first tick after the move paints: the generation after the last
  // title seen before it.
  const paintedFrom = ticksOf((await titlesSeen(page)).slice(0, moveOver.seen))
                        .at(-1).generation + 1;

  // The frames to compare: before any pointer, with the pointer above the
  // canvas, the first painted, later painted ones, after space.
  const wanted = new Set([lastUnpainted, above[above.length - 1].generation, beforeSpace,
                          paintedFrom, paintedFrom + 1, paintedFrom + 5,
                          ticks[ticks.length - 1].generation]);
  const all = await titlesSeen(page);
  for (let index = 1; index < all.length; ++index) {
    const generation = ticksOf([all[0], all[index]])[0].generation;
    if (!wanted.has(generation)) continue;
    fs.writeFileSync(path.join(outDir, `frame-${generation}.rgba`), await frameBytes(page, index));
  }
  writeTitles(ticks, started);
  fs.writeFileSync(path.join(outDir, 'pointer'), `${overCanvas.x} ${overCanvas.y} ${paintedFrom}\n`);
  const shot = await page('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(outDir, 'page.png'), Buffer.from(shot.data, 'base64'));

  await checkScreens(page);

  try {
    const { stdout, stderr } = await run(frameCheck, [outDir]);
    process.stdout.write(stderr + stdout);
  } catch (error) {
    if (error.code === 'ENOENT') throw new Error(`cannot run ${frameCheck}`);
    process.stdout.write((error.stderr || '') + (error.stdout || ''));
    throw new PageWrong('what the page showed differs from the model');
  }
}

async function main() {
  let browser;
  const site = await serveFolder(pageDir);
  try {
    browser = await Chromium.launch({
      executable: process.env.KIBRA_CHROMIUM || 'chromium',
      extraArgs: ['--window-size=800,600'],
      logFile: path.join(path.dirname(path.resolve(outDir)), 'chromium.log'),
    });
  } catch (error) {
    await site.close();
    if (error instanceof ChromiumUnavailable) {
      console.log(`SKIP: Chromium failed to start: ${error.message}`);
      return Skip;
    }
    throw error;
  }
  // What the page must not do: throw, or open a dialog (an error box).
  const problems = [];
  browser.onEvent(({ method, params }) => {
    if (method === 'Runtime.exceptionThrown') {
      problems.push(`uncaught: ${params.exceptionDetails.exception?.description || params.exceptionDetails.text}`);
    } else if (method === 'Page.javascriptDialogOpening') {
      problems.push(`the page opened a dialog: ${params.message}`);
    }
  });
  try {
    console.log(`Chromium ${browser.version.product}`);
    const page = await browser.openPage();
    await runPage(page, site.url, problems);
    console.log('the page is right');
    return 0;
  } catch (error) {
    console.error(`FAIL: ${error.message}`);
    for (const problem of problems) console.error(`  ${problem}`);
    return 1;
  } finally {
    await browser.close();
    await site.close();
  }
}

process.exitCode = await main();
