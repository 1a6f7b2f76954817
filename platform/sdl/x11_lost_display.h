#pragma once
// What happens when the connection to the X server breaks (the server ended,
// the session closed): Xlib then calls an error handler that must not return.
// Its default one calls exit(), whose destructors close the window through
// the broken connection, and SDL waits there for an answer that never comes,
// spinning a core for ever. While a LostDisplayGuard lives, the process
// instead says what happened on standard error and ends at once with status
// 1, running no destructor: nothing is left to save. Internal to the SDL
// backend.

namespace platform {

class LostDisplayGuard {
 public:
  LostDisplayGuard();
  // Puts back the handler that was there before.
  ~LostDisplayGuard();
  LostDisplayGuard(const LostDisplayGuard&) = delete;
  LostDisplayGuard& operator=(const LostDisplayGuard&) = delete;

 private:
  using Handler = int (*)(void*);
  Handler previous_;
};

}  // namespace platform
