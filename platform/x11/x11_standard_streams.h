#pragma once
// A process started with its standard input, output or error closed would
// hand those numbers to the first descriptors it opens: the X connection
// could become descriptor 2, and a warning of a library meant for standard
// error would then be written into the X stream. Constructed before the
// backend opens anything, this opens /dev/null on each of 0, 1 and 2 that
// is closed. Internal to the X11 backend.

namespace platform {

struct X11StandardStreams {
  X11StandardStreams();
};

}  // namespace platform
