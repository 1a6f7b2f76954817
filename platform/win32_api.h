#pragma once
// <windows.h> for the Win32 backend's own files, in one place and after the
// platform headers that use names Windows defines as macros (RGB,
// COLOR_WINDOW, SHIFTJIS_CHARSET, SRCCOPY): those headers are read first,
// so the macros cannot reach them. A Win32 file includes this rather than
// <windows.h>, and no platform header after it.

#include "platform/backend.h"
#include "platform/bgrx_image.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/colour.h"
#include "platform/error.h"
#include "platform/event_queue.h"
#include "platform/geometry.h"
#include "platform/services.h"

#include <windows.h>
#include <windowsx.h>
