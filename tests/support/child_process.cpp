#include "tests/support/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace support {

namespace {

constexpr std::chrono::milliseconds PollInterval{5};

// Writes a message with write(2) only: it runs in the forked child.
void WriteRaw(int fd, const char* a, const char* b) {
  const char* parts[] = {a, b, "\n"};
  for (const char* part : parts) {
    const ssize_t ignored = write(fd, part, std::strlen(part));
    (void)ignored;
  }
}

}  // namespace

std::string ExitStatus::Describe() const {
  return exited ? "exit status " + std::to_string(code)
                : "killed by signal " + std::to_string(code);
}

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                const std::map<std::string, std::string>& env,
                                                const std::string& outputPath,
                                                int deathSignal, int passedFd) {
  // Everything the child needs is built before fork: after it, the child
  // only calls async-signal-safe functions.
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
  std::vector<char*> argvPtrs;
  for (const std::string& arg : argv) argvPtrs.push_back(const_cast<char*>(arg.c_str()));
  argvPtrs.push_back(nullptr);
  std::vector<char*> envPtrs;
  for (std::string& entry : envStrings) envPtrs.push_back(entry.data());
  envPtrs.push_back(nullptr);
  std::string program = argv.at(0);
  if (program.find('/') == std::string::npos) {
    const std::optional<std::string> found = FindInPath(program);
    if (!found) return std::nullopt;
    program = *found;
  }

  const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) return std::nullopt;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) {
    close(out);
    return std::nullopt;
  }
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, deathSignal);
    if (getppid() != parent) _exit(127);  // the test died before the line above
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    // dup2 leaves a descriptor that already is 3 marked close-on-exec.
    if (passedFd >= 0 && (passedFd == 3 ? fcntl(3, F_SETFD, 0) : dup2(passedFd, 3)) < 0) {
      _exit(127);
    }
    execve(program.c_str(), argvPtrs.data(), envPtrs.data());
    WriteRaw(2, "exec failed: ", program.c_str());
    _exit(127);
  }
  close(out);
  return ChildProcess(pid, outputPath);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      outputPath_(std::exchange(other.outputPath_, {})),
      status_(std::move(other.status_)),
      stopSignal_(other.stopSignal_),
      grace_(other.grace_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Stop();
    if (!outputPath_.empty()) unlink(outputPath_.c_str());
    pid_ = std::exchange(other.pid_, -1);
    outputPath_ = std::exchange(other.outputPath_, {});
    status_ = std::move(other.status_);
    stopSignal_ = other.stopSignal_;
    grace_ = other.grace_;
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  Stop();
  if (!outputPath_.empty()) unlink(outputPath_.c_str());
}

std::string ChildProcess::Output() const {
  std::ifstream in(outputPath_, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ChildProcess::Reap(bool block) {
  if (pid_ < 0) return true;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return false;
  if (r == pid_) {
    status_ = WIFEXITED(status) ? ExitStatus{true, WEXITSTATUS(status)}
                                : ExitStatus{false, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
  }
  pid_ = -1;
  return true;
}

bool ChildProcess::Running() { return !Reap(false); }

std::optional<ExitStatus> ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!Reap(false)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(PollInterval);
  }
  return status_;
}

void ChildProcess::Pause() {
  if (pid_ < 0) return;
  kill(pid_, SIGSTOP);
  // Wait until the stop has really taken hold, so that nothing the child
  // does afterwards can slip in; bounded in case it exits meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WUNTRACED | WNOHANG);
    if (r == pid_ && WIFSTOPPED(status)) return;
    if (r == pid_) {
      status_ = WIFEXITED(status) ? ExitStatus{true, WEXITSTATUS(status)}
                                  : ExitStatus{false, WTERMSIG(status)};
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ChildProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

void ChildProcess::Resume() {
  if (pid_ >= 0) kill(pid_, SIGCONT);
}

void ChildProcess::SetStopSignal(int signal, std::chrono::milliseconds grace) {
  stopSignal_ = signal;
  grace_ = grace;
}

void ChildProcess::Stop() {
  if (pid_ < 0 || Reap(false)) return;
  if (stopSignal_ != 0) {
    kill(pid_, stopSignal_);
    kill(pid_, SIGCONT);  // a stopped child would hold the signal pending
    if (WaitFor(grace_)) return;
  }
  kill(pid_, SIGKILL);
  Reap(true);
}

std::map<std::string, std::string> CurrentEnvironment() {
  std::map<std::string, std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::size_t eq = text.find('=');
    if (eq != std::string::npos) env[text.substr(0, eq)] = text.substr(eq + 1);
  }
  return env;
}

std::optional<std::string> FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::string MakeTempFile(const std::string& stem) {
  std::string pattern = testing::TempDir() + "kibra_e2e_" + stem + "_XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd >= 0) close(fd);
  return pattern;
}

}  // namespace support
