// PreferenceStore on SQLite: table prefs(key, kind, value), WAL journal with synchronous=NORMAL so
// that each autocommitted set survives a killed process without an fsync per set, and a small
// automatic checkpoint so that the log file stays a few hundred kilobytes however many sets a run
// makes (a nearly full disk still takes them).
#include "engine/storage/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace askisi {
namespace {

using Kind = PreferenceStore::Entry::Kind;

// The kind column's values; they are on disk, so they never change.
constexpr int kFloat = 0;
constexpr int kInt = 1;
constexpr int kString = 2;

int KindCode(Kind kind) {
  switch (kind) {
    case Kind::Float:
      return kFloat;
    case Kind::Int:
      return kInt;
    case Kind::String:
      return kString;
  }
  return -1;
}

// Statements are reused, so each use ends with a reset; the bindings are cleared so that no
// statement keeps pointing into a caller's string.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
  ~StatementUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

void BindKey(sqlite3_stmt* s, const std::string& key) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

float ReadFloat(sqlite3_stmt* s, int column) {
  // SQLite stores a NaN as NULL.
  if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(sqlite3_column_double(s, column));
}

std::string ReadText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  const int bytes = sqlite3_column_bytes(s, column);
  return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// The write-ahead log is folded into the database once it holds this many pages (of 4 KB), and cut
// back to kWalBytes when it starts again; SQLite's own default lets it grow to 4 MB first.
constexpr int kAutoCheckpointPages = 64;
constexpr int kWalBytes = 256 * 1024;

// A failure to open, with SQLite's code and the system's errno behind it, so that OpenForGame can
// tell a broken file from a folder it may not write.
class OpenError : public std::runtime_error {
 public:
  // reason: SQLite's or the check's own words, without the file's name.
  OpenError(const std::string& message, const std::string& reason, int code, int systemErrno)
      : std::runtime_error(message), reason(reason), code(code), systemErrno(systemErrno) {}
  OpenError(const std::string& reason, int code, int systemErrno)
      : OpenError(reason, reason, code, systemErrno) {}
  std::string reason;
  int code;
  int systemErrno;
};

bool IsBrokenFile(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// The errno of creating and writing a byte to a file in folder (or, when it is missing, in the
// nearest folder above it that exists), 0 when that works. SQLite's own errno is that of its last
// system call, which is often a harmless look for a file beside the database.
int FolderWriteErrno(std::filesystem::path folder) {
  std::error_code ignored;
  while (!folder.empty() && !std::filesystem::is_directory(folder, ignored) && folder.has_parent_path() &&
         folder.parent_path() != folder)
    folder = folder.parent_path();
  const std::string probe = (folder / (".askisi-write-test-" + std::to_string(::getpid()))).string();
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int err = 0;
  if (::write(fd, "x", 1) != 1) err = errno ? errno : ENOSPC;
  // Some file systems only report a full disk when the data goes out.
  if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return err;
}

// Why a folder cannot be written, in the words a player understands.
std::string WhyNotWritable(const std::filesystem::path& folder, int code, int systemErrno) {
  const int primary = code & 0xFF;
  const int probed = FolderWriteErrno(folder);
  for (int err : {probed, systemErrno}) {
    if (err == ENOSPC || err == EDQUOT) return "disk full";
    if (err == EROFS || err == EACCES || err == EPERM) return "read-only";
  }
  if (primary == SQLITE_FULL) return "disk full";
  if (primary == SQLITE_READONLY) return "read-only";
  return std::string(sqlite3_errstr(code)) +
         (systemErrno ? ": " + std::system_category().message(systemErrno) : std::string());
}

// "2026-12-24_06-40-00" in local time, for the name of a file moved aside.
std::string DateForFileName() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

// A file name as an SQLite URI path: the characters a URI gives a meaning are escaped.
std::string UriOf(const std::string& file) {
  std::string uri = "file:";
  for (unsigned char c : file) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7F) {
      static const char hex[] = "0123456789ABCDEF";
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

std::atomic<PreferenceStore*>& CurrentSlot() {
  static std::atomic<PreferenceStore*> current{nullptr};
  return current;
}

}  // namespace

PreferenceStore::PreferenceStore(const std::filesystem::path& file) {
  // A missing data folder is made here rather than reported: the file is what the caller asked for.
  if (file.has_parent_path()) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
  }
  Open(file.string(), file.string());
  persistent_ = true;
}

PreferenceStore::PreferenceStore() {
  Open(":memory:", ":memory:");
}

void PreferenceStore::Open(const std::string& file, const std::string& shownName) {
  Changed();
  name_ = shownName;
  auto fail = [&](const std::string& message) {
    for (sqlite3_stmt* s : {get_, has_, set_, delete_, deleteAll_, all_})
      sqlite3_finalize(s);
    const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    const int systemErrno = db_ ? sqlite3_system_errno(db_) : 0;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw OpenError("Could not open preference store '" + shownName + "': " + message, message, code,
                    systemErrno);
  };
  const int rc = sqlite3_open_v2(file.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) fail(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(db_, 1);
  // Another instance of the game may hold the write lock for a moment.
  sqlite3_busy_timeout(db_, 5000);

  // journal_mode answers with the mode it ended up in, which is "memory" for an in-memory store and
  // may stay "delete" on a file system without shared memory.
  std::string mode;
  char* error = nullptr;
  auto keepMode = [](void* out, int columns, char** values, char**) {
    if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
    return 0;
  };
  const std::string walSize = "PRAGMA journal_size_limit=" + std::to_string(kWalBytes);
  if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", keepMode, &mode, &error) != SQLITE_OK ||
      sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, &error) != SQLITE_OK ||
      sqlite3_wal_autocheckpoint(db_, kAutoCheckpointPages) != SQLITE_OK ||
      sqlite3_exec(db_, walSize.c_str(), nullptr, nullptr, &error) != SQLITE_OK ||
      sqlite3_exec(db_,
                   "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)",
                   nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    fail(message);
  }
  if (file != ":memory:" && mode != "wal")
    Log::Warning("Preference store '" + shownName + "' runs in journal mode '" + mode + "', not WAL");

  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&get_, "SELECT kind, value FROM prefs WHERE key = ?1"},
      {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&set_, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
      {&all_, "SELECT key, kind, value FROM prefs ORDER BY key"},
  };
  for (const auto& [slot, sql] : statements)
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK)
      fail(sqlite3_errmsg(db_));
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenForGame(const std::filesystem::path& path) {
  const std::string file = path.string();
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  // Opens the file and proves that it reads whole and takes a write; throws OpenError otherwise.
  auto openChecked = [&]() {
    auto store = std::make_unique<PreferenceStore>(path);
    std::string verdict;
    auto keepVerdict = [](void* out, int columns, char** values, char**) {
      if (columns > 0 && values[0] && static_cast<std::string*>(out)->empty())
        *static_cast<std::string*>(out) = values[0];
      return 0;
    };
    char* error = nullptr;
    auto check = [&](int rc) {
      if (rc == SQLITE_OK) return;
      const std::string message = error ? error : sqlite3_errmsg(store->db_);
      sqlite3_free(error);
      throw OpenError(message, sqlite3_extended_errcode(store->db_), sqlite3_system_errno(store->db_));
    };
    check(sqlite3_exec(store->db_, "PRAGMA quick_check", keepVerdict, &verdict, &error));
    if (verdict != "ok") throw OpenError("the file is damaged (" + verdict + ")", SQLITE_CORRUPT, 0);
    if (sqlite3_db_readonly(store->db_, "main") == 1) throw OpenError("read-only", SQLITE_READONLY, 0);
    // Writing the header's user version (the same value) is the smallest write there is: if the
    // folder takes it, it takes the game's sets.
    check(sqlite3_exec(store->db_, "PRAGMA user_version=0", nullptr, nullptr, &error));
    return store;
  };

  std::string warning;
  try {
    return openChecked();
  } catch (const OpenError& e) {
    if (!IsBrokenFile(e.code)) {
      auto memory = std::make_unique<PreferenceStore>();
      const bool copied = memory->CopyFrom(file);
      warning = "The data folder '" + folder + "' cannot be written (" +
                WhyNotWritable(folder, e.code, e.systemErrno) + "): progress will not be kept in this run" +
                (copied ? " (the game starts from what was saved before)." : ".");
      memory->startupWarning_ = warning;
      Log::Warning(warning);
      return memory;
    }
    // Moved aside, never deleted: the learner's progress may still be got out of it by hand. Its
    // write-ahead log goes with it under the name SQLite looks for beside it; the shared-memory
    // index is rebuilt from the log whenever it is needed.
    std::string aside = file + ".corrupt-" + DateForFileName();
    std::error_code ignored;
    for (int n = 2; std::filesystem::exists(aside, ignored); ++n)
      aside = file + ".corrupt-" + DateForFileName() + "-" + std::to_string(n);
    std::error_code moveError;
    std::filesystem::rename(file, aside, moveError);
    if (!moveError) {
      std::filesystem::rename(file + "-wal", aside + "-wal", ignored);
      std::filesystem::remove(file + "-shm", ignored);
    }
    warning = "The preference store '" + file + "' could not be read (" + e.reason + "); " +
              (moveError ? "it could not be moved aside (" + moveError.message() + ")"
                         : "it is kept as '" + aside + "'") +
              " and the game starts with a new, empty store.";
  }
  try {
    auto fresh = openChecked();
    fresh->startupWarning_ = warning;
    Log::Warning(warning);
    return fresh;
  } catch (const OpenError& e) {
    auto memory = std::make_unique<PreferenceStore>();
    memory->startupWarning_ = warning.substr(0, warning.size() - 1) + "; but the data folder '" + folder +
                              "' cannot be written either (" + WhyNotWritable(folder, e.code, e.systemErrno) +
                              "): progress will not be kept in this run.";
    Log::Warning(memory->startupWarning_);
    return memory;
  }
}

bool PreferenceStore::CopyFrom(const std::string& file) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) return false;
  // Read-only first, which sees the sets still in the write-ahead log; a folder that does not even
  // take SQLite's shared-memory file needs the file opened as unchanging, without the log.
  for (const char* mode : {"?mode=ro", "?immutable=1"}) {
    sqlite3* source = nullptr;
    const std::string uri = UriOf(file) + mode;
    bool ok =
        sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    sqlite3_stmt* select = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(source, "SELECT key, kind, value FROM prefs", -1, &select, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(select)) == SQLITE_ROW) {
      sqlite3_bind_value(set_, 1, sqlite3_column_value(select, 0));
      sqlite3_bind_value(set_, 2, sqlite3_column_value(select, 1));
      sqlite3_bind_value(set_, 3, sqlite3_column_value(select, 2));
      sqlite3_step(set_);
      sqlite3_reset(set_);
      sqlite3_clear_bindings(set_);
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(select);
    sqlite3_close_v2(source);
    if (ok) return true;
    DeleteAll();  // a copy that broke off halfway is no copy
  }
  return false;
}

PreferenceStore::~PreferenceStore() {
  // A store that is still the current one must not be reached after this.
  PreferenceStore* self = this;
  CurrentSlot().compare_exchange_strong(self, nullptr);
  for (sqlite3_stmt* s : {get_, has_, set_, delete_, deleteAll_, all_})
    sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

void PreferenceStore::Fail(const std::string& what) const {
  throw std::runtime_error("Preference store '" + name_ + "': " + what + " failed: " + sqlite3_errmsg(db_));
}

void PreferenceStore::Run(sqlite3_stmt* statement, const std::string& what) {
  if (sqlite3_step(statement) != SQLITE_DONE) Fail(what);
}

void PreferenceStore::Changed() {
  static std::atomic<uint64_t> lastRevision{0};
  revision_ = ++lastRevision;
}

template <class BindValue>
void PreferenceStore::Set(const std::string& key, Entry::Kind kind, BindValue&& bindValue) {
  std::lock_guard lock(mutex_);
  Changed();
  StatementUse use(set_);
  BindKey(set_, key);
  sqlite3_bind_int(set_, 2, KindCode(kind));
  bindValue(set_);
  Run(set_, "setting '" + key + "'");
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
  Set(key, Kind::Float, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

void PreferenceStore::SetInt(const std::string& key, int32_t value) {
  Set(key, Kind::Int, [value](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  Set(key, Kind::String, [&value](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  });
}

template <class Value, class ReadValue>
Value PreferenceStore::Get(const std::string& key, int kind, ReadValue&& readValue,
                           const Value& defaultValue) const {
  std::lock_guard lock(mutex_);
  StatementUse use(get_);
  BindKey(get_, key);
  const int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW && sqlite3_column_int(get_, 0) == kind) return readValue(get_, 1);
  // A read that fails is reported and treated as a missing key: a game that cannot read a
  // setting goes on with its default.
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("Preference store '" + name_ + "': " + sqlite3_errmsg(db_));
  return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  return Get(key, kFloat, ReadFloat, defaultValue);
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t defaultValue) const {
  return Get(key, kInt, sqlite3_column_int, defaultValue);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  return Get(key, kString, ReadText, defaultValue);
}

bool PreferenceStore::HasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  StatementUse use(has_);
  BindKey(has_, key);
  const int rc = sqlite3_step(has_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    Log::Error("Preference store '" + name_ + "': " + sqlite3_errmsg(db_));
  return rc == SQLITE_ROW;
}

void PreferenceStore::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  Changed();
  StatementUse use(delete_);
  BindKey(delete_, key);
  Run(delete_, "deleting '" + key + "'");
}

void PreferenceStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  Changed();
  StatementUse use(deleteAll_);
  Run(deleteAll_, "deleting all keys");
}

void PreferenceStore::Save() {
  std::lock_guard lock(mutex_);
  // TRUNCATE also empties the log file. A reader in another process can keep the checkpoint from
  // finishing; nothing is lost then, the log is simply folded in later.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
    Log::Warning("Preference store '" + name_ + "': checkpoint postponed: " + sqlite3_errmsg(db_));
    return;
  }
  if (rc != SQLITE_OK) Fail("saving");
}

std::vector<PreferenceStore::Entry> PreferenceStore::All() const {
  std::lock_guard lock(mutex_);
  StatementUse use(all_);
  std::vector<Entry> entries;
  int rc;
  while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
    Entry e{ReadText(all_, 0), Kind::Float, 0.0f, 0, {}};
    switch (sqlite3_column_int(all_, 1)) {
      case kFloat:
        e.f = ReadFloat(all_, 2);
        break;
      case kInt:
        e.kind = Kind::Int;
        e.i = sqlite3_column_int(all_, 2);
        break;
      case kString:
        e.kind = Kind::String;
        e.s = ReadText(all_, 2);
        break;
      default:
        continue;  // a kind no getter can read is invisible to the getters too
    }
    entries.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) Log::Error("Preference store '" + name_ + "': " + sqlite3_errmsg(db_));
  return entries;
}

PreferenceStore& PreferenceStore::Current() {
  if (PreferenceStore* store = CurrentSlot().load()) return *store;
  static PreferenceStore memory;
  return memory;
}

void PreferenceStore::SetCurrent(PreferenceStore* store) {
  CurrentSlot().store(store);
}

}  // namespace askisi
