// What a link or an exercise file carries: an exercise's data as JSON, never a scene file. It names
// a kind, texts, rows and built-in pictures and sounds; it cannot wire operations, open addresses or
// name paths of its own. Everything in it is checked before anything is made of it, by the rules
// `askisi new` holds a pair list to, and within limits on its size.
//
//   {"v": 1, "kind": "text-text", "title": "…", "instruction": "…", "clock": 90,
//    "levels": {"first": 2, "step": 1, "most": 6}, "rows": [["…", "…"], …]}
#pragma once
#include <optional>
#include <set>
#include <string>

#include "engine/reflect/Value.h"
#include "game/authoring/ExerciseScene.h"

namespace askisi {

constexpr int kExerciseDataVersion = 1;
constexpr size_t kMaxExerciseRows = 60;
constexpr size_t kMaxExerciseText = 80;  // characters of a title, an instruction or a cell
constexpr int kMinClockSeconds = 10, kMaxClockSeconds = 600;
constexpr int kMaxLevelPairs = 12;

// The data read and checked, or why not: one Greek sentence naming the place ("rows", row 3, the
// column's name) and what was expected.
struct ParsedExercise {
  std::optional<ExerciseData> data;
  std::string error;
};

// `ownFiles`: the names of the pictures and sounds an exercise file brings along ("own/…"), which
// its rows may name beside the built-in ones.
ParsedExercise ParseExerciseData(const Json& j, const std::set<std::string>& ownFiles = {});

// The data as a link carries it (what ParseExerciseData reads back to the same data).
Json ExerciseDataJson(const ExerciseData& data);

// Whether a cell can be the name of an object (drag-and-drop pieces and panels are named after their
// words): object paths are split at '/' and read [k] as the k-th of a name.
bool UsableAsObjectName(const std::string& cell);

// Whether a path names a built-in picture ("common/pictures/…/NAME.png") or sound
// ("common/sounds/…/NAME.wav|.ogg"): relative, inside that folder, no "." or ".." step, no
// backslash, no control character.
bool IsBuiltInPicture(const std::string& path);
bool IsBuiltInSound(const std::string& path);

// The data checked and its scene made, named `scene`, from the content folder's shipped exercise
// of its kind; `error` in Greek when either fails.
struct MadeExercise {
  std::optional<ExerciseData> data;
  std::optional<OrderedJson> scene;
  std::string error;
};
MadeExercise MakeExerciseFromJson(const Json& j, const std::string& scene,
                                  const std::filesystem::path& content,
                                  const std::set<std::string>& ownFiles = {});

// The column's name as the studio shows it ("λέξη", "σωστή απάντηση").
std::string GreekColumnName(const ExerciseKind& kind, size_t column);

}  // namespace askisi
