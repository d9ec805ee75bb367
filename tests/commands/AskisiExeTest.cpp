// The askisi executable itself, as ctest and a person run it: exit codes and what it prints.
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/storage/TempDir.h"
#include "tests/support/AskisiProcess.h"

namespace {

#ifdef ASKISI_EXE
using askisi::testing::RunAskisi;
using askisi::testing::ShellQuote;
using Result = askisi::testing::AskisiResult;

class AskisiExe : public ::testing::Test {
 protected:
  // The script is always named check.script, so the tests can look for its name and line number in
  // the output. The paths are quoted because they go into a shell command line.
  Result RunScript(const std::string& script) {
    std::string file = dir_ / "check.script";
    // The temporary stream closes here, so the whole script is on disk before the process starts.
    std::ofstream(file) << script;
    return RunAskisi("run --content tests/scenarios/engine --start RunnerButtons --data " +
                     ShellQuote((dir_.path() / "data").string()) + " --script " + ShellQuote(file));
  }
  askisi::testing::TempDir dir_;
};

TEST_F(AskisiExe, AFailedExpectExits1AndPrintsLineExpectedAndActual) {
  Result r = RunScript(
      "# a failing check\nclick Canvas/ShowButton\nexpect Canvas/Panel active == true\n"
      "expect Canvas/Panel/Text TextLabel.text == Λάθος!\nexpect Canvas/Panel active == false\n");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("check.script:4: expect failed: expect Canvas/Panel/Text TextLabel.text == Λάθος!"),
            std::string::npos)
      << r.out;
  // Both values are printed in quotes, although the script gives the expected one without them.
  EXPECT_NE(r.out.find("expected: == \"Λάθος!\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("actual:   \"Σωστό!\""), std::string::npos) << r.out;
}

// Code 2 sets a script that cannot be carried out apart from code 1, a script that ran and found a
// wrong value.
TEST_F(AskisiExe, PassingScriptExits0AndScriptErrorsExit2) {
  Result ok = RunScript("click Canvas/ShowButton\nexpect Canvas/Panel active == true\n");
  EXPECT_EQ(ok.code, 0) << ok.out;
  EXPECT_NE(ok.out.find("ok: "), std::string::npos) << ok.out;

  // The misspelt type stands in an expect, yet it must end as an error with code 2, not as a
  // failed expectation.
  Result bad = RunScript("frame\nexpect Canvas/Panel TextLable.text == x\n");
  EXPECT_EQ(bad.code, 2) << bad.out;
  EXPECT_NE(bad.out.find("check.script:2: error: unknown component type 'TextLable'"), std::string::npos)
      << bad.out;

  Result parse = RunScript("frame\n\nwait 3\n");
  EXPECT_EQ(parse.code, 2) << parse.out;
  EXPECT_NE(parse.out.find("check.script:3: error: unknown command 'wait'"), std::string::npos) << parse.out;

  // For a start scene that does not exist, just the exit code is held fixed, not the wording.
  Result missing = RunAskisi("run --content tests/scenarios/engine --start Nowhere --script x.script");
  EXPECT_EQ(missing.code, 2) << missing.out;
}

TEST_F(AskisiExe, HelpAndUnknownCommands) {
  Result help = RunAskisi("--help");
  EXPECT_EQ(help.code, 0);
  // These words are the least the help must hold, so adding to it does not break the test.
  for (const char* word :
       {"askisi play", "askisi run", "askisi shot", "askisi check", "--seed", "docs/scenarios.md"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  Result bad = RunAskisi("fly");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.out.find("unknown command 'fly'"), std::string::npos) << bad.out;
}

// Both display variables are removed and SDL is tied to x11, so it cannot fall back to another
// video driver. The dummy audio driver keeps a machine without sound from failing for a different
// reason. The exit code is 1, not the 2 of a wrong command line.
TEST_F(AskisiExe, PlayWithoutADisplaySaysSoInOneLineAndNamesShot) {
  Result r = RunAskisi("play --content tests/scenarios/engine --start RunnerButtons --data " +
                           ShellQuote((dir_.path() / "data").string()),
                       "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("askisi shot"), std::string::npos) << r.out;
}
#else
// Without the executable the tests above are not compiled; this one is reported as skipped, so
// their absence can be seen in the results.
TEST(AskisiExe, NeedsTheExecutable) {
  GTEST_SKIP() << "the askisi target is not part of this build";
}
#endif

}  // namespace
