// The askisi executable itself, as ctest and a person run it: exit codes and what it prints.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/storage/TempDir.h"

namespace {

#ifdef ASKISI_EXE
// Inside single quotes the shell interprets nothing, but a single quote cannot be escaped there.
// Each one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The code stays -1 when the command could not be started.
struct Result {
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Runs askisi from the source folder (scenario paths are relative to it) with `env` before it.
Result RunAskisi(const std::string& args, const std::string& env = "") {
  // `env` stands directly before the executable, after the &&, so it applies to askisi and not to
  // the cd. `args` goes in unquoted to be split into words, so callers quote any path inside it
  // themselves.
  std::string cmd = "cd " + ShellQuote(ASKISI_SOURCE_DIR) + " && " + env + " " + ShellQuote(ASKISI_EXE) +
                    " " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  // Reads to the end before pclose, which waits for the command: a command blocked on a full pipe
  // would never finish.
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
    r.output.append(buf.data(), n);
  int status = pclose(p);
  // An end by signal gives -1, which matches none of the exit codes the tests expect.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class AskisiExe : public ::testing::Test {
 protected:
  // The script and the data folder keep the same paths within one test, so a second call
  // overwrites the script and uses the same data folder again.
  Result RunScript(const std::string& script) {
    std::string file = dir_ / "check.script";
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
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("check.script:4: expect failed: expect Canvas/Panel/Text TextLabel.text == Λάθος!"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("expected: == \"Λάθος!\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("actual:   \"Σωστό!\""), std::string::npos) << r.output;
}

TEST_F(AskisiExe, PassingScriptExits0AndScriptErrorsExit2) {
  Result ok = RunScript("click Canvas/ShowButton\nexpect Canvas/Panel active == true\n");
  EXPECT_EQ(ok.code, 0) << ok.output;
  EXPECT_NE(ok.output.find("ok: "), std::string::npos) << ok.output;

  // A misspelt component type is an error in the script, not a check that failed, hence 2 and not
  // 1.
  Result bad = RunScript("frame\nexpect Canvas/Panel TextLable.text == x\n");
  EXPECT_EQ(bad.code, 2) << bad.output;
  EXPECT_NE(bad.output.find("check.script:2: error: unknown component type 'TextLable'"), std::string::npos)
      << bad.output;

  Result parse = RunScript("frame\n\nwait 3\n");
  EXPECT_EQ(parse.code, 2) << parse.output;
  EXPECT_NE(parse.output.find("check.script:3: error: unknown command 'wait'"), std::string::npos)
      << parse.output;

  Result missing = RunAskisi("run --content tests/scenarios/engine --start Nowhere --script x.script");
  EXPECT_EQ(missing.code, 2) << missing.output;
}

TEST_F(AskisiExe, HelpAndUnknownCommands) {
  Result help = RunAskisi("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* word :
       {"askisi play", "askisi run", "askisi shot", "askisi check", "--seed", "docs/scenarios.md"})
    EXPECT_NE(help.output.find(word), std::string::npos) << word;
  Result bad = RunAskisi("fly");
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.output.find("unknown command 'fly'"), std::string::npos) << bad.output;
}

// Both display variables are removed and SDL is held to x11, so it cannot fall back to a driver
// that works without a display. The dummy audio driver keeps sound devices out of the result.
TEST_F(AskisiExe, PlayWithoutADisplaySaysSoInOneLineAndNamesShot) {
  Result r = RunAskisi("play --content tests/scenarios/engine --start RunnerButtons --data " +
                           ShellQuote((dir_.path() / "data").string()),
                       "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("askisi shot"), std::string::npos) << r.output;
}
#else
// Stands in when ASKISI_EXE is not defined, so the test run shows a skip instead of silently
// having no such tests.
TEST(AskisiExe, NeedsTheExecutable) {
  GTEST_SKIP() << "the askisi target is not part of this build";
}
#endif

}  // namespace
