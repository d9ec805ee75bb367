// The persistent key-value store of the game's settings and progress: one SQLite row per key with
// its type, written through on every set so that a crash or kill never loses a set that returned.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace askisi {

class PreferenceStore {
 public:
  // Opens (creating if needed) the store in that SQLite file; throws std::runtime_error naming the
  // file on failure.
  explicit PreferenceStore(const std::filesystem::path& file);
  // An in-memory store, for tests and when no data directory can be used.
  PreferenceStore();
  // The store the game runs on, which always opens: the file as above; else, when the file is no
  // readable store (random bytes, cut short, a bad header), the file is moved aside as
  // "<file>.corrupt-<date>" and a new one started; else, when the folder cannot be written (read-only,
  // disk full), an in-memory store holding what the file had, if it could be read. Either way
  // StartupWarning() says what happened, once, and so does the log (at warning level).
  static std::unique_ptr<PreferenceStore> OpenForGame(const std::filesystem::path& file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Each getter gives the default when the key is missing or holds a value of another type.
  float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  // Each setter replaces whatever the key held (of any type) and is on disk when it returns;
  // throws std::runtime_error with SQLite's message when the write fails.
  void SetFloat(const std::string& key, float value);
  void SetInt(const std::string& key, int32_t value);
  void SetString(const std::string& key, const std::string& value);

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Folds the write-ahead log into the database file; every set is already durable without it.
  void Save();

  struct Entry {
    std::string key;
    enum class Kind { Float, Int, String } kind;
    float f;
    int32_t i;
    std::string s;
  };
  // Empty, or the one sentence OpenForGame gave about a store it had to replace or could not write.
  const std::string& StartupWarning() const { return startupWarning_; }
  // False for an in-memory store: nothing set lives beyond the process.
  bool KeepsProgress() const { return persistent_; }

  // Every key with its value, ordered by key (byte order), for the state dump and expect-pref.
  std::vector<Entry> All() const;

  // Changes whenever this store's contents may have: made anew by every set and delete, and
  // never the same for two stores, so a caller that read some keys can tell when to read again.
  uint64_t Revision() const { return revision_.load(); }

  // The store the game uses: the one set with SetCurrent, or a process-wide in-memory store.
  static PreferenceStore& Current();
  // nullptr returns to the in-memory store. The caller keeps ownership; a store that is destroyed
  // while current stops being current.
  static void SetCurrent(PreferenceStore* store);

 private:
  void Open(const std::string& file, const std::string& shownName);
  template <class Value, class ReadValue>
  Value Get(const std::string& key, int kind, ReadValue&& readValue, const Value& defaultValue) const;
  template <class BindValue>
  void Set(const std::string& key, Entry::Kind kind, BindValue&& bindValue);
  void Run(sqlite3_stmt* statement, const std::string& what);
  [[noreturn]] void Fail(const std::string& what) const;

  // Copies every entry of the store in file into this one, if it can be read; true when it could.
  bool CopyFrom(const std::string& file);

  void Changed();

  sqlite3* db_ = nullptr;
  std::atomic<uint64_t> revision_{0};
  std::string name_;
  std::string startupWarning_;
  bool persistent_ = false;
  // Statements are prepared once; the mutex keeps their bindings and steps from interleaving.
  mutable std::mutex mutex_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
};

}  // namespace askisi
