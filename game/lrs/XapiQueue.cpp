// XapiQueue: one connection for the queue's life, WAL with synchronous=NORMAL and a busy wait,
// as the results table and the preference store use the same file.
#include "game/lrs/XapiQueue.h"

#include <memory>
#include <stdexcept>

#include <sqlite3.h>

namespace askisi {
namespace {

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

}  // namespace

// Uses file_ and db_, so it works only inside members with an open connection. It is a single
// throw expression and can follow an if without braces.
#define ASKISI_QUEUE_FAIL(what)                                                              \
  throw std::runtime_error("statement queue in '" + file_.string() + "': " + (what) + ": " + \
                           sqlite3_errmsg(db_))

// The destructor does not run when a constructor throws, so each failure path here closes the
// connection itself before throwing.
XapiQueue::XapiQueue(const std::filesystem::path& file) : file_(file) {
  const std::string name = file.empty() ? ":memory:" : file.string();
  if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. It holds the reason, so the
    // message is copied before the handle is closed.
    std::string why = db_ ? sqlite3_errmsg(db_) : "cannot open";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("statement queue in '" + file.string() + "': open: " + why);
  }
  // Milliseconds to wait for another connection's lock. Set first, so that the statements below
  // wait as well.
  sqlite3_busy_timeout(db_, 5000);
  // A NULL in `refused` means the statement is waiting. AUTOINCREMENT never reuses a row number,
  // so row order is the order of adding, and a row held by a batch on its way cannot come to mean
  // another statement.
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                          "CREATE TABLE IF NOT EXISTS xapi_queue(row INTEGER PRIMARY KEY AUTOINCREMENT, id "
                          "TEXT NOT NULL UNIQUE, "
                          "endpoint TEXT NOT NULL, statement TEXT NOT NULL, refused TEXT)"}) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      std::string message = error ? error : "failed";
      // The message was allocated by SQLite and must go back through sqlite3_free, after it has
      // been copied.
      sqlite3_free(error);
      sqlite3_close(db_);
      db_ = nullptr;
      throw std::runtime_error("statement queue in '" + file.string() + "': " + message);
    }
  }
}

XapiQueue::~XapiQueue() {
  // sqlite3_close refuses while a prepared statement is open; the methods finalize theirs through
  // Statement before they return.
  sqlite3_close(db_);
}

// Throws when the id is already in the table, including one that was set aside, because the id
// column is unique.
void XapiQueue::Add(const std::string& endpoint, const std::string& id, const std::string& statement) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT INTO xapi_queue(id, endpoint, statement) VALUES(?, ?, ?)", -1, &raw,
                         nullptr) != SQLITE_OK)
    ASKISI_QUEUE_FAIL("prepare");
  // From here the statement is finalized on each way out, a throw included.
  Statement st(raw, sqlite3_finalize);
  sqlite3_bind_text(raw, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(raw, 2, endpoint.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(raw, 3, statement.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(raw) != SQLITE_DONE) ASKISI_QUEUE_FAIL("add");
}

// Reads without marking or removing, so the same call gives the same rows until Sent or SetAside.
// The sender's halving relies on this: after a refused batch of 25 it asks for 13 and gets the
// first 13 of those again.
std::vector<XapiQueue::Entry> XapiQueue::Waiting(const std::string& endpoint, size_t limit) const {
  std::vector<Entry> out;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(
          db_,
          "SELECT row, id, statement FROM xapi_queue WHERE endpoint = ? AND refused IS NULL ORDER BY "
          "row LIMIT ?",
          -1, &raw, nullptr) != SQLITE_OK)
    ASKISI_QUEUE_FAIL("prepare");
  Statement st(raw, sqlite3_finalize);
  sqlite3_bind_text(raw, 1, endpoint.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(raw, 2, static_cast<sqlite3_int64>(limit));
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    Entry e;
    e.row = sqlite3_column_int64(raw, 0);
    // SQLite's text pointer is valid only until the next step, so it is copied into the entry. The
    // column is NOT NULL, so there is a text to copy.
    e.id = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
    e.statement = reinterpret_cast<const char*>(sqlite3_column_text(raw, 2));
    out.push_back(std::move(e));
  }
  // The loop also ends on an error; this keeps a partly read list from passing as the whole one.
  if (rc != SQLITE_DONE) ASKISI_QUEUE_FAIL("read");
  return out;
}

// One transaction for the whole batch: when a delete fails, the ones before it are rolled back and
// their statements stay queued. A row that is no longer there is not an error.
void XapiQueue::Sent(const std::vector<int64_t>& rows) {
  if (rows.empty()) return;
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM xapi_queue WHERE row = ?", -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    ASKISI_QUEUE_FAIL("prepare");
  }
  Statement st(raw, sqlite3_finalize);
  for (int64_t r : rows) {
    sqlite3_bind_int64(raw, 1, r);
    if (sqlite3_step(raw) != SQLITE_DONE) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      ASKISI_QUEUE_FAIL("remove");
    }
    // A stepped statement must be reset before the next row can be bound to it.
    sqlite3_reset(raw);
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ASKISI_QUEUE_FAIL("commit");
}

// The row stays in the table; a reason that is not NULL is what takes it out of Waiting and
// CountWaiting. An empty reason is stored as "refused" so that there is something to read.
void XapiQueue::SetAside(int64_t row, const std::string& reason) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, "UPDATE xapi_queue SET refused = ? WHERE row = ?", -1, &raw, nullptr) !=
      SQLITE_OK)
    ASKISI_QUEUE_FAIL("prepare");
  Statement st(raw, sqlite3_finalize);
  sqlite3_bind_text(raw, 1, reason.empty() ? "refused" : reason.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(raw, 2, row);
  if (sqlite3_step(raw) != SQLITE_DONE) ASKISI_QUEUE_FAIL("set aside");
}

size_t XapiQueue::CountWaiting(const std::string& endpoint) const {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM xapi_queue WHERE endpoint = ? AND refused IS NULL", -1,
                         &raw, nullptr) != SQLITE_OK)
    ASKISI_QUEUE_FAIL("prepare");
  Statement st(raw, sqlite3_finalize);
  sqlite3_bind_text(raw, 1, endpoint.c_str(), -1, SQLITE_TRANSIENT);
  // COUNT gives one row even for an empty table, so another result is a failure.
  if (sqlite3_step(raw) != SQLITE_ROW) ASKISI_QUEUE_FAIL("count");
  return static_cast<size_t>(sqlite3_column_int64(raw, 0));
}

// Reads the set-aside statements with their texts just to count them, so the cost grows with their
// number.
size_t XapiQueue::CountSetAside() const {
  return SetAsideEntries().size();
}

// Covers every endpoint, unlike Waiting and CountWaiting, which look at one.
std::vector<std::pair<XapiQueue::Entry, std::string>> XapiQueue::SetAsideEntries() const {
  std::vector<std::pair<Entry, std::string>> out;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(
          db_, "SELECT row, id, statement, refused FROM xapi_queue WHERE refused IS NOT NULL ORDER BY row",
          -1, &raw, nullptr) != SQLITE_OK)
    ASKISI_QUEUE_FAIL("prepare");
  Statement st(raw, sqlite3_finalize);
  while (sqlite3_step(raw) == SQLITE_ROW) {
    Entry e;
    e.row = sqlite3_column_int64(raw, 0);
    e.id = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
    e.statement = reinterpret_cast<const char*>(sqlite3_column_text(raw, 2));
    // The query selects only rows whose `refused` is not NULL, so the reason can be made into a
    // string directly.
    out.emplace_back(std::move(e), reinterpret_cast<const char*>(sqlite3_column_text(raw, 3)));
  }
  return out;
}

}  // namespace askisi
