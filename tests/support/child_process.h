#pragma once
// A child process the test starts and owns. The destructor ends it (SIGKILL,
// or the signal given to SetStopSignal first), reaps it and removes its
// output file, so nothing outlives a test, even one that failed an assertion.
// Each child is also signalled when the test process itself dies
// (PR_SET_PDEATHSIG), should that be killed.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace support {

// How a child ended: its exit status, or the signal that killed it.
struct ExitStatus {
  bool exited = false;  // true: `code` is the exit status
  int code = 0;         // exit status, or the signal number when !exited
  std::string Describe() const;
};

class ChildProcess {
 public:
  // Starts `argv[0]` (looked up in PATH when it has no slash) with exactly
  // the environment `env`, stdin from /dev/null and stdout and stderr
  // appended to `outputPath`, which the child then owns. Should the test
  // process die first, the child gets `deathSignal`. A `passedFd` of 0 or
  // more is handed to the child as its descriptor 3. Returns nothing when
  // fork or exec fails; an exec failure is reported in the output file.
  static std::optional<ChildProcess> Start(const std::vector<std::string>& argv,
                                           const std::map<std::string, std::string>& env,
                                           const std::string& outputPath,
                                           int deathSignal = SIGKILL, int passedFd = -1);

  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  pid_t Pid() const { return pid_; }
  const std::string& OutputPath() const { return outputPath_; }
  // Everything the child wrote to stdout and stderr so far.
  std::string Output() const;

  // True while the child has not been reaped and has not ended.
  bool Running();
  // Waits until the child ends, at most `timeout`; its status, or nothing.
  std::optional<ExitStatus> WaitFor(std::chrono::milliseconds timeout);

  // Sends `signal` to the child until it has been reaped; never to a pid
  // of -1, which would reach every process of the user.
  void Signal(int signal);

  // Freezes and thaws the whole process (SIGSTOP / SIGCONT).
  void Pause();
  void Resume();

  // The destructor first sends `signal` and waits up to `grace` for the child
  // to end by itself before it kills it; SIGKILL straight away by default.
  void SetStopSignal(int signal, std::chrono::milliseconds grace);
  // Ends the child now, as the destructor would.
  void Stop();

 private:
  ChildProcess(pid_t pid, std::string outputPath)
      : pid_(pid), outputPath_(std::move(outputPath)) {}
  bool Reap(bool block);

  pid_t pid_ = -1;  // -1 once reaped or moved from
  std::string outputPath_;
  std::optional<ExitStatus> status_;
  int stopSignal_ = 0;
  std::chrono::milliseconds grace_{0};
};

// The process's environment as a map, to be adjusted for a child.
std::map<std::string, std::string> CurrentEnvironment();

// Full path of an executable found in PATH, or nothing.
std::optional<std::string> FindInPath(const std::string& name);

// A fresh, empty file under the test's temporary directory, named after `stem`.
std::string MakeTempFile(const std::string& stem);

}  // namespace support
