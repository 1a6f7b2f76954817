// The application object, forms and timers, driven through the in-memory
// backend the way the program's main window will use them.

#include "platform/core/application.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/colour.h"
#include "platform/core/services.h"
#include "platform/memory/memory_backend.h"

namespace platform {
namespace {

MemoryBackend& Memory() { return static_cast<MemoryBackend&>(Application().GetBackend()); }

WindowDescription MainWindowDescription() {
  WindowDescription description;
  description.Left = 209;
  description.Top = 113;
  description.Border = BorderStyle::bsDialog;
  description.Caption = "Form1";
  description.ClientWidth = 540;
  description.ClientHeight = 400;
  description.Color = clBlack;
  return description;
}

// A main window that writes down every handler call, and what it saw of the
// platform while its creation handler ran.
class TestForm : public Form {
 public:
  TestForm() : Form(MainWindowDescription()), Timer1(*this) {
    Timer1.SetInterval(100);
    OnCreate = [this] {
      log.push_back("create");
      timersRunningInCreate = Memory().RunningTimers().size();
      outerSizeInCreate = {Width(), Height()};
    };
    Timer1.OnTimer = [this] {
      log.push_back("tick");
      if (tickAction) tickAction();
      log.push_back("tick done");
    };
    OnPaint = [this] {
      log.push_back("paint");
      if (paintAction) paintAction();
    };
    OnMouseDown = [this](MouseButton button, ShiftState shift, std::int32_t x, std::int32_t y) {
      log.push_back("click " + std::to_string(static_cast<int>(button)) + " " +
                    std::to_string(shift) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    OnKeyPress = [this](char& key) { log.push_back("key " + std::to_string(key)); };
  }

  TTimer Timer1;
  std::function<void()> tickAction;
  std::function<void()> paintAction;
  std::vector<std::string> log;
  std::size_t timersRunningInCreate = 99;
  Point outerSizeInCreate{0, 0};
};

using Log = std::vector<std::string>;

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory = &UseMemoryBackend();
    Application().SetTitle("[Kibra]");
  }

  void Create() { Application().CreateForm(form); }

  MemoryBackend* memory = nullptr;
  std::unique_ptr<TestForm> form;
};

TEST_F(ApplicationTest, CreationRunsOnceWithThePropertiesInForceBeforeAnyEventAndTimers) {
  memory->PostPaint();  // already waiting when the window is created
  Create();

  EXPECT_EQ(form->log, Log{"create"});
  EXPECT_EQ(form->timersRunningInCreate, 0u);
  EXPECT_EQ(form->outerSizeInCreate, (Point{546, 430}));
  EXPECT_EQ(memory->RunningTimers(), (std::vector<RunningTimer>{{form->Timer1.BackendId(), 100}}));

  memory->FireTimers();
  EXPECT_TRUE(Application().ProcessMessages());
  EXPECT_EQ(form->log, (Log{"create", "paint", "tick", "tick done"}));
}

TEST_F(ApplicationTest, DeliversTicksRepaintsClicksAndKeysInOrder) {
  Create();
  memory->FireTimers();
  memory->PostPaint();
  memory->PostMouseDown({10, 20}, MouseButton::mbRight, ssShift | ssCtrl);
  memory->PostChar(' ');
  memory->PostChar('a');
  EXPECT_TRUE(Application().ProcessMessages());
  memory->FireTimers();
  EXPECT_TRUE(Application().ProcessMessages());
  EXPECT_EQ(form->log, (Log{"create", "tick", "tick done", "paint", "click 1 5 10,20", "key 32",
                            "key 97", "tick", "tick done"}));
  EXPECT_EQ(memory->PendingEvents(), 0u);
}

TEST_F(ApplicationTest, AtMostOneTickOfATimerWaits) {
  Create();
  EXPECT_EQ(memory->FireTimers(), 1);
  EXPECT_EQ(memory->FireTimers(), 0);
  Application().ProcessMessages();
  EXPECT_EQ(memory->FireTimers(), 1);
  Application().ProcessMessages();
  EXPECT_EQ(form->log, (Log{"create", "tick", "tick done", "tick", "tick done"}));
}

TEST_F(ApplicationTest, AnErrorEndsItsHandlerReachesTheErrorBoxAndLaterTicksStillRun) {
  Create();
  form->tickAction = [] { GetCursorPos(); };
  memory->FailCursorReads(5, "Access is denied", 1);

  memory->FireTimers();
  Application().ProcessMessages();
  memory->FireTimers();
  Application().ProcessMessages();

  EXPECT_EQ(form->log, (Log{"create", "tick", "tick", "tick done"}));
  EXPECT_EQ(
      memory->ErrorBoxes(),
      (std::vector<ErrorBoxRecord>{{"[Kibra]", "System Error.  Code: 5.\r\nAccess is denied."}}));
  EXPECT_EQ(memory->RunningTimers().size(), 1u);
}

TEST_F(ApplicationTest, OtherExceptionsReachTheErrorBoxWithTheirOwnText) {
  Create();
  struct Case {
    const char* what;
    std::function<void()> thrower;
    ErrorBoxRecord box;
  };
  const Case cases[] = {
      {"platform error",
       [] { throw PlatformError(31, "The device does not respond"); },
       {"[Kibra]", "System Error.  Code: 31.\r\nThe device does not respond."}},
      {"standard exception",
       [] { throw std::runtime_error("bad state"); },
       {"[Kibra]", "System Error.  Code: 1359.\r\nbad state."}},
      {"out of memory",
       [] { throw std::bad_alloc(); },
       {"[Kibra]", "System Error.  Code: 8.\r\nstd::bad_alloc."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->paintAction = c.thrower;
    memory->PostPaint();
    EXPECT_TRUE(Application().ProcessMessages());
    ASSERT_FALSE(memory->ErrorBoxes().empty());
    EXPECT_EQ(memory->ErrorBoxes().back(), c.box);
  }
  EXPECT_EQ(memory->ErrorBoxes().size(), 3u);
}

TEST_F(ApplicationTest, AnErrorInTheCreationHandlerIsShownAndTimersStillStart) {
  struct FailingForm : TestForm {
    FailingForm() {
      OnCreate = [] { throw PlatformError(5, "Access is denied"); };
    }
  };
  std::unique_ptr<FailingForm> failing;
  Application().CreateForm(failing);
  EXPECT_EQ(memory->ErrorBoxes().size(), 1u);
  EXPECT_EQ(memory->RunningTimers().size(), 1u);
}

struct BadAllocInCreation : TestForm {
  BadAllocInCreation() {
    OnCreate = [] { throw std::bad_alloc(); };
  }
};
struct NoMemoryInCreation : TestForm {
  NoMemoryInCreation() {
    OnCreate = [] { throw PlatformError(ErrorNotEnoughMemory, "Not enough memory for the bitmap"); };
  }
};

// Without the memory its creation wanted the main window has nothing to
// draw with, and a box would need memory too: the error ends the program.
template <class FailingForm, class Raised>
void ExpectRaisedWithoutABox(MemoryBackend& memory) {
  std::unique_ptr<FailingForm> failing;
  EXPECT_THROW(Application().CreateForm(failing), Raised);
  EXPECT_TRUE(memory.ErrorBoxes().empty());
  EXPECT_TRUE(memory.RunningTimers().empty());
}

TEST_F(ApplicationTest, RunningOutOfMemoryInTheMainFormsCreationIsRaisedWithoutABox) {
  {
    SCOPED_TRACE("std::bad_alloc");
    ExpectRaisedWithoutABox<BadAllocInCreation, std::bad_alloc>(*memory);
  }
  {
    SCOPED_TRACE("the platform's error");
    ExpectRaisedWithoutABox<NoMemoryInCreation, PlatformError>(UseMemoryBackend());
  }
}

TEST_F(ApplicationTest, RunEndsAtCloseAndLeavesLaterEventsUndelivered) {
  Create();
  memory->FireTimers();
  memory->PostClose();
  memory->PostPaint();
  Application().Run();
  EXPECT_EQ(form->log, (Log{"create", "tick", "tick done"}));
  EXPECT_EQ(memory->PendingEvents(), 1u);
  EXPECT_FALSE(Application().ProcessMessages());
  Application().Run();  // returns at once once closed
  EXPECT_EQ(memory->PendingEvents(), 1u);
}

TEST_F(ApplicationTest, ChangingIntervalOrEnabledRearmsTheTimerAndDropsItsStaleTick) {
  Create();
  const int firstId = form->Timer1.BackendId();
  memory->FireTimers();  // a tick of the first arming waits
  form->Timer1.SetInterval(250);
  const int secondId = form->Timer1.BackendId();
  EXPECT_NE(secondId, firstId);
  EXPECT_EQ(memory->RunningTimers(), (std::vector<RunningTimer>{{secondId, 250}}));
  Application().ProcessMessages();
  EXPECT_EQ(form->log, Log{"create"});

  form->Timer1.SetEnabled(false);
  EXPECT_EQ(form->Timer1.BackendId(), 0);
  EXPECT_EQ(memory->FireTimers(), 0);
  form->Timer1.SetEnabled(true);
  EXPECT_EQ(memory->RunningTimers().size(), 1u);
  memory->FireTimers();
  Application().ProcessMessages();
  EXPECT_EQ(form->log, (Log{"create", "tick", "tick done"}));
}

TEST_F(ApplicationTest, TimerSettingsBeforeCreationTakeEffectOnlyAfterIt) {
  struct QuietForm : TestForm {
    QuietForm() { Timer1.SetEnabled(false); }
  };
  std::unique_ptr<QuietForm> quiet;
  Application().CreateForm(quiet);
  EXPECT_TRUE(memory->RunningTimers().empty());
  quiet->Timer1.SetEnabled(true);
  EXPECT_EQ(memory->RunningTimers(), (std::vector<RunningTimer>{{quiet->Timer1.BackendId(), 100}}));
}

TEST_F(ApplicationTest, GeometryIsReadLiveFromTheWindow) {
  Create();
  EXPECT_EQ(form->Left(), 209);
  EXPECT_EQ(form->Top(), 113);
  EXPECT_EQ(form->Width(), 540 + MemoryBackend::FrameLeft + MemoryBackend::FrameRight);
  EXPECT_EQ(form->Height(), 400 + MemoryBackend::FrameTop + MemoryBackend::FrameBottom);
  memory->MoveMainWindow({-20, 700});
  EXPECT_EQ(form->Left(), -20);
  EXPECT_EQ(form->Top(), 700);
  EXPECT_EQ(form->Width(), 546);
}

// Shown at scale 3, the window is three times larger on the screen, and
// everything the form reads from it is logical.
TEST_F(ApplicationTest, AtAScaleTheFormReadsLogicalPixels) {
  memory = &UseMemoryBackend(Scale{3});
  Create();
  EXPECT_EQ(memory->MainWindowScreenRect(), (ScreenRect{627, 339, 627 + 1638, 339 + 1290}));
  EXPECT_EQ(form->outerSizeInCreate, (Point{546, 430}));
  struct Case {
    ScreenPoint dragged;
    Point seen;
  };
  const Case cases[] = {{{-20, 701}, {-7, 233}}, {{-21, -1}, {-7, -1}}, {{3, 5}, {1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dragged to " << c.dragged.X << "," << c.dragged.Y);
    memory->MoveMainWindow(c.dragged);
    EXPECT_EQ(form->Left(), c.seen.X);
    EXPECT_EQ(form->Top(), c.seen.Y);
    EXPECT_EQ(form->Width(), 546);
    EXPECT_EQ(form->Height(), 430);
  }
  memory->SetCursorPos({-1, 8});
  EXPECT_EQ(GetCursorPos(), (Point{-1, 2}));
  memory->PostMouseDown({29, 62});
  Application().ProcessMessages();
  EXPECT_EQ(form->log.back(), "click 0 0 9,20");
}

TEST_F(ApplicationTest, TitlesReachTheBackendByteForByte) {
  Create();
  const std::string score = "[\x83\x58\x83\x52\x83\x41:0p]";  // [スコア:0p]
  form->SetCaption(score);
  form->SetCaption(score);
  EXPECT_EQ(form->Caption(), score);
  EXPECT_EQ(memory->WindowTitles(), (std::vector<std::string>{"Form1", score, score}));
  EXPECT_EQ(memory->ApplicationTitle(), "[Kibra]");
}

TEST_F(ApplicationTest, ClockAndSystemColoursComeFromTheBackend) {
  memory->SetTime(SystemTime{23, 59, 58, 999});
  const SystemTime now = GetSystemTime();
  EXPECT_EQ((std::vector<int>{now.Hour, now.Minute, now.Second, now.Milliseconds}),
            (std::vector<int>{23, 59, 58, 999}));

  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
  EXPECT_EQ(GetSysColor(200), RGB(0, 0, 0));
  memory->SetSysColor(COLOR_WINDOW, static_cast<Colour>(0x7F112233));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), 0x112233);  // bits 24-31 clear
}

TEST_F(ApplicationTest, ADestroyedFormStopsItsTimersAndNoLongerReceivesEvents) {
  Create();
  memory->FireTimers();
  form.reset();
  EXPECT_TRUE(memory->RunningTimers().empty());
  EXPECT_FALSE(memory->HasMainWindow());
  EXPECT_TRUE(Application().ProcessMessages());  // the stale tick goes nowhere
  Application().Run();                           // no main form: returns at once
}

TEST_F(ApplicationTest, TheBackendOutlivesTheApplicationsHoldOnIt) {
  Create();
  MemoryBackend* firstBackend = memory;
  UseMemoryBackend();  // the application moves on to a fresh backend
  form->SetCaption("still here");
  EXPECT_EQ(firstBackend->WindowTitles().back(), "still here");
  EXPECT_EQ(form->Left(), 209);
}

}  // namespace
}  // namespace platform
