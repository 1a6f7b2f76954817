#pragma once
// <windows.h> for the Win32 backend's own files, in one place and after the
// platform headers that use names Windows defines as macros (RGB,
// COLOR_WINDOW, SHIFTJIS_CHARSET, SRCCOPY): those headers are read first,
// so the macros cannot reach them. A Win32 file includes this rather than
// <windows.h>, and no platform header after it.

#include "platform/core/backend.h"
#include "platform/core/bgrx_image.h"
#include "platform/core/clock.h"
#include "platform/core/colour.h"
#include "platform/core/coordinate_spaces.h"
#include "platform/core/error.h"
#include "platform/core/loop_queue.h"
#include "platform/core/geometry.h"
#include "platform/core/pixels.h"
#include "platform/core/scale.h"
#include "platform/core/services.h"

#include <windows.h>
#include <windowsx.h>
