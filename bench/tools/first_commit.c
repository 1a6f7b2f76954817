/* Preloaded into a Wayland client by bench/wayland_startup.sh: notes the
 * first wl_surface.commit after an attach of a buffer (the first frame the
 * client hands to the compositor) and writes, once, to the standard error
 *   first commit with a buffer after MS ms
 * counted from KIBRA_EXEC_NS, the CLOCK_MONOTONIC time that kibra_exec_timed
 * took just before its exec. It wraps libwayland-client's
 * wl_proxy_marshal_array_flags, which every request goes through, and
 * passes each request on unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client-core.h>

enum { AttachOpcode = 1, CommitOpcode = 6 };

typedef struct wl_proxy* (*Marshal)(struct wl_proxy*, uint32_t, const struct wl_interface*,
                                    uint32_t, uint32_t, union wl_argument*);

static int attached = 0;
static int reported = 0;

struct wl_proxy* wl_proxy_marshal_array_flags(struct wl_proxy* proxy, uint32_t opcode,
                                              const struct wl_interface* interface,
                                              uint32_t version, uint32_t flags,
                                              union wl_argument* args) {
  static Marshal real = NULL;
  if (real == NULL) real = (Marshal)dlsym(RTLD_NEXT, "wl_proxy_marshal_array_flags");
  if (!reported && strcmp(wl_proxy_get_class(proxy), "wl_surface") == 0) {
    if (opcode == AttachOpcode && args[0].o != NULL) attached = 1;
    if (opcode == CommitOpcode && attached) {
      struct timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      const char* start = getenv("KIBRA_EXEC_NS");
      const double ns = (double)now.tv_sec * 1e9 + (double)now.tv_nsec -
                        (start != NULL ? strtod(start, NULL) : 0.0);
      fprintf(stderr, "first commit with a buffer after %.2f ms\n", ns / 1e6);
      reported = 1;
    }
  }
  return real(proxy, opcode, interface, version, flags, args);
}
