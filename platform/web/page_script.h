#pragma once
// The page's own script, behind plain functions: the canvas that stands for
// the main window, its pixels, the document's title and heading, alerts.
// Text arguments are UTF-8. Internal to the web backend; page_script.cpp is
// the only C++ file that holds JavaScript (the page's loader, page.js, runs
// before the program does).

#include <cstdint>

#include "platform/core/bgrx_image.h"

namespace platform {

class WebPage;

// Shows the page's width x height canvas, at a whole number of device
// pixels per pixel, and reports the pointer over it to `page` (see
// WebPage::PointerEvent). There is one canvas at a time; removing it hides
// it.
void AddPageCanvas(std::int32_t width, std::int32_t height, WebPage* page);
void RemovePageCanvas();
// Puts the region (its Dest rectangle) of a width x height picture of red,
// green, blue, alpha pixels (rows of 4 * width bytes) on the canvas, at the
// same place. The page looks at the picture where it lies: keep it there,
// the same size, from one call to the next.
void PutCanvasPixels(const std::uint8_t* rgba, std::int32_t width, std::int32_t height,
                     const CopyRegion& region);
void SetDocumentTitle(const char* utf8);
void SetPageHeading(const char* utf8);
void ShowPageAlert(const char* utf8);

}  // namespace platform
