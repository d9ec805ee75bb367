// The content folder: scene index, scene builds from disk, and asset paths kept inside the folder.
#include "engine/scenefile/ContentFolder.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scenefile/AssetHeaders.h"
#include "engine/scenefile/UnicodeForms.h"
#include "engine/storage/TextFile.h"

namespace askisi {
namespace {

namespace fs = std::filesystem;

// The comparison against this suffix is case-sensitive, so a file ending in ".Scene.json" is not
// indexed as a scene.
constexpr const char* kSceneSuffix = ".scene.json";

// The length test comes first because s.size() - suffix.size() is unsigned and would wrap round
// for a shorter text.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Changes only ASCII letters, whatever the locale, so the bytes of a UTF-8 name pass through
// untouched.
std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Compares whole path parts, not characters: "/data/content2" is not inside "/data/content",
// though the text starts the same. A path equal to `base` counts as inside. ".." and links mean
// nothing to it, so callers resolve both paths first.
bool IsInside(const fs::path& p, const fs::path& base) {
  auto [b, q] = std::mismatch(base.begin(), base.end(), p.begin(), p.end());
  (void)q;
  return b == base.end();
}

// Where an asset path leads: the file itself, or, when no file has that name, one whose name is
// the same in another Unicode form (composed or decomposed accents), or else the nearest name in
// the deepest folder that exists, for a hint.
struct Located {
  fs::path file;      // empty when nothing is found
  std::string found;  // the path in the other form, when the file was found that way
  std::string nearest;
};

// Folders with more entries than this are not searched for another form of a name.
constexpr size_t kMaxFolderScan = 20000;

// Tries the path as written, then walks it part by part from the root. A part that exists is taken
// as it is; otherwise its folder is listed for the same name in another Unicode form. For
// "ui/buton.png" beside "ui/button.png", "ui" is taken, "buton.png" matches nothing, and the
// result has no file but may carry "ui/button.png" as the nearest.
Located Locate(const fs::path& root, const std::string& rel) {
  Located out;
  std::error_code ec;
  // The usual case ends here with one lookup and no folder listing. The error_code overload makes
  // a path that cannot be examined count as not found instead of throwing.
  if (fs::exists(root / rel, ec)) {
    out.file = root / rel;
    return out;
  }
  fs::path at = root, relFound;
  bool otherForm = false;
  for (const auto& part : fs::path(rel)) {
    const std::string seg = part.string();
    if (fs::exists(at / part, ec)) {
      at /= part;
      relFound /= part;
      continue;
    }
    std::vector<std::string> names;
    std::string match;
    size_t seen = 0;
    // A folder that cannot be opened or read on ends the loop through `ec`. The names gathered up
    // to then still serve for the hint.
    for (fs::directory_iterator it(at, ec), end; !ec && it != end && seen < kMaxFolderScan;
         it.increment(ec), ++seen) {
      std::string name = it->path().filename().string();
      if (SameUnicodeName(name, seg)) {
        match = name;
        break;
      }
      names.push_back(std::move(name));
    }
    // Gives up at the first part that has no match, leaving `file` empty, which callers take as
    // missing. The hint covers the path up to this part only, not the parts after it.
    if (match.empty()) {
      std::string nearest = NearestName(seg, names);
      if (!nearest.empty()) out.nearest = (relFound / nearest).generic_string();
      return out;
    }
    // Goes on with the name as it stands on disk, so later parts are looked up in the real folder
    // and `found` shows the spelling the designer should write.
    at /= match;
    relFound /= match;
    otherForm = true;
  }
  out.file = at;
  if (otherForm) out.found = relFound.generic_string();
  return out;
}

std::string NearestHint(const Located& l) {
  return l.nearest.empty() ? "" : " (did you mean `" + l.nearest + "`?)";
}

// The warning of a file found under another Unicode form of its name.
std::string OtherFormWarning(const char* what, const std::string& rel, const Located& l) {
  // The leading "warning: " is more than wording: ReportAssetProblem looks for it to choose
  // between a logged warning and a logged error.
  return std::string("warning: the ") + what + " '" + rel + "' is found as '" + l.found +
         "', the same name in another Unicode form (composed and decomposed accents); the file is "
         "used, but write the path as the file is named, or rename the file";
}

// Reads only as far as the top-level "scene" name, so indexing a large content folder stays cheap.
struct SceneNameScan {
  using Json = askisi::Json;
  // The number of objects and arrays now open: 0 before the top-level object, 1 directly inside
  // it. `nameNext` is true while the latest key at depth 1 is "scene".
  int depth = 0;
  bool nameNext = false;
  bool found = false;
  std::string name;

  // Returning false from a handler stops the parser. Objects and arrays ask here too before they
  // open, so a "scene" of any type but text ends the scan with `found` still false.
  bool Value() {
    if (depth == 1 && nameNext) return false;  // "scene" holds something other than a text
    return true;
  }
  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(Json::number_integer_t) { return Value(); }
  bool number_unsigned(Json::number_unsigned_t) { return Value(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
  bool binary(Json::binary_t&) { return Value(); }
  // Stops the parse on success as well, so the result of sax_parse cannot tell success from
  // failure and ReadSceneName looks at `found`. Nothing after the name is read: a file broken
  // further down is still indexed, and its errors appear when it is loaded.
  bool string(Json::string_t& s) {
    if (depth == 1 && nameNext) {
      name = s;
      found = true;
      return false;
    }
    return true;
  }
  bool start_object(std::size_t) {
    if (!Value()) return false;
    ++depth;
    return true;
  }
  bool start_array(std::size_t) {
    if (!Value() || depth == 0) return false;  // the top level must be an object
    ++depth;
    return true;
  }
  bool end_object() {
    --depth;
    return true;
  }
  bool end_array() {
    --depth;
    return true;
  }
  // Keys deeper down are ignored. In {"objects":[{"scene":"x"}],"scene":"Main"} the inner "scene"
  // comes at depth 3 and changes nothing; the outer one at depth 1 makes "Main" the name.
  bool key(Json::string_t& k) {
    if (depth == 1) nameNext = k == "scene";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

// Sets `name` only when it returns true. Every failure gives the same false, and Rescan then puts
// the file among the unnamed ones.
bool ReadSceneName(const fs::path& file, std::string& name) {
  std::string text;
  try {
    text = ReadAllText(file.string(), kMaxSceneFileBytes);
  } catch (const TextFileError&) {
    return false;  // the checker's load of the file says why
  }
  // A NUL byte anywhere makes the file unnamed, even when a readable name stands before it.
  if (text.find('\0') != std::string::npos) return false;
  SceneNameScan scan;
  try {
    Json::sax_parse(text, &scan);
  } catch (const std::exception&) {
    return false;
  }
  if (!scan.found || scan.name.empty()) return false;
  name = scan.name;
  return true;
}

// A file that gives no scene name (empty, unreadable, broken) yet is named like the scene asked
// for ("X.scene.json" for X): loading it says what is wrong with that file.
const fs::path* UnnamedFileFor(const std::vector<fs::path>& unnamed, const std::string& name) {
  // Only the file name counts, not its folder: "Menu" finds "levels/Menu.scene.json". With several
  // such files the first in sorted order wins. The pointer leads into `unnamed`, so it holds only
  // until that list changes.
  for (const fs::path& f : unnamed)
    if (f.filename().string() == name + kSceneSuffix) return &f;
  return nullptr;
}

// The extension of a normalised relative path's file name, lower case, as a path's extension()
// gives it ("" for ".png" alone), without making a path: a picture named by ten thousand buttons
// is checked each time.
std::string Extension(const std::string& relPath) {
  // For "ui/a.PNG" the name starts at 3 and the dot is at 4, giving ".png". For "ui/.png" the dot
  // is at 3, the start itself, so there is no extension; in "a.b/c" the dot belongs to the folder
  // and is passed over too.
  size_t slash = relPath.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = relPath.rfind('.');
  if (dot == std::string::npos || dot <= start) return "";
  return Lower(relPath.substr(dot));
}

// Cuts at the last dot only: "ui/play.big.png" gives "play.big". A name whose only dot comes
// first, such as ".png", is kept whole.
std::string Stem(const std::string& relPath) {
  std::string fileName = fs::path(relPath).filename().string();
  auto dot = fileName.rfind('.');
  return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

}  // namespace

// `canonical_` must be set before Rescan, whose search for scene files tests links against it.
// fs::canonical fails for a folder that does not exist, so the plain absolute path stands in and
// Rescan reports the missing folder.
ContentFolder::ContentFolder(fs::path root) : root_(std::move(root)) {
  std::error_code ec;
  canonical_ = fs::canonical(root_, ec);
  if (ec) canonical_ = fs::absolute(root_, ec).lexically_normal();
  Rescan();
}

// Both places may hold a pointer to this object, which would dangle after it is gone. Each is
// cleared only if it still names this folder, so a resolver or source installed later is left
// alone.
ContentFolder::~ContentFolder() {
  if (AssetResolver::Current() == this) AssetResolver::SetCurrent(nullptr);
  if (Engine* e = Engine::CurrentOrNull(); e && e->GetSceneSource() == this) e->SetSceneSource(nullptr);
}

// fs::canonical needs the file to exist, so a deleted file or a broken link counts as not
// contained.
bool ContentFolder::Contains(const fs::path& file) const {
  std::error_code ec;
  fs::path real = fs::canonical(file, ec);
  return !ec && IsInside(real, canonical_);
}

std::vector<fs::path> ContentFolder::SceneFiles(std::vector<fs::path>* outside) const {
  std::vector<fs::path> files;
  std::error_code ec;
  // An error in the walk itself ends it, and the files found so far are returned; folders without
  // read permission are skipped.
  fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec` so that one entry that cannot be examined is skipped without ending the
    // whole walk.
    std::error_code fileEc;
    if (!EndsWith(it->path().filename().string(), kSceneSuffix) || !it->is_regular_file(fileEc)) continue;
    // The iterator does not enter linked folders, but a scene file may itself be a link.
    if (it->is_symlink(fileEc) && !Contains(it->path())) {
      if (outside) outside->push_back(it->path());
      continue;
    }
    files.push_back(it->path());
  }
  // Directory order differs between file systems. Sorting keeps reports stable and decides which
  // of two files with the same scene name Rescan meets first.
  std::sort(files.begin(), files.end());
  if (outside) std::sort(outside->begin(), outside->end());
  return files;
}

void ContentFolder::Rescan() {
  // A link inside the folder may have changed where it leads.
  checkedPaths_.clear();
  scenes_.clear();
  duplicates_.clear();
  indexProblems_.clear();
  unnamed_.clear();
  std::error_code ec;
  // The tables were emptied above, so with no folder every scene name is unknown until a later
  // Rescan finds one.
  if (!fs::is_directory(root_, ec)) {
    indexProblems_.push_back({root_.generic_string(), "", "there is no content folder here"});
    return;
  }
  std::vector<fs::path> outside;
  std::vector<fs::path> files = SceneFiles(&outside);
  for (const fs::path& file : outside)
    indexProblems_.push_back({Label(file), "",
                              "the scene file is a symbolic link that leads outside the content folder; "
                              "it is left out"});
  for (const fs::path& file : files) {
    std::string name;
    if (!ReadSceneName(file, name)) {
      unnamed_.push_back(file);
      continue;
    }
    // emplace keeps the first file of a name. If a, b and c all give "Main", the index holds a,
    // and the problems read "a and b" and "a and c".
    auto [it, inserted] = scenes_.emplace(name, file);
    if (inserted) continue;
    std::string text =
        "the scene name '" + name + "' is given by both " + Label(it->second) + " and " + Label(file);
    indexProblems_.push_back({Label(file), "", text});
    // Keeps only the first clash of each name. Its presence is what makes Load refuse the name
    // instead of picking one of the files.
    duplicates_.emplace(name, text);
  }
}

std::vector<std::string> ContentFolder::SceneNames() const {
  std::vector<std::string> names;
  for (auto& [name, file] : scenes_)
    names.push_back(name);
  return names;
}

fs::path ContentFolder::SceneFile(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? fs::path() : it->second;
}

// Works on the text of the paths, without touching the disk. With root "./content", the file
// "./content/ui/Menu.scene.json" becomes "content/ui/Menu.scene.json". A file that is not under
// the root as written is shown as it was given.
std::string ContentFolder::Label(const fs::path& file) const {
  fs::path rel = file.lexically_relative(root_);
  if (rel.empty() || *rel.begin() == "..") return file.generic_string();
  return (root_ / rel).lexically_normal().generic_string();
}

// True also for a duplicated name and for an unnamed file that matches: Load refuses or fails on
// those with the real reason, which is more use than "no such scene".
bool ContentFolder::Has(const std::string& name) const {
  return scenes_.count(name) > 0 || UnnamedFileFor(unnamed_, name) != nullptr;
}

SceneLoadResult ContentFolder::Load(const std::string& name) {
  SceneLoadResult result;
  // Comes before the lookup in `scenes_`, which also holds a duplicated name, under its first
  // file.
  if (auto d = duplicates_.find(name); d != duplicates_.end()) {
    result.errors.push_back({"", "", d->second});
    return result;
  }
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    if (const fs::path* file = UnnamedFileFor(unnamed_, name); file && Contains(*file)) {
      // The loader resolves assets through the current resolver, so this folder takes that place
      // for the load, and the one before it is put back for the caller.
      AssetResolver* previous = AssetResolver::Current();
      AssetResolver::SetCurrent(this);
      result = LoadSceneFile(*file, Label(*file));
      AssetResolver::SetCurrent(previous);
      // Mended since the folder was indexed, it loads if it now names this scene.
      if (result.scene && result.scene->name != name) {
        result.errors.push_back(
            {Label(*file), "", "the file names its scene '" + result.scene->name + "', not '" + name + "'"});
        result.scene.reset();
      }
      // Build makes its error text from this list, so a load without a scene must leave at least
      // one entry.
      if (!result.scene && result.errors.empty())
        result.errors.push_back({Label(*file), "", "the file gives no scene"});
      return result;
    }
    result.errors.push_back({root_.generic_string(), "", "there is no scene named '" + name + "'"});
    return result;
  }
  // The file was inside when indexed; it is read only if it still is.
  if (!Contains(it->second)) {
    result.errors.push_back(
        {Label(it->second), "", "the scene file leads outside the content folder (a symbolic link)"});
    return result;
  }
  // The loader resolves assets through the current resolver; during this build that is this folder.
  AssetResolver* previous = AssetResolver::Current();
  AssetResolver::SetCurrent(this);
  result = LoadSceneFile(it->second, Label(it->second));
  AssetResolver::SetCurrent(previous);
  // The index may be older than the file. If "Main" was renamed to "Intro" on disk since the last
  // Rescan, the scene is dropped here instead of being returned under the wrong name.
  if (result.scene && result.scene->name != name) {
    result.errors.push_back(
        {Label(it->second), "",
         "the file now names its scene '" + result.scene->name + "', not '" + name + "'"});
    result.scene.reset();
  }
  return result;
}

// Only a missing scene is a failure. Asset errors and warnings are logged and the scene is still
// returned; `error` is left as it was on success.
std::unique_ptr<Scene> ContentFolder::Build(const std::string& name, std::string& error) {
  SceneLoadResult r = Load(name);
  if (!r.scene) {
    error = JoinProblems(r.errors);
    return nullptr;
  }
  LogAssetErrors(r.assetErrors);
  LogWarnings(r.warnings);
  return std::move(r.scene);
}

// --- assets

std::string ContentFolder::CheckPath(const std::string& path, const char* what) const {
  // The key is the path as written. Refused paths are not remembered, so a bad path throws at each
  // use, with the `what` of that use.
  if (auto known = checkedPaths_.find(path); known != checkedPaths_.end()) return known->second;
  std::string w = what;
  if (path.empty()) throw ValueError("expected a " + w + " path, got an empty text");
  if (path.find('\0') != std::string::npos) throw ValueError("the " + w + " path contains a NUL character");
  if (path.find('\\') != std::string::npos)
    throw ValueError("the " + w + " path '" + path + "' has a backslash: write '/' between folders");
  fs::path p(path);
  // The second test is needed on Windows, where "/ui/a.png" has no drive and so does not count as
  // absolute.
  if (p.is_absolute() || path[0] == '/')
    throw ValueError("the " + w + " path '" + path +
                     "' is absolute: write it relative to the content folder");
  // Must come before normalising, which would fold "ui/../a.png" into "a.png" and hide the "..".
  for (const auto& part : p)
    if (part == "..")
      throw ValueError("the " + w + " path '" + path + "' leaves the content folder ('..' is not allowed)");
  // Different spellings of one file meet here: "./ui//a.png" and "ui/a.png" both become "ui/a.png"
  // and so share one cached picture. "ui/" is refused below, as it has no file name.
  fs::path rel = p.lexically_normal();
  if (rel.empty() || rel == "." || !rel.has_filename())
    throw ValueError("the " + w + " path '" + path + "' does not name a file");
  std::error_code ec;
  // weakly_canonical resolves the links of the part that exists and accepts a missing rest, so a
  // path to an absent file gets through and is reported later as missing.
  fs::path real = fs::weakly_canonical(canonical_ / rel, ec);
  if (!ec && !IsInside(real, canonical_))
    throw ValueError("the " + w + " path '" + path +
                     "' leads outside the content folder (through a symbolic link)");
  return checkedPaths_.emplace(path, rel.generic_string()).first->second;
}

fs::path ContentFolder::SceneFileInside(const std::string& path, const char* what) const {
  const std::string rel = CheckPath(path, what);
  // Resolved again at every read: CheckPath remembers paths, and a link may have changed since.
  std::error_code ec;
  const fs::path real = fs::canonical(canonical_ / rel, ec);
  if (ec) return root_ / rel;
  if (!IsInside(real, canonical_))
    throw ValueError(std::string("the ") + what + " path '" + path +
                     "' leads outside the content folder (through a symbolic link)");
  if (!fs::is_regular_file(real, ec))
    throw ValueError(std::string("the ") + what + " path '" + path + "' does not name a file");
  return real;
}

// Call this before the first asset is loaded: pictures and sounds already cached keep the result
// of their header check and are not examined again.
void ContentFolder::CheckAssetsFully(AssetDecoder decoder) {
  fullCheck_ = true;
  decoder_ = std::move(decoder);
}

void ContentFolder::ReportAssetProblem(const std::string& message) {
  // A sink gets the message whole, prefix included. For the log the 9 characters of "warning: "
  // are cut off, since the log level says the same.
  if (sink_)
    sink_->push_back(message);
  else if (message.rfind("warning: ", 0) == 0)
    Log::Warning(message.substr(9));
  else
    Log::Error(message);
}

std::string ContentFolder::AssetFile(const std::string& rel, const char* what, std::string& problem,
                                     std::string& note,
                                     const std::function<std::string(const fs::path&)>& read) const {
  Located located = Locate(root_, rel);
  fs::path file = located.file;
  std::error_code ec;
  // A name found in another Unicode form was not seen by CheckPath: its links are looked at here.
  if (!located.found.empty() && !IsInside(fs::weakly_canonical(file, ec), canonical_)) file.clear();
  if (!located.found.empty()) note = OtherFormWarning(what, rel, located);
  if (file.empty()) {
    problem = std::string("missing ") + what + " '" + rel + "'" + NearestHint(located);
  } else if (!fs::is_regular_file(file, ec)) {
    problem = std::string("unreadable ") + what + " '" + rel + "' (not a file)";
  } else if (std::string why = read(file); !why.empty()) {
    problem = std::string("unreadable ") + what + " '" + rel + "' (" + why + ")";
  } else {
    return fs::absolute(file, ec).lexically_normal().string();
  }
  return "";
}

void ContentFolder::ReportAssetUse(const std::string& note, const std::string& problem) {
  // Reported at every use, so each scene and field that names the file hears of it.
  if (!note.empty()) ReportAssetProblem(note);
  if (!problem.empty()) ReportAssetProblem(problem);
}

PictureRef ContentFolder::LoadPicture(const Json& value) {
  std::string path, name;
  bool named = false;
  if (value.is_string()) {
    path = value.get<std::string>();
  } else if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it)
      if (it.key() != "file" && it.key() != "name")
        throw ValueError("unknown key '" + it.key() + "' in a picture (expected file, name)");
    if (!value.contains("file") || !value["file"].is_string())
      throw ValueError("a picture {\"file\": PATH, \"name\": NAME} needs \"file\" as a text");
    path = value["file"].get<std::string>();
    if (value.contains("name")) {
      if (!value["name"].is_string() || value["name"].get<std::string>().empty())
        throw ValueError("a picture's \"name\" must be a non-empty text");
      name = value["name"].get<std::string>();
      named = true;
    }
  } else {
    throw ValueError(
        "expected a picture: a PNG path in the content folder, or {\"file\": PATH, \"name\": NAME}");
  }
  std::string rel = CheckPath(path, "picture");
  if (Extension(rel) != ".png") throw ValueError("expected a PNG picture (.png), got '" + path + "'");

  PictureEntry& entry = pictures_[rel];
  if (!entry.picture) {
    auto pic = std::make_shared<Picture>();
    pic->name = Stem(rel);
    pic->path = rel;
    pic->file = AssetFile(rel, "picture", entry.problem, entry.note, [&](const fs::path& file) {
      std::string why = ReadPngSize(file, pic->width, pic->height);
      if (why.empty()) why = PictureSizeProblem(pic->width, pic->height);
      if (why.empty() && fullCheck_) why = CheckPngStructure(file);
      if (why.empty() && fullCheck_ && decoder_.picture) why = decoder_.picture(file);
      return why;
    });
    entry.picture = std::move(pic);
  }
  ReportAssetUse(entry.note, entry.problem);
  if (named && name != entry.picture->name) {
    auto renamed = std::make_shared<Picture>(*entry.picture);
    renamed->name = name;
    return renamed;
  }
  return entry.picture;
}

SoundClipRef ContentFolder::LoadSound(const std::string& path) {
  std::string rel = CheckPath(path, "sound");
  std::string ext = Extension(rel);
  if (ext != ".wav" && ext != ".ogg")
    throw ValueError("expected a WAV or OGG sound (.wav, .ogg), got '" + path + "'");
  SoundEntry& entry = sounds_[rel];
  if (!entry.clip) {
    auto clip = std::make_shared<SoundClip>();
    clip->name = Stem(rel);
    clip->path = rel;
    clip->file = AssetFile(rel, "sound", entry.problem, entry.note, [&](const fs::path& file) {
      std::string why = ReadSoundHeader(file, clip->length);
      if (why.empty() && fullCheck_) why = CheckSoundStructure(file);
      if (why.empty() && fullCheck_ && decoder_.sound) why = decoder_.sound(file);
      return why;
    });
    entry.clip = std::move(clip);
  }
  ReportAssetUse(entry.note, entry.problem);
  return entry.clip;
}

}  // namespace askisi
