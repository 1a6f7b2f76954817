// kibra.exe's answers on the command line reach the user whichever way it
// was started, with the exit statuses of every system: on pipes (a script,
// a redirected command) as standard output and error, with Windows' line
// ends; from a command
// prompt, which hands a windowed program no handle, on that prompt's
// console; from Explorer, with no console anywhere, in a message box. The
// texts are the command line's own answers.
//
// Usage: command_line_text_test KIBRA_EXE [gtest options]

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/win32/testing/child_program.h"

namespace {

using platform::win32_test::ChildRun;

std::string kibraPath;
constexpr int TimeoutMs = 30000;

// Wine shows the Linux file system as drive Z:.
std::wstring WindowsPath(const std::string& path) {
  std::wstring windows(path.begin(), path.end());
  if (!windows.empty() && windows[0] == L'/') {
    for (wchar_t& c : windows) {
      if (c == L'/') c = L'\\';
    }
    windows = L"Z:" + windows;
  }
  return windows;
}

// Line ends as a Windows program writes them to a file or a pipe.
std::string WithCrLf(const std::string& text) {
  std::string windows;
  for (const char c : text) {
    if (c == '\n') windows += '\r';
    windows += c;
  }
  return windows;
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

struct Case {
  const char* argument;
};

const Case Cases[] = {{"--help"}, {"--version"}, {"--no-such-option"}};

CommandLineAnswer Expected(const Case& c) {
  const char* argv[] = {"kibra", c.argument};
  return AnswerCommandLine(2, argv);
}

std::wstring CommandLine(const Case& c) {
  return L"\"" + WindowsPath(kibraPath) + L"\" " + Wide(c.argument);
}

TEST(KibraExeCommandLine, OnPipesTheAnswerIsStandardOutputOrError) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.argument);
    const CommandLineAnswer expected = Expected(c);
    const ChildRun run = platform::win32_test::RunOnPipes(CommandLine(c), TimeoutMs);
    EXPECT_EQ(run.ExitStatus, expected.ExitStatus);
    EXPECT_EQ(run.Out, WithCrLf(expected.Stdout));
    EXPECT_EQ(run.Errors, WithCrLf(expected.Stderr));
  }
}

TEST(KibraExeCommandLine, FromACommandPromptTheAnswerIsOnItsConsole) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.argument);
    const CommandLineAnswer expected = Expected(c);
    const ChildRun run = platform::win32_test::RunUnderConsole(CommandLine(c), TimeoutMs);
    EXPECT_EQ(run.ExitStatus, expected.ExitStatus);
    EXPECT_EQ(run.ConsoleText, expected.Stdout + expected.Stderr);
  }
}

TEST(KibraExeCommandLine, WithoutAConsoleTheAnswerIsInAMessageBox) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.argument);
    const CommandLineAnswer expected = Expected(c);
    const ChildRun run = platform::win32_test::RunWithoutConsole(CommandLine(c), TimeoutMs);
    EXPECT_EQ(run.ExitStatus, expected.ExitStatus);
    ASSERT_TRUE(run.Box.has_value()) << "kibra.exe showed no message box";
    std::string text = expected.Stdout + expected.Stderr;
    text.pop_back();  // the line end after the last line
    EXPECT_EQ(run.Box->Title, L"kibra");
    EXPECT_EQ(run.Box->Text, Wide(text));
    EXPECT_TRUE(run.Box->HasOkButton);
    EXPECT_EQ(run.Box->VisibleButtons, 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: command_line_text_test KIBRA_EXE [gtest options]\n");
    return 2;
  }
  kibraPath = argv[1];
  return RUN_ALL_TESTS();
}
