// Preloaded into the program (LD_PRELOAD) by the Wayland tests to make a
// handler of it fail when the test wants: whenever the file that
// KIBRA_REFUSE_CONVERSION_ONCE names exists, the next iconv_open removes it
// and fails with EINVAL, as it does where the C library lacks the converter
// (the title's conversion of the next tick raises an error); every other
// call goes through.

#include <dlfcn.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" iconv_t iconv_open(const char* to, const char* from) {
  const char* trigger = std::getenv("KIBRA_REFUSE_CONVERSION_ONCE");
  if (trigger != nullptr && unlink(trigger) == 0) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
  }
  using IconvOpen = iconv_t (*)(const char*, const char*);
  static const auto next = reinterpret_cast<IconvOpen>(dlsym(RTLD_NEXT, "iconv_open"));
  return next(to, from);
}
