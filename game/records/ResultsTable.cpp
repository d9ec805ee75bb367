// The results table on SQLite: a connection per call, WAL with synchronous=NORMAL like the
// preference store, and a busy wait so that the store's own connection and this one share the file.
#include "game/records/ResultsTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>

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

// Owns the connection for one call, so a throw from Fail or Exec still closes it. sqlite3_close
// does nothing on null, and a failed open can leave a handle that still has to be closed. Declare
// it before any statement owner: sqlite3_close refuses to close a connection that has unfinalized
// statements.
struct Db {
  sqlite3* db = nullptr;
  ~Db() { sqlite3_close(db); }
};

// The message is built before the throw unwinds the caller, because sqlite3_errmsg needs the
// connection that Db is about to close. A null db means SQLite could not even create a handle.
[[noreturn]] void Fail(const std::filesystem::path& file, sqlite3* db, const std::string& what) {
  throw std::runtime_error("results table in '" + file.string() + "': " + what + ": " +
                           (db ? sqlite3_errmsg(db) : "cannot open"));
}

void Exec(const std::filesystem::path& file, sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "failed";
    sqlite3_free(error);
    throw std::runtime_error("results table in '" + file.string() + "': " + message);
  }
}

const char* const kTable = "results";
// Where rows go when "results" is a table of another shape.
const char* const kBesideTable = "askisi_results";

// maxScore came later: a table made before it gets the column (NULL in its old rows) at the
// next write, and a reader of an older table reads NULL.
std::string CreateSql(const char* table) {
  return std::string("CREATE TABLE IF NOT EXISTS ") + table +
         "(id INTEGER PRIMARY KEY AUTOINCREMENT, learner TEXT NOT NULL, exercise TEXT NOT NULL, started TEXT "
         "NOT NULL, seconds REAL NOT NULL, score INTEGER NOT NULL, mistakes INTEGER NOT NULL, level INTEGER "
         "NOT "
         "NULL, finished INTEGER NOT NULL, maxScore INTEGER)";
}
const std::string kCreate = CreateSql(kTable);

// The columns of a table; none when there is no such table.
std::set<std::string> Columns(sqlite3* db, const char* table) {
  std::set<std::string> names;
  sqlite3_stmt* raw = nullptr;
  const std::string sql = std::string("PRAGMA table_info(") + table + ")";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) return names;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
  while (sqlite3_step(raw) == SQLITE_ROW)
    if (const unsigned char* t = sqlite3_column_text(raw, 1)) names.insert(reinterpret_cast<const char*>(t));
  return names;
}

bool HasCoreColumns(const std::set<std::string>& columns) {
  for (const char* c :
       {"id", "learner", "exercise", "started", "seconds", "score", "mistakes", "level", "finished"})
    if (!columns.contains(c)) return false;
  return true;
}

bool Insert(sqlite3* db, const char* table, const ResultRow& row, std::string& error) {
  sqlite3_stmt* raw = nullptr;
  const std::string sql = std::string("INSERT INTO ") + table +
                          "(learner, exercise, started, seconds, score, mistakes, level, finished, maxScore) "
                          "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
  sqlite3_bind_text(raw, 1, row.learner.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(raw, 2, row.exercise.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(raw, 3, row.started.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_double(raw, 4, row.seconds);
  sqlite3_bind_int(raw, 5, row.score);
  sqlite3_bind_int(raw, 6, row.mistakes);
  sqlite3_bind_int(raw, 7, row.level);
  sqlite3_bind_int(raw, 8, row.finished ? 1 : 0);
  if (row.maxScore)
    sqlite3_bind_int(raw, 9, *row.maxScore);
  else
    sqlite3_bind_null(raw, 9);
  if (sqlite3_step(raw) == SQLITE_DONE) return true;
  error = sqlite3_errmsg(db);
  return false;
}

// The finder builds a scene, so each exercise is asked once while the finder stays the same.
struct MaximumCache {
  ResultsTable::MaximumFinder finder = nullptr;
  std::map<std::string, std::optional<int32_t>> known;
};
MaximumCache& Maximums() {
  static MaximumCache cache;
  return cache;
}

std::optional<int32_t> KnownMaximum(const std::string& scene) {
  MaximumCache& m = Maximums();
  if (!m.finder) return std::nullopt;
  auto it = m.known.find(scene);
  if (it == m.known.end()) it = m.known.emplace(scene, m.finder(scene)).first;
  return it->second;
}

// "+02:00" for 7200 seconds east of UTC.
std::string OffsetText(long seconds) {
  const char sign = seconds < 0 ? '-' : '+';
  const int a = static_cast<int>(std::min(seconds < 0 ? -seconds : seconds, 99L * 3600));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, a / 3600, a / 60 % 60);
  return buf;
}

// The fields of "YYYY-MM-DDTHH:MM:SS" at the start of `s`, and what follows them.
bool ParseLocalPart(const std::string& s, std::tm& tm, std::string& rest) {
  int y, mo, d, h, mi, se, used = 0;
  if (s.size() < 19 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
    return false;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &se, &used) != 6 ||
      used != 19)
    return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return false;
  tm = {};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = se;
  tm.tm_isdst = -1;
  rest = s.substr(19);
  return true;
}

// "+02:00", "-05:30" or "Z" as seconds east of UTC.
std::optional<long> ParseOffset(const std::string& s) {
  if (s == "Z") return 0;
  int h, m, used = 0;
  if (s.size() != 6 || (s[0] != '+' && s[0] != '-') || s[3] != ':') return std::nullopt;
  if (std::sscanf(s.c_str() + 1, "%2d:%2d%n", &h, &m, &used) != 2 || used != 5 || h > 23 || m > 59)
    return std::nullopt;
  const long v = h * 3600L + m * 60L;
  return s[0] == '-' ? -v : v;
}

// A text field. One a spreadsheet would take for a formula (=, +, -, @, or a tab or carriage
// return before one) gets an apostrophe, which spreadsheets read as "text follows" and do not
// show; it is quoted, as is any field with a comma, quote or line break.
std::string CsvText(const std::string& s) {
  const bool formula = !s.empty() && std::string_view("=+-@\t\r").find(s.front()) != std::string_view::npos;
  if (!formula && s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = formula ? "\"'" : "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Numbers as whole numbers, which every locale's spreadsheet reads as numbers (a decimal point
// is text where the decimal separator is a comma, as in Greek).
std::string CsvNumber(int64_t n) {
  return std::to_string(n);
}

}  // namespace

std::filesystem::path ResultsTable::FileIn(const std::filesystem::path& dataDirectory) {
  return dataDirectory / "preferences.sqlite";
}

void ResultsTable::Add(const std::filesystem::path& file, const ResultRow& row) {
  AddAll(file, {row}, 5000);
}

void ResultsTable::AddAll(const std::filesystem::path& file, const std::vector<ResultRow>& rows, int busyMs) {
  Db d;
  if (sqlite3_open_v2(file.string().c_str(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    Fail(file, d.db, "open");
  sqlite3_busy_timeout(d.db, busyMs);
  Exec(file, d.db, "PRAGMA journal_mode=WAL");
  Exec(file, d.db, "PRAGMA synchronous=NORMAL");
  // The write lock first, so the rows go in together or not at all.
  Exec(file, d.db, "BEGIN IMMEDIATE");
  struct Rollback {
    sqlite3* db;
    bool done = false;
    ~Rollback() {
      if (!done) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  } rollback{d.db};
  // A results table of another shape (made by hand, by another program) is left as it is: the rows
  // go into a table of their own beside it, which Read reads too.
  const char* table = kTable;
  std::set<std::string> columns;
  if (sqlite3_exec(d.db, kCreate.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK)
    columns = Columns(d.db, kTable);
  if (!HasCoreColumns(columns)) {
    table = kBesideTable;
    Exec(file, d.db, CreateSql(kBesideTable).c_str());
    columns = Columns(d.db, kBesideTable);
  }
  if (!columns.contains("maxScore"))
    Exec(file, d.db, ("ALTER TABLE " + std::string(table) + " ADD COLUMN maxScore INTEGER").c_str());
  for (const ResultRow& row : rows) {
    std::string error;
    if (Insert(d.db, table, row, error)) continue;
    // A constraint or trigger of a foreign table refuses the row: it goes beside instead.
    const int code = sqlite3_errcode(d.db);
    if (table == kBesideTable ||
        (code != SQLITE_CONSTRAINT && code != SQLITE_ERROR && code != SQLITE_MISMATCH))
      Fail(file, d.db, "insert");
    table = kBesideTable;
    Exec(file, d.db, CreateSql(kBesideTable).c_str());
    if (!Columns(d.db, kBesideTable).contains("maxScore"))
      Exec(file, d.db, "ALTER TABLE " + std::string(kBesideTable) + " ADD COLUMN maxScore INTEGER");
    if (!Insert(d.db, table, row, error)) Fail(file, d.db, "insert");
  }
  Exec(file, d.db, "COMMIT");
  rollback.done = true;
}

std::vector<ResultRow> ResultsTable::Read(const std::filesystem::path& file) {
  std::vector<ResultRow> rows;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return rows;
  Db d;
  if (sqlite3_open_v2(file.string().c_str(), &d.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    Fail(file, d.db, "open");
  sqlite3_busy_timeout(d.db, 5000);
  for (const char* table : {kTable, kBesideTable}) {
    const std::set<std::string> columns = Columns(d.db, table);
    if (!HasCoreColumns(columns)) continue;  // no table (nothing recorded), or one that is not ours
    const std::string select =
        std::string("SELECT learner, exercise, started, seconds, score, mistakes, level, finished, ") +
        (columns.contains("maxScore") ? "maxScore" : "NULL") + " FROM " + table + " ORDER BY id";
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(d.db, select.c_str(), -1, &raw, nullptr) != SQLITE_OK) Fail(file, d.db, "read");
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
      r.started = ResultsTable::WithUtcOffset(text(2));
      r.seconds = sqlite3_column_double(raw, 3);
      r.score = sqlite3_column_int(raw, 4);
      r.mistakes = sqlite3_column_int(raw, 5);
      r.level = sqlite3_column_int(raw, 6);
      r.finished = sqlite3_column_int(raw, 7) != 0;
      if (sqlite3_column_type(raw, 8) != SQLITE_NULL)
        r.maxScore = sqlite3_column_int(raw, 8);
      else
        r.maxScore = KnownMaximum(r.exercise);
      rows.push_back(std::move(r));
    }
    if (rc != SQLITE_DONE) Fail(file, d.db, "read");
  }
  return rows;
}

std::string ResultsTable::Csv(const std::vector<ResultRow>& rows, const TitleOf& titleOf) {
  std::string out = "\xEF\xBB\xBF";
  bool first = true;
  for (const char* name : kCsvHeader) {
    if (!first) out += ',';
    out += CsvText(name);
    first = false;
  }
  out += "\r\n";
  for (const ResultRow& r : rows) {
    // The start as a date and time every spreadsheet reads as one, in the learner's local time;
    // its offset from UTC in a column of its own.
    std::tm tm{};
    std::string local = r.started, offset, rest;
    if (ParseLocalPart(r.started, tm, rest) && ParseOffset(rest)) {
      local = r.started.substr(0, 10) + " " + r.started.substr(11, 8);
      offset = "UTC" + (rest == "Z" ? std::string("+00:00") : rest);
    }
    const std::string title = titleOf ? titleOf(r.exercise) : std::string();
    out += CsvText(r.learner) + "," + CsvText(r.exercise) + "," + CsvText(title) + "," + CsvText(local) +
           "," + CsvNumber(std::llround(r.seconds)) + "," + CsvNumber(r.score) + "," + CsvNumber(r.mistakes) +
           "," + CsvNumber(r.level) + "," + CsvText(r.finished ? "ναι" : "όχι") + "," +
           (r.maxScore ? CsvNumber(*r.maxScore) : "") + "," + CsvText(offset) + "\r\n";
  }
  return out;
}

std::vector<ResultRow>& ResultsTable::Kept() {
  static std::vector<ResultRow> kept;
  return kept;
}

std::vector<ResultRow>& ResultsTable::Unsaved() {
  static std::vector<ResultRow> unsaved;
  return unsaved;
}

namespace {

// The game's store is a file, or was meant to be one and fell back to memory at start (another
// process held the lock, the disk was full): rows are then still written when they can be.
bool WritesToDisk() {
  const PreferenceStore& store = PreferenceStore::Current();
  return store.KeepsProgress() || !store.StartupWarning().empty();
}

// Rows that could not be written are tried again every few seconds of real time, from the frame
// loop, each try waiting a moment at most for a lock, so a frame never waits for seconds.
constexpr double kRetrySeconds = 2;
constexpr int kGameBusyMs = 50;

class UnsavedRetry : public FrameSystem {
 public:
  void InputPhase(Engine& engine) override {
    if (ResultsTable::Unsaved().empty() || engine.clock.unscaledTime < next_) return;
    next_ = engine.clock.unscaledTime + kRetrySeconds;
    ResultsTable::SaveUnsaved();
  }
  double QuietFor(const Engine& engine) const override {
    if (ResultsTable::Unsaved().empty()) return Component::kQuiet;
    return std::max(0.0, next_ - engine.clock.unscaledTime);
  }

 private:
  double next_ = 0;
};

void RetryLater() {
  static Engine* retrying = nullptr;
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || engine == retrying) return;
  retrying = engine;
  engine->AddSystem(std::make_unique<UnsavedRetry>());
}

}  // namespace

bool ResultsTable::SaveUnsaved() {
  std::vector<ResultRow>& unsaved = Unsaved();
  if (unsaved.empty()) return true;
  static bool failing = false;  // one error for a run of failed tries, not one every try
  try {
    AddAll(FileIn(DataDirectory()), unsaved, kGameBusyMs);
  } catch (const std::exception& e) {
    if (!failing) Log::Error(std::string(e.what()) + " (kept in memory and written as soon as it can be)");
    failing = true;
    RetryLater();
    return false;
  }
  if (failing) Log::Info("Results kept in memory are saved now (" + std::to_string(unsaved.size()) + ")");
  failing = false;
  unsaved.clear();
  return true;
}

void ResultsTable::Record(const ResultRow& row) {
  Kept().push_back(row);
  LearningEvents::Ended(row);
  if (!WritesToDisk()) return;
  Unsaved().push_back(row);
  SaveUnsaved();
}

size_t ResultsTable::Import(const std::vector<ResultRow>& rows) {
  using Key = std::tuple<std::string, std::string, std::string>;
  std::set<Key> known;
  for (const ResultRow& r : Current())
    known.emplace(r.learner, r.exercise, r.started);
  std::vector<ResultRow> fresh;
  for (const ResultRow& r : rows)
    if (known.emplace(r.learner, r.exercise, r.started).second) fresh.push_back(r);
  Kept().insert(Kept().end(), fresh.begin(), fresh.end());
  if (WritesToDisk() && !fresh.empty()) {
    Unsaved().insert(Unsaved().end(), fresh.begin(), fresh.end());
    SaveUnsaved();
  }
  return fresh.size();
}

std::vector<ResultRow> ResultsTable::Current() {
  if (!WritesToDisk()) return Kept();
  SaveUnsaved();
  std::vector<ResultRow> rows;
  try {
    rows = Read(FileIn(DataDirectory()));
  } catch (const std::exception& e) {
    Log::Error(e.what());
    return Kept();
  }
  // What could not be written yet is shown too: nothing the learner did is hidden.
  rows.insert(rows.end(), Unsaved().begin(), Unsaved().end());
  return rows;
}

const std::array<const char*, 11> ResultsTable::kCsvHeader = {
    "Μαθητής", "Κωδικός άσκησης", "Άσκηση",          "Έναρξη",   "Διάρκεια (δευτερόλεπτα)", "Βαθμός", "Λάθη",
    "Επίπεδο", "Ολοκληρώθηκε",    "Μέγιστος βαθμός", "Ζώνη ώρας"};

// The first 10 characters of the ISO form are the date, so 2026-12-24T08:05:31 gives 2026-12-24,
// the local day.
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
  return buf + OffsetText(local.tm_gmtoff);
}

std::string ResultsTable::WithUtcOffset(const std::string& started) {
  std::tm tm{};
  std::string rest;
  if (!ParseLocalPart(started, tm, rest) || !rest.empty()) return started;
  const std::time_t t = std::mktime(&tm);  // normalises tm and says whether summer time held
  if (t == static_cast<std::time_t>(-1)) return started;
  return started + OffsetText(tm.tm_gmtoff);
}

std::optional<std::chrono::system_clock::time_point> ResultsTable::ParseIsoTime(const std::string& started) {
  std::tm tm{};
  std::string rest;
  if (!ParseLocalPart(started, tm, rest)) return std::nullopt;
  std::time_t t;
  if (rest.empty()) {
    t = std::mktime(&tm);
  } else {
    const std::optional<long> offset = ParseOffset(rest);
    if (!offset) return std::nullopt;
    t = timegm(&tm) - *offset;
  }
  return std::chrono::system_clock::from_time_t(t);
}

void ResultsTable::SetMaximumFinder(MaximumFinder finder) {
  Maximums() = {finder, {}};
}

// Two clocks are read: the wall clock for the start time shown, and the engine's unscaled clock
// for the duration, which a change of the system time does not disturb.
void ExerciseStart::Mark() {
  at = Now();
  unscaledTime = Engine::Current().clock.unscaledTime;
}

ResultRow ExerciseStart::Row(int32_t score, int32_t mistakes, int32_t level, bool finished,
                             std::optional<int32_t> maxScore) const {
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
  row.maxScore = maxScore;
  return row;
}

}  // namespace askisi
