// Results handed back by QR: the rows split into codes a phone reads, each code's rows coming
// back whole in any order, a teacher's import adding each row once, and codes that are not ours
// or were damaged refused with their message.
#include "game/share/ResultsCode.h"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "game/share/ExerciseLink.h"
#include "tests/storage/TempDir.h"

namespace askisi {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// ResultRow. With it a failed comparison prints readable rows, with "-" for an absent maximum
// score.
void PrintTo(const ResultRow& r, std::ostream* os) {
  *os << "{" << r.learner << ", " << r.exercise << ", " << r.started << ", " << r.seconds << " s, " << r.score
      << "/" << (r.maxScore ? std::to_string(*r.maxScore) : "-") << "}";
}
}  // namespace askisi

namespace {

using askisi::ResultRow;
using askisi::ResultsTable;

// Derives the fields from minute so that neighbouring rows differ and the optional and false
// values turn up too. Minute 3 gives MP_Opposites at 08:03:05, 44 seconds, no maximum score, 3
// mistakes, level 1, finished; minute 5 gives an unfinished row.
ResultRow Row(const std::string& learner, int minute, int score = 7) {
  ResultRow r;
  r.learner = learner;
  r.exercise = minute % 2 ? "MP_Opposites" : "DD_FruitOrVegetable";
  char at[40];
  // Minutes past 59 carry into the hour: 75 becomes 09:15.
  std::snprintf(at, sizeof at, "2027-01-04T%02d:%02d:05+02:00", 8 + minute / 60, minute % 60);
  r.started = at;
  r.seconds = 41 + minute;
  r.score = score;
  r.maxScore = minute % 3 ? std::optional<int32_t>(10) : std::nullopt;
  r.mistakes = minute % 4;
  r.level = 1 + minute % 3;
  r.finished = minute % 5 != 0;
  return r;
}

// Every third row from index 0 is Γιώργος's and the others are Μαρία-Ελένη's. Start times rise by
// a minute a row, so the rows are in time order and no two share a start.
std::vector<ResultRow> Rows(size_t n) {
  std::vector<ResultRow> rows;
  for (size_t i = 0; i < n; ++i)
    rows.push_back(Row(i % 3 ? "Μαρία-Ελένη Παπαδοπούλου" : "Γιώργος", static_cast<int>(i)));
  return rows;
}

TEST(ResultsCode, RowsSplitIntoPhoneSizedCodesAndComeBackWholeInAnyOrder) {
  for (size_t n : {1u, 4u, 40u}) {
    const std::vector<ResultRow> rows = Rows(n);
    const std::vector<std::string> codes = askisi::EncodeResultsCodes(rows);
    ASSERT_FALSE(codes.empty());
    if (n == 40) {
      EXPECT_GT(codes.size(), 1u) << "forty rows do not fit one small code";
    }
    std::vector<std::pair<int, std::vector<ResultRow>>> parts;
    for (const std::string& code : codes) {
      const auto qr = askisi::MakeQrCode(code, askisi::QrLevel::medium, askisi::kResultsQrMaxVersion);
      EXPECT_TRUE(qr) << code.size() << " bytes do not fit version " << askisi::kResultsQrMaxVersion;
      const askisi::ResultsCode back = askisi::DecodeResultsCode(code);
      ASSERT_EQ(back.error, "") << code;
      EXPECT_EQ(back.parts, static_cast<int>(codes.size()));
      parts.emplace_back(back.part, back.rows);
    }
    // The seed is the row count, so a failing order can be repeated. Sorting by part number alone
    // must then be enough to restore the rows, as someone scanning the codes in any order would
    // need.
    std::shuffle(parts.begin(), parts.end(), std::mt19937(static_cast<unsigned>(n)));
    std::sort(parts.begin(), parts.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<ResultRow> joined;
    for (size_t i = 0; i < parts.size(); ++i) {
      // Parts count from 1 without a gap or a repeat.
      EXPECT_EQ(parts[i].first, static_cast<int>(i + 1));
      joined.insert(joined.end(), parts[i].second.begin(), parts[i].second.end());
    }
    // Seconds travel whole, as the teacher's CSV shows them.
    EXPECT_EQ(joined, rows) << n << " rows";
  }
}

TEST(ResultsCode, CodesThatAreNotOursOrWereDamagedAreRefusedEachWithItsMessage) {
  const std::string good = askisi::EncodeResultsCodes(Rows(2)).front();
  // What follows the last colon is the packed rows alone. The cases below put it behind other
  // prefixes and part numbers, so that only the header is at fault.
  const std::string body = good.substr(good.rfind(':') + 1);
  // Packs any JSON as a real code is packed, deflated and then base64url. The decoder therefore
  // gets as far as the rows, and a refusal comes from their content and not from the wrapping.
  auto withRows = [](const std::string& json, const std::string& part = "1/1") {
    return "askisi-r1:" + part + ":" + askisi::Base64UrlEncode(askisi::ZlibDeflate(json));
  };
  std::string changed = good;
  // Picks a letter that differs from the one there, so the code really changes whatever it held.
  changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
  const std::string row = R"(["Άννα","MP_Opposites","2027-01-04T08:00:05+02:00",41,7,10,0,1,1])";
  struct Case {
    const char* what;
    std::string code;
    const char* message;
  } cases[] = {
      {"a web address", "https://example.org/ticket/42", "δεν είναι της Άσκησης"},
      {"plain text", "ΚΑΛΗΜΕΡΑ", "δεν είναι της Άσκησης"},
      {"an exercise link", "https://askisi.invalid/#a1." + body, "δεν είναι της Άσκησης"},
      {"a version that is not a number", "askisi-rx:1/1:" + body, "δεν είναι της Άσκησης"},
      {"a newer version", "askisi-r2:1/1:" + body, "νεότερη έκδοση"},
      {"a letter changed", changed, "Σκάναρέ τον ξανά"},
      {"cut short", good.substr(0, good.size() - 5), "Σκάναρέ τον ξανά"},
      {"part after the last", "askisi-r1:3/2:" + body, "Σκάναρέ τον ξανά"},
      {"part zero", "askisi-r1:0/2:" + body, "Σκάναρέ τον ξανά"},
      {"no rows", withRows("[]"), "Σκάναρέ τον ξανά"},
      {"not JSON", withRows("<b>Άννα</b>"), "Σκάναρέ τον ξανά"},
      {"a row too short", withRows(R"([["Άννα","MP_Opposites"]])"), "Σκάναρέ τον ξανά"},
      {"a score below zero",
       withRows(R"([["Άννα","MP_Opposites","2027-01-04T08:00:05+02:00",41,-7,10,0,1,1]])"),
       "Σκάναρέ τον ξανά"},
      {"a time without its offset",
       withRows(R"([["Άννα","MP_Opposites","2027-01-04T08:00:05",41,7,10,0,1,1]])"), "Σκάναρέ τον ξανά"},
      {"a time that is not one",
       withRows(R"([["Άννα","MP_Opposites","χθες το πρωί, γύρω στις 8",41,7,10,0,1,1]])"),
       "Σκάναρέ τον ξανά"},
      {"no exercise", withRows(R"([["Άννα","","2027-01-04T08:00:05+02:00",41,7,10,0,1,1]])"),
       "Σκάναρέ τον ξανά"},
      {"a name that is not UTF-8",
       withRows("[[\"\xCE\",\"MP_Opposites\",\"2027-01-04T08:00:05+02:00\",41,7,10,0,1,1]]"),
       "Σκάναρέ τον ξανά"},
      {"a good row beside a bad one", withRows("[" + row + R"(,["Άννα","MP_Opposites","2027",1,1,1,0,1,1]])"),
       "Σκάναρέ τον ξανά"},
  };
  // Rows must be empty in each case, including the one where a good row stands beside a bad one: a
  // code is taken whole or not at all. The message is looked for as a part of the error, so its
  // other wording may change.
  for (const Case& c : cases) {
    const askisi::ResultsCode back = askisi::DecodeResultsCode(c.code);
    EXPECT_TRUE(back.rows.empty()) << c.what;
    EXPECT_NE(back.error.find(c.message), std::string::npos) << c.what << ": «" << back.error << "»";
  }
  // The control for the cases above: if this row were refused by itself, those built by altering
  // one of its values would pass for the wrong reason.
  EXPECT_EQ(askisi::DecodeResultsCode(withRows("[" + row + "]")).rows.size(), 1u)
      << "the fixture row is good";
}

// The teacher's game: its own store on a file, as the page has it.
class TeachersImport : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so dir has to stay above store for its path
  // to be ready here.
  TeachersImport() : store(ResultsTable::FileIn(dir.path())) {
    askisi::SetDataDirectory(dir.path());
    askisi::PreferenceStore::SetCurrent(&store);
    // These lists are static and outlive a test, so they are cleared before and after; rows left
    // by another test would otherwise show up in this one.
    ResultsTable::Kept().clear();
    ResultsTable::Unsaved().clear();
  }
  ~TeachersImport() override {
    // The store is destroyed after this body has run, so it must stop being the current one first.
    askisi::PreferenceStore::SetCurrent(nullptr);
    askisi::SetDataDirectory({});
    ResultsTable::Kept().clear();
    ResultsTable::Unsaved().clear();
  }
  askisi::testing::TempDir dir;
  askisi::Engine engine;
  askisi::PreferenceStore store;
};

TEST_F(TeachersImport, EachRowIsAddedOnceHoweverOftenAndInWhateverOrderItsCodesAreRead) {
  const std::vector<ResultRow> rows = Rows(30);
  const std::vector<std::string> codes = askisi::EncodeResultsCodes(rows);
  ASSERT_GE(codes.size(), 2u);
  // A row the teacher's table has already (the learner played on the teacher's machine).
  ResultsTable::Add(ResultsTable::FileIn(dir.path()), rows[1]);

  size_t added = 0, known = 0;
  // Reads the codes from last to first. The test i-- > 0 compares before it decrements, so the
  // body sees size - 1 down to 0 and the unsigned index is not used after it wraps.
  for (size_t i = codes.size(); i-- > 0;) {
    const askisi::ResultsImport r = askisi::ImportResultsCode(codes[i]);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.part, static_cast<int>(i + 1));
    added += r.added;
    known += r.known;
  }
  // Of the 30 rows one was in the table beforehand, so 29 are added and 1 is known, summed over
  // all the codes.
  EXPECT_EQ(added, rows.size() - 1);
  EXPECT_EQ(known, 1u);
  for (const std::string& code : codes) {
    const askisi::ResultsImport again = askisi::ImportResultsCode(code);
    EXPECT_EQ(again.added, 0u) << "scanned twice";
    EXPECT_EQ(again.known, askisi::DecodeResultsCode(code).rows.size());
  }
  std::vector<ResultRow> table = ResultsTable::Read(ResultsTable::FileIn(dir.path()));
  ASSERT_EQ(table.size(), rows.size());
  // The table's order follows the order of the import, so both sides are sorted before they are
  // compared. Start times differ from row to row, so this key leaves no ties.
  auto byKey = [](const ResultRow& a, const ResultRow& b) {
    return std::tie(a.learner, a.exercise, a.started) < std::tie(b.learner, b.exercise, b.started);
  };
  std::vector<ResultRow> expected = rows;
  std::sort(table.begin(), table.end(), byKey);
  std::sort(expected.begin(), expected.end(), byKey);
  EXPECT_EQ(table, expected);
}

TEST_F(TeachersImport, AForeignCodeAddsNothing) {
  const askisi::ResultsImport r = askisi::ImportResultsCode("WIFI:S:school;T:WPA;P:secret;;");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Αυτός ο κωδικός δεν είναι της Άσκησης.");
  EXPECT_TRUE(ResultsTable::Read(ResultsTable::FileIn(dir.path())).empty());
}

TEST(ResultsCode, RowsToHandOverAreTheLearnersOwnAfterTheMarkNewestKept) {
  std::vector<ResultRow> rows = Rows(12);
  const std::string learner = rows[1].learner;
  // The expected answer, worked out by index: this learner's rows from a given position on. For 12
  // rows, mine(0) is rows 1, 2, 4, 5, 7, 8, 10 and 11, and mine(5) is the last five of them.
  const auto mine = [&](size_t from) {
    std::vector<ResultRow> out;
    for (size_t i = from; i < rows.size(); ++i)
      if (rows[i].learner == learner) out.push_back(rows[i]);
    return out;
  };
  EXPECT_EQ(askisi::RowsToHandOver(rows, learner, "", 100), mine(0));
  // The mark in another zone's offset names the same moment as rows[4]'s start.
  std::string mark = rows[4].started;
  char hour[16];
  // Row 4 starts at 08:04:05+02:00, so the mark becomes 06:04:05+00:00. Compared as text it would
  // sort before every row and let rows 1, 2 and 4 through; compared as a moment it leaves them
  // out, row 4 itself included.
  std::snprintf(hour, sizeof hour, "%02d", std::stoi(mark.substr(11, 2)) - 2);
  mark.replace(11, 2, hour);
  mark.replace(mark.size() - 6, 6, "+00:00");
  EXPECT_EQ(askisi::RowsToHandOver(rows, learner, mark, 100), mine(5));
  // A limit of 2 keeps the newest two, rows 10 and 11, still with the older one first.
  const auto newest = askisi::RowsToHandOver(rows, learner, "", 2);
  const std::vector<ResultRow> all = mine(0);
  EXPECT_EQ(newest, std::vector<ResultRow>(all.end() - 2, all.end()));
  EXPECT_TRUE(askisi::RowsToHandOver(rows, "Κανείς", "", 100).empty());
}

}  // namespace
