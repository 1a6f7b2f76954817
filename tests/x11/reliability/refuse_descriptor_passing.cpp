// Preloaded into a program (LD_PRELOAD) by the reliability tests: every
// sendmsg that would pass a file descriptor fails with EPERM, as it does
// under a seccomp filter that refuses it; every other call goes through.

#include <dlfcn.h>
#include <sys/socket.h>

#include <cerrno>

namespace {

bool PassesDescriptors(const msghdr* message) {
  if (message == nullptr || message->msg_controllen == 0) return false;
  for (const cmsghdr* part = CMSG_FIRSTHDR(message); part != nullptr;
       part = CMSG_NXTHDR(const_cast<msghdr*>(message), const_cast<cmsghdr*>(part))) {
    if (part->cmsg_level == SOL_SOCKET && part->cmsg_type == SCM_RIGHTS) return true;
  }
  return false;
}

}  // namespace

extern "C" ssize_t sendmsg(int socket, const msghdr* message, int flags) {
  if (PassesDescriptors(message)) {
    errno = EPERM;
    return -1;
  }
  using Sendmsg = ssize_t (*)(int, const msghdr*, int);
  static const auto next = reinterpret_cast<Sendmsg>(dlsym(RTLD_NEXT, "sendmsg"));
  return next(socket, message, flags);
}
