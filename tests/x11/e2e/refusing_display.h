#pragma once
// A display name at which no X server can answer, for the tests of what the
// program says without one: a TCP port of the loopback address that this
// object keeps bound, and never listens on, while it lives. A connection to
// it is refused at once, and no server (ours or anyone's) can take the port
// meanwhile, so the test never reaches a server it did not start.

#include <optional>
#include <string>

namespace support {

class RefusingDisplay {
 public:
  // Binds the first free port of the X displays 127.0.0.1:100 to :199;
  // nothing, with the reason in `why`, when none is free.
  static std::optional<RefusingDisplay> Make(std::string& why);
  RefusingDisplay(RefusingDisplay&& other) noexcept;
  RefusingDisplay& operator=(RefusingDisplay&&) = delete;
  ~RefusingDisplay();

  // The display name, as DISPLAY takes it: "127.0.0.1:N".
  const std::string& Name() const { return name_; }

 private:
  RefusingDisplay(int socket, std::string name) : socket_(socket), name_(std::move(name)) {}
  int socket_;
  std::string name_;
};

}  // namespace support
