#include "platform/web/page_script.h"

#include <emscripten/emscripten.h>

#include "platform/web/page_geometry.h"
#include "platform/web/web_page.h"

// The pointer's reports from the canvas listeners. `kind`: 0 moved, 1
// pressed, 2 left the canvas; (x, y) is the canvas pixel under it, which
// may lie off the canvas while a press holds the pointer captured.
extern "C" EMSCRIPTEN_KEEPALIVE void kibra_page_pointer(platform::WebPage* page, int kind, int x,
                                                        int y, int button, int shift, int alt,
                                                        int ctrl) {
  page->PointerEvent(kind, x, y, button, shift != 0, alt != 0, ctrl != 0);
}

// The canvas's layout asks how many device pixels each of its pixels gets.
extern "C" EMSCRIPTEN_KEEPALIVE int kibra_canvas_scale(double devicePixelRatio, double roomCss,
                                                       int canvasWidth) {
  return platform::CanvasScale(devicePixelRatio, roomCss, canvasWidth);
}

// The page holds the canvas (with its accessible name, in the page's
// language) in its frame, hidden until a window shows it; without one, a
// bare canvas is made. The canvas has as many pixels as the client area and
// is shown at a whole number of device pixels per pixel (CanvasScale), on
// whole device pixels, so no pixel is ever smeared across two.
EM_JS(void, kibra_add_canvas, (int width, int height, platform::WebPage* page), {
  let canvas = document.getElementById('kibra-canvas');
  if (!canvas) {
    const frame = document.createElement('div');
    frame.id = 'kibra-frame';
    canvas = document.createElement('canvas');
    canvas.id = 'kibra-canvas';
    canvas.setAttribute('role', 'img');
    frame.appendChild(canvas);
    (document.getElementById('kibra-screen') || document.body).appendChild(frame);
  }
  const frame = canvas.parentElement;
  canvas.width = width;
  canvas.height = height;
  canvas.hidden = false;
  frame.hidden = false;
  // The window's title bar, where the page has one: until the window is
  // given a title, the one the tab shows.
  const caption = document.getElementById('kibra-caption');
  if (caption) {
    const title = document.querySelector('title');
    caption.textContent = title ? title.textContent : document.title;
    caption.hidden = false;
  }
  // The page takes its loading words away now, before the canvas is placed.
  canvas.dispatchEvent(new Event('kibra-shown', {bubbles: true}));
  // Layout places boxes in 64ths of a CSS pixel, where most device pixels
  // have no place of their own (at a ratio of 3, 800 device pixels are no
  // whole number of 64ths); a transform is not held to them. So the canvas
  // is laid out at one CSS pixel a pixel inside a frame that takes the room
  // it is shown in and draws its edge, and where that is not already whole
  // device pixels, scaled and moved onto them. At a whole ratio the frame
  // lies on whole CSS pixels, which are whole device pixels, and the canvas
  // needs no transform, which would cost the compositor work every frame.
  const layout = () => {
    const ratio = window.devicePixelRatio || 1;
    canvas.kibraRatio = ratio;
    // The edge is an outline, drawn outside the frame: it needs room too.
    const style = getComputedStyle(frame);
    const edge = style.outlineStyle === 'none' ? 0 :
        (parseFloat(style.outlineWidth) || 0) + Math.max(0, parseFloat(style.outlineOffset) || 0);
    const container = (frame.parentElement || document.documentElement).clientWidth;
    const shrink = _kibra_canvas_scale(ratio, container - 2 * edge, width) / ratio;
    frame.style.width = (width * shrink) + 'px';
    frame.style.height = (height * shrink) + 'px';
    frame.style.marginLeft = Math.floor(Math.max(0, (container - width * shrink) / 2)) + 'px';
    if (caption) {
      caption.style.width = frame.style.width;
      caption.style.marginLeft = frame.style.marginLeft;
      // A tick's title takes some 460 CSS pixels in the page's type.
      caption.classList.toggle('kibra-narrow', width * shrink < 480);
    }
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    canvas.style.transform = shrink === 1 ? 'none' : `scale(${shrink})`;
    const box = canvas.getBoundingClientRect();
    const snap = (v) => (Math.round(v * ratio) - v * ratio) / ratio;
    const right = snap(box.left + window.scrollX);
    const down = snap(box.top + window.scrollY);
    if (shrink !== 1 || right !== 0 || down !== 0) {
      canvas.style.transform = `translate(${right}px, ${down}px) scale(${shrink})`;
    }
  };
  layout();
  canvas.kibraLayout = layout;
  // Transforms are kept in single precision: a thousandth of a device pixel
  // off is on.
  canvas.kibraOnDevicePixels = () => {
    const box = canvas.getBoundingClientRect();
    const ratio = canvas.kibraRatio;
    const whole = (v) => Math.abs(v * ratio - Math.round(v * ratio)) < 1e-3;
    return whole(box.left + window.scrollX) && whole(box.top + window.scrollY);
  };
  const pixelOf = (e) => {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - box.left) * width / box.width),
            Math.floor((e.clientY - box.top) * height / box.height)];
  };
  const report = (kind, e) => {
    const [x, y] = pixelOf(e);
    _kibra_page_pointer(page, kind, x, y, e.button, e.shiftKey ? 1 : 0, e.altKey ? 1 : 0,
                        e.ctrlKey ? 1 : 0);
  };
  const listeners = {
    pointermove: (e) => report(0, e),
    pointerdown: (e) => report(1, e),
    pointerleave: (e) => report(2, e),
    // Every button paints; none opens the browser's menu over the window.
    contextmenu: (e) => e.preventDefault(),
  };
  for (const name in listeners) canvas.addEventListener(name, listeners[name]);
  window.addEventListener('resize', layout);
  canvas.kibraDetach = () => {
    for (const name in listeners) canvas.removeEventListener(name, listeners[name]);
    window.removeEventListener('resize', layout);
  };
  canvas.kibraContext = canvas.getContext('2d', {alpha: false});
  canvas.kibraImage = null;
});

EM_JS(void, kibra_remove_canvas, (), {
  const canvas = document.getElementById('kibra-canvas');
  if (!canvas || !canvas.kibraDetach) return;
  canvas.kibraDetach();
  canvas.kibraDetach = null;
  canvas.kibraImage = null;
  canvas.parentElement.hidden = true;
  const caption = document.getElementById('kibra-caption');
  if (caption) caption.hidden = true;
});

// The picture's pixels stay where the program keeps them: one ImageData
// looks at them on the heap, made again only when the heap has grown (its
// old buffer is then gone) or the picture has moved.
EM_JS(void, kibra_put_pixels,
      (const std::uint8_t* rgba, int width, int height, int x, int y, int regionWidth,
       int regionHeight), {
  const canvas = document.getElementById('kibra-canvas');
  if (!canvas || !canvas.kibraContext) return;
  // The device pixel ratio can change without a resize (a window moved to
  // another screen), and the page above the canvas can move it (text that
  // wraps anew): the layout follows at the next picture.
  if (canvas.kibraRatio !== window.devicePixelRatio || !canvas.kibraOnDevicePixels()) {
    canvas.kibraLayout();
  }
  let image = canvas.kibraImage;
  if (!image || image.data.buffer !== HEAPU8.buffer || canvas.kibraImageAt !== rgba) {
    image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                          width, height);
    canvas.kibraImage = image;
    canvas.kibraImageAt = rgba;
  }
  canvas.kibraContext.putImageData(image, 0, 0, x, y, regionWidth, regionHeight);
});

// The tab's title and the window's title bar on the page show the same
// text. The bar is no live region: a screen reader reads it when asked, and
// does not announce it ten times a second.
EM_JS(void, kibra_set_title, (const char* utf8), {
  const text = UTF8ToString(utf8);
  document.title = text;
  const caption = document.getElementById('kibra-caption');
  if (caption) caption.textContent = text;
});

EM_JS(void, kibra_set_heading, (const char* utf8), {
  const heading = document.getElementById('kibra-heading');
  if (heading) heading.textContent = UTF8ToString(utf8);
});

EM_JS(void, kibra_alert, (const char* utf8), {
  const text = UTF8ToString(utf8);
  console.error(text);
  window.alert(text);
});

namespace platform {

void AddPageCanvas(std::int32_t width, std::int32_t height, WebPage* page) {
  kibra_add_canvas(width, height, page);
}

void RemovePageCanvas() { kibra_remove_canvas(); }

void PutCanvasPixels(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                     const CopyRegion& region) {
  kibra_put_pixels(rgba, width, height, region.DestX, region.DestY, region.Width, region.Height);
}

void SetDocumentTitle(const char* utf8) { kibra_set_title(utf8); }
void SetPageHeading(const char* utf8) { kibra_set_heading(utf8); }
void ShowPageAlert(const char* utf8) { kibra_alert(utf8); }

}  // namespace platform
