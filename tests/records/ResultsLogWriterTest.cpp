// Main..Main4: the bytes of a fresh log after one and two records, which file each writer touches,
// what a record holds when nothing has been typed or counted, a record that cannot be written whole,
// an unfinished record left at the end by an older writer, and writers killed while writing.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "engine/storage/TextFile.h"
#include "game/records/Main.h"
#include "game/records/Main2.h"
#include "game/records/Main3.h"
#include "game/records/Main4.h"
#include "tests/records/RecordsFixture.h"

namespace records_test {
namespace {

// "λανθασμένες απαντήσεις: " spelled out byte by byte: 24 characters, 45 bytes of UTF-8.
const std::string kLabel =
    "\xce\xbb\xce\xb1\xce\xbd\xce\xb8\xce\xb1\xcf\x83\xce\xbc\xce\xad\xce\xbd\xce\xb5\xcf\x82 "
    "\xce\xb1\xcf\x80\xce\xb1\xce\xbd\xcf\x84\xce\xae\xcf\x83\xce\xb5\xce\xb9\xcf\x82: ";

template <class Writer>
void WithWriter(askisi::Scene& s) {
  Add(s, "Writer", nullptr, false)->AddComponent<Writer>();
}

using ResultsLogWriterTest = RecordsTest;

TEST_F(ResultsLogWriterTest, AFreshLogAfterOneRecordHoldsTheNewFileLineFeedThenTheRecord) {
  ASSERT_EQ(kLabel.size(), 45u);
  SaveStuff::tutorialText = "Anna";
  UIManager::counter = 3;
  Install(WithWriter<Main>);

  EXPECT_EQ(Bytes("/Log.txt"), "\n\nAnna\n" + DateTime() + "\n" + kLabel + "3\n\n");
  const std::vector<std::string> lines = askisi::ReadAllLines(PathOf("/Log.txt"));
  EXPECT_EQ(lines, (std::vector<std::string>{"", "", "Anna", DateTime(), kLabel + "3", ""}));
  EXPECT_EQ(askisi::Log::Entries().size(), 0u);
}

TEST_F(ResultsLogWriterTest, ASecondStartAppendsARecordDirectlyAfterTheFirstWithTheValuesOfThatMoment) {
  SaveStuff::tutorialText = "Anna";
  UIManager::counter = 3;
  Install(WithWriter<Main>);
  const std::string first = DateTime();
  const std::string afterOne = Bytes("/Log.txt");

  now += std::chrono::minutes(7);
  ASSERT_NE(DateTime(), first);
  SaveStuff::tutorialText = "Μαρία";
  UIManager::counter = 5;
  Install(WithWriter<Main>);  // the scene loaded again

  const std::string second = "\nΜαρία\n" + DateTime() + "\n" + kLabel + "5\n\n";
  EXPECT_EQ(Bytes("/Log.txt"), "\n\nAnna\n" + first + "\n" + kLabel + "3\n\n" + second);
  EXPECT_EQ(Bytes("/Log.txt").substr(0, afterOne.size()), afterOne);
  EXPECT_EQ(askisi::ReadAllLines(PathOf("/Log.txt")).size(), 11u);
}

struct WriterCase {
  const char* file;
  void (*build)(askisi::Scene&);
  int counter;
};

TEST_F(ResultsLogWriterTest, EachWriterAppendsOnlyToItsOwnFileWithAnEmptyNameLineWhenNoNameWasTaken) {
  // A name in the store is not the shared name: only a starting SaveStuff takes it from there.
  store.SetString("tutorialTextKeyName", "Maria");
  const WriterCase cases[] = {{"/Log.txt", WithWriter<Main>, 0},
                              {"/Log2.txt", WithWriter<Main2>, 100},
                              {"/Log3.txt", WithWriter<Main3>, 7},
                              {"/Log4.txt", WithWriter<Main4>, 42}};
  for (const WriterCase& c : cases) {
    SCOPED_TRACE(c.file);
    for (const char* f : {"/Log.txt", "/Log2.txt", "/Log3.txt", "/Log4.txt"})
      std::filesystem::remove(PathOf(f));
    UIManager::counter = c.counter;
    Install(c.build);
    EXPECT_EQ(Bytes(c.file), "\n\n\n" + DateTime() + "\n" + kLabel + std::to_string(c.counter) + "\n\n");
    for (const char* f : {"/Log.txt", "/Log2.txt", "/Log3.txt", "/Log4.txt"}) {
      if (std::string(f) != c.file) {
        EXPECT_FALSE(askisi::FileExists(PathOf(f))) << f;
      }
    }
  }
}

// The file may grow by at most `bytes` more while the guard lives (SIGXFSZ ignored, so a write past
// the limit is cut short instead of ending the process).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lower = old_;
    lower.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(ResultsLogWriterTest, ARecordThatCannotBeWrittenWholeLeavesTheFileAsItWasAndLaterRecordsStayAligned) {
  SaveStuff::tutorialText = "Anna";
  Install(WithWriter<Main>);
  const std::string before = Bytes("/Log.txt");
  {
    // Room for the line feed and name that open the next record, and a little more, but not for
    // the whole record.
    SaveStuff::tutorialText = "Nikos";
    FileSizeLimit limit(before.size() + 1 + SaveStuff::tutorialText.size() + 2);
    Install(WithWriter<Main>);
  }
  EXPECT_EQ(Bytes("/Log.txt"), before);
  EXPECT_EQ(askisi::Log::Count(askisi::LogLevel::Error), 1);

  SaveStuff::tutorialText = "Eleni";
  Install(WithWriter<Main>);
  const std::vector<std::string> lines = askisi::ReadAllLines(PathOf("/Log.txt"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[2], "Anna");
  EXPECT_EQ(lines[7], "Eleni");
  EXPECT_EQ(lines[9], kLabel + "0");
}

std::string RecordOf(const std::string& name, const std::string& dateTime, int counter) {
  return "\n" + name + "\n" + dateTime + "\n" + kLabel + std::to_string(counter) + "\n\n";
}

// Everything kept before the next record: the log up to its last complete record when what follows
// is the start of one that was never finished (at every byte where a record can be cut), the whole
// log otherwise.
TEST_F(ResultsLogWriterTest, KeptLengthCutsOffOnlyAnUnfinishedRecordAtTheEnd) {
  const std::string complete = "\n" + RecordOf("Anna", DateTime(), 3);
  const std::string next = RecordOf("Νίκος Παπαδόπουλος", DateTime(), 100);
  const std::string unnamed = RecordOf("", DateTime(), 0);
  for (const std::string& before : {std::string("\n"), complete}) {
    for (const std::string& record : {next, unnamed}) {
      for (size_t cut = 0; cut < record.size(); ++cut)
        ASSERT_EQ(ResultsLogWriter::KeptLength(before + record.substr(0, cut)), before.size())
            << "cut after " << cut << " bytes of " << record;
      EXPECT_EQ(ResultsLogWriter::KeptLength(before + record), before.size() + record.size());
    }
  }
  // Text after the last record that is no start of one is somebody else's: it stays.
  const std::string foreign[] = {
      "",
      "x",
      "\nx\n",
      "a\nb\r\nc\rlast",
      complete + "note",
      complete + "\nname\n" + DateTime() + "\nsomething else",
      complete + "\nname\n" + DateTime() + "\n" + kLabel + "12a",
      complete + "\nname\n" + DateTime() + "\n" + kLabel + "\n",
      complete + "\nname\n" + DateTime() + "\n" + kLabel + "3\nmore",
      complete + "\nname\n" + DateTime() + "\n" + kLabel + "3\n\nzz",
  };
  for (const std::string& log : foreign)
    EXPECT_EQ(ResultsLogWriter::KeptLength(log), log.size()) << log;
  // No file, and a file left empty by a creation that failed: the new file's line feed comes first.
  EXPECT_EQ(ResultsLogWriter::WithRecord(nullptr, next), "\n" + next);
  const std::string empty;
  EXPECT_EQ(ResultsLogWriter::WithRecord(&empty, next), "\n" + next);
  EXPECT_EQ(ResultsLogWriter::WithRecord(&foreign[3], next), foreign[3] + next);
}

// A scene's own label is what its records carry; a log that holds records under both labels, or
// an unfinished one under either, is kept and cut as with the default; a label that would split
// the record's lines is not used.
TEST_F(ResultsLogWriterTest, ASceneLabelIsWrittenAndItsUnfinishedRecordsAreCutLikeTheDefaultOnes) {
  const std::string own = "Λανθασμένες απαντήσεις: ";
  SaveStuff::tutorialText = "Anna";
  UIManager::counter = 1;
  Install([&](askisi::Scene& s) {
    Add(s, "Writer", nullptr, false)->AddComponent<Main>()->wrongAnswersLabel = own;
  });
  EXPECT_EQ(Bytes("/Log.txt"), "\n\nAnna\n" + DateTime() + "\n" + own + "1\n\n");

  const std::string both =
      "\n" + RecordOf("Anna", DateTime(), 3) + "\nB\n" + DateTime() + "\n" + own + "2\n\n";
  const std::string ownTorn = "\nC\n" + DateTime() + "\n" + own.substr(0, 5);
  EXPECT_EQ(ResultsLogWriter::KeptLength(both, own), both.size());
  EXPECT_EQ(ResultsLogWriter::KeptLength(both + ownTorn, own), both.size());
  EXPECT_EQ(ResultsLogWriter::KeptLength(both + RecordOf("D", DateTime(), 4).substr(0, 30), own),
            both.size());

  std::filesystem::remove(PathOf("/Log.txt"));
  Install([&](askisi::Scene& s) {
    Add(s, "Writer", nullptr, false)->AddComponent<Main>()->wrongAnswersLabel = "two\nlines: ";
  });
  EXPECT_EQ(Bytes("/Log.txt"), "\n\nAnna\n" + DateTime() + "\n" + kLabel + "1\n\n");
}

TEST_F(ResultsLogWriterTest, AStartAfterACrashWritesItsRecordWhereTheUnfinishedOneBegan) {
  struct Case {
    const char* name;
    std::string before;  // the file as a crash left it
    std::string kept;    // what stays of it
  };
  const std::string complete = "\n" + RecordOf("Anna", DateTime(), 3);
  const std::string torn = RecordOf(std::string(5000, 'x'), DateTime(), 4);
  const Case cases[] = {
      {"cut inside a long name", complete + torn.substr(0, 4097), complete},
      {"cut after the count", complete + torn.substr(0, torn.size() - 2), complete},
      {"the first record cut", "\n" + torn.substr(0, 100), "\n"},
      {"an empty file", "", "\n"},
  };
  SaveStuff::tutorialText = "Eleni";
  UIManager::counter = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    askisi::CreateText(PathOf("/Log.txt"), c.before);
    Install(WithWriter<Main>);
    EXPECT_EQ(Bytes("/Log.txt"), c.kept + RecordOf("Eleni", DateTime(), 2));
  }
}

// A disk full when the file is first made: no file is left (it used to be an empty one, after
// which every record lacked the new file's line feed and every review row moved by one).
TEST_F(ResultsLogWriterTest, AFullDiskAtTheFirstRecordLeavesNoFileAndTheNextRecordStartsItRight) {
  SaveStuff::tutorialText = "Anna";
  {
    FileSizeLimit limit(0);
    Install(WithWriter<Main>);
  }
  EXPECT_FALSE(askisi::FileExists(PathOf("/Log.txt")));
  EXPECT_EQ(askisi::Log::Count(askisi::LogLevel::Error), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.path()), {}), 0);

  Install(WithWriter<Main>);
  EXPECT_EQ(Bytes("/Log.txt"), "\n" + RecordOf("Anna", DateTime(), 0));
  EXPECT_EQ(askisi::ReadAllLines(PathOf("/Log.txt")).size(), 6u);
}

// A writer in a child process starts one scene after another, each leaving a record, and tells
// the test of each record written; the test kills it with SIGKILL at a random moment, again and
// again, and reads the file all along. The file must always be the new file's line feed followed by
// whole records, in order, holding every record that was reported, with names of a few letters,
// of 5,000 and of 50,000 (each record a good many pages).
TEST_F(ResultsLogWriterTest, WritersKilledWhileWritingLoseNoRecordAndNeverShowAPartOfOne) {
  struct Group {
    size_t nameLength;
    int kills;
    int mostRecordsBeforeKill;
  };
  const Group groups[] = {{8, 50, 8}, {5000, 40, 5}, {50000, 40, 3}};
  std::mt19937 random(1224);
  int kills = 0, killsMidRecord = 0, reportedTotal = 0, reads = 0, badReads = 0, lost = 0;
  for (const Group& g : groups) {
    const std::filesystem::path folder = data.path() / ("names-" + std::to_string(g.nameLength));
    std::filesystem::create_directories(folder);
    askisi::SetDataDirectory(folder);
    const std::string path = PathOf("/Log.txt");
    const std::string temp = (folder / ".Log.txt.tmp").string();
    auto nameOf = [&](int i) { return std::to_string(i) + ":" + std::string(g.nameLength, 'x'); };
    // The file the writers should make, record after record, as far as it was needed so far, and
    // where each record ends in it.
    const std::string dateTime = DateTime();
    std::string expected = "\n";
    std::vector<size_t> ends{1};
    // The number of whole records the bytes are, or -1 when they are anything else.
    auto recordsIn = [&](const std::string& bytes) {
      while (expected.size() < bytes.size()) {
        const int n = static_cast<int>(ends.size()) - 1;
        expected += RecordOf(nameOf(n), dateTime, n % 101);
        ends.push_back(expected.size());
      }
      const auto end = std::lower_bound(ends.begin(), ends.end(), bytes.size());
      if (end == ends.end() || *end != bytes.size() || expected.compare(0, bytes.size(), bytes) != 0)
        return -1;
      return static_cast<int>(end - ends.begin());
    };
    int written = 0;  // records in the file after the last kill
    for (int k = 0; k < g.kills; ++k) {
      // The kill follows the report of this many records at once, so that it lands while the child
      // writes the next one, whatever the speed of the disk.
      const int before = static_cast<int>(random() % (g.mostRecordsBeforeKill + 1));
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(fds[0]);
        // On until the kill, but never more than about 2 MB a round, however fast the disk.
        const int most = before + static_cast<int>(std::max<size_t>(3, (2u << 20) / (g.nameLength + 80)));
        for (int i = written; i < written + most; ++i) {
          SaveStuff::tutorialText = nameOf(i);
          UIManager::counter = i % 101;
          Install(WithWriter<Main>);
          if (askisi::Log::Count(askisi::LogLevel::Error) > 0) _exit(2);
          const std::string line = std::to_string(i) + "\n";
          if (write(fds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(3);
        }
        for (;;)
          pause();
      }
      close(fds[1]);
      int reported = -1;
      std::string pending;
      // Takes what the child has reported so far, waiting up to timeoutMs for something; false at
      // the end of the reports or when the wait found nothing.
      auto takeReports = [&](int timeoutMs) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
          reported = std::max(reported, std::stoi(pending.substr(0, nl)));
        return true;
      };
      // Read the file while the child writes, as a review screen of another instance would.
      while (reported + 1 - written < before) {
        if (!takeReports(10000)) break;
        if (askisi::FileExists(path)) {
          ++reads;
          if (recordsIn(Bytes("/Log.txt")) < 0) ++badReads;
        }
      }
      kill(child, SIGKILL);
      while (takeReports(10000)) {
      }
      close(fds[0]);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
      ++kills;
      if (std::filesystem::exists(temp)) ++killsMidRecord;

      const int found = askisi::FileExists(path) ? recordsIn(Bytes("/Log.txt")) : 0;
      ASSERT_GE(found, 0) << "after kill " << k << " the file is not whole records";
      if (found < reported + 1) lost += reported + 1 - found;
      reportedTotal += std::max(0, reported + 1 - written);
      written = found;
    }
  }
  EXPECT_EQ(lost, 0) << "reported records missing";
  EXPECT_EQ(badReads, 0) << "of " << reads << " reads showed a part of a record";
  std::printf(
      "results log: %d kills (%d while a record was being written), %d records reported, %d lost, "
      "%d reads during writes, %d showed a part of a record\n",
      kills, killsMidRecord, reportedTotal, lost, reads, badReads);
}

}  // namespace
}  // namespace records_test
