#pragma once
// The page's own script, behind plain functions: the canvas that stands for
// the main window, its pixels, the document's title and heading, alerts.
// Text arguments are UTF-8. Internal to the web backend; the only file that
// holds JavaScript is page_script.cpp.

#include <cstdint>

namespace platform {

class WebPage;

// Adds the width x height canvas below the heading, sized in device pixels
// and shown at a whole-number scale, and reports the pointer over it to
// `page` (see WebPage::PointerEvent). There is one canvas at a time.
void AddPageCanvas(std::int32_t width, std::int32_t height, WebPage* page);
void RemovePageCanvas();
// Puts width x height red, green, blue, alpha pixels (rows of 4 * width
// bytes) on the canvas at (x, y).
void PutCanvasPixels(const std::uint8_t* rgba, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height);
void SetDocumentTitle(const char* utf8);
void SetPageHeading(const char* utf8);
void ShowPageAlert(const char* utf8);

}  // namespace platform
