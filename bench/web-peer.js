// The plain page the web page's cost is held against: the same 271 x 201
// grid with dead edges stepped in typed arrays, the same 540 x 400 picture
// (each live cell a 2 x 2 cyan square on black, its opacity from its
// neighbour count) put on a canvas from one ImageData, and a title of the
// same form, ten times a second. No WebAssembly, no framework.
'use strict';

(() => {
  const Cols = 271;
  const Rows = 201;
  const Width = 540;
  const Height = 400;
  const alive = new Uint8Array(Cols * Rows);  // column-major: one column is Rows cells
  const next = new Uint8Array(Cols * Rows);
  const counts = new Uint8Array(Cols * Rows);
  for (let i = 0; i < alive.length; ++i) alive[i] = Math.random() < 0.5 ? 1 : 0;

  // A cell's pixel by its neighbour count: cyan at (n x 200) mod 256 over black.
  const Black = 0xff000000;
  const Shade = new Uint32Array(9);
  for (let n = 0; n <= 8; ++n) {
    const level = (255 * ((n * 200) & 255)) >> 8;
    Shade[n] = (Black | (level << 16) | (level << 8)) >>> 0;
  }

  const context = document.getElementById('peer-canvas').getContext('2d', { alpha: false });
  const image = context.createImageData(Width, Height);
  const pixels = new Uint32Array(image.data.buffer);
  let generation = 0;

  function step() {
    for (let c = 0; c < Cols; ++c) {
      for (let r = 0; r < Rows; ++r) {
        let n = 0;
        const up = r > 0;
        const down = r < Rows - 1;
        if (c > 0) {
          const left = (c - 1) * Rows + r;
          n += alive[left] + (up ? alive[left - 1] : 0) + (down ? alive[left + 1] : 0);
        }
        if (c < Cols - 1) {
          const right = (c + 1) * Rows + r;
          n += alive[right] + (up ? alive[right - 1] : 0) + (down ? alive[right + 1] : 0);
        }
        const here = c * Rows + r;
        n += (up ? alive[here - 1] : 0) + (down ? alive[here + 1] : 0);
        counts[here] = n;
        next[here] = n === 3 || (n === 2 && alive[here] === 1) ? 1 : 0;
      }
    }
  }

  function drawAndCommit() {
    pixels.fill(Black);
    let live = 0;
    for (let c = 0; c < Cols; ++c) {
      for (let r = 0; r < Rows; ++r) {
        const here = c * Rows + r;
        if (alive[here] === 1) {
          ++live;
          const x = 2 * c;
          const y = 2 * r;
          if (x < Width && y < Height) {
            const shade = Shade[counts[here]];
            const at = y * Width + x;
            pixels[at] = shade;
            pixels[at + 1] = shade;
            pixels[at + Width] = shade;
            pixels[at + Width + 1] = shade;
          }
        }
        alive[here] = next[here];
      }
    }
    return live;
  }

  setInterval(() => {
    ++generation;
    step();
    const live = drawAndCommit();
    context.putImageData(image, 0, 0);
    document.title = `[Vornet] ver 1.1     [スコア:${live}p]        プレイ時間：${generation}:` +
                     `${Math.floor(Math.random() * 60)}時間`;
  }, 100);
})();
