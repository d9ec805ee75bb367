// The learner's own exercises: made in the studio or opened from a link or a file, kept in the data
// folder (on the web, the learner's data the page keeps in the browser), one file of exercise data
// each (exercises/MY_<digest>.json), never a scene file. Each is checked and its scene made again
// from the data whenever it is loaded, so a file changed behind the game's back is held to the same
// checks as a link. Their scenes are named after the data's digest: the same exercise opened twice
// is one exercise.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/Value.h"
#include "game/authoring/ExerciseData.h"

namespace askisi {

// Scenes of the learner's own exercises start with this; no shipped scene does.
inline constexpr const char* kUserExercisePrefix = "MY_";
// The scene the studio's preview plays (held in memory, never written).
inline constexpr const char* kPreviewExerciseScene = "MY_Preview";

bool IsUserExerciseScene(const std::string& scene);
// DataDirectory()/exercises.
std::filesystem::path UserExerciseFolder();

struct UserExercise {
  std::string scene, title, kind;
  std::filesystem::file_time_type saved;
};
// The exercises kept, newest first; a file that fails the checks is left out (and left as it is).
std::vector<UserExercise> ListUserExercises();

struct AddedExercise {
  std::string scene, title;
  bool existed = false;  // the same exercise was kept already
  std::string error;     // in Greek; nothing was written
};
// Checks the data, makes its scene (so that what does not fit its screen is refused now, not when a
// child opens it) and keeps it.
AddedExercise AddUserExercise(const Json& data, const std::filesystem::path& content);

// The preview's exercise, made from the data (which must pass the checks); empty `error` on success.
std::string SetPreviewExercise(const Json& data, const std::filesystem::path& content);

// The scene of a kept exercise (or the preview) made from its data, or empty with `error` in Greek.
std::optional<OrderedJson> UserExerciseScene(const std::string& scene, const std::filesystem::path& content,
                                             std::string& error);
// Whether there is such a scene to build (a kept file, or the preview once set).
bool HasUserExercise(const std::string& scene);

}  // namespace askisi
