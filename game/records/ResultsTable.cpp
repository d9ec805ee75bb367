// The results table on SQLite: a connection per call, WAL with synchronous=NORMAL like the
// preference store, and a busy wait so that the store's own connection and this one share the file.
#include "game/records/ResultsTable.h"

#include <ctime>
#include <memory>
#include <stdexcept>

#include <sqlite3.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "game/records/LearningEvents.h"

namespace askisi {
namespace {

// The learner's name, as the name entry screen stores it.
const char* const kNameKey = "tutorialTextKeyName";

struct Db {
  sqlite3* db = nullptr;
  ~Db() { sqlite3_close(db); }
};

[[noreturn]] void Fail(const std::filesystem::path& file, sqlite3* db, const std::string& what) {
  throw std::runtime_error("results table in '" + file.string() + "': " + what + ": " +
                           (db ? sqlite3_errmsg(db) : "cannot open"));
}

void Exec(const std::filesystem::path& file, sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "failed";
    sqlite3_free(error);
    throw std::runtime_error("results table in '" + file.string() + "': " + message);
  }
}

const char* const kCreate =
    "CREATE TABLE IF NOT EXISTS results(id INTEGER PRIMARY KEY AUTOINCREMENT, learner TEXT NOT NULL, "
    "exercise TEXT NOT NULL, started TEXT NOT NULL, seconds REAL NOT NULL, score INTEGER NOT NULL, "
    "mistakes INTEGER NOT NULL, level INTEGER NOT NULL, finished INTEGER NOT NULL)";

std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

}  // namespace

std::filesystem::path ResultsTable::FileIn(const std::filesystem::path& dataDirectory) {
  return dataDirectory / "preferences.sqlite";
}

void ResultsTable::Add(const std::filesystem::path& file, const ResultRow& row) {
  Db d;
  if (sqlite3_open_v2(file.string().c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    Fail(file, d.db, "open");
  sqlite3_busy_timeout(d.db, 5000);
  Exec(file, d.db, "PRAGMA journal_mode=WAL");
  Exec(file, d.db, "PRAGMA synchronous=NORMAL");
  Exec(file, d.db, kCreate);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(d.db,
                         "INSERT INTO results(learner, exercise, started, seconds, score, mistakes, level, "
                         "finished) VALUES(?, ?, ?, ?, ?, ?, ?, ?)",
                         -1, &raw, nullptr) != SQLITE_OK)
    Fail(file, d.db, "prepare");
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
  sqlite3_bind_text(raw, 1, row.learner.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(raw, 2, row.exercise.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(raw, 3, row.started.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_double(raw, 4, row.seconds);
  sqlite3_bind_int(raw, 5, row.score);
  sqlite3_bind_int(raw, 6, row.mistakes);
  sqlite3_bind_int(raw, 7, row.level);
  sqlite3_bind_int(raw, 8, row.finished ? 1 : 0);
  if (sqlite3_step(raw) != SQLITE_DONE) Fail(file, d.db, "insert");
}

std::vector<ResultRow> ResultsTable::Read(const std::filesystem::path& file) {
  std::vector<ResultRow> rows;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return rows;
  Db d;
  if (sqlite3_open_v2(file.string().c_str(), &d.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    Fail(file, d.db, "open");
  sqlite3_busy_timeout(d.db, 5000);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(d.db,
                         "SELECT learner, exercise, started, seconds, score, mistakes, level, finished FROM "
                         "results ORDER BY id",
                         -1, &raw, nullptr) != SQLITE_OK)
    return rows;  // no table yet: nothing was recorded
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
  auto text = [&](int i) {
    const unsigned char* t = sqlite3_column_text(raw, i);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
  };
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    ResultRow r;
    r.learner = text(0);
    r.exercise = text(1);
    r.started = text(2);
    r.seconds = sqlite3_column_double(raw, 3);
    r.score = sqlite3_column_int(raw, 4);
    r.mistakes = sqlite3_column_int(raw, 5);
    r.level = sqlite3_column_int(raw, 6);
    r.finished = sqlite3_column_int(raw, 7) != 0;
    rows.push_back(std::move(r));
  }
  if (rc != SQLITE_DONE) Fail(file, d.db, "read");
  return rows;
}

std::string ResultsTable::Csv(const std::vector<ResultRow>& rows) {
  std::string out = "\xEF\xBB\xBF";
  out += "learner,exercise,started,seconds,score,mistakes,level,finished\r\n";
  for (const ResultRow& r : rows) {
    out += CsvField(r.learner) + "," + CsvField(r.exercise) + "," + CsvField(r.started) + "," +
           Seconds(r.seconds) + "," + std::to_string(r.score) + "," + std::to_string(r.mistakes) + "," +
           std::to_string(r.level) + "," + (r.finished ? "yes" : "no") + "\r\n";
  }
  return out;
}

std::vector<ResultRow>& ResultsTable::Kept() {
  static std::vector<ResultRow> kept;
  return kept;
}

void ResultsTable::Record(const ResultRow& row) {
  Kept().push_back(row);
  LearningEvents::Ended(row);
  if (!PreferenceStore::Current().KeepsProgress()) return;
  try {
    Add(FileIn(DataDirectory()), row);
  } catch (const std::exception& e) {
    Log::Error(e.what());
  }
}

std::vector<ResultRow> ResultsTable::Current() {
  if (!PreferenceStore::Current().KeepsProgress()) return Kept();
  try {
    return Read(FileIn(DataDirectory()));
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return Kept();
  }
}

std::string ResultsTable::CsvFileName(std::chrono::system_clock::time_point t) {
  return "askisi-apotelesmata-" + IsoTime(t).substr(0, 10) + ".csv";
}

std::string ResultsTable::LearnerName() {
  return PreferenceStore::Current().GetString(kNameKey, "");
}

std::string ResultsTable::IsoTime(std::chrono::system_clock::time_point t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&tt, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  return buf;
}

void ExerciseStart::Mark() {
  at = Now();
  unscaledTime = Engine::Current().clock.unscaledTime;
}

ResultRow ExerciseStart::Row(int32_t score, int32_t mistakes, int32_t level, bool finished) const {
  Engine& engine = Engine::Current();
  ResultRow row;
  row.learner = ResultsTable::LearnerName();
  row.exercise = engine.SceneName();
  row.started = ResultsTable::IsoTime(at);
  row.seconds = engine.clock.unscaledTime - unscaledTime;
  row.score = score;
  row.mistakes = mistakes;
  row.level = level;
  row.finished = finished;
  return row;
}

}  // namespace askisi
