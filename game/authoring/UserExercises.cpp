// The learner's own exercises in the data folder.
#include "game/authoring/UserExercises.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>

#include "engine/storage/DataDirectory.h"
#include "engine/storage/TextFile.h"

namespace askisi {
namespace fs = std::filesystem;
namespace {

// Keeps exercises as JSON data files and turns them back into playable scenes on request. Adding
// checks the data, names it by a digest of its checked text, and writes it only after a trial
// scene could be made. Listing and opening read the files again and parse them anew, so a scene is
// rebuilt from its data each time. A preview takes the same path but lives in memory, under a
// reserved scene name, and is gone when the program ends.
constexpr size_t kMaxDataFileBytes = 64 << 10;

struct Preview {
  std::optional<OrderedJson> scene;
};
// One preview per process, created empty at the first call; the setter and both lookups share it.
Preview& ThePreview() {
  static Preview p;
  return p;
}

// Names an exercise by its content: equal text gives equal digits. The 64-bit hash is printed as
// 16 zero-padded hex digits, of which the first 12 are kept; the buffer's 17th byte holds the
// ending zero.
std::string Digest(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return std::string(out, 12);
}

// Only letters, digits and underscores pass, so a name holding a dot or a slash cannot lead FileOf
// out of the exercise folder.
bool SafeSceneName(const std::string& scene) {
  if (!IsUserExerciseScene(scene) || scene.size() > 40) return false;
  return std::all_of(scene.begin(), scene.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Does no checking itself: callers pass a name that went through SafeSceneName or one built from
// the prefix and a digest.
fs::path FileOf(const std::string& scene) {
  return UserExerciseFolder() / (scene + ".json");
}

// Returns nothing and fills `error` with a message for the learner when the file cannot be read or
// is not JSON. Whether the JSON describes an exercise is left to the caller.
std::optional<Json> ReadData(const fs::path& file, std::string& error) {
  try {
    return Json::parse(ReadAllText(file.string(), kMaxDataFileBytes));
  } catch (const TextFileError& e) {
    error = "Η άσκηση δεν διαβάζεται (" + file.filename().string() + ": " + e.reason() + ").";
  } catch (const Json::parse_error&) {
    error = "Το αρχείο της άσκησης " + file.filename().string() + " είναι χαλασμένο (δεν είναι JSON).";
  }
  return std::nullopt;
}

// The teacher's own pictures and recordings kept beside the exercises (exercises/own/<16 hex
// digits>.png or .wav), as rows name them ("own/…"); the page puts a copy of each where the content
// folder finds it.
std::set<std::string> OwnFiles() {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(UserExerciseFolder() / "own", ec)) {
    const std::string name = entry.path().filename().string();
    // 16 digits and a 4-character ending make 20, so the length test comes first and keeps the
    // later positions within the name. Capital hex digits are refused.
    if (name.size() == 20 && (name.compare(16, 4, ".png") == 0 || name.compare(16, 4, ".wav") == 0) &&
        std::all_of(name.begin(), name.begin() + 16,
                    [](char c) {
                      return std::isxdigit(static_cast<unsigned char>(c)) &&
                             !std::isupper(static_cast<unsigned char>(c));
                    }) &&
        entry.is_regular_file(ec))
      out.insert("own/" + name);
  }
  return out;
}

}  // namespace

bool IsUserExerciseScene(const std::string& scene) {
  return scene.rfind(kUserExercisePrefix, 0) == 0;
}

fs::path UserExerciseFolder() {
  return DataDirectory() / "exercises";
}

std::vector<UserExercise> ListUserExercises() {
  std::vector<UserExercise> out;
  std::error_code ec;
  // With the error code, a folder that does not exist yet gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(UserExerciseFolder(), ec)) {
    const fs::path& file = entry.path();
    if (file.extension() != ".json" || !entry.is_regular_file(ec)) continue;
    const std::string scene = file.stem().string();
    if (!SafeSceneName(scene)) continue;
    std::string error;
    std::optional<Json> j = ReadData(file, error);
    // A file that cannot be read or parsed is left out, and the rest are still listed.
    if (!j) continue;
    ParsedExercise parsed = ParseExerciseData(*j, OwnFiles());
    if (!parsed.data) continue;
    out.push_back({scene, parsed.data->title, parsed.data->kind, entry.last_write_time(ec)});
  }
  std::sort(out.begin(), out.end(), [](const UserExercise& a, const UserExercise& b) {
    // Later saves come first; equal times fall back to the scene name, which keeps the order
    // steady between runs.
    return a.saved != b.saved ? a.saved > b.saved : a.scene < b.scene;
  });
  return out;
}

AddedExercise AddUserExercise(const Json& data, const fs::path& content) {
  AddedExercise out;
  ParsedExercise parsed = ParseExerciseData(data, OwnFiles());
  if (!parsed.data) {
    out.error = parsed.error;
    return out;
  }
  // What is kept is the data as checked (trimmed, in its own order), never the JSON as it came.
  const std::string text = ExerciseDataJson(*parsed.data).dump(1) + "\n";
  out.scene = kUserExercisePrefix + Digest(text);
  out.title = parsed.data->title;
  RowProblem problem;
  // The scene made here is thrown away; making it shows problems that the column checks cannot,
  // such as too many pieces, before anything is written.
  if (!MakeExerciseScene(*parsed.data, out.scene, content, problem)) {
    out.error = GreekRowProblem(problem);
    return out;
  }
  const fs::path file = FileOf(out.scene);
  std::error_code ec;
  // The name comes from the content, so adding the same exercise twice ends here. The file is not
  // rewritten and keeps its time, and with it its place in the list.
  if (fs::exists(file, ec)) {
    out.existed = true;
    return out;
  }
  try {
    fs::create_directories(UserExerciseFolder());
    WriteUserFile(file.string(), text);
  } catch (const std::exception& e) {
    out.error = std::string("Η άσκηση δεν φυλάχτηκε: ") + e.what();
  }
  return out;
}

std::string SetPreviewExercise(const Json& data, const fs::path& content) {
  MadeExercise made = MakeExerciseFromJson(data, kPreviewExerciseScene, content, OwnFiles());
  // On failure the earlier preview stays as it was.
  if (!made.scene) return made.error;
  ThePreview().scene = std::move(made.scene);
  return "";
}

bool HasUserExercise(const std::string& scene) {
  if (scene == kPreviewExerciseScene) return ThePreview().scene.has_value();
  std::error_code ec;
  // The name is tested before the disk is touched. True means that the file exists, not that its
  // data still makes a scene.
  return SafeSceneName(scene) && fs::is_regular_file(FileOf(scene), ec);
}

std::optional<OrderedJson> UserExerciseScene(const std::string& scene, const fs::path& content,
                                             std::string& error) {
  if (scene == kPreviewExerciseScene) {
    if (!ThePreview().scene) error = "Δεν υπάρχει άσκηση για προεπισκόπηση.";
    return ThePreview().scene;
  }
  if (!SafeSceneName(scene)) {
    error = "Δεν υπάρχει τέτοια άσκηση (" + scene + ").";
    return std::nullopt;
  }
  std::optional<Json> j = ReadData(FileOf(scene), error);
  if (!j) return std::nullopt;
  // The teacher's files are listed afresh, so the rows are checked against what the folder holds
  // now.
  MadeExercise made = MakeExerciseFromJson(*j, scene, content, OwnFiles());
  if (!made.scene) error = made.error;
  return made.scene;
}

}  // namespace askisi
