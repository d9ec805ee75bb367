// The results table: rows kept in the data directory's database beside the preferences, and
// `askisi export --csv` reading them back as a spreadsheet would (BOM, quoting, ISO dates).
#include "game/records/ResultsTable.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "engine/core/Engine.h"
#include "engine/scenefile/ContentInstall.h"
#include "engine/storage/PreferenceStore.h"
#include "game/ExerciseMaximum.h"
#include "game/GameTypes.h"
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

// The rows of a CSV file as Python's csv module reads them (the way scripts and many tools read
// a teacher's export): the byte-order mark dropped, quoted fields with commas, quotes, line ends.
std::vector<std::vector<std::string>> ReadWithPython(const std::filesystem::path& file) {
  const std::string cmd =
      "python3 -c 'import csv, json, sys\n"
      "with open(sys.argv[1], newline=\"\", encoding=\"utf-8-sig\") as f: "
      "print(json.dumps(list(csv.reader(f))))' " +
      askisi::testing::ShellQuote(file.string());
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
      out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << cmd;
  }
  return nlohmann::json::parse(out).get<std::vector<std::vector<std::string>>>();
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// A number as a spreadsheet of either convention reads it: digits with an optional sign, and no
// decimal separator, which one of the two would take for text.
bool IsWholeNumber(const std::string& s) {
  static const std::regex number(R"(-?[0-9]+)");
  return std::regex_match(s, number);
}

const ResultRow kRows[] = {
    {"Μαρία", "MP_PictureWord", "2026-12-24T08:05:31+02:00", 95.25, 18, 2, 3, true, 18},
    {"Γιάννης, ο μικρός", "DD_Sorting", "2026-12-24T08:10:02-05:30", 40, 8, 0, 1, true, 8},
    {"Ο \"Νίκος\"\nδεύτερη γραμμή", "MP_TextText", "2026-12-24T09:00:00+00:00", 12.5, 3, 7, 1, false, 10},
    {"", "MP_Choices", "2026-12-24T09:01:00+02:00", 0, 0, 0, 1, false, std::nullopt},
};

// Runs a test body in a time zone of its own (POSIX rules, so no zone files are needed).
class InZone {
 public:
  explicit InZone(const char* tz) {
    if (const char* was = std::getenv("TZ")) was_ = was;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~InZone() {
    if (was_)
      setenv("TZ", was_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> was_;
};
// Athens: UTC+2 in winter, UTC+3 from the last Sunday of March to the last Sunday of October.
const char* const kAthens = "EET-2EEST,M3.5.0/3,M10.5.0/4";

std::chrono::system_clock::time_point Utc(int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

void Sql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << "\n" << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// The table as the versions before the maximum score and the offset made it, with their rows.
void WriteEarlierVersionTable(const std::filesystem::path& file) {
  Sql(file,
      "CREATE TABLE results(id INTEGER PRIMARY KEY AUTOINCREMENT, learner TEXT NOT NULL, exercise TEXT NOT "
      "NULL, started TEXT NOT NULL, seconds REAL NOT NULL, score INTEGER NOT NULL, mistakes INTEGER NOT "
      "NULL, "
      "level INTEGER NOT NULL, finished INTEGER NOT NULL);"
      "INSERT INTO results(learner, exercise, started, seconds, score, mistakes, level, finished) VALUES"
      "('Άννα', 'MP_TextText', '2026-01-15T10:00:00', 30.5, 4, 1, 1, 1),"
      "('Άννα', 'MP_Gone', '2026-07-01T09:30:00', 12, 2, 3, 1, 0);");
}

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

TEST(ResultsTable, StartTimesCarryTheOffsetLocalTimeHadThen) {
  InZone athens(kAthens);
  struct Case {
    std::chrono::system_clock::time_point at;
    const char* iso;
  };
  for (const Case& c : {
           Case{Utc(2026, 12, 24, 6, 5, 31), "2026-12-24T08:05:31+02:00"},
           Case{Utc(2026, 7, 1, 6, 30, 0), "2026-07-01T09:30:00+03:00"},
           // The night summer time begins: 00:59:59 UTC is still winter, 01:00:00 is summer.
           Case{Utc(2026, 3, 29, 0, 59, 59), "2026-03-29T02:59:59+02:00"},
           Case{Utc(2026, 3, 29, 1, 0, 0), "2026-03-29T04:00:00+03:00"},
           Case{Utc(2026, 12, 31, 23, 0, 0), "2027-01-01T01:00:00+02:00"},
       }) {
    EXPECT_EQ(ResultsTable::IsoTime(c.at), c.iso);
    EXPECT_EQ(ResultsTable::ParseIsoTime(c.iso), c.at) << c.iso;
  }
  {
    InZone india("IST-5:30");
    EXPECT_EQ(ResultsTable::IsoTime(Utc(2026, 12, 24, 6, 5, 31)), "2026-12-24T11:35:31+05:30");
    InZone newfoundland("NST3:30");
    EXPECT_EQ(ResultsTable::IsoTime(Utc(2026, 12, 24, 6, 5, 31)), "2026-12-24T02:35:31-03:30");
  }

  // A start time stored without an offset was local time: it gets the offset of that date.
  EXPECT_EQ(ResultsTable::WithUtcOffset("2026-01-15T10:00:00"), "2026-01-15T10:00:00+02:00");
  EXPECT_EQ(ResultsTable::WithUtcOffset("2026-07-01T09:30:00"), "2026-07-01T09:30:00+03:00");
  EXPECT_EQ(ResultsTable::ParseIsoTime("2026-07-01T09:30:00"), Utc(2026, 7, 1, 6, 30, 0));
  EXPECT_EQ(ResultsTable::ParseIsoTime("2026-07-01T06:30:00Z"), Utc(2026, 7, 1, 6, 30, 0));
  for (const char* other : {"2026-12-24T08:05:31+02:00", "", "24/12/2026 08:05", "2026-13-01T00:00:00",
                            "2026-12-24T08:05:31 and more"})
    EXPECT_EQ(ResultsTable::WithUtcOffset(other), other);
  for (const char* bad :
       {"", "24/12/2026 08:05", "2026-12-24T08:05:31+2", "2026-12-24T08:05:31+02:60", "2026-12-24T25:00:00"})
    EXPECT_FALSE(ResultsTable::ParseIsoTime(bad)) << bad;
}

TEST(ResultsTable, RowsOfAnEarlierVersionReadAsBeforeAndGainTheirMaximumWhereTheSceneKnowsIt) {
  InZone athens(kAthens);
  askisi::testing::TempDir dir;
  const auto file = ResultsTable::FileIn(dir.path());
  WriteEarlierVersionTable(file);
  ResultsTable::SetMaximumFinder([](const std::string& scene) -> std::optional<int32_t> {
    if (scene == "MP_TextText") return 6;
    return std::nullopt;
  });
  const std::vector<ResultRow> old = {
      {"Άννα", "MP_TextText", "2026-01-15T10:00:00+02:00", 30.5, 4, 1, 1, true, 6},
      {"Άννα", "MP_Gone", "2026-07-01T09:30:00+03:00", 12, 2, 3, 1, false, std::nullopt},
  };
  EXPECT_EQ(ResultsTable::Read(file), old);

  // The next row migrates the table: the old rows stay as they were, the new one keeps its own.
  ResultsTable::Add(file, kRows[0]);
  ResultsTable::Add(file, kRows[3]);
  std::vector<ResultRow> all = old;
  all.push_back(kRows[0]);
  all.push_back(kRows[3]);
  EXPECT_EQ(ResultsTable::Read(file), all);
  ResultsTable::SetMaximumFinder(nullptr);
}

TEST(ResultsTable, CsvKeepsEveryCellASpreadsheetWouldTakeForAFormulaAsText) {
  struct Case {
    std::string value;
    bool escaped;  // read back with the apostrophe that tells a spreadsheet "text follows"
  };
  const std::vector<Case> cases = {
      {"=HYPERLINK(\"//x.io\",\"Νίκος\")", true},
      {"=1+1", true},
      {"=cmd|' /C calc'!A0", true},
      {"+30 210 1234567", true},
      {"-2+3", true},
      {"@SUM(A1:A9)", true},
      {"\t=1+1", true},
      {"\r=1+1", true},
      {"\n", false},  // a line break alone: quoted, or it would end the row
      {"Νίκος", false},
      {"Νίκος =1+1", false},
      {"'ήδη", false},
      {"", false},
  };
  std::vector<ResultRow> rows;
  for (const Case& c : cases)
    rows.push_back({c.value, "MP_TextText", "2026-12-24T08:05:31+02:00", 10, -3, 0, 1, true, -1});
  rows.push_back({"Άννα", "=EXERCISE()", "=NOW()", 1, 1, 0, 1, false, std::nullopt});
  askisi::testing::TempDir dir;
  const auto file = dir.path() / "hostile.csv";
  WriteFile(file, ResultsTable::Csv(rows, [](const std::string& scene) {
              return scene == "=EXERCISE()" ? std::string("=EXERCISE()") : std::string("@τίτλος");
            }));
  const auto back = ReadWithPython(file);
  ASSERT_EQ(back.size(), 1 + rows.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("learner " + nlohmann::json(cases[i].value).dump());
    ASSERT_EQ(back[i + 1].size(), 11u);
    EXPECT_EQ(back[i + 1][0], (cases[i].escaped ? "'" : "") + cases[i].value);
    EXPECT_EQ(back[i + 1][2], "'@τίτλος");
    // Negative numbers in number columns stay numbers.
    EXPECT_EQ(back[i + 1][5], "-3");
    EXPECT_EQ(back[i + 1][9], "-1");
  }
  const std::vector<std::string>& scene = back.back();
  EXPECT_EQ(scene[1], "'=EXERCISE()");
  EXPECT_EQ(scene[2], "'=EXERCISE()");
  EXPECT_EQ(scene[3], "'=NOW()");
  // No text cell, as read, starts as a formula would.
  for (size_t i = 1; i < back.size(); ++i)
    for (int column : {0, 1, 2, 3, 8, 10})
      if (!back[i][column].empty()) {
        EXPECT_EQ(std::string_view("=+-@\t\r").find(back[i][column][0]), std::string_view::npos)
            << "row " << i << " column " << column << ": " << back[i][column];
      }
}

#ifdef ASKISI_EXE
TEST(ResultsTable, ExportWritesTheRowsAsCsvThatReadsBack) {
  askisi::testing::TempDir dir;
  const std::string data = dir / "data";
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
  const auto rows = ReadWithPython(csv);
  ASSERT_EQ(rows.size(), 1 + std::size(kRows));
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Μαθητής", "Κωδικός άσκησης", "Άσκηση", "Έναρξη",
                                               "Διάρκεια (δευτερόλεπτα)", "Βαθμός", "Λάθη", "Επίπεδο",
                                               "Ολοκληρώθηκε", "Μέγιστος βαθμός", "Ζώνη ώρας"}));
  for (size_t i = 0; i < std::size(kRows); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const ResultRow& want = kRows[i];
    const std::vector<std::string>& got = rows[i + 1];
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got[0], want.learner);
    EXPECT_EQ(got[1], want.exercise);
    EXPECT_EQ(got[2], "");  // the command has no titles
    // "2026-12-24 08:05:31": the form spreadsheets of every locale take for a date and time; the
    // offset beside the other columns.
    EXPECT_EQ(got[3], want.started.substr(0, 10) + " " + want.started.substr(11, 8));
    EXPECT_EQ(got[10], "UTC" + want.started.substr(19));
    EXPECT_EQ(got[4], std::to_string(std::llround(want.seconds)));
    EXPECT_EQ(got[5], std::to_string(want.score));
    EXPECT_EQ(got[6], std::to_string(want.mistakes));
    EXPECT_EQ(got[7], std::to_string(want.level));
    EXPECT_EQ(got[8], want.finished ? "ναι" : "όχι");
    EXPECT_EQ(got[9], want.maxScore ? std::to_string(*want.maxScore) : "");
    for (int column : {4, 5, 6, 7})
      EXPECT_TRUE(IsWholeNumber(got[column])) << got[column];
  }

  // A data directory where nothing was played gives the header alone; no --csv is an error.
  const std::string empty = dir / "empty.csv";
  r = askisi::testing::RunAskisi("export --csv " + askisi::testing::ShellQuote(empty) + " --data " +
                                 askisi::testing::ShellQuote(dir / "fresh"));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReadWithPython(empty).size(), 1u);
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
    const char* seed;
  };
  // The quiz's script answers six questions right at the first try and two wrong, then starts again.
  const auto before = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  for (Play p :
       {Play{"DD_WordsUnderPictures", "tests/scenarios/dragdrop/words-finished-with-the-pad-alone.script",
             "1"},
        Play{"MP_PictureWord", "tests/scenarios/matching/play-through-picture-word.script", "1"},
        Play{"RC_Quiz", "tests/scenarios/content/quiz-asks-eight-questions-and-shows-the-result.script",
             "3"}}) {
    askisi::testing::AskisiResult r = askisi::testing::RunAskisi(
        std::string("run --content content --start ") + p.scene + " --seed " + p.seed + " --data " +
        askisi::testing::ShellQuote(data) + " --script " + p.script);
    ASSERT_EQ(r.code, 0) << r.out;
  }
  const auto after = std::chrono::system_clock::now();
  const std::vector<ResultRow> rows = ResultsTable::Read(ResultsTable::FileIn(data));
  ASSERT_EQ(rows.size(), 3u);
  for (const ResultRow& row : rows) {
    SCOPED_TRACE(row.exercise + " started " + row.started);
    const auto at = ResultsTable::ParseIsoTime(row.started);
    ASSERT_TRUE(at);
    EXPECT_GE(*at, before);
    EXPECT_LE(*at, after);
    EXPECT_EQ(row.started, ResultsTable::IsoTime(*at));  // this machine's own offset at that moment
  }
  EXPECT_EQ(rows[0].exercise, "DD_WordsUnderPictures");
  EXPECT_EQ(rows[0].score, 4);
  EXPECT_EQ(rows[0].mistakes, 1);
  EXPECT_TRUE(rows[0].finished);
  EXPECT_GT(rows[0].seconds, 1.0);
  EXPECT_EQ(rows[1].exercise, "MP_PictureWord");
  EXPECT_EQ(rows[1].score, 18);
  EXPECT_EQ(rows[1].mistakes, 0);
  EXPECT_EQ(rows[1].level, 3);
  EXPECT_TRUE(rows[1].finished);
  EXPECT_EQ(rows[2].exercise, "RC_Quiz");
  EXPECT_EQ(rows[2].score, 6);
  EXPECT_EQ(rows[2].mistakes, 2);
  EXPECT_TRUE(rows[2].finished);
  // The best scores: every piece, every pair over the levels, every question.
  EXPECT_EQ(rows[0].maxScore, 4);
  EXPECT_EQ(rows[1].maxScore, 18);
  EXPECT_EQ(rows[2].maxScore, 8);

  // A row an earlier version saved without its maximum gets the same one from the scene.
  RegisterAllTypes();
  askisi::Engine engine;
  auto content = askisi::InstallContent(engine, std::string(ASKISI_SOURCE_DIR) + "/content");
  for (const ResultRow& row : rows)
    EXPECT_EQ(ExerciseMaximum(row.exercise), row.maxScore) << row.exercise;
  EXPECT_EQ(ExerciseMaximum("MP_TextText"), 12);
  EXPECT_EQ(ExerciseMaximum("CS_StartMenu"), std::nullopt);
  EXPECT_EQ(ExerciseMaximum("NoSuchScene"), std::nullopt);
}
#endif

}  // namespace
