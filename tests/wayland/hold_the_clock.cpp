// Preloaded into the program (LD_PRELOAD) by the Wayland pointer test, to
// hand the program's ticks out one at a time while it goes on handling
// what the compositor sends. With KIBRA_HOLD_THE_CLOCK naming a file PATH:
//
//   PATH exists       the monotonic clock, which the program's timers keep
//                     to, stands still at the moment it was first read with
//                     PATH there, plus the milliseconds PATH holds: the test
//                     lets exactly the ticks fall due that it lets that time
//                     cover. Once PATH goes, the clock goes on from there.
//   PATH.ask exists   the program's next wait that would block (a poll with
//                     a time limit, for input only) while nothing is left
//                     to read on any descriptor it waits on renames PATH.ask
//                     to PATH.idle: by then it has handled everything the
//                     compositor had sent when the test made PATH.ask.
//
// Every other clock and every other wait goes through.

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;

std::int64_t Nanoseconds(const timespec& t) { return t.tv_sec * NanosecondsPerSecond + t.tv_nsec; }

const char* HoldPath() {
  static const char* path = std::getenv("KIBRA_HOLD_THE_CLOCK");
  return path;
}

// The milliseconds the hold file holds, or nothing when there is no file.
bool ReadHold(const char* path, std::int64_t& advanceMs) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[32] = {};
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  advanceMs = n > 0 ? std::strtoll(text, nullptr, 10) : 0;
  return true;
}

struct Hold {
  bool held = false;
  std::int64_t heldAt = 0;   // the clock shown when the hold began
  std::int64_t advance = 0;  // what the test let pass since
  std::int64_t behind = 0;   // what earlier holds took off the real clock
};

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* time) {
  const int result = static_cast<int>(syscall(SYS_clock_gettime, clock, time));
  const char* path = HoldPath();
  if (result != 0 || clock != CLOCK_MONOTONIC || path == nullptr) return result;
  static Hold hold;
  const std::int64_t real = Nanoseconds(*time);
  std::int64_t advanceMs = 0;
  if (ReadHold(path, advanceMs)) {
    if (!hold.held) {
      hold.held = true;
      hold.heldAt = real - hold.behind;
    }
    hold.advance = advanceMs * 1'000'000;
  } else if (hold.held) {
    hold.held = false;
    hold.behind = real - (hold.heldAt + hold.advance);
  }
  const std::int64_t shown = hold.held ? hold.heldAt + hold.advance : real - hold.behind;
  time->tv_sec = shown / NanosecondsPerSecond;
  time->tv_nsec = shown % NanosecondsPerSecond;
  return 0;
}

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
  using Poll = int (*)(pollfd*, nfds_t, int);
  static const auto next = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
  const char* path = HoldPath();
  if (path != nullptr && timeout != 0) {
    bool idle = true;
    for (nfds_t i = 0; i < count && idle; ++i) {
      int unread = 0;
      if ((fds[i].events & POLLOUT) != 0) idle = false;
      // A descriptor that cannot say (a signal's) has nothing of the compositor's.
      if (ioctl(fds[i].fd, FIONREAD, &unread) == 0 && unread > 0) idle = false;
    }
    if (idle) {
      const std::string ask = std::string(path) + ".ask";
      rename(ask.c_str(), (std::string(path) + ".idle").c_str());
    }
  }
  return next(fds, count, timeout);
}
