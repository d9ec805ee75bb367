// The game started on a broken preference store, a read-only data folder and a full disk: it starts
// all the same, tells the player once on screen (the message overlay over the first scene) and once
// on stderr, and a good store says nothing. Run through `askisi shot --script`, whose session starts
// as `askisi play` does.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "engine/storage/PreferenceStore.h"
#include "tests/storage/SmallDisk.h"
#include "tests/storage/TempDir.h"
#include "tests/support/AskisiProcess.h"

#if defined(ASKISI_EXE) && ASKISI_PLAYER_TESTS
namespace askisi {
namespace {

using testing::FillDisk;
using testing::MountSmallDisk;
using testing::RemountReadOnly;
using testing::ShellQuote;
using testing::TempDir;

enum class Trouble { None, Broken, ReadOnly, DiskFull };

// Starts the menu with the data folder in that state and runs `script` on it. A read-only folder
// and a full disk are made on a small tmpfs in a child's own namespaces; "skip: ..." when that
// cannot be done here. Returns "" when the script held and stderr is as expected.
std::string StartWith(Trouble trouble, const std::string& script, const std::string& stderrHolds) {
  TempDir work;
  const std::string data = work / "data";
  std::filesystem::create_directories(data);
  const std::string scriptFile = work / "start.script";
  std::ofstream(scriptFile) << script;
  auto run = [&]() -> std::string {
    const std::string store = data + "/preferences.sqlite";
    if (trouble == Trouble::ReadOnly || trouble == Trouble::DiskFull)
      if (std::string why = MountSmallDisk(data, 1 << 20); !why.empty()) return "skip: " + why;
    {
      PreferenceStore saved(store);
      saved.SetString("tutorialTextKeyName", "Ελένη");
    }
    if (trouble == Trouble::Broken) {
      std::mt19937 random(3);
      std::string junk(8192, '\0');
      for (char& c : junk)
        c = static_cast<char>(random());
      std::ofstream(store, std::ios::binary | std::ios::trunc) << junk;
    }
    if (trouble == Trouble::DiskFull) FillDisk(data + "/filler");
    if (trouble == Trouble::ReadOnly)
      if (std::string why = RemountReadOnly(data); !why.empty()) return "skip: " + why;
    const testing::AskisiResult r = testing::RunAskisi(
        "shot --content content --start CS_StartMenu --data " + ShellQuote(data) + " --script " +
            ShellQuote(scriptFile) + " --out " + ShellQuote(work / "menu.png"),
        "", /*stderrApart=*/true);
    std::string failures;
    if (r.code != 0) failures += "exit code " + std::to_string(r.code) + ": " + r.out + r.err;
    const size_t lines = static_cast<size_t>(std::count(r.err.begin(), r.err.end(), '\n'));
    if (stderrHolds.empty() ? !r.err.empty() : (lines != 1 || r.err.find(stderrHolds) == std::string::npos))
      failures += "stderr: " + r.err;
    return failures;
  };
  if (trouble != Trouble::ReadOnly && trouble != Trouble::DiskFull) return run();
  const testing::ChildResult result = testing::RunInChild(run);
  return result.skipped.empty() ? result.failures : "skip: " + result.skipped;
}

TEST(StoreAtStart, TheGameStartsAndSaysOnceOnScreenWhatBecameOfTheStore) {
  struct Case {
    const char* name;
    Trouble trouble;
    std::string script;
    std::string stderrHolds;
  };
  const std::string shown =
      "expect MessageOverlay MessageOverlay.title == \"Αποθήκευση προόδου\"\n"
      "expect MessageOverlay MessageOverlay.waiting == 0\n";
  const Case cases[] = {
      {"a good store", Trouble::None,
       "expect MessageOverlay exists == false\n"
       "expect-no-log warning\n"
       "expect-pref tutorialTextKeyName == \"Ελένη\"\n",
       ""},
      {"random bytes", Trouble::Broken,
       shown + "expect MessageOverlay MessageOverlay.text contains \"could not be read\"\n" +
           "expect MessageOverlay MessageOverlay.text contains \"preferences.sqlite.corrupt-\"\n" +
           "expect-log warning could not be read\n" + "expect-no-pref tutorialTextKeyName\n",
       "could not be read"},
      {"a read-only folder", Trouble::ReadOnly,
       shown + "expect MessageOverlay MessageOverlay.text contains \"(read-only)\"\n" +
           "expect MessageOverlay MessageOverlay.text contains \"progress will not be kept\"\n" +
           "expect-log warning (read-only)\n" + "expect-pref tutorialTextKeyName == \"Ελένη\"\n",
       "(read-only)"},
      {"a full disk", Trouble::DiskFull,
       shown + "expect MessageOverlay MessageOverlay.text contains \"(disk full)\"\n" +
           "expect-log warning (disk full)\n" + "expect-pref tutorialTextKeyName == \"Ελένη\"\n",
       "(disk full)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string failures = StartWith(c.trouble, c.script, c.stderrHolds);
    if (failures.rfind("skip: ", 0) == 0) {
      std::printf("%s: skipped: %s\n", c.name, failures.c_str() + 6);
      continue;
    }
    EXPECT_EQ(failures, "");
  }
}

}  // namespace
}  // namespace askisi
#endif
