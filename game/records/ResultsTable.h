// ResultsTable: one row per finished exercise (who, which, when, how long, how well) in the table
// "results" of the data directory's SQLite database, beside the preference store's own table, for
// a teacher to read or export as CSV. Each row is on disk when Add returns, as a preference is.
#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace askisi {

struct ResultRow {
  std::string learner;   // the name the learner gave ("" when none)
  std::string exercise;  // the scene's name
  std::string started;   // start time, ISO 8601 with its UTC offset: "2026-12-24T08:05:31+02:00"
  double seconds = 0;    // how long the exercise ran (real seconds)
  int32_t score = 0;
  int32_t mistakes = 0;
  int32_t level = 1;  // the level reached
  bool finished = false;
  // The best score the exercise allows (its pairs, pieces or questions); empty when it cannot be
  // known (a row of an earlier version whose scene is gone or has no such count).
  std::optional<int32_t> maxScore;
  friend bool operator==(const ResultRow&, const ResultRow&) = default;
};

// When an exercise began, for the row written at its end.
struct ExerciseStart {
  std::chrono::system_clock::time_point at{};
  double unscaledTime = -1;  // the engine's unscaled clock at the start; < 0 until Mark
  bool Marked() const { return unscaledTime >= 0; }
  void Mark();  // the exercise begins now
  // The row of the current scene's exercise, ending now, for the learner of the stored name.
  ResultRow Row(int32_t score, int32_t mistakes, int32_t level, bool finished,
                std::optional<int32_t> maxScore) const;
};

class ResultsTable {
 public:
  // The database file of a data directory: the preference store's.
  static std::filesystem::path FileIn(const std::filesystem::path& dataDirectory);
  // Adds a row to the table in `file` (made with the table when missing); throws
  // std::runtime_error naming the file when it cannot be written. A "results" table of another
  // shape is left alone and the row goes into a table of ours beside it.
  static void Add(const std::filesystem::path& file, const ResultRow& row);
  // Adds the rows in one transaction (all or none), waiting at most busyMs for another
  // connection's write lock.
  static void AddAll(const std::filesystem::path& file, const std::vector<ResultRow>& rows, int busyMs);
  // The rows in `file`, in the order they were added; none when the file or its table is missing.
  // Rows written by earlier versions come back in today's form: a start time without an offset
  // gets the offset local time had then, and a missing maximum is asked of the maximum finder.
  static std::vector<ResultRow> Read(const std::filesystem::path& file);
  // The exercise's title for its scene name ("" when not known).
  using TitleOf = std::function<std::string(const std::string& scene)>;
  // The header of Csv, a column each: learner, scene name, title, start (local), seconds (whole),
  // score, mistakes, level, finished («ναι»/«όχι»), best score, offset from UTC ("UTC+02:00").
  static const std::array<const char*, 11> kCsvHeader;
  // The rows as a spreadsheet opens them: UTF-8 with a byte-order mark, a header line, one line a
  // row ending in CRLF, fields with a comma, quote or line end quoted, every number whole (so a
  // spreadsheet of any locale reads it as one), every text a spreadsheet would take for a formula
  // kept as text.
  static std::string Csv(const std::vector<ResultRow>& rows, const TitleOf& titleOf = {});

  // What the game calls at the end of an exercise: adds the row to the data directory's table
  // when the preference store keeps progress, or was meant to and could not at start (else only
  // to Kept(), as in tests). A row that cannot be written now (a lock held, a full disk) is kept
  // in Unsaved(), logged once, and tried again every few seconds until it is written; no try
  // waits more than a moment, so the frame goes on.
  static void Record(const ResultRow& row);
  // Adds rows made elsewhere (a learner's results code read by the teacher) as Record keeps rows,
  // but only those whose learner, exercise and start time no row of Current() has, and none
  // twice; they are not reported as this game's own answers. Returns how many were added.
  static size_t Import(const std::vector<ResultRow>& rows);
  // The rows Record was given in this process, newest last.
  static std::vector<ResultRow>& Kept();
  // The rows Record could not write yet, oldest first.
  static std::vector<ResultRow>& Unsaved();
  // Writes Unsaved() to the data directory's table; true when none is left.
  static bool SaveUnsaved();
  // The rows the game has: the data directory's table and after it the rows not yet written, when
  // the game writes to disk, else those kept in this process; a table that cannot be read is
  // logged and gives Kept().
  static std::vector<ResultRow> Current();
  // The file name an export of day `t` is offered under: "askisi-apotelesmata-2026-12-24.csv".
  static std::string CsvFileName(std::chrono::system_clock::time_point t);
  // The learner's stored name, for a row.
  static std::string LearnerName();
  // ISO 8601 local time of t, to the second, with the UTC offset: "2026-12-24T08:05:31+02:00".
  static std::string IsoTime(std::chrono::system_clock::time_point t);
  // A start time as an earlier version stored it ("2026-12-24T08:05:31", local time) with the
  // offset the local time zone had at that moment; any other text is returned unchanged.
  static std::string WithUtcOffset(const std::string& started);
  // The moment an ISO 8601 time with or without an offset names (without one: local time).
  static std::optional<std::chrono::system_clock::time_point> ParseIsoTime(const std::string& started);

  // Works out the best score of an exercise from its scene (empty when it cannot); the game
  // installs one that builds the scene, so rows of earlier versions get their maximum.
  using MaximumFinder = std::optional<int32_t> (*)(const std::string& scene);
  static void SetMaximumFinder(MaximumFinder finder);
};

}  // namespace askisi
