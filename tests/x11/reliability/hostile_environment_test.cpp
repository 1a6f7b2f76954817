// The real program started as a careless or hostile parent might leave it
// (a limit on file sizes below the picture's or on its address space,
// standard streams closed, the stop signals blocked), stopped while another
// client holds the server or by a burst of signals, and pointed at displays
// that never finish the connection's set-up. Each case ends with the
// program's own word: frames shown and status 0 at a stop, or one line and
// status 1; never a hang, a death by a signal or a silent end.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_environment.h"
#include "tests/support/virtual_display.h"
#include "tests/x11/reliability/fake_display.h"

namespace reliability {
namespace {

using namespace std::chrono_literals;
using support::ChildProcess;
using support::ExitStatus;
using support::ProgramEnvironmentOn;

constexpr int ClientWidth = 540, ClientHeight = 400;
// The shared picture's bytes: a file size limit below them refuses the memfd.
constexpr std::size_t PictureBytes = std::size_t{4} * ClientWidth * ClientHeight;

// kibra started through the launcher with `options`.
std::optional<ChildProcess> StartKibra(const std::vector<std::string>& options,
                                       const std::map<std::string, std::string>& env) {
  std::vector<std::string> argv{HOSTILE_LAUNCH};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back("--");
  argv.push_back(KIBRA_PROGRAM);
  return ChildProcess::Start(argv, env, support::MakeTempFile("kibra"));
}

bool Ended(const std::optional<ExitStatus>& status, int code) {
  return status && status->exited && status->code == code;
}

std::string Describe(const std::optional<ExitStatus>& status) {
  return status ? status->Describe() : "still running";
}

class reliabilityHostileEnvironment : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    display_ = support::VirtualDisplay::Start(why);
    if (!display_) GTEST_SKIP() << "skipped, no X server could be started: " << why;
  }

  void TearDown() override {
    if (program_ && HasFailure()) std::cerr << "kibra's output:\n" << program_->Output() << "\n";
  }

  // Starts kibra through the launcher and waits for its window.
  void Start(const std::vector<std::string>& options,
             const std::map<std::string, std::string>& extraEnvironment = {}) {
    std::map<std::string, std::string> env = ProgramEnvironmentOn(display_->Name());
    for (const auto& [name, value] : extraEnvironment) env[name] = value;
    program_ = StartKibra(options, env);
    ASSERT_TRUE(program_) << "could not start " << KIBRA_PROGRAM;
    window_ = display_->WaitForWindowOf(program_->Pid(), 15s);
    ASSERT_NE(window_, 0u) << "no window of kibra appeared; " << Describe(program_->WaitFor(0ms));
  }

  // Whether the title takes `count` titles of ticks, one after another.
  bool TicksAdvance(int count) {
    std::set<std::string> seen;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::optional<std::string> title = display_->Title(window_);
      if (title && title->find("プレイ時間") != std::string::npos) seen.insert(*title);
      if (static_cast<int>(seen.size()) >= count) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Whether the window shows live cells: pixels that are not black.
  bool ShowsCells() {
    const std::optional<support::ScreenImage> frame =
        display_->Grab(window_, ClientWidth, ClientHeight);
    if (!frame) return false;
    for (int y = 0; y < ClientHeight; ++y) {
      for (int x = 0; x < ClientWidth; ++x) {
        const std::uint8_t* pixel = frame->Pixel(x, y);
        if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0) return true;
      }
    }
    return false;
  }

  std::optional<ExitStatus> StopWith(int signal, std::chrono::milliseconds timeout) {
    program_->Signal(signal);
    return program_->WaitFor(timeout);
  }

  std::unique_ptr<support::VirtualDisplay> display_;
  std::optional<ChildProcess> program_;
  ::Window window_ = 0;
};

TEST_F(reliabilityHostileEnvironment, AFileSizeLimitBelowThePictureSendsFramesThroughTheSocket) {
  ASSERT_NO_FATAL_FAILURE(
      Start({"--file-size-limit", std::to_string(PictureBytes - PictureBytes / 50)}));
  EXPECT_TRUE(TicksAdvance(3)) << "the generations did not advance";
  EXPECT_TRUE(ShowsCells()) << "the window shows no cell";
  const std::optional<ExitStatus> status = StopWith(SIGTERM, 5s);
  EXPECT_TRUE(Ended(status, 0)) << Describe(status);
}

// Where passing the picture's descriptor is refused (a seccomp filter), the
// picture goes through the socket from the start.
TEST_F(reliabilityHostileEnvironment, ARefusedDescriptorSendsFramesThroughTheSocket) {
  // A sanitized program would refuse a library loaded ahead of its runtime.
  ASSERT_NO_FATAL_FAILURE(Start({}, {{"LD_PRELOAD", REFUSE_DESCRIPTOR_PASSING},
                                     {"ASAN_OPTIONS", "verify_asan_link_order=0"}}));
  EXPECT_TRUE(TicksAdvance(3)) << "the generations did not advance";
  EXPECT_TRUE(ShowsCells()) << "the window shows no cell";
  const std::optional<ExitStatus> status = StopWith(SIGTERM, 5s);
  EXPECT_TRUE(Ended(status, 0)) << Describe(status);
}

// Each closed standard stream is /dev/null to the program, never its X
// connection, onto which a library's warning for standard error would go.
TEST_F(reliabilityHostileEnvironment, ClosedStandardStreamsBecomeDevNull) {
  for (const int closed : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "descriptor " << closed << " closed");
    ASSERT_NO_FATAL_FAILURE(Start({"--close", std::to_string(closed)}));
    EXPECT_TRUE(TicksAdvance(2)) << "the generations did not advance";
    const std::filesystem::path link =
        "/proc/" + std::to_string(program_->Pid()) + "/fd/" + std::to_string(closed);
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink(link, error), "/dev/null") << error.message();
    const std::optional<ExitStatus> status = StopWith(SIGTERM, 5s);
    EXPECT_TRUE(Ended(status, 0)) << Describe(status);
    program_.reset();
  }
}

TEST_F(reliabilityHostileEnvironment, StopSignalsBlockedByTheParentStillEndIt) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    ASSERT_NO_FATAL_FAILURE(Start({"--block-stop-signals"}));
    ASSERT_TRUE(TicksAdvance(2)) << "the generations did not advance";
    const std::optional<ExitStatus> status = StopWith(signal, 5s);
    EXPECT_TRUE(Ended(status, 0)) << Describe(status);
    program_.reset();
  }
}

// While another client holds the server the program's requests wait
// unanswered; a stop still ends it long before the grab does.
TEST_F(reliabilityHostileEnvironment, AStopDuringAnotherClientsServerGrabEndsItAtOnce) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  ASSERT_TRUE(TicksAdvance(2)) << "the generations did not advance";
  Display* other = display_->Connection();
  XGrabServer(other);
  XSync(other, False);
  std::this_thread::sleep_for(1s);  // the program is waiting for an answer by now
  const std::optional<ExitStatus> status = StopWith(SIGTERM, 2s);
  XUngrabServer(other);
  XSync(other, False);
  EXPECT_TRUE(Ended(status, 0)) << "2 s after SIGTERM, in a 3 s grab: " << Describe(status);
}

// Signals keep coming while the program ends: none of them may meet the
// default action.
TEST_F(reliabilityHostileEnvironment, ABurstOfStopSignalsEndsItWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  ASSERT_TRUE(TicksAdvance(2)) << "the generations did not advance";
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (program_->Running() && std::chrono::steady_clock::now() < deadline) {
    program_->Signal(SIGTERM);
    std::this_thread::sleep_for(200us);
  }
  const std::optional<ExitStatus> status = program_->WaitFor(0ms);
  EXPECT_TRUE(Ended(status, 0)) << Describe(status);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;  // the sanitizers' own memory and files
#else
constexpr bool Sanitized = false;
#endif

// Each way of failing to open the display ends the program at once with
// one line that names the cause, the display quoted and cut short, and
// nothing of Xlib's own beside it.
struct OpeningFailure {
  const char* name;
  std::vector<std::string> options;  // the launcher's
  std::map<std::string, std::string> environment;  // "" for the private display
  std::string begins;  // the line, after "kibra: "
  bool needsPlainMemory = false;  // a limit the sanitizers' runtime cannot live under
};

class reliabilityOpeningFailure : public reliabilityHostileEnvironment {};

TEST_F(reliabilityOpeningFailure, EachSaysItsCauseInOneLine) {
  const std::string fifo = support::MakeTempFile("authority-fifo");
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string quoted = "\"" + display_->Name() + "\"";
  const std::string escape(1, '\x1B');
  const OpeningFailure failures[] = {
      {"XAUTHORITY a device that never ends", {}, {{"XAUTHORITY", "/dev/zero"}},
       "XAUTHORITY names \"/dev/zero\", which is not a regular file"},
      {"XAUTHORITY a FIFO nobody writes", {}, {{"XAUTHORITY", fifo}},
       "XAUTHORITY names \"" + fifo + "\", which is not a regular file"},
      {"too few descriptors", {"--open-files-limit", "6"}, {},
       "cannot open the X display " + quoted + ": " + std::strerror(EMFILE), true},
      {"DISPLAY with a terminal's escape sequence", {}, {{"DISPLAY", escape + "[31m:7"}},
       "cannot open the X display \"\\x1B[31m:7\""},
      {"DISPLAY of 100 KB", {}, {{"DISPLAY", std::string(100000, 'x')}},
       "cannot open the X display \"" + std::string(64, 'x') + "...\""},
  };
  for (const OpeningFailure& failure : failures) {
    SCOPED_TRACE(failure.name);
    if (failure.needsPlainMemory && Sanitized) {
      std::cerr << "skipped under the sanitizers, whose runtime needs more: " << failure.name
                << "\n";
      continue;
    }
    std::map<std::string, std::string> env = ProgramEnvironmentOn(display_->Name());
    for (const auto& [name, value] : failure.environment) env[name] = value;
    std::optional<ChildProcess> program = StartKibra(failure.options, env);
    ASSERT_TRUE(program);
    const std::optional<ExitStatus> status = program->WaitFor(5s);
    EXPECT_TRUE(Ended(status, 1)) << Describe(status);
    const std::string output = program->Output();
    EXPECT_EQ(output.rfind("kibra: " + failure.begins, 0), 0u) << "output: " << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "not one line: " << output;
    EXPECT_EQ(output.find('\x1B'), std::string::npos) << "an escape sequence passed through";
    EXPECT_LT(output.size(), 400u);
  }
  std::filesystem::remove(fifo);
}

// Under a limit on its address space the program either ends with one line
// naming memory and status 1, or runs: never an abort, a crash, a line that
// blames something else, or a window that shows nothing while its titles
// advance. Where each library call first fails moves as the libraries
// change, so limits are tried upwards until the program runs. Each limit is
// set once the libraries are mapped (a preloaded limit_address_space: what
// the process holds then, plus a headroom), so that the scan reaches the
// program's own allocations however much the dynamic loader's mapping of
// the libraries takes; a limit set before exec fails in the loader, before
// the program, up to nearly what the program needs to run.
class reliabilityMemoryLimit : public reliabilityHostileEnvironment {
 protected:
  // Whether the titles of `count` ticks come before the program ends.
  bool TicksAdvanceWhileRunning(int count) {
    std::set<std::string> seen;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (program_->Running() && std::chrono::steady_clock::now() < deadline) {
      const std::optional<std::string> title = display_->Title(window_);
      if (title && title->find("プレイ時間") != std::string::npos) seen.insert(*title);
      if (static_cast<int>(seen.size()) >= count) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
};

TEST_F(reliabilityMemoryLimit, EachLimitEndsWithOneLineNamingMemoryOrLetsItRun) {
  if (Sanitized) GTEST_SKIP() << "skipped under the sanitizers, whose runtime needs more memory";
  constexpr std::uint64_t KiB = 1024;
  constexpr std::uint64_t First = 0, Step = 20 * KiB, Last = 32768 * KiB;
  const auto scanDeadline = std::chrono::steady_clock::now() + 120s;
  std::vector<std::uint64_t> beforeTheProgram;  // limits where it never started
  int endedForMemory = 0;
  std::string lastLine;
  bool ran = false;
  for (std::uint64_t limit = First; limit <= Last && !ran; limit += Step) {
    ASSERT_LT(std::chrono::steady_clock::now(), scanDeadline) << "the scan took over 120 s";
    SCOPED_TRACE(testing::Message() << "a headroom of " << limit / KiB << " KB");
    std::map<std::string, std::string> env = ProgramEnvironmentOn(display_->Name());
    env["LD_PRELOAD"] = LIMIT_ADDRESS_SPACE;
    env["KIBRA_ADDRESS_HEADROOM"] = std::to_string(limit);
    program_ = StartKibra({}, env);
    ASSERT_TRUE(program_);
    // It ends, or shows its window.
    std::optional<ExitStatus> status;
    window_ = 0;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!(status = program_->WaitFor(20ms)) && std::chrono::steady_clock::now() < deadline) {
      window_ = display_->WaitForWindowOf(program_->Pid(), 0ms);
      if (window_ != 0) break;
    }
    if (!status && window_ != 0) {
      if (TicksAdvanceWhileRunning(3)) {
        ran = true;
        EXPECT_TRUE(ShowsCells()) << "its titles advance over a black window; output: "
                                  << program_->Output();
        status = StopWith(SIGTERM, 5s);
        EXPECT_TRUE(Ended(status, 0)) << "stopped after running: " << Describe(status);
        std::cerr << "from a headroom of " << limit / KiB << " KB: kibra runs\n";
        break;
      }
      status = program_->WaitFor(0ms);
      ASSERT_TRUE(status) << "its window is up but its titles do not advance";
    }
    ASSERT_TRUE(status) << "it neither ended nor showed its window within 10 s";
    // The launcher's exec or the dynamic loader failed: status 127, which
    // the program never gives.
    if (Ended(status, 127)) {
      beforeTheProgram.push_back(limit);
      continue;
    }
    const std::string output = program_->Output();
    EXPECT_TRUE(Ended(status, 1)) << Describe(status) << "; output: " << output;
    EXPECT_EQ(output.rfind("kibra: ", 0), 0u) << "output: " << output;
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "not one line: " << output;
    EXPECT_LT(output.size(), 400u);
    std::string lower = output;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(lower.find("memory"), std::string::npos) << "the cause named is not memory: " << output;
    ++endedForMemory;
    if (output != lastLine) std::cerr << "from a headroom of " << limit / KiB << " KB: " << output;
    lastLine = output;
  }
  if (!beforeTheProgram.empty()) {
    std::cerr << "skipped " << beforeTheProgram.size() << " limits from "
              << beforeTheProgram.front() / KiB << " to " << beforeTheProgram.back() / KiB
              << " KB, where kibra could not be started at all (status 127: the dynamic loader "
                 "could not map its libraries)\n";
  }
  EXPECT_TRUE(ran) << "it never ran, up to a headroom of " << Last / KiB << " KB";
  EXPECT_GT(endedForMemory, 0) << "no headroom was small enough to reach the program's own "
                                  "failures for lack of memory";
}

// An authority file with one cookie for every display of every host.
void WriteAuthority(const std::string& path) {
  std::string bytes;
  const auto counted = [&bytes](const std::string& field) {
    bytes += static_cast<char>(field.size() >> 8);
    bytes += static_cast<char>(field.size() & 0xFF);
    bytes += field;
  };
  bytes += "\xFF\xFF";  // any family
  counted("");           // any address
  counted("");           // any display
  counted("MIT-MAGIC-COOKIE-1");
  counted("0123456789abcdef");
  std::ofstream(path, std::ios::binary) << bytes;
}

// A server that wants a cookie refuses a program without one; Xlib's words
// for it become the end of the program's one line.
TEST(reliabilityRefusedCookie, TheRefusalIsOneLineOfTheProgramsOwn) {
  const std::string authority = support::MakeTempFile("authority");
  WriteAuthority(authority);
  const support::ScopedVariable ours("XAUTHORITY", authority);
  std::string why;
  const std::unique_ptr<support::VirtualDisplay> display = support::VirtualDisplay::Start(
      why, support::VirtualDisplayOptions{.Depths = {24}, .Arguments = {"-auth", authority}});
  if (!display) GTEST_SKIP() << "skipped, no X server could be started: " << why;
  std::map<std::string, std::string> env = ProgramEnvironmentOn(display->Name());
  env["XAUTHORITY"] = authority + ".none";
  std::optional<ChildProcess> program = StartKibra({}, env);
  ASSERT_TRUE(program);
  const std::optional<ExitStatus> status = program->WaitFor(5s);
  EXPECT_TRUE(Ended(status, 1)) << Describe(status);
  const std::string output = program->Output();
  const std::string begins = "kibra: the X display \"" + display->Name() + "\" refused the connection: ";
  EXPECT_EQ(output.rfind(begins, 0), 0u) << "output: " << output;
  EXPECT_GT(output.size(), begins.size() + 1) << "no reason given";
  EXPECT_EQ(output.find('\n'), output.size() - 1) << "not one line: " << output;
  std::filesystem::remove(authority);
}

// What a display does after accepting the connection.
enum class SetUpAnswer { Silence, Half, RandomBytes };

void PrintTo(SetUpAnswer answer, std::ostream* out) {
  *out << (answer == SetUpAnswer::Silence ? "Silence"
           : answer == SetUpAnswer::Half  ? "Half"
                                          : "RandomBytes");
}

// Reads the client's set-up and answers it as `answer` says, then waits.
FakeDisplay::Serve AnswerSetUp(SetUpAnswer answer) {
  return [answer](int client, int ending) {
    if (!ReadClientSetup(client, ending)) return;
    std::vector<std::uint8_t> bytes;
    if (answer == SetUpAnswer::Half) {
      // A success announcing 100 words more, of which 20 come.
      bytes = {1, 0, 11, 0, 0, 0, 100, 0};
      bytes.resize(bytes.size() + 80, 0);
    } else if (answer == SetUpAnswer::RandomBytes) {
      std::mt19937 random(29);
      bytes.resize(4096);
      for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
      bytes[0] = 1;  // a success, whose announced length is more than comes
      bytes[6] = bytes[7] = 0xFF;
    }
    if (!bytes.empty() && !WriteAll(client, bytes.data(), bytes.size())) return;
    WaitForEnd(client, ending);
  };
}

class reliabilityHostileServer : public testing::TestWithParam<SetUpAnswer> {};

TEST_P(reliabilityHostileServer, ASetUpThatNeverEndsEndsTheProgramWithOneLine) {
  std::string why;
  const std::unique_ptr<FakeDisplay> display = FakeDisplay::Start(AnswerSetUp(GetParam()), why);
  ASSERT_TRUE(display) << why;
  std::optional<ChildProcess> program = StartKibra({}, ProgramEnvironmentOn(display->Name()));
  ASSERT_TRUE(program);
  const std::optional<ExitStatus> status = program->WaitFor(20s);
  EXPECT_TRUE(Ended(status, 1)) << Describe(status);
  EXPECT_EQ(program->Output(), "kibra: the X display \"" + display->Name() +
                                   "\" did not answer the connection within 10 s; set DISPLAY "
                                   "to a running X server\n");
}

INSTANTIATE_TEST_SUITE_P(Answers, reliabilityHostileServer,
                         testing::Values(SetUpAnswer::Silence, SetUpAnswer::Half,
                                         SetUpAnswer::RandomBytes));

TEST(reliabilityHostileServerStop, AStopWhileTheConnectionIsSetUpEndsItWithStatusZero) {
  std::string why;
  const std::unique_ptr<FakeDisplay> display =
      FakeDisplay::Start(AnswerSetUp(SetUpAnswer::Silence), why);
  ASSERT_TRUE(display) << why;
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    std::optional<ChildProcess> program = StartKibra({}, ProgramEnvironmentOn(display->Name()));
    ASSERT_TRUE(program);
    std::this_thread::sleep_for(1s);  // waiting for the set-up's answer by now
    program->Signal(signal);
    const std::optional<ExitStatus> status = program->WaitFor(3s);
    EXPECT_TRUE(Ended(status, 0)) << Describe(status) << "; output: " << program->Output();
  }
}

}  // namespace
}  // namespace reliability
