#include "platform/web/page_script.h"

#include <emscripten/emscripten.h>

#include "platform/web/web_page.h"

// The pointer's reports from the canvas listeners. `kind`: 0 moved, 1
// pressed, 2 left the canvas; (x, y) is the canvas pixel under it, which
// may lie off the canvas while a press holds the pointer captured.
extern "C" EMSCRIPTEN_KEEPALIVE void kibra_page_pointer(platform::WebPage* page, int kind, int x,
                                                        int y, int button, int shift, int alt,
                                                        int ctrl) {
  page->PointerEvent(kind, x, y, button, shift != 0, alt != 0, ctrl != 0);
}

// The canvas has as many pixels as the client area and is shown at the
// largest whole number of device pixels per pixel that the device pixel
// ratio allows (1 below a ratio of 2), its top-left on a device pixel, so
// no pixel is ever smeared across two.
EM_JS(void, kibra_add_canvas, (int width, int height, platform::WebPage* page), {
  const canvas = document.createElement('canvas');
  canvas.id = 'kibra-canvas';
  canvas.width = width;
  canvas.height = height;
  canvas.style.display = 'block';
  canvas.style.imageRendering = 'pixelated';
  canvas.style.touchAction = 'none';
  const heading = document.getElementById('kibra-heading');
  document.body.insertBefore(canvas, heading ? heading.nextSibling : document.body.firstChild);
  const layout = () => {
    const ratio = window.devicePixelRatio || 1;
    canvas.kibraRatio = ratio;
    const scale = Math.max(1, Math.floor(ratio));
    canvas.style.width = (width * scale / ratio) + 'px';
    canvas.style.height = (height * scale / ratio) + 'px';
    canvas.style.marginTop = '0px';
    canvas.style.marginLeft = '0px';
    const box = canvas.getBoundingClientRect();
    const snap = (v) => (Math.round(v * ratio) - v * ratio) / ratio;
    canvas.style.marginTop = snap(box.top + window.scrollY) + 'px';
    canvas.style.marginLeft = snap(box.left + window.scrollX) + 'px';
  };
  layout();
  canvas.kibraLayout = layout;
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
  };
  for (const name in listeners) canvas.addEventListener(name, listeners[name]);
  window.addEventListener('resize', layout);
  canvas.kibraDetach = () => {
    for (const name in listeners) canvas.removeEventListener(name, listeners[name]);
    window.removeEventListener('resize', layout);
  };
  canvas.kibraContext = canvas.getContext('2d', {alpha: false, willReadFrequently: true});
});

EM_JS(void, kibra_remove_canvas, (), {
  const canvas = document.getElementById('kibra-canvas');
  if (!canvas) return;
  canvas.kibraDetach();
  canvas.remove();
});

EM_JS(void, kibra_put_pixels, (const std::uint8_t* rgba, int x, int y, int width, int height), {
  const canvas = document.getElementById('kibra-canvas');
  if (!canvas) return;
  // The device pixel ratio can change without a resize (a window moved to
  // another screen): the layout follows it at the next picture.
  if (canvas.kibraRatio !== window.devicePixelRatio) canvas.kibraLayout();
  const image = canvas.kibraContext.createImageData(width, height);
  image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
  canvas.kibraContext.putImageData(image, x, y);
});

EM_JS(void, kibra_set_title, (const char* utf8), { document.title = UTF8ToString(utf8); });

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

void PutCanvasPixels(const std::uint8_t* rgba, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) {
  kibra_put_pixels(rgba, x, y, width, height);
}

void SetDocumentTitle(const char* utf8) { kibra_set_title(utf8); }
void SetPageHeading(const char* utf8) { kibra_set_heading(utf8); }
void ShowPageAlert(const char* utf8) { kibra_alert(utf8); }

}  // namespace platform
