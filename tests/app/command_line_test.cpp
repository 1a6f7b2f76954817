#include "app/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CommandLineAnswer Answer(std::vector<const char*> arguments) {
  return AnswerCommandLine(arguments, "1.2.3");
}

TEST(AnswerCommandLine, NoArgumentsRunsTheProgramSilently) {
  const CommandLineAnswer answer = Answer({});
  EXPECT_TRUE(answer.Run);
  EXPECT_EQ(answer.Stdout, "");
  EXPECT_EQ(answer.Stderr, "");
}

TEST(AnswerCommandLine, HelpAndVersionAreAnsweredOnStdoutWithStatusZero) {
  const CommandLineAnswer help = Answer({"--help"});
  EXPECT_FALSE(help.Run);
  EXPECT_EQ(help.ExitStatus, 0);
  EXPECT_TRUE(help.Stdout.starts_with("usage: kibra [--help | --version]\n")) << help.Stdout;
  EXPECT_NE(help.Stdout.find("--version"), std::string::npos);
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
      {{"--help", "--version"}, "kibra: takes at most one option"},
      {{"--version", "extra"}, "kibra: takes at most one option"},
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
