// ResultsTable: one row per finished exercise (who, which, when, how long, how well) in the table
// "results" of the data directory's SQLite database, beside the preference store's own table, for
// a teacher to read or export as CSV. Each row is on disk when Add returns, as a preference is.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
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
  // std::runtime_error naming the file when it cannot be written.
  static void Add(const std::filesystem::path& file, const ResultRow& row);
  // The rows in `file`, in the order they were added; none when the file or its table is missing.
  // Rows written by earlier versions come back in today's form: a start time without an offset
  // gets the offset local time had then, and a missing maximum is asked of the maximum finder.
  static std::vector<ResultRow> Read(const std::filesystem::path& file);
  // The rows as a spreadsheet opens them: UTF-8 with a byte-order mark, a header line, one line a
  // row ending in CRLF, fields with a comma, quote or line end quoted.
  static std::string Csv(const std::vector<ResultRow>& rows);

  // What the game calls at the end of an exercise: adds the row to the data directory's table
  // when the preference store keeps progress (else only to Kept(), as in tests); a failed write
  // is logged as an error, and the game goes on.
  static void Record(const ResultRow& row);
  // The rows Record was given in this process, newest last.
  static std::vector<ResultRow>& Kept();
  // The rows the game has: the data directory's table when the preference store keeps progress,
  // else those kept in this process; a table that cannot be read is logged and gives Kept().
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
