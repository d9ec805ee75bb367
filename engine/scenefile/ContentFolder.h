// ContentFolder: the designer's folder as the engine sees it: the scene index (every
// **/*.scene.json by its "scene" name) and the resolver of the pictures and sounds scenes name.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/reflect/Value.h"
#include "engine/scenefile/AssetHeaders.h"
#include "engine/scenefile/ContentProblem.h"
#include "engine/scenefile/SceneLoader.h"

namespace askisi {

class ContentFolder : public SceneSource, public AssetResolver {
 public:
  // Indexes the scene files under `root` at once; problems of the index are in IndexProblems().
  explicit ContentFolder(std::filesystem::path root);
  // Stops being the current asset resolver or the current engine's scene source if it is one.
  ~ContentFolder() override;
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  // Reads the scene names of the folder's files again (new, renamed or deleted files).
  void Rescan();
  // Duplicate scene names (naming both files) and a missing folder.
  const std::vector<ContentProblem>& IndexProblems() const { return indexProblems_; }
  // Scene files whose "scene" name could not be read (they do not parse); the checker says why.
  const std::vector<std::filesystem::path>& UnnamedFiles() const { return unnamed_; }
  // Every **/*.scene.json under the root, sorted; a file that is a symbolic link leading out of
  // the folder is left out (and listed in `outside` when given).
  std::vector<std::filesystem::path> SceneFiles(std::vector<std::filesystem::path>* outside = nullptr) const;
  std::vector<std::string> SceneNames() const;
  // The file of a scene name ("" when unknown).
  std::filesystem::path SceneFile(const std::string& name) const;
  // How problems name a file: the root as given joined with the file's path inside it.
  std::string Label(const std::filesystem::path& file) const;

  // --- SceneSource: the file is read from disk at every build, so edits show at the next load.
  bool Has(const std::string& name) const override;
  std::unique_ptr<Scene> Build(const std::string& name, std::string& error) override;
  // The same with every problem; asset errors are returned, not logged.
  SceneLoadResult Load(const std::string& name);

  // --- AssetResolver. Paths are relative to the root and may not leave it (no absolute paths,
  // no "..", no backslashes, no symbolic links out): those throw ValueError. A missing or
  // unreadable file gives a placeholder (named after the file, with no file on disk) and an
  // asset problem, which goes to the sink when one is set, else to the log as an error.
  PictureRef LoadPicture(const Json& value) override;
  SoundClipRef LoadSound(const std::string& path) override;
  void SetAssetProblemSink(std::vector<std::string>* sink) { sink_ = sink; }
  // From now on each picture and sound is checked whole the first time it is named: its structure
  // (every chunk or page) and, with a decoder, a full decode. Without this only headers are read.
  void CheckAssetsFully(AssetDecoder decoder);

  // The file of a scene file's path (a template's) in the folder, checked before anything is
  // read: as CheckPath checks it, then, with every symbolic link followed now, inside the folder
  // and a regular file. A path that leads nowhere is returned as it is (reading it says why).
  // Throws ValueError naming `what`.
  std::filesystem::path SceneFileInside(const std::string& path, const char* what) const;

  // Checks a content-relative path; returns it normalised or throws ValueError naming `what`.
  // A path that passed is remembered until the next Rescan, so a picture named by ten thousand
  // buttons has its symbolic links looked at once.
  std::string CheckPath(const std::string& path, const char* what) const;

 private:
  void ReportAssetProblem(const std::string& message);
  // The steps every asset takes: a checked path (`what`: "picture", "sound") is found under its
  // name or another Unicode form of it inside the folder, must be a regular file and pass `read`
  // (which reads what its kind needs and says why it cannot be used, or ""). Gives the file's
  // absolute path, or "" with `problem` set (missing, with the nearest name; not a file;
  // unreadable); `note` is set to a warning when found in another form.
  std::string AssetFile(const std::string& rel, const char* what, std::string& problem, std::string& note,
                        const std::function<std::string(const std::filesystem::path&)>& read) const;
  void ReportAssetUse(const std::string& note, const std::string& problem);
  bool Contains(const std::filesystem::path& file) const;

  struct PictureEntry {
    PictureRef picture;
    std::string problem;  // "" when the file was read
    std::string note;     // a warning: found under another Unicode form of its name
  };
  struct SoundEntry {
    SoundClipRef clip;
    std::string problem;
    std::string note;
  };

  std::filesystem::path root_;       // as given
  std::filesystem::path canonical_;  // symbolic links resolved, for the escape check
  std::map<std::string, std::filesystem::path> scenes_;
  std::map<std::string, std::string> duplicates_;  // scene name -> the problem's text
  std::vector<ContentProblem> indexProblems_;
  std::vector<std::filesystem::path> unnamed_;
  std::unordered_map<std::string, PictureEntry> pictures_;
  std::unordered_map<std::string, SoundEntry> sounds_;
  // Paths as written -> normalised, for the paths that passed CheckPath since the last Rescan.
  mutable std::unordered_map<std::string, std::string> checkedPaths_;
  std::vector<std::string>* sink_ = nullptr;
  bool fullCheck_ = false;
  AssetDecoder decoder_;
};

}  // namespace askisi
