// Scripts written to break the runner: deep values, time advances that would never end, files that
// are not scripts, numbers beyond any float, files outside the data directory. Each runs in its own
// askisi process under a time limit, so a crash or a hang fails its row instead of the test binary;
// every one must end in a script error (exit 2) or a failed expect (exit 1) that says what was wrong.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/storage/TempDir.h"
#include "tests/support/AskisiProcess.h"

namespace {

#ifdef ASKISI_EXE
using askisi::testing::RunAskisi;
using askisi::testing::ShellQuote;

std::string Nested(size_t depth, const std::string& open, const std::string& close) {
  std::string s;
  for (size_t i = 0; i < depth; ++i)
    s += open;
  for (size_t i = 0; i < depth; ++i)
    s += close;
  return s;
}

struct Hostile {
  const char* what;
  std::string script;  // the script's text, written to a file
  int code;            // the exit code askisi must give
  const char* message;
};

TEST(HostileScripts, EndInAClearErrorWithoutACrashOrAHang) {
  askisi::testing::TempDir dir;
  const std::string deepList = Nested(100'000, "[", "]");
  const std::string deepRecord = Nested(100'000, "{\"a\":", "}");
  const Hostile cases[] = {
      {"100,000 nested arrays compared with a list",
       "expect Canvas/Pulse Animator.states == " + deepList + "\n", 2, "nested at most 256 levels deep"},
      // An item of a list of texts is a text, however many brackets it holds.
      {"100,000 brackets as a text item", "expect Canvas/Pulse Animator.states contains " + deepList + "\n",
       1, "expected: contains \"[[["},
      {"100,000 nested arrays set on a list", "set Canvas/Pulse Animator states " + deepList + "\n", 2,
       "nested at most 256 levels deep"},
      {"100,000 nested objects as a picture", "expect Canvas/Flash Image.picture == " + deepRecord + "\n", 2,
       "nested at most 256 levels deep"},
      {"a frame of 1e-30 seconds for a second", "delta 1e-30\nseconds 1\n", 2,
       "takes more than 10000000 frames"},
      {"a frame too short for a float", "delta 1e-300\nseconds 1\n", 2, "longer than 0 seconds"},
      {"a frame of 1e300 seconds", "delta 1e300\nframe\n", 2, "beyond the range of a number"},
      {"a time scale of 1e300", "timescale 1e300\nseconds 1\n", 2, "beyond the range of a number"},
      {"a time scale of a million", "timescale 1000000\nseconds 1\n", 2, "time scale of at most 1000"},
      {"an axis at 1e300", "axis Horizontal 1e300\n", 2, "beyond the range of a number"},
      {"a pointer at 1e39", "pointer down 1e39 0\n", 2, "beyond the range of a number"},
      {"ten billion frames", "frame 10000000000\n", 2, "from 0 to 10000000"},
      {"a dump up out of the data directory", "dump ../escaped.json\n", 2, "no '..'"},
      {"a dump through a folder and up", "dump state/../../escaped.json\n", 2, "no '..'"},
      {"a dump to an absolute path", "dump " + (dir / "abs.json") + "\n", 2,
       "relative to the data directory"},
      {"an expect-file of a folder", "expect-file . contains x\n", 1, "it is a directory"},
      {"bytes that are not a script",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0\n\xff\xfe\n",
                   14),
       2, "unknown command"},
      {"an unterminated quote of 500,000 characters", "click \"" + std::string(500'000, 'x') + "\n", 2,
       "no closing quote"},
  };
  for (const Hostile& c : cases) {
    std::string file = dir / "hostile.script";
    std::ofstream(file, std::ios::binary) << c.script;
    auto r = RunAskisi("run --content tests/scenarios/engine --start RunnerTiming --data " +
                           ShellQuote((dir.path() / "data").string()) + " --script " + ShellQuote(file),
                       "timeout -s KILL 60");
    EXPECT_EQ(r.code, c.code) << c.what << " (a crash or a kill gives 128 + the signal)\n"
                              << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << "\n" << r.out.substr(0, 2000);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "abs.json"));
  EXPECT_FALSE(std::filesystem::exists(dir / "escaped.json"));
}

// A link inside the data directory that leads out of it is not followed by dump or expect-file.
TEST(HostileScripts, LinksOutOfTheDataDirectoryAreNotFollowed) {
  askisi::testing::TempDir dir;
  const std::filesystem::path root = dir.path();
  std::filesystem::create_directories(root / "data" / "state");
  std::filesystem::create_directories(root / "outside");
  std::ofstream(root / "outside" / "secret.txt") << "secret";
  std::filesystem::create_directory_symlink(root / "outside", root / "data" / "out");
  std::filesystem::create_symlink(root / "outside" / "secret.txt", root / "data" / "state" / "secret.txt");
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"dump out/state.json\n", "the file 'out/state.json' lies outside the data directory"},
      {"expect-file out/secret.txt contains secret\n", "the file 'out/secret.txt' lies outside"},
      {"expect-file state/secret.txt lines == 1\n", "the file 'state/secret.txt' lies outside"},
  };
  for (const Case& c : cases) {
    std::string file = (root / "links.script").string();
    std::ofstream(file) << c.script;
    auto r = RunAskisi("run --content tests/scenarios/engine --start RunnerTiming --data " +
                           ShellQuote((dir.path() / "data").string()) + " --script " + ShellQuote(file),
                       "timeout -s KILL 60");
    EXPECT_EQ(r.code, 2) << c.script << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
  EXPECT_FALSE(std::filesystem::exists(root / "outside" / "state.json"));
  // A file that is really inside is read as before.
  std::ofstream(root / "data" / "state" / "own.txt") << "own";
  std::ofstream(root / "links.script") << "dump state/dump.json\nexpect-file state/own.txt == own\n";
  auto r = RunAskisi("run --content tests/scenarios/engine --start RunnerTiming --data " +
                     ShellQuote((dir.path() / "data").string()) + " --script " +
                     ShellQuote((root / "links.script").string()));
  EXPECT_EQ(r.code, 0) << r.out;
}

// A script must be a regular file of at most a megabyte: nothing else is read, so a device or a
// folder never becomes an empty script that passes.
TEST(HostileScripts, ScriptFilesThatAreNotScriptsAreRefusedUnread) {
  askisi::testing::TempDir dir;
  std::filesystem::create_directories(dir / "folder.script");
  {
    std::ofstream big(dir / "big.script");
    for (int i = 0; i < 40'000; ++i)
      big << "# a comment line that is thirty-some bytes\n";
  }
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {"/dev/zero", "it is not a regular file"},
      {dir / "folder.script", "it is a directory"},
      {dir / "big.script", "it is larger than the limit"},
      {dir / "missing.script", "no such file"},
  };
  for (const Case& c : cases) {
    auto r = RunAskisi("run --content tests/scenarios/engine --start RunnerTiming --data " +
                           ShellQuote((dir.path() / "data").string()) + " --script " + ShellQuote(c.path),
                       "timeout -s KILL 60");
    EXPECT_EQ(r.code, 2) << c.path << "\n" << r.out;
    EXPECT_NE(r.out.find("cannot read the script '" + c.path + "': " + c.message), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("ok:"), std::string::npos) << r.out;
  }
}
#endif

}  // namespace
