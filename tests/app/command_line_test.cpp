#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CommandLineAnswer Answer(std::vector<const char*> arguments) {
  return AnswerCommandLine(arguments, "1.2.3");
}

TEST(AnswerCommandLine, NoArgumentsOrAScaleOrABackendRunsTheProgramSilently) {
  using platform::WindowSystem;
  struct Case {
    std::vector<const char*> arguments;
    platform::ScaleRequest scale;
    platform::BackendRequest backend = std::nullopt;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"--scale", "2"}, platform::Scale{2}},
      {{"--scale=3"}, platform::Scale{3}},
      {{"--scale", "1"}, platform::Scale{1}},
      {{"--scale", "8"}, platform::Scale{8}},
      {{"--backend=x11"}, std::nullopt, WindowSystem::X11},
      {{"--backend", "wayland"}, std::nullopt, WindowSystem::Wayland},
      {{"--backend=wayland", "--scale", "2"}, platform::Scale{2}, WindowSystem::Wayland},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.arguments.size() << " arguments");
    const CommandLineAnswer answer = Answer(c.arguments);
    EXPECT_TRUE(answer.Run);
    EXPECT_EQ(answer.RequestedScale, c.scale);
    EXPECT_EQ(answer.RequestedBackend, c.backend);
    EXPECT_EQ(answer.Stdout, "");
    EXPECT_EQ(answer.Stderr, "");
  }
}

TEST(AnswerCommandLine, HelpAndVersionAreAnsweredOnStdoutWithStatusZero) {
  const CommandLineAnswer help = Answer({"--help"});
  EXPECT_FALSE(help.Run);
  EXPECT_EQ(help.ExitStatus, 0);
  EXPECT_TRUE(help.Stdout.starts_with(
      "usage: kibra [--scale N] [--backend=wayland|x11] | --help | --version\n"))
      << help.Stdout;
  EXPECT_NE(help.Stdout.find("  --backend=wayland|x11  "), std::string::npos);
  EXPECT_NE(help.Stdout.find("  --scale N  "), std::string::npos);
  EXPECT_NE(help.Stdout.find("from 1 to 8"), std::string::npos);
  // The desktop's scale is lowered to fit, the user's is not.
  EXPECT_NE(help.Stdout.find("whole window fits the screen's work area"), std::string::npos);
  EXPECT_NE(help.Stdout.find("even where the window then\n             does not fit"),
            std::string::npos);
  EXPECT_NE(help.Stdout.find("  --version  "), std::string::npos);
  EXPECT_EQ(help.Stderr, "");

  const CommandLineAnswer version = Answer({"--version"});
  EXPECT_FALSE(version.Run);
  EXPECT_EQ(version.ExitStatus, 0);
  EXPECT_EQ(version.Stdout, "kibra 1.2.3\n");
  EXPECT_EQ(version.Stderr, "");
}

TEST(AnswerCommandLine, AnythingElseIsRefusedWithTheUsageOnStderr) {
  struct Case {
    std::vector<const char*> arguments;
    const char* firstLine;
  };
  const Case cases[] = {
      {{"--bogus"}, "kibra: unknown option '--bogus'"},
      {{"-h"}, "kibra: unknown option '-h'"},
      {{"--help=all"}, "kibra: unknown option '--help=all'"},
      {{"-"}, "kibra: unknown option '-'"},
      {{"pattern.txt"}, "kibra: takes no arguments, was given 'pattern.txt'"},
      {{""}, "kibra: takes no arguments, was given ''"},
      {{"--help", "--version"}, "kibra: '--help' takes no other arguments"},
      {{"--version", "extra"}, "kibra: '--version' takes no other arguments"},
      {{"--scale", "2", "--help"}, "kibra: '--help' takes no other arguments"},
      {{"--scale"}, "kibra: '--scale' needs a whole number from 1 to 8"},
      {{"--scale", "0"}, "kibra: '--scale' takes a whole number from 1 to 8, was given '0'"},
      {{"--scale", "9"}, "kibra: '--scale' takes a whole number from 1 to 8, was given '9'"},
      {{"--scale", "-2"}, "kibra: '--scale' takes a whole number from 1 to 8, was given '-2'"},
      {{"--scale", "1.5"}, "kibra: '--scale' takes a whole number from 1 to 8, was given '1.5'"},
      {{"--scale", ""}, "kibra: '--scale' takes a whole number from 1 to 8, was given ''"},
      {{"--scale="}, "kibra: '--scale' takes a whole number from 1 to 8, was given ''"},
      {{"--scale=x2"}, "kibra: '--scale' takes a whole number from 1 to 8, was given 'x2'"},
      {{"--scale", "2", "--scale", "2"}, "kibra: '--scale' is given more than once"},
      {{"--scale", "2", "pattern.txt"}, "kibra: takes no arguments, was given 'pattern.txt'"},
      {{"--scales", "2"}, "kibra: unknown option '--scales'"},
      {{"--backend"}, "kibra: '--backend' needs x11 or wayland"},
      {{"--backend=X11"}, "kibra: '--backend' takes x11 or wayland, was given 'X11'"},
      {{"--backend", "sdl"}, "kibra: '--backend' takes x11 or wayland, was given 'sdl'"},
      {{"--backend="}, "kibra: '--backend' takes x11 or wayland, was given ''"},
      {{"--backend=x11", "--backend=x11"}, "kibra: '--backend' is given more than once"},
      {{"--backend=x11", "--version"}, "kibra: '--version' takes no other arguments"},
  };
  const std::string usage = Answer({"--help"}).Stdout;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine);
    const CommandLineAnswer answer = Answer(c.arguments);
    EXPECT_FALSE(answer.Run);
    EXPECT_EQ(answer.ExitStatus, 2);
    EXPECT_EQ(answer.Stdout, "");
    EXPECT_EQ(answer.Stderr, std::string(c.firstLine) + "\n" + usage);
  }
}

TEST(AnswerCommandLine, TheProgramsOwnFormReportsTheProjectVersionAndSkipsItsName) {
  const char* const argv[] = {"kibra", "--version"};
  EXPECT_EQ(AnswerCommandLine(2, argv).Stdout, "kibra " PROJECT_VERSION "\n");
  const char* const alone[] = {"kibra"};
  EXPECT_TRUE(AnswerCommandLine(1, alone).Run);
  EXPECT_TRUE(AnswerCommandLine(0, alone).Run);  // no name at all, as exec allows
}

}  // namespace
