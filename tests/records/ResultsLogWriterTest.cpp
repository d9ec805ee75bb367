// Main..Main4: the bytes of a fresh log after one and two records, which file each writer touches,
// what a record holds when nothing has been typed or counted, and a record that cannot be written
// whole.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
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

}  // namespace
}  // namespace records_test
