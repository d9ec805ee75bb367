// TextFile: exact bytes written, appends, line splitting on every terminator, missing files.
#include "engine/storage/TextFile.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

using testing::TempDir;

std::string RawBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteRaw(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

TEST(TextFileTest, CreateWritesExactUtf8BytesAndOverwrites) {
  TempDir dir;
  const std::string path = dir / "greeting.txt";
  const std::string greek = "Καλημέρα κόσμε!\nΣωστό! Λάθος! ΐΰ ς";
  CreateText(path, greek);
  EXPECT_EQ(RawBytes(path), greek);  // byte-exact, no BOM
  CreateText(path, "άλλο");
  EXPECT_EQ(RawBytes(path), "άλλο");  // the longer old text is gone
  CreateText(path, "");
  EXPECT_EQ(RawBytes(path), "");
}

TEST(TextFileTest, AppendCreatesTheFileThenAddsToIt) {
  TempDir dir;
  const std::string path = dir / "Log.txt";
  EXPECT_FALSE(FileExists(path));
  AppendText(path, "πρώτη\n");
  AppendText(path, "");
  AppendText(path, "δεύτερη\n");
  EXPECT_EQ(RawBytes(path), "πρώτη\nδεύτερη\n");
  EXPECT_EQ(ReadAllLines(path), (std::vector<std::string>{"πρώτη", "δεύτερη"}));
}

TEST(TextFileTest, FileExistsOnlyForThingsThatAreNotDirectories) {
  TempDir dir;
  const std::string path = dir / "a.txt";
  EXPECT_FALSE(FileExists(path));
  CreateText(path, "x");
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FileExists(dir.path().string()));
  EXPECT_FALSE(FileExists(""));
}

TEST(TextFileTest, ReadAllLinesSplitsOnEveryTerminator) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"lf", "a\nb\n", {"a", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"cr", "a\rb\r", {"a", "b"}},
      {"no final terminator", "a\nb", {"a", "b"}},
      {"empty lines kept", "a\n\nb\n\n", {"a", "", "b", ""}},
      {"mixed", "a\r\n\r\nb\rc\n", {"a", "", "b", "c"}},
      {"lf then cr is two ends", "x\n\r", {"x", ""}},
      {"cr cr", "\r\r", {"", ""}},
      {"empty file", "", {}},
      {"one terminator", "\n", {""}},
      {"bom skipped", "\xEF\xBB\xBFπρώτη\r\nδεύτερη", {"πρώτη", "δεύτερη"}},
      {"only a bom", "\xEF\xBB\xBF", {}},
      {"bom in the middle kept",
       "a\n\xEF\xBB\xBF"
       "b",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
  };
  TempDir dir;
  const std::string path = dir / "lines.txt";
  for (const Case& c : cases) {
    WriteRaw(path, c.bytes);
    EXPECT_EQ(ReadAllLines(path), c.lines) << c.name;
  }
}

TEST(TextFileTest, ReadAllLinesOfAMissingFileThrowsNamingIt) {
  TempDir dir;
  const std::string path = dir / "λείπει.txt";
  try {
    ReadAllLines(path);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Could not find file '" + path + "'");
  }
}

// A log that is a device or a pipe (a link to /dev/zero, say) would be read without end: refused.
TEST(TextFileTest, ReadAllLinesRefusesDevicesAndPipesWithoutReading) {
  TempDir dir;
  const std::string pipe = dir / "Log.txt";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), pipe}) {
    try {
      ReadAllLines(path);
      ADD_FAILURE() << path << ": no exception";
    } catch (const TextFileError& e) {
      EXPECT_EQ(e.reason(), "it is not a regular file (a device, a pipe or a socket)") << path;
    }
  }
}

TEST(TextFileTest, FailuresThrowNamingThePath) {
  TempDir dir;
  const std::string inMissingFolder = dir / "no/such/folder/file.txt";
  for (auto operation : {CreateText, AppendText}) {
    try {
      operation(inMissingFolder, "x");
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(inMissingFolder), std::string::npos) << e.what();
    }
  }
  EXPECT_FALSE(FileExists(inMissingFolder));
  // A directory is not a readable text file, and that is not "missing".
  try {
    ReadAllLines(dir.path().string());
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).find("Could not find"), std::string::npos) << e.what();
  }
}

TEST(TextFileTest, ReadAllTextGivesTheBytesOfARegularFileWithinTheLimit) {
  struct Case {
    const char* name;
    std::string bytes;
    size_t limit;
  };
  const Case cases[] = {
      {"greek with crlf and a bom, all kept", "\xEF\xBB\xBFΚαλημέρα\r\nκόσμε", 100},
      {"nul bytes kept", std::string("a\0b\0", 4), 4},
      {"empty file", "", 0},
      {"exactly the limit", std::string(200000, 'x'), 200000},
  };
  TempDir dir;
  const std::string path = dir / "text.txt";
  for (const Case& c : cases) {
    WriteRaw(path, c.bytes);
    EXPECT_EQ(ReadAllText(path, c.limit), c.bytes) << c.name;
  }
}

// Everything that is not a regular file within the limit is refused with a reason, without reading
// it: /dev/zero would never end and a pipe without a writer would wait for ever.
TEST(TextFileTest, ReadAllTextRefusesWhatIsNotARegularFileWithinTheLimit) {
  TempDir dir;
  const std::string big = dir / "big.txt";
  WriteRaw(big, std::string(200001, 'x'));
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string path;
    size_t limit;
    std::string reason;
  };
  const Case cases[] = {
      {dir / "λείπει.txt", 100, "no such file"},
      {dir.path().string(), 100, "it is a directory"},
      {"/dev/zero", 100, "it is not a regular file (a device, a pipe or a socket)"},
      {pipe, 100, "it is not a regular file (a device, a pipe or a socket)"},
      {big, 200000, "it is larger than the limit of 200000 bytes"},
      // A kernel file says it is empty and then gives more than that: the limit holds while reading.
      {"/proc/self/status", 10, "it is larger than the limit of 10 bytes"},
  };
  for (const Case& c : cases) {
    try {
      ReadAllText(c.path, c.limit);
      ADD_FAILURE() << c.path << ": no exception";
    } catch (const TextFileError& e) {
      EXPECT_EQ(e.reason(), c.reason) << c.path;
      EXPECT_EQ(e.path(), c.path);
      EXPECT_EQ(std::string(e.what()), "Could not read file '" + c.path + "': " + c.reason);
    }
  }
}

// The file-size limit makes the kernel accept only part of an append; the file must end up as it
// was before the call. Run in a child so the limit never touches the test process.
TEST(TextFileTest, AFailedAppendLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string path = dir / "Log.txt";
  const std::string before = "0123456789";
  CreateText(path, before);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{16, 16};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    try {
      AppendText(path, "this is far more than six bytes");
    } catch (const std::runtime_error&) {
      _exit(0);
    }
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the append did not throw, 2: setrlimit failed";
  EXPECT_EQ(RawBytes(path), before);
}

// What a child process gives back through its exit code, under a file-size limit of `limit` bytes
// (SIGXFSZ ignored, so that a write past it fails instead of ending the process).
int InChildWithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

std::vector<std::string> NamesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A full disk in the middle of a whole-file write leaves the old file, or no file, never a part of
// the new text (which used to leave an empty file when the disk was full at the first write).
TEST(TextFileTest, AWholeFileWriteThatCannotFinishLeavesTheOldFileOrNone) {
  TempDir dir;
  const std::string existing = dir / "old.txt";
  const std::string fresh = dir / "Log.txt";
  CreateText(existing, "0123456789");
  const std::string tooLong(100, 'x');
  const int code = InChildWithFileSizeLimit(16, [&] {
    int failures = 0;
    for (const std::string& path : {existing, fresh}) {
      try {
        CreateText(path, tooLong);
      } catch (const std::runtime_error& e) {
        if (std::string(e.what()).find(path) != std::string::npos) continue;
      }
      ++failures;
    }
    try {
      UpdateText(existing, [&](const std::string* old) { return *old + tooLong; });
    } catch (const std::runtime_error&) {
      return failures;
    }
    return failures + 1;
  });
  EXPECT_EQ(code, 0) << "writes that did not throw naming the path (100: setrlimit failed)";
  EXPECT_EQ(RawBytes(existing), "0123456789");
  EXPECT_FALSE(FileExists(fresh));
  EXPECT_EQ(NamesIn(dir), std::vector<std::string>{"old.txt"});  // nothing half-written beside
}

TEST(TextFileTest, UpdateTextGivesTheOldTextOrNullAndLeavesTheFileWhenTheUpdateThrows) {
  TempDir dir;
  const std::string path = dir / "Log.txt";
  std::vector<std::string> seen;
  auto note = [&](const std::string* old) {
    seen.push_back(old ? "[" + *old + "]" : "none");
    return (old ? *old : std::string()) + "ένα\n";
  };
  UpdateText(path, note);
  UpdateText(path, note);
  EXPECT_EQ(seen, (std::vector<std::string>{"none", "[ένα\n]"}));
  EXPECT_EQ(RawBytes(path), "ένα\nένα\n");
  EXPECT_THROW(UpdateText(path, [](const std::string*) -> std::string { throw std::runtime_error("no"); }),
               std::runtime_error);
  EXPECT_EQ(RawBytes(path), "ένα\nένα\n");
  EXPECT_EQ(NamesIn(dir), std::vector<std::string>{"Log.txt"});
}

// Four processes each add 150 lines to one file through UpdateText: every line must be there once.
TEST(TextFileTest, WritersInSeveralProcessesTakeTurnsAndLoseNoChange) {
  TempDir dir;
  const std::string path = dir / "Log.txt";
  const int kWriters = 4, kLines = 150;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        for (int i = 0; i < kLines; ++i)
          UpdateText(path, [&](const std::string* old) {
            return (old ? *old : std::string()) + std::to_string(w) + ":" + std::to_string(i) + "\n";
          });
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed, status " << status;
  }
  const std::vector<std::string> lines = ReadAllLines(path);
  const std::set<std::string> distinct(lines.begin(), lines.end());
  EXPECT_EQ(lines.size(), static_cast<size_t>(kWriters * kLines));
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kWriters * kLines));
}

// What is in a folder, names and bytes, hidden files included.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& dir) {
  std::map<std::string, std::string> out;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    std::string& text = out[e.path().filename().string()];
    if (e.is_symlink() || e.is_directory()) {
      text = e.is_symlink() ? "a link" : "a folder";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

TEST(UserFilesTest, TheirRulesRefuseBeforeAnythingIsWritten) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "saved");
  std::filesystem::create_directories(dir.path() / "folder");
  std::ofstream(dir / "kept.txt", std::ios::binary) << "kept";
  std::ofstream(dir / "store.db", std::ios::binary) << std::string("SQLite format 3\0rest", 20);
  std::ofstream(dir / "store.db-journal", std::ios::binary) << "journal";
  std::filesystem::create_symlink(dir / "kept.txt", dir / "link.txt");
  UserFileRules keep;
  keep.keepOut.push_back((dir.path() / "saved").string());
  UserFileRules noReplace;
  noReplace.replace = false;
  const struct {
    const char* what;
    std::string path;
    UserFileRules rules;
    const char* reason;
  } cases[] = {
      {"a link", dir / "link.txt", {}, "it is a symbolic link"},
      {"a folder", dir / "folder", {}, "it is not a regular file"},
      {"a database", dir / "store.db", {}, "it is a database"},
      {"a database's journal", dir / "store.db-journal", {}, "belongs to the database"},
      {"an existing file that may not be replaced", dir / "kept.txt", noReplace, "it already exists"},
      {"a folder kept out", dir / "saved/new.txt", keep, "holds the learner's saved data"},
      {"a folder inside one kept out", dir / "saved/../saved/x.txt", keep, "holds the learner's"},
      {"a missing folder", dir / "none/x.txt", {}, "the folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = FolderFiles(dir.path());
    try {
      WriteUserFile(c.path, "new text", c.rules);
      ADD_FAILURE() << "written";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("Could not write file '" + c.path + "': "), std::string::npos)
          << e.what();
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(FolderFiles(dir.path()), before);
  }
  // The same rules let a plain file be replaced and a new one made, readable by others.
  WriteUserFile(dir / "kept.txt", "replaced", keep);
  WriteUserFile(dir / "made.txt", "made", noReplace);
  EXPECT_EQ(FolderFiles(dir.path())["kept.txt"], "replaced");
  EXPECT_EQ(FolderFiles(dir.path())["made.txt"], "made");
  EXPECT_EQ(std::filesystem::status(dir / "made.txt").permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::others_read);
}

// A Commit that fails part way takes back the files it made; a replaced one keeps its new text.
TEST(UserFilesTest, ACommitThatFailsPartWayRemovesWhatItMade) {
  TempDir dir;
  std::ofstream(dir / "menu.txt", std::ios::binary) << "old menu";
  {
    UserFiles files;
    UserFileRules fresh;
    fresh.replace = false;
    files.Stage(dir / "scene.txt", "scene", fresh);
    files.Stage(dir / "other.txt", "other", fresh);
    // Someone makes the second name meanwhile: the link refuses it.
    std::ofstream(dir / "other.txt", std::ios::binary) << "theirs";
    try {
      files.Commit();
      ADD_FAILURE() << "committed over a file made meanwhile";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("other.txt': it already exists"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(FolderFiles(dir.path()),
            (std::map<std::string, std::string>{{"menu.txt", "old menu"}, {"other.txt", "theirs"}}));
  // Staged and dropped without a Commit: nothing stays.
  {
    UserFiles files;
    files.Stage(dir / "menu.txt", "new menu");
  }
  EXPECT_EQ(FolderFiles(dir.path()),
            (std::map<std::string, std::string>{{"menu.txt", "old menu"}, {"other.txt", "theirs"}}));
}

}  // namespace
}  // namespace askisi
