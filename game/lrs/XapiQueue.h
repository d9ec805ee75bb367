// XapiQueue: the statements waiting for a record store, in the table "xapi_queue" of the data
// directory's SQLite database (beside "results"), so that a statement outlives a closed game, a
// lost connection or a killed browser. Each row keeps the statement's text as first made, its id
// included, so a resend is the same statement and the store counts it once. A statement the
// store refused for itself is kept aside with the reason, never sent again and never dropped.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace askisi {

class XapiQueue {
 public:
  struct Entry {
    int64_t row = 0;
    std::string id;         // the statement's UUID
    std::string statement;  // its JSON text
  };
  // Opens (and makes) the table in `file`; an empty path keeps the queue in memory only. Throws
  // std::runtime_error naming the file when it cannot be opened.
  explicit XapiQueue(const std::filesystem::path& file);
  ~XapiQueue();
  XapiQueue(const XapiQueue&) = delete;
  XapiQueue& operator=(const XapiQueue&) = delete;

  // Adds a statement (with its "id") for the store at `endpoint`; on disk when it returns.
  void Add(const std::string& endpoint, const std::string& id, const std::string& statement);
  // The oldest `limit` statements waiting for `endpoint`, oldest first.
  std::vector<Entry> Waiting(const std::string& endpoint, size_t limit) const;
  // The store has them: removed.
  void Sent(const std::vector<int64_t>& rows);
  // The store refused it for its own content: kept aside with the reason.
  void SetAside(int64_t row, const std::string& reason);
  size_t CountWaiting(const std::string& endpoint) const;
  size_t CountSetAside() const;
  // The statements set aside, with their reasons (for a teacher's look, and tests).
  std::vector<std::pair<Entry, std::string>> SetAsideEntries() const;
  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
};

}  // namespace askisi
