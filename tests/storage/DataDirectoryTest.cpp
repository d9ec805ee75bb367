// DataDirectory: which source wins, creation on first use, the string form.
#include "engine/storage/DataDirectory.h"

#include <gtest/gtest.h>

#include "tests/storage/ScopedEnv.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

using testing::ScopedEnv;
using testing::TempDir;
namespace fs = std::filesystem;

// Checks how the data directory is chosen: a directory set by the program comes first, then the
// environment variables in turn, and the chosen folder is created when it is asked for. The set
// directory is state shared by the whole process, so the fixture clears it before and after each
// test. The temporary folder serves as root for the paths expected to win.
class DataDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDataDirectory({}); }
  void TearDown() override { SetDataDirectory({}); }
  TempDir dir;
};

TEST_F(DataDirectoryTest, EachSourceIsUsedWhenTheOnesBeforeItAreMissing) {
  struct Case {
    const char* name;
    std::optional<std::string> askisi, xdg, home;
    std::string expected;  // relative to the temp dir
  };
  const std::string root = dir.path().string();
  const Case cases[] = {
      {"ASKISI_DATA_DIR first", root + "/askisi-env", root + "/xdg", root + "/home", "askisi-env"},
      {"then XDG_DATA_HOME/askisi", std::nullopt, root + "/xdg", root + "/home", "xdg/askisi"},
      {"an empty variable is unset", "", root + "/xdg", root + "/home", "xdg/askisi"},
      {"then HOME/.local/share/askisi", std::nullopt, std::nullopt, root + "/home",
       "home/.local/share/askisi"},
      {"a relative XDG_DATA_HOME is ignored", std::nullopt, "relative/xdg", root + "/home",
       "home/.local/share/askisi"},
  };
  // No directory is set between the cases, yet each expects another answer, so the environment has
  // to be read again on each call rather than remembered from the first.
  for (const Case& c : cases) {
    ScopedEnv askisi("ASKISI_DATA_DIR", c.askisi);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    const fs::path expected = dir.path() / c.expected;
    EXPECT_EQ(DataDirectory(), expected) << c.name;
    // Nothing in the test creates this folder; the DataDirectory call above must have done it,
    // parents included.
    EXPECT_TRUE(fs::is_directory(expected)) << c.name;
  }
}

TEST_F(DataDirectoryTest, AnExplicitDirectoryWinsAndIsMadeAbsolute) {
  ScopedEnv askisi("ASKISI_DATA_DIR", dir / "from-env");
  SetDataDirectory(dir / "explicit");
  EXPECT_EQ(DataDirectory(), dir.path() / "explicit");
  EXPECT_TRUE(fs::is_directory(dir.path() / "explicit"));

  // The relative path is set while the temporary folder is the working directory, and read after
  // the old one is back. It must therefore be made absolute when set, not when read.
  const fs::path oldCwd = fs::current_path();
  fs::current_path(dir.path());
  SetDataDirectory("relative/data");
  fs::current_path(oldCwd);
  // Changing the working directory later does not move the data.
  EXPECT_EQ(DataDirectory(), dir.path() / "relative/data");
  EXPECT_TRUE(fs::is_directory(dir.path() / "relative/data"));

  // An empty path withdraws the explicit directory, and ASKISI_DATA_DIR counts again.
  SetDataDirectory({});
  EXPECT_EQ(DataDirectory(), dir.path() / "from-env");
}

TEST_F(DataDirectoryTest, PersistentDataPathHasNoTrailingSlash) {
  SetDataDirectory(dir / "with-slash/");
  EXPECT_EQ(PersistentDataPath(), dir / "with-slash");
  EXPECT_TRUE(fs::is_directory(dir.path() / "with-slash"));
}

}  // namespace
}  // namespace askisi
