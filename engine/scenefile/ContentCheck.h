// The content checker's core: every problem of a content folder, found without running a scene.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/scenefile/AssetHeaders.h"
#include "engine/scenefile/ContentProblem.h"

namespace askisi {

// Loads every **/*.scene.json under `dir` (types must be registered) and returns every problem:
// duplicate scene names, scene files linked from outside the folder, every error that stops a
// scene from loading (syntax, repeated keys, unknown types, fields and keys, values, object paths,
// event-list targets and operations), a button wired to click itself, and every missing, too large
// or broken picture and sound (each file's structure is walked whole, and decoded by `decoder`
// when it has functions). Texts are escaped for a terminal: control characters show as \n, \x00,
// \u{2028} and the like. Empty when the content is sound.
std::vector<ContentProblem> CheckContent(const std::filesystem::path& dir, const AssetDecoder& decoder);
// The same with the decoder the program installed (none: structure only).
std::vector<ContentProblem> CheckContent(const std::filesystem::path& dir);

// The scene names a check may accept: `has` answers for one name (it may look on disk again), and
// `names` lists them all, for a suggestion when one is not found.
struct SceneNameIndex {
  std::function<bool(const std::string&)> has;
  std::function<std::vector<std::string>()> names;
};

// The checks of a scene that loaded, beyond what the loader refuses: a button wired to click
// itself, a scene-name setting (levelName and the like) that names no scene of `scenes`, and the
// checks the game added (AddSceneCheck). The content checker and the player both run them.
void CheckLoadedScene(const Scene& scene, const std::string& file, const std::filesystem::path& root,
                      const SceneNameIndex& scenes, std::vector<ContentProblem>& problems);

// The program's decoder for CheckContent, made afresh for each check (it may hold a device open
// while it lives); the SDL backend provides one.
void SetAssetDecoderMaker(std::function<AssetDecoder()> make);

}  // namespace askisi
