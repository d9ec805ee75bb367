// `askisi share`: the scene is read as a document, its exercise data taken back from it by the
// exercise maker's own reader (so only what `askisi new` can make is shared), checked as a link's
// data is checked when opened, and encoded.
#include "app/commands/Share.h"

#include <filesystem>

#include "engine/storage/TextFile.h"
#include "game/authoring/ExerciseData.h"
#include "game/authoring/ExerciseScene.h"
#include "game/share/ExerciseLink.h"
#include "game/share/QrCode.h"
#ifndef __EMSCRIPTEN__
#include "game/share/QrPng.h"
#endif

namespace askisi {
namespace {

constexpr int kError = 2;
constexpr size_t kMaxSceneBytes = 4 << 20;

// The scene file: a path to one, or a scene name found among the content folder's scene files.
std::filesystem::path SceneFile(const std::string& given, const std::string& content, std::string& error) {
  std::error_code ec;
  if (given.find('/') != std::string::npos || given.ends_with(".json")) {
    if (std::filesystem::is_regular_file(given, ec)) return given;
    error = "no scene file '" + given + "'";
    return {};
  }
  const std::string wanted = given + ".scene.json";
  for (auto it = std::filesystem::recursive_directory_iterator(content, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && it->path().filename() == wanted) return it->path();
  error = ec ? "cannot read the content folder '" + content + "': " + ec.message()
             : "no scene '" + given + "' in '" + content + "' (a scene name, or the path of a scene file)";
  return {};
}

}  // namespace

int ShareExercise(const CommandLine& cl, std::ostream& out, std::ostream& err) {
  const std::string& given = cl.positional.at(0);
  std::string error;
  const std::filesystem::path file = SceneFile(given, cl.content.empty() ? "content" : cl.content, error);
  if (file.empty()) {
    err << "askisi share: " << error << "\n";
    return kError;
  }
  OrderedJson scene;
  try {
    scene = OrderedJson::parse(ReadAllText(file.string(), kMaxSceneBytes));
  } catch (const std::exception& e) {
    err << "askisi share: " << file.string() << ": not a scene file (" << e.what() << ")\n";
    return kError;
  }
  std::optional<ExerciseData> data = ExerciseDataFromScene(scene, error);
  if (!data) {
    err << "askisi share: " << file.string() << ": " << error << "\n";
    return kError;
  }
  if (!cl.title.empty()) data->title = cl.title;
  if (data->title.empty()) data->title = scene.value("scene", given);
  const Json json = ExerciseDataJson(*data);
  // The link is opened by the same reader: what would be refused there is refused here.
  const ParsedExercise check = ParseExerciseData(json);
  if (!check.data) {
    err << "askisi share: " << file.string() << ": " << check.error << "\n";
    return kError;
  }
  std::string link;
  try {
    link = (cl.base.empty() ? std::string(kDefaultShareBase) : cl.base) + EncodeExerciseLink(json);
  } catch (const std::exception& e) {
    err << "askisi share: " << file.string() << ": " << e.what() << "\n";
    return kError;
  }
  if (!cl.png.empty()) {
#ifdef __EMSCRIPTEN__
    // The browser build has no PNG writer (the page draws codes as SVG).
    err << "askisi share: --png is for the desktop build\n";
    return kError;
#else
    // Level M where it fits; a long link takes level L rather than no code.
    auto code = MakeQrCode(link, QrLevel::medium);
    if (!code) code = MakeQrCode(link, QrLevel::low);
    if (!code) {
      err << "askisi share: the link (" << link.size() << " characters) is too long for a QR code\n";
      return kError;
    }
    try {
      WriteUserFile(cl.png, QrPngBytes(*code, 8));
    } catch (const std::exception& e) {
      err << "askisi share: " << e.what() << "\n";
      return kError;
    }
    err << "askisi share: wrote " << cl.png << " (a QR code of version " << code->version << ")\n";
#endif
  }
  out << link << "\n";
  return 0;
}

}  // namespace askisi
