// The results table when the database is not as the game left it: a "results" table of another
// shape, another process holding the write lock, a full disk. Nothing the learner did is lost,
// and what was saved before stays in sight.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "game/records/ResultsTable.h"
#include "tests/storage/SmallDisk.h"
#include "tests/storage/TempDir.h"

namespace {

using askisi::ResultRow;
using askisi::ResultsTable;

// Only the learner and the score vary, so a test tells its rows apart by those two and can build
// an expected row again by calling this with the same pair.
ResultRow Row(const std::string& learner, int score) {
  return {learner, "MP_TextText", "2026-12-24T08:05:31+02:00", 30, score, 1, 2, true, 12};
}

// Gives back an empty string on success and SQLite's own message on failure, so callers compare
// with "" and a failing assertion prints the reason.
std::string Sql(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  std::string message;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    message = error ? error : "failed";
  // The message has been copied into the std::string by now. After a success the pointer is still
  // null, which sqlite3_free accepts.
  sqlite3_free(error);
  return message;
}

// Goes through a connection of its own, so it counts what is committed in the file and nothing
// held in memory. A table that cannot be read gives -1, which keeps it apart from an empty one,
// which gives 0. The name is joined into the text because SQLite does not bind table names as
// parameters.
int64_t Count(const std::filesystem::path& file, const std::string& table) {
  sqlite3* db = nullptr;
  sqlite3_open(file.string().c_str(), &db);
  sqlite3_stmt* st = nullptr;
  int64_t n = -1;
  if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  // Must come before the close: sqlite3_close refuses while a statement is still open. If the
  // prepare failed, the statement is null and this does nothing.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

TEST(ResultsTableTrouble, ATableOfAnotherShapeKeepsItsRowsAndTheNewRowsAreKeptBesideIt) {
  struct Case {
    const char* name;
    const char* schema;  // what was in the file before the game wrote
  };
  // The shapes fail an ordinary insert in different ways: no column in common, `mistakes` and
  // `level` absent, a NOT NULL `class` without a default that an insert would have to name, and a
  // view, which SQLite does not insert into.
  for (
      const Case& c : {
          Case{"other columns",
               "CREATE TABLE results(a TEXT, b INTEGER); INSERT INTO results VALUES('x', 1)"},
          Case{"a column missing",
               "CREATE TABLE results(id INTEGER PRIMARY KEY, learner TEXT, exercise TEXT, started TEXT, "
               "seconds REAL, score INTEGER, finished INTEGER); INSERT INTO results(learner) VALUES('x')"},
          Case{
              "a column more that must be given",
              "CREATE TABLE results(id INTEGER PRIMARY KEY AUTOINCREMENT, learner TEXT NOT NULL, exercise "
              "TEXT NOT NULL, started TEXT NOT NULL, seconds REAL NOT NULL, score INTEGER NOT NULL, mistakes "
              "INTEGER NOT NULL, level INTEGER NOT NULL, finished INTEGER NOT NULL, class TEXT NOT NULL);"
              "INSERT INTO results VALUES(1, 'x', 'MP_A', '2026-01-01T00:00:00+02:00', 1, 1, 0, 1, 1, 'Β1')"},
          Case{"a view of that name", "CREATE TABLE t(a); CREATE VIEW results AS SELECT a FROM t"},
      }) {
    SCOPED_TRACE(c.name);
    askisi::testing::TempDir dir;
    const auto file = ResultsTable::FileIn(dir.path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(Sql(db, c.schema), "");
    // Closed before the first Add, so the test has no connection of its own open while the table
    // code works on the file.
    sqlite3_close(db);
    // This is 1 for the three tables, each given one row, and 0 for the view, since `t` is empty.
    const int64_t before = Count(file, "results");

    ResultsTable::Add(file, Row("Άννα", 3));
    ResultsTable::Add(file, Row("Νίκος", 4));
    const std::vector<ResultRow> rows = ResultsTable::Read(file);
    const bool ours = std::string(c.name) == "a column more that must be given";
    // A table with every column of ours is read as ours; its own rows show with the new ones.
    ASSERT_EQ(rows.size(), ours ? 3u : 2u);
    // With 3 rows this is index 1, with 2 rows index 0. The size assertion above stops the test
    // first if there are fewer, so the unsigned subtraction cannot wrap.
    EXPECT_EQ(rows[rows.size() - 2], Row("Άννα", 3));
    EXPECT_EQ(rows.back(), Row("Νίκος", 4));
    EXPECT_EQ(Count(file, "results"), before) << "the table that was there is left as it was";
  }
}

// A store on the file, as the game has it, and the shared values back afterwards.
class ResultsTableOnTheGamesStore : public ::testing::Test {
 protected:
  // Kept and Unsaved are shared by the whole process, so rows from an earlier test would otherwise
  // turn up in Current. The log is emptied because one test counts its errors.
  ResultsTableOnTheGamesStore() {
    askisi::SetDataDirectory(dir.path());
    ResultsTable::Kept().clear();
    ResultsTable::Unsaved().clear();
    askisi::Log::Clear();
  }
  // A store made in a test body is gone by the time this runs, so the current store is reset here
  // before the next test can reach for it.
  ~ResultsTableOnTheGamesStore() override {
    askisi::PreferenceStore::SetCurrent(nullptr);
    askisi::SetDataDirectory({});
    ResultsTable::Kept().clear();
    ResultsTable::Unsaved().clear();
  }
  std::filesystem::path File() const { return ResultsTable::FileIn(dir.path()); }
  // Frames of real time until the table holds `rows` rows (at most a minute of game time).
  bool StepUntilSaved(size_t rows) {
    for (int i = 0; i < 600; ++i) {
      // Both halves are needed: nothing is waiting any more, and the file really holds the rows.
      // `rows` is the total in the file, including those saved earlier, not just the new ones.
      if (ResultsTable::Unsaved().empty() && ResultsTable::Read(File()).size() == rows) return true;
      engine.Step(0.1f);
    }
    return false;
  }
  // Declared before the engine and so destroyed after it: the folder outlives everything the
  // engine may still do at its end.
  askisi::testing::TempDir dir;
  askisi::Engine engine;
};

TEST_F(ResultsTableOnTheGamesStore, RowsMadeWhileAnotherProcessHoldsTheLockAreShownAndWrittenOnceItEnds) {
  askisi::PreferenceStore store(File());
  askisi::PreferenceStore::SetCurrent(&store);
  // Saved before the lock is taken, to show later that a row already in the file stays in sight
  // beside the unsaved ones.
  ResultsTable::Record(Row("Άννα", 1));

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().string().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once instead of at the first write. Readers are still let
  // in, so row 1 can be read from the file while new rows cannot be added.
  ASSERT_EQ(Sql(other, "BEGIN IMMEDIATE"), "");  // another process writing, for as long as it likes
  ResultsTable::Record(Row("Άννα", 2));
  ResultsTable::Record(Row("Νίκος", 3));
  EXPECT_EQ(ResultsTable::Unsaved().size(), 2u);
  EXPECT_EQ(ResultsTable::Current(),
            (std::vector<ResultRow>{Row("Άννα", 1), Row("Άννα", 2), Row("Νίκος", 3)}));
  for (int i = 0; i < 50; ++i)
    engine.Step(0.1f);  // tries again while the lock is held: still nothing lost
  EXPECT_EQ(ResultsTable::Unsaved().size(), 2u);

  ASSERT_EQ(Sql(other, "COMMIT"), "");
  sqlite3_close(other);
  ASSERT_TRUE(StepUntilSaved(3));
  EXPECT_EQ(ResultsTable::Read(File()),
            (std::vector<ResultRow>{Row("Άννα", 1), Row("Άννα", 2), Row("Νίκος", 3)}));
  // The log was emptied in the fixture's constructor, so this covers two refused rows and 50
  // frames of 0.1 s, 5 s of game time, and still expects a single error.
  int errors = 0;
  for (const auto& e : askisi::Log::Entries())
    errors += e.level == askisi::LogLevel::Error;
  EXPECT_EQ(errors, 1) << "one error for the whole time the lock was held";
}

TEST_F(ResultsTableOnTheGamesStore, ALockHeldWhenTheGameStartsDoesNotStopResultsBeingKeptForTheRun) {
  { askisi::PreferenceStore first(File()); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(Sql(other, "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS held(a)"), "");
  // Opened while the lock is held. It must still hand back a usable store, one that reports it
  // does not keep progress.
  std::unique_ptr<askisi::PreferenceStore> store = askisi::PreferenceStore::OpenForGame(File());
  ASSERT_FALSE(store->KeepsProgress()) << "the store itself fell back to memory for the run";
  askisi::PreferenceStore::SetCurrent(store.get());
  ASSERT_EQ(Sql(other, "COMMIT"), "");
  sqlite3_close(other);

  // The current store stays the memory one although the lock is gone, yet this row must reach the
  // file: results do not depend on the store having opened it.
  ResultsTable::Record(Row("Άννα", 5));
  ASSERT_TRUE(StepUntilSaved(1));
  EXPECT_EQ(ResultsTable::Read(File()), std::vector<ResultRow>{Row("Άννα", 5)});
}

TEST_F(ResultsTableOnTheGamesStore,
       OnAFullDiskTheRowsSavedBeforeAndTheUnsavedOnesAreAllShownAndWrittenLater) {
  const std::string data = dir.path().string();
  // Reports through its returned text: empty for success, "skip: " and a reason when the
  // conditions cannot be set up, otherwise the failures joined together.
  const auto body = [&]() -> std::string {
    // The small disk goes in place before the store opens, so the database is created on it.
    if (std::string why = askisi::testing::MountSmallDisk(data, 256 << 10); !why.empty())
      return "skip: " + why;
    std::string failures;
    {
      askisi::PreferenceStore store(File());
      askisi::PreferenceStore::SetCurrent(&store);
      ResultsTable::Record(Row("Άννα", 1));
      ResultsTable::Record(Row("Άννα", 2));
      askisi::testing::FillDisk(data + "/filler");
      // Enough rows that the table needs pages the disk has no room for.
      std::vector<ResultRow> all = {Row("Άννα", 1), Row("Άννα", 2)};
      // Stops at the first row that could not be written. Each row carries a name of over 200
      // bytes, so 400 of them need more than 80,000 bytes. The row is added to `all` before
      // Record, so the refused one is expected too.
      for (int i = 0; i < 400 && ResultsTable::Unsaved().empty(); ++i) {
        all.push_back(Row(std::string(200, 'x') + std::to_string(i), i));
        ResultsTable::Record(all.back());
      }
      if (ResultsTable::Unsaved().empty()) return "skip: the full disk still took every row";
      if (ResultsTable::Current() != all) failures += "the progress screen would not show every row; ";
      std::filesystem::remove(data + "/filler");
      if (!StepUntilSaved(all.size())) failures += "the unsaved rows were not written once there was room; ";
      if (ResultsTable::Read(File()) != all) failures += "the table does not hold every row in order; ";
      // Done while the store still exists; it is destroyed at the end of this block.
      askisi::PreferenceStore::SetCurrent(nullptr);
    }
    return failures;
  };
  ASKISI_EXPECT_IN_CHILD(body);
}

}  // namespace
