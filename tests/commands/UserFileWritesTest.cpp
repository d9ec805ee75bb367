// The files askisi writes for a teacher (an export, a new scene, the changed menu, the progress
// screen's CSV saved into the download folder): never over the
// learner's data or through a link, nothing half-written on a full disk, and each flushed before it
// is moved into place and its folder after, as the system calls show.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "app/commands/NewExercise.h"
#include "engine/storage/FileOffer.h"
#include "game/records/ResultsTable.h"
#include "tests/storage/SmallDisk.h"
#include "tests/storage/TempDir.h"
#include "tests/support/AskisiProcess.h"

namespace {
namespace fs = std::filesystem;
using askisi::ResultRow;
using askisi::ResultsTable;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every file under dir with its bytes (hidden ones too: a stray temporary file counts).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() || e.is_symlink())
      files[fs::relative(e.path(), dir).string()] =
          e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string() : ReadText(e.path());
  return files;
}

std::string Names(const std::map<std::string, std::string>& files) {
  std::string out;
  for (auto& [name, text] : files)
    out += name + " (" + std::to_string(text.size()) + " bytes) ";
  return out;
}

// A data directory with two finished exercises in its database.
fs::path DataWithRows(const askisi::testing::TempDir& dir) {
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  for (const char* learner : {"Νίκος", "Άννα"}) {
    ResultRow row;
    row.learner = learner;
    row.exercise = "MP_TextText";
    row.started = "2027-01-03T10:00:00";
    row.seconds = 31.5;
    row.score = 4;
    row.finished = true;
    ResultsTable::Add(ResultsTable::FileIn(data), row);
  }
  return data;
}

// The progress screen's CSV saved into a folder (the desktop's download folder): written as every
// file for a user is, so a link at its name, a database or a folder of that name is refused and left
// as it was, and a plain name beside them is written whole with nothing left over.
TEST(UserFiles, TheDesktopOfferNeverWritesThroughALinkOrOverADatabase) {
  askisi::testing::TempDir dir;
  const fs::path out = dir.path() / "Λήψεις";
  const fs::path elsewhere = dir.path() / "elsewhere";
  fs::create_directories(out / "folder.csv");
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "target.csv", std::ios::binary) << "the teacher's own file";
  fs::create_symlink(elsewhere / "target.csv", out / "link.csv");
  fs::create_symlink(elsewhere / "nowhere.csv", out / "dangling.csv");
  ResultRow row;
  row.learner = "Άννα";
  row.exercise = "MP_TextText";
  ResultsTable::Add(ResultsTable::FileIn(out), row);
  const std::string db = ResultsTable::FileIn(out).filename().string();
  std::ofstream(out / (db + "-wal"), std::ios::binary) << "log";
  const struct {
    std::string name;
    const char* message;
  } cases[] = {
      {"link.csv", "it is a symbolic link"},
      {"dangling.csv", "it is a symbolic link"},
      {db, "it is a database"},
      {db + "-wal", "belongs to the database"},
      {"folder.csv", "it is not a regular file"},
  };
  askisi::FolderFileOffer offer(out);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = Snapshot(dir.path());
    const askisi::OfferedFile f = offer.Offer(c.name, "Μαθητής,Βαθμός\r\n", "text/csv");
    EXPECT_FALSE(f.ok);
    EXPECT_NE(f.error.find(c.message), std::string::npos) << f.error;
    EXPECT_NE(f.error.find((out / c.name).string()), std::string::npos) << f.error;
    EXPECT_TRUE(Snapshot(dir.path()) == before) << Names(Snapshot(dir.path()));
  }
  const auto before = Snapshot(out);
  for (const char* text : {"πρώτη\r\n", "δεύτερη\r\n"}) {
    const askisi::OfferedFile f = offer.Offer("results.csv", text, "text/csv");
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.path, out / "results.csv");
    EXPECT_EQ(ReadText(f.path), text);
  }
  auto after = Snapshot(out);
  after.erase("results.csv");
  EXPECT_TRUE(after == before) << "beside the file: " << Names(after);
}

#ifdef ASKISI_EXE
using askisi::testing::RunAskisi;
using askisi::testing::ShellQuote;

std::string Export(const fs::path& csv, const fs::path& data) {
  return "export --csv " + ShellQuote(csv.string()) + " --data " + ShellQuote(data.string());
}

TEST(UserFiles, ExportNeverWritesOverTheLearnersDataOrThroughALink) {
  askisi::testing::TempDir dir;
  const fs::path data = DataWithRows(dir);
  const fs::path db = ResultsTable::FileIn(data);
  const fs::path elsewhere = dir.path() / "elsewhere";
  fs::create_directories(elsewhere / "folder.csv");
  fs::copy_file(db, elsewhere / "copy.sqlite");
  std::ofstream(elsewhere / "copy.sqlite-wal", std::ios::binary) << "log";
  std::ofstream(elsewhere / "target.csv", std::ios::binary) << "the teacher's own file";
  fs::create_symlink(elsewhere / "target.csv", elsewhere / "link.csv");
  fs::create_symlink(db, elsewhere / "db-link.csv");
  fs::create_symlink(elsewhere / "nowhere.csv", elsewhere / "dangling.csv");
  const struct {
    const char* what;
    fs::path csv;
    const char* message;
  } cases[] = {
      {"the database itself", db, "holds the learner's saved data"},
      {"a new file in the data folder", data / "results.csv", "holds the learner's saved data"},
      {"the database's log", data / "preferences.sqlite-wal", "holds the learner's saved data"},
      {"a database elsewhere", elsewhere / "copy.sqlite", "it is a database"},
      {"the log beside a database elsewhere", elsewhere / "copy.sqlite-wal", "belongs to the database"},
      {"a link to a file", elsewhere / "link.csv", "it is a symbolic link"},
      {"a link to the database", elsewhere / "db-link.csv", "it is a symbolic link"},
      {"a link to nothing", elsewhere / "dangling.csv", "it is a symbolic link"},
      {"a folder", elsewhere / "folder.csv", "it is not a regular file"},
      {"a folder that does not exist", elsewhere / "missing" / "results.csv", "does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto elsewhereBefore = Snapshot(elsewhere);
    askisi::testing::AskisiResult r = RunAskisi(Export(c.csv, data));
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.csv.string()), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("wrote "), std::string::npos) << r.out;
    // Reading the database may change its log and shared-memory files: the database is the test.
    for (auto& [name, text] : Snapshot(data))
      EXPECT_TRUE(name.rfind("preferences.sqlite", 0) == 0) << "written in the data folder: " << name;
    EXPECT_EQ(ReadText(db).rfind("SQLite format 3", 0), 0u);
    EXPECT_EQ(ResultsTable::Read(db).size(), 2u);
    EXPECT_TRUE(Snapshot(elsewhere) == elsewhereBefore) << Names(Snapshot(elsewhere));
  }
  // Beside the link and the database, a plain name is written, and says so.
  askisi::testing::AskisiResult ok = RunAskisi(Export(elsewhere / "results.csv", data));
  EXPECT_EQ(ok.code, 0) << ok.out;
  EXPECT_NE(ok.out.find("wrote " + (elsewhere / "results.csv").string() + ": 2 rows"), std::string::npos)
      << ok.out;
  EXPECT_NE(ReadText(elsewhere / "results.csv").find("Νίκος"), std::string::npos);
}

TEST(UserFiles, AnExportOnAFullDiskLeavesTheOldFileOrNone) {
  askisi::testing::TempDir dir;
  const fs::path data = DataWithRows(dir);
  const fs::path out = dir.path() / "out";
  fs::create_directories(out);
  ASKISI_EXPECT_IN_CHILD([&]() -> std::string {
    if (std::string why = askisi::testing::MountSmallDisk(out.string(), 64 << 10); !why.empty())
      return "skip: " + why;
    std::ofstream(out / "old.csv", std::ios::binary) << "old export";
    askisi::testing::FillDisk((out / "filler").string());
    std::string failures;
    for (const char* name : {"old.csv", "new.csv"}) {
      askisi::testing::AskisiResult r = RunAskisi(Export(out / name, data));
      if (r.code != 2 || r.out.find("wrote ") != std::string::npos) failures += "reported: " + r.out;
      if (r.out.find("No space left on device") == std::string::npos) failures += "no reason: " + r.out;
    }
    fs::remove(out / "filler");
    const auto files = Snapshot(out);
    if (files != std::map<std::string, std::string>{{"old.csv", "old export"}})
      failures += "left on the disk: " + Names(files);
    return failures;
  });
}

// The system calls of a command that writes files for a user, as strace shows them.
struct Trace {
  std::string skipped;
  std::vector<std::string> lines;
};

Trace TraceAskisi(const std::string& args, const askisi::testing::TempDir& dir) {
  Trace t;
  if (::access("/usr/bin/strace", X_OK) != 0) {
    t.skipped = "strace is not installed (scripts/install-deps.sh installs it)";
    return t;
  }
  const std::string log = dir / "strace.log";
  askisi::testing::AskisiResult r =
      RunAskisi(args, "strace -f -y -qq -o " + ShellQuote(log) +
                          " -e trace=fsync,fdatasync,rename,renameat,renameat2,link,linkat");
  std::istringstream in(ReadText(log));
  for (std::string line; std::getline(in, line);)
    t.lines.push_back(line);
  if (r.code != 0 && t.lines.empty()) t.skipped = "strace could not trace here: " + r.out;
  return t;
}

// For every move of a hidden temporary file into place: the file flushed before, the folder after.
std::string CheckFlushes(const Trace& t, size_t wantMoves) {
  static const std::regex move(R"re((?:rename|link)(?:at2?)?\(.*?"([^"]*/\.[^"/]+)", .*?"([^"]+)")re");
  std::string failures;
  size_t moves = 0;
  for (size_t i = 0; i < t.lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_search(t.lines[i], m, move) || t.lines[i].find(" = 0") == std::string::npos) continue;
    ++moves;
    const std::string temp = m[1], target = m[2];
    const std::string folder = fs::path(target).parent_path().string();
    bool before = false, after = false;
    for (size_t k = 0; k < i; ++k)
      before = before || (t.lines[k].find("sync(") != std::string::npos &&
                          t.lines[k].find("<" + temp + ">") != std::string::npos);
    for (size_t k = i + 1; k < t.lines.size(); ++k)
      after = after || (t.lines[k].find("fsync(") != std::string::npos &&
                        t.lines[k].find("<" + folder + ">") != std::string::npos);
    if (!before) failures += temp + " was not flushed before it became " + target + "\n";
    if (!after) failures += "the folder " + folder + " was not flushed after " + target + " came\n";
  }
  if (moves != wantMoves) {
    failures +=
        "moves into place seen: " + std::to_string(moves) + ", expected " + std::to_string(wantMoves) + "\n";
    for (auto& l : t.lines)
      failures += "  " + l + "\n";
  }
  return failures;
}

TEST(UserFiles, EachFileIsFlushedBeforeItIsMovedInAndItsFolderAfter) {
  askisi::testing::TempDir dir;
  const fs::path data = DataWithRows(dir);
  Trace t = TraceAskisi(Export(dir.path() / "results.csv", data), dir);
  if (!t.skipped.empty()) GTEST_SKIP() << t.skipped;
  EXPECT_EQ(CheckFlushes(t, 1), "");

  // A new exercise and its menu button: two files, each moved in on its own.
  const fs::path content = dir.path() / "content";
  fs::copy(fs::path(ASKISI_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  std::ofstream(dir.path() / "pairs.csv", std::ios::binary) << "a,b\n1,ένα\n";
  t = TraceAskisi("new text-text MP_Traced --menu --pairs " + ShellQuote(dir / "pairs.csv") + " --content " +
                      ShellQuote(content.string()),
                  dir);
  ASSERT_EQ(t.skipped, "");
  EXPECT_EQ(CheckFlushes(t, 2), "");
}

// The desktop offer, traced as the test above runs it: each CSV is flushed before its move into place
// and its folder after (a tablet losing power after a save comes back with the file, not an empty one).
TEST(UserFiles, TheDesktopOfferIsFlushedBeforeItIsMovedInAndItsFolderAfter) {
  askisi::testing::TempDir dir;
  if (::access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  const std::string log = dir / "strace.log";
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // Under the sanitizers the traced test binary leaves out the leak check, which cannot run under
  // ptrace (the untraced run of the same test has it).
  const std::string cmd =
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -y -qq -o " +
      ShellQuote(log) + " -e trace=fsync,fdatasync,rename,renameat,renameat2,link,linkat " +
      ShellQuote(self) +
      " --gtest_filter=UserFiles.TheDesktopOfferNeverWritesThroughALinkOrOverADatabase"
      " >" +
      ShellQuote(dir / "out.txt") + " 2>&1";
  const int status = std::system(cmd.c_str());
  Trace t;
  std::istringstream in(ReadText(log));
  for (std::string line; std::getline(in, line);)
    t.lines.push_back(line);
  if (t.lines.empty()) GTEST_SKIP() << "strace could not trace here: " << ReadText(dir / "out.txt");
  EXPECT_EQ(status, 0) << ReadText(dir / "out.txt");
  // The two saves of results.csv (the database the test makes is moved by nothing).
  EXPECT_EQ(CheckFlushes(t, 2), "");
}
#endif

// A full disk met at each point of writing the new scene, the menu and the progress title: every
// attempt either makes all of them whole or leaves the content folder as it was, and once there is
// room the same command works.
TEST(UserFiles, NewWithTheMenuOnAFullDiskLeavesTheFolderAsItWasAndARetryWorks) {
  askisi::testing::TempDir dir;
  const fs::path disk = dir.path() / "disk";
  fs::create_directories(disk);
  std::ofstream(dir.path() / "pairs.csv", std::ios::binary) << "Αριθμός,Λέξη\n1,ένα\n2,δύο\n3,τρία\n";
  ASKISI_EXPECT_IN_CHILD([&]() -> std::string {
    if (std::string why = askisi::testing::MountSmallDisk(disk.string(), 4 << 20); !why.empty())
      return "skip: " + why;
    const fs::path content = disk / "content";
    for (const char* folder : {"matching", "dragdrop", "menu", "records"}) {
      fs::create_directories(content / folder);
      for (auto& e : fs::directory_iterator(fs::path(ASKISI_SOURCE_DIR) / "content" / folder))
        if (e.path().extension() == ".json") fs::copy_file(e.path(), content / folder / e.path().filename());
    }
    const auto before = Snapshot(content);
    askisi::NewExerciseOptions o;
    o.content = content.string();
    o.kind = "text-text";
    o.name = "MP_Numbers";
    o.pairsFile = (dir.path() / "pairs.csv").string();
    o.menu = true;
    o.title = "Αριθμοί";
    const fs::path filler = disk / "filler";
    std::string failures;
    int failed = 0;
    bool made = false;
    // Room for 0, 1, 2, ... pages, until everything fits.
    for (off_t room = 0; !made && room <= (off_t(256) << 10); room += 4096) {
      askisi::testing::FillDisk(filler.string());
      if (::truncate(filler.c_str(), std::max<off_t>(0, off_t(fs::file_size(filler)) - room)) != 0)
        return "cannot make room";
      askisi::NewExerciseResult r = askisi::MakeNewExercise(o);
      if (r.ok) {
        made = true;
        break;
      }
      ++failed;
      if (r.error.find("No space left on device") == std::string::npos)
        failures += "room " + std::to_string(room) + ": " + r.error + "\n";
      if (Snapshot(content) != before) {
        failures +=
            "room " + std::to_string(room) + ": the folder changed: " + Names(Snapshot(content)) + "\n";
        break;
      }
    }
    fs::remove(filler);
    if (failed == 0) failures += "the disk was never full enough to fail\n";
    if (!made) {
      askisi::NewExerciseResult r = askisi::MakeNewExercise(o);
      if (!r.ok) failures += "a retry with room failed: " + r.error + "\n";
    }
    const std::string menu = ReadText(content / "menu" / "CS_StartMenu.scene.json");
    const std::string progress = ReadText(content / "records" / "RC_Progress.scene.json");
    const std::string scene = ReadText(content / "matching" / "MP_Numbers.scene.json");
    if (menu.find("\"name\": \"MP_Numbers\"") == std::string::npos) failures += "no menu button\n";
    if (progress.find("Αριθμοί") == std::string::npos) failures += "no progress title\n";
    if (scene.find("\"τρία\"") == std::string::npos) failures += "the scene is not whole\n";
    for (auto& [name, text] : Snapshot(content))
      if (fs::path(name).filename().string()[0] == '.') failures += "left behind: " + name + "\n";
    return failures;
  });
}

}  // namespace
