// The results table: rows kept in the data directory's database beside the preferences, and
// `askisi export --csv` reading them back as a spreadsheet would (BOM, quoting, ISO dates).
#include "game/records/ResultsTable.h"

#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/storage/PreferenceStore.h"
#include "tests/storage/TempDir.h"
#include "tests/support/AskisiProcess.h"

namespace {

using askisi::ResultRow;
using askisi::ResultsTable;

// Checks the results table at two levels: directly, by adding rows to the database file and
// reading them back, and through the askisi program, run as a separate process when ASKISI_EXE is
// defined. Both levels meet in the same file, whose path FileIn derives from the data directory:
// the export test adds rows here and lets the program read them, while the play test lets the
// program write them and reads them here. The small CSV reader below undoes the quoting, so
// exported fields can be compared with the original values.
std::string ReadAll(const std::string& file) {
  // Binary mode keeps each "\r\n" as written, which ParseCsv needs to find the row ends.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A CSV reader as a spreadsheet reads one: quoted fields may hold commas, quotes ("") and line ends.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  // Starts with one empty row so that rows.back() is valid from the first character on.
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      // A doubled quote inside quotes stands for one, so "a""b" reads as a"b; this test must come
      // before the one for a closing quote, which would otherwise end the field at the first of
      // the two.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(field);
      field.clear();
      rows.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  // Takes in a last row that has no line end. The second condition keeps an empty last field: "a,"
  // gives two fields, not one.
  if (!field.empty() || !rows.back().empty()) rows.back().push_back(field);
  // Text that ends in "\r\n" has opened one row too many, so "a,b\r\n" gives one row and empty
  // text gives none.
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// Each learner tries something else: plain Greek, a comma, quotes with a line break, and an empty
// name. The seconds are exact in binary, so they can come back equal to the last bit.
const ResultRow kRows[] = {
    {"Μαρία", "MP_PictureWord", "2026-12-24T08:05:31", 95.25, 18, 2, 3, true},
    {"Γιάννης, ο μικρός", "DD_Sorting", "2026-12-24T08:10:02", 40, 8, 0, 1, true},
    {"Ο \"Νίκος\"\nδεύτερη γραμμή", "MP_TextText", "2026-12-24T09:00:00", 12.5, 3, 7, 1, false},
    {"", "MP_Choices", "2026-12-24T09:01:00", 0, 0, 0, 1, false},
};

TEST(ResultsTable, RowsComeBackInTheOrderAddedAndLiveBesideThePreferences) {
  askisi::testing::TempDir dir;
  const auto file = ResultsTable::FileIn(dir.path());
  // Nothing has been stored yet, which reads as no rows and not as an error.
  EXPECT_TRUE(ResultsTable::Read(file).empty());
  {
    // The store stays open on the same file while the rows are added, so the two have to get along
    // at the same time.
    askisi::PreferenceStore store(file);
    store.SetString("tutorialTextKeyName", "Μαρία");
    for (const ResultRow& r : kRows)
      ResultsTable::Add(file, r);
    // The store's own connection still reads and writes its keys.
    store.SetInt("after", 1);
    EXPECT_EQ(store.GetString("tutorialTextKeyName"), "Μαρία");
  }
  const std::vector<ResultRow> back = ResultsTable::Read(file);
  ASSERT_EQ(back.size(), std::size(kRows));
  for (size_t i = 0; i < back.size(); ++i)
    EXPECT_EQ(back[i], kRows[i]) << "row " << i;
  // The first store is gone by now, so this value comes from the file and not from its memory.
  askisi::PreferenceStore reopened(file);
  EXPECT_EQ(reopened.GetInt("after"), 1);
}

TEST(ResultsTable, AFolderThatCannotHoldTheFileIsAnErrorNamingIt) {
  askisi::testing::TempDir dir;
  const auto file = dir.path() / "no-such-folder" / "preferences.sqlite";
  try {
    ResultsTable::Add(file, kRows[0]);
    // Reached when Add returns normally; the test is about the exception.
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

TEST(ResultsTable, IsoTimeIsTheLocalDateAndTimeToTheSecond) {
  const std::string t = ResultsTable::IsoTime(std::chrono::system_clock::now());
  // The clock moves on, so the form is checked and not the value. The whole string has to match,
  // which rules out a fraction of a second or a time zone at the end.
  EXPECT_TRUE(std::regex_match(t, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)"))) << t;
}

#ifdef ASKISI_EXE
TEST(ResultsTable, ExportWritesTheRowsAsCsvThatReadsBack) {
  askisi::testing::TempDir dir;
  const std::string data = dir / "data";
  // Add fails when the folder is missing, as the test above shows, so it is made first.
  std::filesystem::create_directories(data);
  for (const ResultRow& r : kRows)
    ResultsTable::Add(ResultsTable::FileIn(data), r);
  const std::string csv = dir / "results.csv";
  askisi::testing::AskisiResult r = askisi::testing::RunAskisi(
      "export --csv " + askisi::testing::ShellQuote(csv) + " --data " + askisi::testing::ShellQuote(data));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("4 rows"), std::string::npos) << r.out;

  const std::string text = ReadAll(csv);
  ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
  // Skips the three bytes of the mark; left in, they would become part of the first heading.
  const auto rows = ParseCsv(text.substr(3));
  ASSERT_EQ(rows.size(), 1 + std::size(kRows));
  EXPECT_EQ(rows[0], (std::vector<std::string>{"learner", "exercise", "started", "seconds", "score",
                                               "mistakes", "level", "finished"}));
  for (size_t i = 0; i < std::size(kRows); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const ResultRow& want = kRows[i];
    ASSERT_EQ(rows[i + 1].size(), 8u);
    EXPECT_EQ(rows[i + 1][0], want.learner);
    EXPECT_EQ(rows[i + 1][1], want.exercise);
    EXPECT_EQ(rows[i + 1][2], want.started);
    // The tolerance leaves room for seconds rounded to one decimal: 95.25 may be written as 95.3.
    EXPECT_NEAR(std::stod(rows[i + 1][3]), want.seconds, 0.05);
    EXPECT_EQ(rows[i + 1][4], std::to_string(want.score));
    EXPECT_EQ(rows[i + 1][5], std::to_string(want.mistakes));
    EXPECT_EQ(rows[i + 1][6], std::to_string(want.level));
    EXPECT_EQ(rows[i + 1][7], want.finished ? "yes" : "no");
  }

  // A data directory where nothing was played gives the header alone; no --csv is an error.
  const std::string empty = dir / "empty.csv";
  // The test does not create "fresh" itself: a directory that is not there yet has to export
  // without an error too.
  r = askisi::testing::RunAskisi("export --csv " + askisi::testing::ShellQuote(empty) + " --data " +
                                 askisi::testing::ShellQuote(dir / "fresh"));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ParseCsv(ReadAll(empty).substr(3)).size(), 1u);
  r = askisi::testing::RunAskisi("export --data " + askisi::testing::ShellQuote(data));
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.out.find("--csv is required"), std::string::npos) << r.out;
}

TEST(ResultsTable, FinishedExercisesOfTheShippedScreensEachAddOneRow) {
  askisi::testing::TempDir dir;
  const std::string data = dir / "data";
  struct Play {
    const char* scene;
    const char* script;
    // Fixed for each script, because the recorded steps fit one particular random order.
    const char* seed;
  };
  // The quiz's script answers six questions right at the first try and two wrong, then starts again.
  for (Play p :
       {Play{"DD_WordsUnderPictures", "tests/scenarios/dragdrop/words-finished-with-the-pad-alone.script",
             "1"},
        Play{"MP_PictureWord", "tests/scenarios/matching/play-through-picture-word.script", "1"},
        Play{"RC_Quiz", "tests/scenarios/content/quiz-asks-eight-questions-and-shows-the-result.script",
             "3"}}) {
    // The runs share one data directory, so their rows gather in one table in the order played.
    // The content and script paths are relative, so they depend on the directory the program is
    // started in.
    askisi::testing::AskisiResult r = askisi::testing::RunAskisi(
        std::string("run --content content --start ") + p.scene + " --seed " + p.seed + " --data " +
        askisi::testing::ShellQuote(data) + " --script " + p.script);
    ASSERT_EQ(r.code, 0) << r.out;
  }
  const std::vector<ResultRow> rows = ResultsTable::Read(ResultsTable::FileIn(data));
  // One row for each run: the quiz that is started again at the end of its script is left
  // unfinished and adds no fourth.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].exercise, "DD_WordsUnderPictures");
  EXPECT_EQ(rows[0].score, 4);
  EXPECT_EQ(rows[0].mistakes, 1);
  EXPECT_TRUE(rows[0].finished);
  // Just a lower bound, since the exact playing time is not what this test fixes.
  EXPECT_GT(rows[0].seconds, 1.0);
  EXPECT_EQ(rows[1].exercise, "MP_PictureWord");
  EXPECT_EQ(rows[1].score, 18);
  EXPECT_EQ(rows[1].mistakes, 0);
  EXPECT_EQ(rows[1].level, 3);
  EXPECT_TRUE(rows[1].finished);
  EXPECT_EQ(rows[2].exercise, "RC_Quiz");
  // Eight questions, six right at the first try and two not: 6 and 2.
  EXPECT_EQ(rows[2].score, 6);
  EXPECT_EQ(rows[2].mistakes, 2);
  EXPECT_TRUE(rows[2].finished);
  EXPECT_TRUE(std::regex_match(rows[1].started, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
}
#endif

}  // namespace
