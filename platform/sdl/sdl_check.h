#pragma once
// Turns a failed SDL call into the platform's one error type, carrying
// SDL's own text. Internal to the SDL backend.

#include <SDL.h>

#include <string>

#include "platform/core/error.h"

namespace platform {

[[noreturn]] inline void ThrowSdlError(const std::string& what) {
  throw PlatformError(ErrorGenFailure, what + ": " + SDL_GetError());
}

// SDL calls that return a negative int on failure.
inline int check(int result, const char* what) {
  if (result < 0) ThrowSdlError(what);
  return result;
}

// SDL calls that return a null pointer on failure.
template <class T>
T* check(T* result, const char* what) {
  if (result == nullptr) ThrowSdlError(what);
  return result;
}

}  // namespace platform
