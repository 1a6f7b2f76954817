#pragma once
// A display of the test's own on the loopback address: a TCP port of the X
// displays 127.0.0.1:100 to :199 that a thread of the test listens on, and
// serves each connection as the test says (stays silent, answers half, or
// passes the bytes on to a real server with changes of its own). The
// thread and every socket end with the object.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace reliability {

class FakeDisplay {
 public:
  // Called on the listener's thread with each accepted connection's socket,
  // and the read end of a pipe that becomes readable when the display ends:
  // every wait should watch it. The socket is closed after it returns.
  using Serve = std::function<void(int client, int ending)>;

  // Nothing, with the reason in `why`, when no port is free.
  static std::unique_ptr<FakeDisplay> Start(Serve serve, std::string& why);
  ~FakeDisplay();
  FakeDisplay(const FakeDisplay&) = delete;
  FakeDisplay& operator=(const FakeDisplay&) = delete;

  // The display name, as DISPLAY takes it: "127.0.0.1:N".
  const std::string& Name() const { return name_; }

 private:
  FakeDisplay(int listener, std::string name, Serve serve);
  void Listen();

  int listener_;
  int endingRead_ = -1, endingWrite_ = -1;
  std::string name_;
  Serve serve_;
  std::thread thread_;
};

// Reads exactly `size` bytes unless the peer closes or `ending` becomes
// readable first; whether all came.
bool ReadAll(int socket, void* data, std::size_t size, int ending);
// Writes all `size` bytes; whether all went.
bool WriteAll(int socket, const void* data, std::size_t size);
// Reads the client's connection set-up (its 12 bytes and the authorisation
// they announce); whether it came whole.
bool ReadClientSetup(int client, int ending);
// Waits until the peer closes or the display ends.
void WaitForEnd(int client, int ending);

}  // namespace reliability
