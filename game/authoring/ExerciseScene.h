// The one maker of a new exercise's scene, used by `askisi new`, the studio page and the learner's
// own exercises: like the shipped exercise of its kind, the scene places the kind's shared screen
// (matching/MatchingScreen or dragdrop/DragDropScreen) and says what differs: its name, texts,
// clock, levels and pairs (for drag and drop, its panels and pieces).
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/matching/PairKind.h"

namespace askisi {

using OrderedJson = nlohmann::ordered_json;

// One kind of exercise: the shipped scene it copies, the controller field its pairs go to, and
// the columns of a row. The matching kinds are the game's pair kinds (game/matching/PairKinds.cpp);
// the drag-and-drop screens are rebuilt here.
struct ExerciseKind {
  const char* name;
  const char* folder;
  const char* shippedScene;  // the shipped exercise of this kind, on the kind's shared screen
  const char* field;
  const char* help;  // what a row gives
  std::vector<Zorbel::PairColumn> columns;
  const char* moreColumns;  // what may follow the columns ("" when nothing may)
  Json (*item)(const std::vector<std::string>& cells, size_t index);  // null: the screen is rebuilt
  // The label that says what to do, and what it says unless the teacher gives an instruction:
  // neutral for any list of pairs (a shipped exercise may say more, as opposites do).
  const char* instructionObject;
  const char* instruction;
  const char* greekName;  // how the studio names the kind
  // Which columns hold a built-in picture's or sound's path (the others hold texts).
  bool Picture(size_t column) const;
  bool Sound(size_t column) const;
  bool Matching() const { return item != nullptr; }
};

const std::vector<ExerciseKind>& ExerciseKinds();
const ExerciseKind* FindExerciseKind(const std::string& name);
// "first, second (may be empty), more wrong answers": the columns as usage texts list them.
std::string ExerciseColumnList(const ExerciseKind& kind);

// A row as the kind reads it: its cells trimmed, padded to the kind's columns, required ones filled.
struct ExerciseRow {
  int line = 0;  // where it came from (a file's line, or the row's number from 1)
  std::vector<std::string> cells;
};

// How the levels of a matching exercise grow: pairs on the first level, pairs added at each new
// level, and the most a level shows (the controller's pairsCount, pairsIncrease, pairsMaximum).
struct ExerciseLevels {
  int first = 0, step = 0, most = 0;
};

// What a new exercise is made of (what a link or an exercise file carries).
struct ExerciseData {
  std::string kind;
  std::string title;         // the button's text and the progress screen's title
  std::string instruction;   // "" : the kind's own
  std::optional<int> clock;  // seconds on the clock at the start (matching kinds)
  std::optional<ExerciseLevels> levels;
  std::vector<ExerciseRow> rows;
};

// A problem of the rows found only while making the screen (how many the screen has room for),
// for the caller to say in its own words. `what` None: no problem.
struct RowProblem {
  enum class What { None, Groups, TooManyPieces, WordTwice, PictureCounts, Template };
  What what = What::None;
  int line = 0;                      // the row's line, for WordTwice
  std::string word;                  // WordTwice: the word; Template: what is wrong with the shipped scene
  size_t count = 0, limit = 0;       // Groups, TooManyPieces; PictureCounts: rows with a picture, pictures
  size_t extra = 0, extraLimit = 0;  // PictureCounts: rows without a picture, words that fit none
  explicit operator bool() const { return what != What::None; }
};

// The scene named `scene` for the exercise, from the kind's shipped exercise `shipped` (its parsed
// document). The rows must have passed the kind's column checks. Empty and `problem` set on failure.
std::optional<OrderedJson> MakeExerciseScene(const ExerciseData& data, const std::string& scene,
                                             const OrderedJson& shipped, RowProblem& problem);
// The same, reading the shipped exercise from the content folder; a missing or broken one is a
// Template problem naming the file.
std::optional<OrderedJson> MakeExerciseScene(const ExerciseData& data, const std::string& scene,
                                             const std::filesystem::path& content, RowProblem& problem);
// The file of the kind's shipped exercise in the content folder.
std::filesystem::path ShippedSceneFile(const ExerciseKind& kind, const std::filesystem::path& content);

// The problem in English, as `askisi new` says it; `file` names the pair list.
std::string EnglishRowProblem(const RowProblem& p, const std::string& file);
// The problem in Greek, as the studio and the game page say it.
std::string GreekRowProblem(const RowProblem& p);

// The scene document as its file's text: a value that fits its line stays on it, a longer one opens
// one line per member (matching scenes one space deeper a level, drag and drop two).
std::string SceneFileText(const OrderedJson& scene, const ExerciseKind& kind);
// A JSON value on one line, members separated by ", ".
std::string OneLineJson(const OrderedJson& j);

// The exercise data of a scene made by MakeExerciseScene (or `askisi new`), read back from its
// document: kind, instruction (when it is not the kind's own), clock, levels and rows. The title is
// left empty (a scene file has none); `error` says why the scene is not such an exercise.
std::optional<ExerciseData> ExerciseDataFromScene(const OrderedJson& scene, std::string& error);

}  // namespace askisi
