// The scene-file loader: JSON text -> a scene that is not yet live, or every problem found.
//   LoadSceneText / LoadSceneFile   the full result (errors, asset errors)
//   LoadSceneFromText                the short form for tests and fuzzing
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/scenefile/ContentProblem.h"

namespace askisi {

// Deeper nesting than this (arrays and objects together) is refused before parsing.
inline constexpr int kMaxSceneNesting = 256;
// Templates may place templates this many levels deep at most.
inline constexpr size_t kMaxTemplateDepth = 16;
// One scene may place at most this many objects and template entries through templates in all, so
// that templates which each place the next several times end at once rather than after millions.
inline constexpr size_t kMaxPlacedByTemplates = 100000;
// A scene file larger than this is not read (a large scene of ten thousand objects is a few MB).
inline constexpr size_t kMaxSceneFileBytes = size_t{256} << 20;

struct SceneLoadResult {
  std::unique_ptr<Scene> scene;  // nullptr whenever errors is not empty
  std::vector<ContentProblem> errors;
  // Missing or unreadable pictures and sounds; the scene loads with placeholders for them.
  std::vector<AssetError> assetErrors;
  // What loads but is likely a mistake: internal state set by the file, a value outside its
  // field's range, an asset found under another Unicode form of its name. Each has warning set.
  std::vector<ContentProblem> warnings;
};

// Builds a scene from the text of a scene file; `fileLabel` names the file in problems. Types
// come from TypeRegistry::Get(), pictures and sounds from AssetResolver::Current(). Objects are
// built first and values set after, so an object path may name any object of the file.
SceneLoadResult LoadSceneText(const std::string& text, const std::string& fileLabel);
// The two builds the loader has: a plain file is built as it is parsed (the streamed build), and
// one it does not take is built from its document, which names every problem. The game uses
// either; a test that holds one to the other asks for each alone (the streamed build alone gives
// one error for a file it does not take).
enum class SceneBuild { Either, StreamedOnly, DocumentOnly };
SceneLoadResult LoadSceneText(const std::string& text, const std::string& fileLabel, SceneBuild build);
// The same for a file on disk (an unreadable file is one error).
SceneLoadResult LoadSceneFile(const std::filesystem::path& file, const std::string& fileLabel);

// The scene, or nullptr with the problems' texts appended to `errors`; asset errors are logged as
// errors (the scene still loads).
std::unique_ptr<Scene> LoadSceneFromText(const std::string& json, const std::string& fileLabel,
                                         std::vector<std::string>& errors);

// Writes each asset error to the engine log as an error.
void LogAssetErrors(const std::vector<AssetError>& assetErrors);
// Writes each warning to the engine log as a warning.
void LogWarnings(const std::vector<ContentProblem>& warnings);

}  // namespace askisi
