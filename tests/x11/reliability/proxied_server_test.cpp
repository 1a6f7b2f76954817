// The real program through a proxy of the X protocol to a private Xvfb,
// which makes the server look meaner than it is: a 16 KB request limit
// without BIG-REQUESTS, and an answer that never comes. The frames go
// through the connection (a display over TCP shares no memory), in
// requests the server takes, each row put once; a missing answer ends the
// program with one line, never a crash.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/display_environment.h"
#include "tests/support/virtual_display.h"
#include "tests/x11/reliability/fake_display.h"
#include "tests/x11/reliability/x11_proxy.h"

namespace reliability {
namespace {

using namespace std::chrono_literals;
using support::ChildProcess;
using support::ExitStatus;

constexpr std::uint16_t SmallLimitWords = 4096;  // 16 KB
constexpr std::size_t SmallLimitBytes = std::size_t{4} * SmallLimitWords;

class reliabilityProxiedServer : public testing::Test {
 protected:
  // Starts a server that also listens on TCP, of the given size, and the
  // proxy to it with `rules`.
  void StartProxy(const ProxyRules& rules, int width = 1024, int height = 768) {
    std::string why;
    display_ = support::VirtualDisplay::Start(
        why, support::VirtualDisplayOptions{
                 .Depths = {24}, .Arguments = {"-listen", "tcp"}, .Width = width, .Height = height});
    if (!display_) GTEST_SKIP() << "skipped, no X server could be started: " << why;
    const int number = std::stoi(display_->Name().substr(1));
    proxy_ = FakeDisplay::Start(ProxyTo(number, rules, log_), why);
    ASSERT_TRUE(proxy_) << why;
  }

  void TearDown() override {
    if (program_ && HasFailure()) std::cerr << "kibra's output:\n" << program_->Output() << "\n";
  }

  // Starts kibra on the proxy.
  void StartProgram(const std::vector<std::string>& arguments = {}) {
    const std::map<std::string, std::string> env = support::ProgramEnvironmentOn(proxy_->Name());
    std::vector<std::string> argv{KIBRA_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    program_ = ChildProcess::Start(argv, env, support::MakeTempFile("kibra"));
    ASSERT_TRUE(program_) << "could not start " << KIBRA_PROGRAM;
  }

  void WaitForWindow() {
    window_ = display_->WaitForWindowOf(program_->Pid(), 15s);
    ASSERT_NE(window_, 0u) << "no window of kibra appeared; output: " << program_->Output();
  }

  // Whether the title takes `count` titles of ticks, one after another.
  bool TicksAdvance(int count) {
    std::set<std::string> seen;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline && program_->Running()) {
      const std::optional<std::string> title = display_->Title(window_);
      if (title && title->find("プレイ時間") != std::string::npos) seen.insert(*title);
      if (static_cast<int>(seen.size()) >= count) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Whether the top-left width x height pixels of the window show cells.
  bool ShowsCells(int width, int height) {
    const std::optional<support::ScreenImage> frame = display_->Grab(window_, width, height);
    if (!frame) return false;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* pixel = frame->Pixel(x, y);
        if (pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0) return true;
      }
    }
    return false;
  }

  // Every picture put on the window: no request above the limit, and the
  // pieces of each put tile it, row by row and, within a row, side by side:
  // each begins where the one before ended, so nothing is put twice.
  void ExpectPiecesWithinTheLimitEachPutOnce() {
    const std::vector<PutRecord> puts = log_->Puts();
    ASSERT_FALSE(puts.empty()) << "nothing went through the connection";
    const PutRecord* before = nullptr;
    int checked = 0;
    for (const PutRecord& put : puts) {
      EXPECT_LE(put.Bytes, SmallLimitBytes);
      if (before != nullptr && before->Drawable == put.Drawable) {
        const bool sameBand = put.Y == before->Y && put.X == before->X + before->Width;
        const bool nextBand = put.Y == before->Y + before->Height;
        const bool newPut = put.Y == 0 && put.X == 0;
        EXPECT_TRUE(sameBand || nextBand || newPut)
            << "a piece at " << put.X << "," << put.Y << " (" << put.Width << " x " << put.Height
            << ") after one at " << before->X << "," << before->Y << " (" << before->Width
            << " x " << before->Height << ")";
        if (++checked > 2000 || HasFailure()) return;
      }
      before = &put;
    }
  }

  std::shared_ptr<ProxyLog> log_ = std::make_shared<ProxyLog>();
  std::unique_ptr<support::VirtualDisplay> display_;
  std::unique_ptr<FakeDisplay> proxy_;
  std::optional<ChildProcess> program_;
  ::Window window_ = 0;
};

const ProxyRules SmallRequests{.MaximumRequestWords = SmallLimitWords,
                               .HiddenExtensions = {"BIG-REQUESTS"},
                               .DropQueryPointerAnswer = 0};

TEST_F(reliabilityProxiedServer, ASmallRequestLimitTakesEachRowOnceInRequestsThatFit) {
  ASSERT_NO_FATAL_FAILURE(StartProxy(SmallRequests));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  EXPECT_TRUE(TicksAdvance(3)) << "the generations did not advance";
  EXPECT_TRUE(ShowsCells(540, 400)) << "the window shows no cell";
  program_->Signal(SIGTERM);
  const std::optional<ExitStatus> status = program_->WaitFor(5s);
  EXPECT_TRUE(status && status->exited && status->code == 0)
      << (status ? status->Describe() : "still running");
  ExpectPiecesWithinTheLimitEachPutOnce();
}

// At scale 8 a row of the window is 4320 pixels, 17,280 bytes: more than
// one request takes, so each goes in pieces side by side.
TEST_F(reliabilityProxiedServer, RowsLongerThanTheRequestLimitGoInPieces) {
  ASSERT_NO_FATAL_FAILURE(StartProxy(SmallRequests, 4400, 3300));
  ASSERT_NO_FATAL_FAILURE(StartProgram({"--scale", "8"}));
  ASSERT_NO_FATAL_FAILURE(WaitForWindow());
  EXPECT_TRUE(TicksAdvance(3)) << "the generations did not advance";
  // The part of the window on the screen (its corner is at 1672, 904).
  EXPECT_TRUE(ShowsCells(2000, 2000)) << "the window shows no cell";
  program_->Signal(SIGTERM);
  const std::optional<ExitStatus> status = program_->WaitFor(5s);
  EXPECT_TRUE(status && status->exited && status->code == 0)
      << (status ? status->Describe() : "still running");
  ExpectPiecesWithinTheLimitEachPutOnce();
}

// The answer to a pointer query is dropped: libxcb hands back neither a
// reply nor an error once a later answer shows it will not come.
TEST_F(reliabilityProxiedServer, AnAnswerThatNeverComesEndsItWithOneLine) {
  ASSERT_NO_FATAL_FAILURE(StartProxy(
      ProxyRules{.MaximumRequestWords = {}, .HiddenExtensions = {}, .DropQueryPointerAnswer = 11}));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const std::optional<ExitStatus> status = program_->WaitFor(20s);
  ASSERT_TRUE(status) << "still running after " << log_->QueryPointers() << " pointer queries";
  EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
  EXPECT_EQ(program_->Output(), "kibra: the X server sent no reply to a QueryPointer request\n");
}

}  // namespace
}  // namespace reliability
