// `askisi package`: see Package.h. The web build is the one source: its content package
// (askisi.data, with the file list emscripten's packager wrote into askisi.js) and the sounds
// beside it are read into a scratch folder, the chosen scenes are loaded from there as the game
// loads them, and what they name is what goes in.
#include "app/commands/Package.h"

#include <openssl/evp.h>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "engine/core/Join.h"
#include "engine/core/Log.h"
#include "engine/core/TextForms.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/Value.h"
#include "engine/scenefile/ContentCheck.h"
#include "engine/scenefile/ContentFolder.h"
#include "engine/storage/TextFile.h"
#include "engine/ui/TextLabel.h"
#include "game/GameTypes.h"
#include "game/matching/SpeakText.h"
#include "game/matching/VoiceClip.h"

namespace askisi {
namespace fs = std::filesystem;
namespace {

// Cuts a finished web build down to what the chosen scenes need and packs the result as one zip.
// MakePackage unpacks the build's data into a scratch folder, and SelectContent loads the scenes
// from there through a folder that notes the pictures and sounds it resolves. That selection
// decides which byte ranges and fetched files are kept; the script's JSON lists are then rewritten
// to fit the smaller data. A checksum list and, for SCORM, a manifest are added last, because both
// describe the finished entries. The zip is built in memory before the output is written, and a
// PackageError on the way becomes exit code 2 in PackageCommand.
constexpr const char* kMenuScene = "CS_StartMenu";
// 512 shifted left by 20 is 536870912 bytes (512 MiB), the limit handed to ReadAllText for each
// file of the web build.
constexpr size_t kMaxPageFile = size_t(512) << 20;

// ---------------------------------------------------------------------------------------------
// ASCII names

uint32_t Fnv1a(const std::string& text) {
  // The 32-bit FNV-1a hash. The multiplication is meant to wrap modulo 2^32, and reading the text
  // as unsigned char gives the same hash whether or not plain char is signed.
  uint32_t h = 2166136261u;
  for (unsigned char c : text)
    h = (h ^ c) * 16777619u;
  return h;
}

// Letters, digits, dot, dash and underscore only, so the test fits a single path part: a slash
// fails it, and so does an empty part.
bool PlainAscii(const std::string& part) {
  return !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

// The Latin letters of a Greek letter (monotonic and polytonic base letters, either case), "" for
// anything else.
const char* LatinOf(char32_t c) {
  // Indexed by the distance from alpha, 0 to 24. Entries 17 and 18 are both "s" because the small
  // letters have a final sigma (0x3C2) just before the ordinary one (0x3C3).
  static const char* const lower[] = {"a", "v", "g", "d", "e", "z", "i", "th", "i", "k",  "l",  "m", "n",
                                      "x", "o", "p", "r", "s", "s", "t", "y",  "f", "ch", "ps", "o"};
  // 0x3A2 is the unassigned place where a capital final sigma would be, so capitals and small
  // letters share the same offsets: capital sigma, 0x3A3 - 0x391, is 18, again "s".
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return lower[c - 0x391];
  if (c >= 0x3B1 && c <= 0x3C9) return lower[c - 0x3B1];
  // Letters with a tonos or dialytika lie outside the two alphabet runs, so each one is mapped by
  // hand to the same Latin letter as its bare form.
  switch (c) {
    case 0x386:
    case 0x3AC:
      return "a";
    case 0x388:
    case 0x3AD:
      return "e";
    case 0x389:
    case 0x3AE:
      return "i";
    case 0x38A:
    case 0x3AF:
    case 0x3AA:
    case 0x3CA:
    case 0x390:
      return "i";
    case 0x38C:
    case 0x3CC:
      return "o";
    case 0x38E:
    case 0x3CD:
    case 0x3AB:
    case 0x3CB:
    case 0x3B0:
      return "y";
    case 0x38F:
    case 0x3CE:
      return "o";
    default:
      return "";
  }
}

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    // The top bits of the first byte give the length of the sequence: 110 is two bytes, 1110
    // three, 11110 four. A stray continuation byte gives 0, and a sequence cut off by the end of
    // the text is treated the same way.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask drops the length bits of the first byte. For the bytes CE B1, n is 2, so CE & 1F
    // leaves 0E; shifted by six and joined with the 31 from B1 this gives 3B1, small alpha.
    char32_t v = n == 1 ? c : c & (0x7F >> n);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      unsigned char d = s[i + k];
      ok = ok && (d >> 6) == 2;
      v = (v << 6) | (d & 0x3F);
    }
    out.push_back(ok ? v : 0xFFFD);
    // After a bad continuation byte only the first byte is skipped. The bytes behind it are read
    // again, so a whole character that follows a broken one is not swallowed.
    i += ok ? n : 1;
  }
  return out;
}

// Gives one path part an ASCII name. A plain part comes back unchanged, case included; any other
// becomes its Latin letters in lower case, a dash, eight hex digits and its ending, so "γάτα.png"
// becomes "gata-", the digits and ".png". The same part gives the same name on every run.
std::string AsciiPart(const std::string& part) {
  if (PlainAscii(part)) return part;
  // The ending stays as it is when it is plain, so servers still send the right type.
  std::string stem = part, ending;
  // The dot must not be the first character, or a name such as ".γάτα" would be all ending. An
  // ending that is not plain stays in the stem and is turned into Latin letters with it.
  if (auto dot = part.rfind('.'); dot != std::string::npos && dot > 0 && PlainAscii(part.substr(dot))) {
    stem = part.substr(0, dot);
    ending = part.substr(dot);
  }
  std::string latin;
  // A run of characters with no Latin form collapses into a single dash: "το σπίτι" becomes
  // "to-spiti".
  for (char32_t c : CodePoints(stem)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      latin += char(c);
    else if (c >= 'A' && c <= 'Z')
      latin += char(c - 'A' + 'a');
    else if (*LatinOf(c))
      latin += LatinOf(c);
    else if (latin.empty() || latin.back() != '-')
      latin += '-';
  }
  // Dashes at either end are trimmed, so the one dash before the digest is the one added below. A
  // stem with no usable letters ends up empty, and the name is then the digest and the ending
  // alone.
  while (!latin.empty() && latin.back() == '-')
    latin.pop_back();
  while (!latin.empty() && latin.front() == '-')
    latin.erase(0, 1);
  // Eight hex digits and the terminating zero.
  char digest[9];
  // The hash covers the whole original part, not the Latin text, so names that differ only in an
  // accent or in case get the same letters but different digits.
  std::snprintf(digest, sizeof digest, "%08x", Fnv1a(part));
  return (latin.empty() ? "" : latin + "-") + digest + ending;
}

// ---------------------------------------------------------------------------------------------
// The web build's files

std::string ReadWebFile(const fs::path& file) {
  // A missing or oversized file is most often a build that was not made or a wrong folder, so the
  // reader's error is rethrown with the remedy in it.
  try {
    return ReadAllText(file.string(), kMaxPageFile);
  } catch (const TextFileError& e) {
    throw PackageError("cannot read " + file.string() + " (" + e.reason() +
                       "): is the web build there? Make it with `make web`, or name it with --web DIR");
  }
}

// Where the JSON object that follows `marker` (after blanks, and '=' or '(') starts and ends in
// `js`; {npos, npos} when there is none.
std::pair<size_t, size_t> JsonObjectAfter(const std::string& js, const std::string& marker) {
  // The marker may first occur where no object follows, such as in a function's definition, so
  // each occurrence is tried until one leads to a '{'.
  for (size_t at = js.find(marker); at != std::string::npos; at = js.find(marker, at + 1)) {
    size_t i = at + marker.size();
    // Only blanks, newlines and '=' are skipped. A marker for a call therefore has to contain the
    // parenthesis itself, as "loadPackage(" does.
    while (i < js.size() && (js[i] == ' ' || js[i] == '=' || js[i] == '\n'))
      ++i;
    if (i >= js.size() || js[i] != '{') continue;
    // Braces are counted to find the matching end, and those inside strings do not count: for
    // {"a":"}"} the end is the last brace, not the one in quotes.
    int depth = 0;
    bool inString = false;
    for (size_t k = i; k < js.size(); ++k) {
      char c = js[k];
      if (inString) {
        // Skips the escaped character, so that \" does not end the string early.
        if (c == '\\')
          ++k;
        else if (c == '"')
          inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        // The end is one past the closing brace, so second - first is the length that substr and
        // replace need.
        return {i, k + 1};
      }
    }
  }
  return {std::string::npos, std::string::npos};
}

// The build as read, left unchanged from then on. The positions below refer to this exact js, so
// MakePackage makes its edits on a copy.
struct WebBuild {
  fs::path dir;
  std::string js;    // askisi.js
  std::string data;  // askisi.data
  // Start and end of each JSON list in js. Once ReadWebBuild has returned, only picturesAt and
  // fontsAt can still be {npos, npos}, meaning the script has no such list.
  std::pair<size_t, size_t> filesAt, soundsAt, picturesAt, fontsAt;
  Json files;     // the content package's list: {"files": [{"filename", "start", "end"}...], ...}
  Json sounds;    // path -> {"size", "keep"}: the sounds fetched on first use
  Json pictures;  // path -> {"size", "keep"}: the exercises' pictures, fetched on first use too
  Json fonts;     // path -> {"size", "keep"}: the other font families, fetched on first use too
};

// Reads the script and the data and checks that they fit together. The callers rely on this: after
// it, each entry of "files" has a name and an unsigned start and end that lie in order inside
// data, so MakePackage slices without checking again.
WebBuild ReadWebBuild(const fs::path& dir) {
  WebBuild web;
  web.dir = dir;
  const fs::path js = dir / "askisi.js";
  web.js = ReadWebFile(js);
  web.data = ReadWebFile(dir / "askisi.data");
  web.filesAt = JsonObjectAfter(web.js, "loadPackage(");
  web.soundsAt = JsonObjectAfter(web.js, "askisiSoundFiles");
  web.picturesAt = JsonObjectAfter(web.js, "askisiPictureFiles");
  web.fontsAt = JsonObjectAfter(web.js, "askisiFontFiles");
  // The lists of content and sounds are required; those of pictures and fonts may be missing and
  // then read as empty objects.
  if (web.filesAt.first == std::string::npos || web.soundsAt.first == std::string::npos)
    throw PackageError(js.string() +
                       " holds no list of its content and sounds: is it the page's game from `make web`?");
  try {
    web.files = Json::parse(web.js.substr(web.filesAt.first, web.filesAt.second - web.filesAt.first));
    web.sounds = Json::parse(web.js.substr(web.soundsAt.first, web.soundsAt.second - web.soundsAt.first));
    // A build that kept every picture in its package has no list of pictures fetched on first use.
    web.pictures =
        web.picturesAt.first == std::string::npos
            ? Json::object()
            : Json::parse(web.js.substr(web.picturesAt.first, web.picturesAt.second - web.picturesAt.first));
    web.fonts = web.fontsAt.first == std::string::npos
                    ? Json::object()
                    : Json::parse(web.js.substr(web.fontsAt.first, web.fontsAt.second - web.fontsAt.first));
  } catch (const std::exception& e) {
    throw PackageError(js.string() + ": its content list does not read as JSON (" + e.what() + ")");
  }
  if (!web.files.contains("files") || !web.files["files"].is_array() || !web.sounds.is_object() ||
      !web.pictures.is_object() || !web.fonts.is_object())
    throw PackageError(js.string() + ": its content list has no \"files\"");
  // The page's minifier writes an offset in a short form of its own (281e3 for 281000): a whole
  // number in any form is the number it is.
  for (Json& f : web.files["files"])
    for (const char* key : {"start", "end"})
      if (f.is_object() && f.contains(key) && f[key].is_number_float()) {
        // The JSON parser stores 281e3 as a floating-point number, which the unsigned test below
        // would refuse.
        const double v = f[key].get<double>();
        // 9007199254740992 is 2^53, up to which a double holds every whole number exactly. The
        // range is tested before the cast because converting a negative or too large double to
        // size_t is undefined. A value such as 12.5 stays a float and is refused below.
        if (v >= 0 && v <= 9007199254740992.0 && std::floor(v) == v) f[key] = static_cast<size_t>(v);
      }
  // Presence is tested before each value is read, since indexing a const Json with a missing key
  // is undefined. The end is exclusive: it may equal the size of the data, and start == end is an
  // empty file.
  for (const Json& f : web.files["files"]) {
    if (!f.contains("filename") || !f["filename"].is_string() || !f.contains("start") || !f.contains("end") ||
        !f["start"].is_number_unsigned() || !f["end"].is_number_unsigned() ||
        f["end"].get<size_t>() < f["start"].get<size_t>() || f["end"].get<size_t>() > web.data.size())
      throw PackageError(js.string() + ": content entry " + f.dump() + " does not fit " +
                         (dir / "askisi.data").string() + " (" + std::to_string(web.data.size()) +
                         " bytes): the two are from different builds; make the web build again");
  }
  return web;
}

// A path of the page's file system ("/content/a/b.png") that may be written under a scratch folder.
bool SafeContentPath(const std::string& p) {
  // Callers rely on this prefix: they cut off one character to get a relative path, or nine, the
  // length of "/content/", to get the content-relative one.
  if (p.rfind("/content/", 0) != 0) return false;
  // Compared part by part, so a name like "a..b.png" passes while "/content/../x" does not.
  for (const auto& part : fs::path(p).relative_path())
    if (part == ".." || part == ".") return false;
  // A backslash separates folders on some platforms, where the loop above would not have seen the
  // parts it divides.
  return p.find('\\') == std::string::npos;
}

// A scratch folder, removed with everything in it at the end.
struct ScratchFolder {
  // Owns the folder for as long as the object lives. MakePackage keeps it in a local variable, so
  // the folder goes away on success and when an error is thrown.
  fs::path path;
  ScratchFolder() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
      fs::path p = fs::temp_directory_path() / ("askisi-package-" + std::to_string(rd()));
      // create_directory returns false when the folder already exists, so another run's folder is
      // not taken over; the next attempt draws a new number.
      if (fs::create_directory(p)) {
        path = p;
        return;
      }
    }
    throw PackageError("cannot make a scratch folder in " + fs::temp_directory_path().string());
  }
  ~ScratchFolder() {
    // The error_code form keeps the destructor from throwing, which would end the program if it
    // happened while another error was unwinding. A folder that cannot be removed is left behind
    // silently.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // A copy would remove the same folder a second time, possibly while the first owner still uses
  // it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

void WriteBytes(const fs::path& file, const char* bytes, size_t size) {
  // An output stream does not create folders, so the missing parents are made first.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes, std::streamsize(size));
  // A stream that failed to open refuses the write as well, so this one test covers both.
  if (!out) throw PackageError("cannot write " + file.string());
}

// ---------------------------------------------------------------------------------------------
// What the scenes need

// The content folder as the loader uses it (templates are read through it too), noting every
// picture and sound that resolves.
class RecordingFolder : public ContentFolder {
 public:
  using ContentFolder::ContentFolder;
  PictureRef LoadPicture(const Json& value) override {
    PictureRef p = ContentFolder::LoadPicture(value);
    // Null results and pictures without a file are passed on without a note, so callers get what
    // the base class gave.
    if (p && !p->file.empty()) Note(p->file);
    return p;
  }
  SoundClipRef LoadSound(const std::string& path) override {
    SoundClipRef s = ContentFolder::LoadSound(path);
    if (s && !s->file.empty()) Note(s->file);
    return s;
  }
  void Note(const fs::path& file) {
    // Both sides are made canonical first. If the temporary folder is reached through a symbolic
    // link, comparing a resolved path with an unresolved one would make a file inside seem to be
    // outside.
    fs::path rel = fs::weakly_canonical(file).lexically_relative(fs::weakly_canonical(Root()));
    // A relative path that starts with ".." lies outside the content folder and is dropped.
    // Forward slashes are stored on every platform, to match the paths in the script's lists.
    if (!rel.empty() && *rel.begin() != "..") used.insert(rel.generic_string());
  }
  std::set<std::string> used;  // content-relative
};

// Every "template" a scene file (or a template it places) names, content-relative.
void NoteTemplates(const fs::path& root, const fs::path& file, std::set<std::string>& used) {
  std::ifstream in(file, std::ios::binary);
  // The flags ask for no exceptions and for comments to be ignored. A file that does not parse
  // comes back discarded and adds nothing here.
  Json doc = Json::parse(in, nullptr, false, true);
  if (doc.is_discarded()) return;
  // Walks the whole document with an explicit stack, so a "template" key is found at any depth.
  // The pointers stay good because doc is not changed during the walk.
  std::vector<const Json*> stack{&doc};
  while (!stack.empty()) {
    const Json* j = stack.back();
    stack.pop_back();
    if (j->is_object()) {
      if (auto t = j->find("template"); t != j->end() && t->is_string()) {
        const std::string rel = t->get<std::string>();
        std::error_code ec;
        // The set also marks what has been visited. The name is inserted before the recursive
        // call, so two templates that place each other do not recurse for ever.
        if (!used.count(rel) && fs::is_regular_file(root / rel, ec)) {
          used.insert(rel);
          NoteTemplates(root, root / rel, used);
        }
      }
      for (const auto& [key, value] : j->items())
        stack.push_back(&value);
    } else if (j->is_array()) {
      for (const Json& value : *j)
        stack.push_back(&value);
    }
  }
}

// The name must be longer than the ending, so a bare ".png" does not count. Upper-case endings do
// not match.
bool AssetEnding(const std::string& s) {
  auto ends = [&](const char* e) {
    const size_t n = std::char_traits<char>::length(e);
    return s.size() > n && s.compare(s.size() - n, n, e) == 0;
  };
  return ends(".png") || ends(".wav") || ends(".ogg");
}

// Text settings that name a picture or sound the game opens as it plays (not through a picture
// or sound field) and the voice clips of the texts it speaks.
void NoteRuntimeAssets(const Scene& scene, const fs::path& root, RecordingFolder& used,
                       std::vector<std::string>& notes, const std::string& label) {
  std::set<std::string> texts;        // every text setting, for the spoken words of the cards
  std::set<std::string> wordFolders;  // where the scene's cards find their spoken words
  scene.Visit([&](SceneObject* o) {
    for (const auto& component : o->Components()) {
      const TypeDesc* type = component->Type();
      if (!type) continue;
      type->ForEachField([&](const FieldDesc& f) {
        // Only these kinds can hold a string, either directly or nested in a list or record; the
        // inner loop unfolds the nested ones.
        if (f.kind != FieldKind::String && f.kind != FieldKind::List && f.kind != FieldKind::Record) return;
        std::vector<Json> stack{f.get(*component, DefaultValueContext())};
        while (!stack.empty()) {
          Json v = std::move(stack.back());
          stack.pop_back();
          if (v.is_string()) {
            const std::string s = v.get<std::string>();
            texts.insert(s);
            std::error_code ec;
            // Any string that ends like an asset and names an existing file under the root counts
            // as one, whatever its field is called. A string that names no file is simply ordinary
            // text.
            if (AssetEnding(s) && s.find("..") == std::string::npos && fs::is_regular_file(root / s, ec))
              used.Note(root / s);
          } else if (v.is_structured()) {
            for (auto& item : v)
              stack.push_back(item);
          }
        }
      });
    }
    if (auto* word = o->GetComponent<Zorbel::SpeakWord>()) wordFolders.insert(word->folder);
    // The clip's path is derived from the spoken text. A missing clip is only a note and does not
    // stop the packing, because the game can run without it.
    if (auto* speak = o->GetComponent<Zorbel::SpeakText>()) {
      const std::string text = speak->SpokenText();
      if (!text.empty()) {
        const std::string clip = Zorbel::VoiceClipPath(text);
        std::error_code ec;
        if (fs::is_regular_file(root / clip, ec))
          used.Note(root / clip);
        else
          notes.push_back(label + ": object '" + o->Path() + "' speaks \"" + text +
                          "\", which has no voice clip " + clip + " (it stays silent)");
      }
    }
    return true;
  });
  // A card speaks its word (its text, or its picture's name) from a clip the game finds as it
  // plays: every text of the scene and every picture it named that has such a clip goes in.
  for (const std::string& p : used.used)
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".png") == 0) texts.insert(fs::path(p).stem().string());
  // Tries every text in every word folder: "γάτα" is looked for as γάτα.wav in each. This may pack
  // a clip that no card speaks, which costs only space, whereas a clip left out would be missing
  // in play.
  for (const std::string& folder : wordFolders)
    for (const std::string& text : texts) {
      // A text with a slash or ".." would lead to another folder instead of naming a file in this
      // one.
      if (text.empty() || text.find('/') != std::string::npos || text.find("..") != std::string::npos)
        continue;
      // Whole sentences are tried as file names too. One that is too long for the file system is
      // reported through ec and counts as absent instead of throwing.
      std::error_code ec;
      const fs::path clip = root / folder / (text + ".wav");
      if (fs::is_regular_file(clip, ec)) used.Note(clip);
    }
}

// The first text under `o` (itself included), depth first.
std::string FirstText(const SceneObject* o) {
  // An object's own label wins over those of its children, and empty labels are passed over.
  if (auto* label = o->GetComponent<TextLabel>(); label && !label->text.empty()) return label->text;
  for (const SceneObject* child : o->Children())
    if (std::string t = FirstText(child); !t.empty()) return t;
  return "";
}

// The text of the menu button that opens `scene`, "" when the menu has none.
std::string MenuTitle(const Scene* menu, const std::string& scene) {
  // SelectContent may pass null, when the content has no menu scene.
  if (!menu) return "";
  std::string title;
  menu->Visit([&](SceneObject* o) {
    // The title doubles as the found flag, so the first matching button that has text wins.
    if (!title.empty()) return false;
    for (const auto& component : o->Components()) {
      const TypeDesc* type = component->Type();
      // Looks for a field by name rather than for one component type, so any component with a
      // "levelName" field counts as a button that opens a scene.
      const FieldDesc* f = type ? type->FindField("levelName") : nullptr;
      if (!f) continue;
      Json v = f->get(*component, DefaultValueContext());
      // A matching button without text leaves the title empty, and the search goes on to other
      // buttons for the same scene.
      if (v.is_string() && v.get<std::string>() == scene) title = FirstText(o);
    }
    return title.empty();
  });
  return title;
}

// What SelectContent found out. MakePackage keeps a listed content file when it is in
// contentFiles, apart from the fonts, which it keeps regardless.
struct Selection {
  std::vector<std::string> scenes;     // in the order visited: the exercises first
  std::set<std::string> contentFiles;  // content-relative: scene files, templates, assets
  // Scene name to menu text. A scene without one has no entry here, and MakePackage then uses the
  // scene's name.
  std::map<std::string, std::string> titles;
  std::vector<std::string> notes;
};

// Loads the scenes from a queue and collects what each needs. With --menu the queue starts with
// the menu scene and grows by the scenes that each loaded scene names; with --scenes it holds just
// the ones asked for. A scene with load errors or missing assets ends the run.
Selection SelectContent(const PackageOptions& o, const fs::path& root, const std::string& dataLabel) {
  // Scenes are loaded and inspected through the type registry, so the types must be registered
  // before the first LoadSceneFile.
  RegisterAllTypes();
  Log::SetEcho(false);
  RecordingFolder folder(root);
  // Messages from the loader may contain the scratch folder's path, which is gone by the time they
  // are read; shown() replaces it with "content/".
  const std::string rootText = root.string() + "/";
  auto shown = [&](std::string text) {
    for (size_t at = text.find(rootText); at != std::string::npos; at = text.find(rootText))
      text.replace(at, rootText.size(), "content/");
    return text;
  };
  Selection sel;
  RecordingFolder& recorder = folder;
  // The current resolver is global, so the earlier one is put back even when a scene throws.
  // Restore is declared after folder and so is destroyed before it, which means the global does
  // not outlive what it points to.
  AssetResolver* previous = AssetResolver::Current();
  AssetResolver::SetCurrent(&folder);
  struct Restore {
    AssetResolver* r;
    ~Restore() { AssetResolver::SetCurrent(r); }
  } restore{previous};

  const std::vector<std::string> names = folder.SceneNames();
  std::deque<std::string> queue;
  if (o.menu)
    queue.push_back(kMenuScene);
  else
    queue.assign(o.scenes.begin(), o.scenes.end());
  std::set<std::string> seen;
  std::unique_ptr<Scene> menu;
  while (!queue.empty()) {
    const std::string name = queue.front();
    queue.pop_front();
    // Scenes link back to each other, as an exercise does to the menu; without this test the queue
    // would not run empty.
    if (!seen.insert(name).second) continue;
    const fs::path file = folder.SceneFile(name);
    if (file.empty()) {
      // Only a scene found through a link may be missing. The menu scene itself, or a scene given
      // by name, has to exist.
      if (o.menu && name != kMenuScene) continue;  // a menu button of no scene: the game copes
      throw PackageError("no scene '" + name + "' in the web build's content (" + dataLabel + ")" +
                         DidYouMean(name, names) + "; its scenes are: " + Join(names, ", "));
    }
    const std::string label = folder.Label(file);
    SceneLoadResult r = LoadSceneFile(file, label);
    // Errors of the scene and of its assets are gathered into one message, so they can all be
    // mended in one go.
    std::vector<std::string> problems;
    for (const auto& e : r.errors)
      problems.push_back(e.Text());
    for (const auto& a : r.assetErrors)
      problems.push_back(a.Text());
    if (!problems.empty())
      throw PackageError(dataLabel + ": scene '" + name + "' cannot be packed:\n  " +
                         shown(Join(problems, "\n  ")));
    sel.scenes.push_back(name);
    sel.contentFiles.insert(fs::path(file).lexically_relative(root).generic_string());
    NoteTemplates(root, file, sel.contentFiles);
    NoteRuntimeAssets(*r.scene, root, recorder, sel.notes, shown(label));
    // CheckLoadedScene is run here for its callback: it asks the index about the scenes this one
    // names, and each name is queued on the way. The problems it reports are dropped.
    std::vector<ContentProblem> ignored;
    const SceneNameIndex index{[&](const std::string& next) {
                                 // With --scenes a linked scene is not queued, so a link does not
                                 // pull unchosen exercises into the package.
                                 if (o.menu) queue.push_back(next);
                                 return folder.Has(next);
                               },
                               [&] { return names; }};
    CheckLoadedScene(*r.scene, label, root, index, ignored);
    // The scene is moved away here, so everything that reads r.scene has to come before this line.
    if (name == kMenuScene) menu = std::move(r.scene);
  }
  if (!menu && !o.menu && folder.Has(kMenuScene)) {
    // Only to read the exercises' titles off their menu buttons; nothing of it is packed.
    const std::set<std::string> before = folder.used;
    // Loading the menu records its pictures in folder.used, which is why the set was copied first
    // and is put back right after. Load errors are not looked at: without titles the scene names
    // serve instead.
    SceneLoadResult r = LoadSceneFile(folder.SceneFile(kMenuScene), kMenuScene);
    folder.used = before;
    menu = std::move(r.scene);
  }
  for (const std::string& s : sel.scenes)
    if (std::string t = MenuTitle(menu.get(), s); !t.empty()) sel.titles[s] = t;
  // Merged once at the end, because the recorder gathers the assets of all the scenes in one set.
  sel.contentFiles.insert(recorder.used.begin(), recorder.used.end());
  return sel;
}

// ---------------------------------------------------------------------------------------------
// The manifest

struct Item {
  // One entry the platform can launch. The parameters are a query string for the shared index.html
  // and stay empty when the package has a single start.
  std::string id, title, parameters;
};

// Writes imsmanifest.xml as text. The files are the package's other entries; the manifest does not
// list itself. Titles, parameters and file names go through XmlText, since they may hold
// characters such as & or quotes.
std::string Manifest(const PackageOptions& o, const std::string& title, const std::vector<Item>& items,
                     const std::vector<std::string>& files) {
  // Anything but scorm12 is written as SCORM 2004; MakePackage does not call this for a plain zip.
  const bool v12 = o.format == "scorm12";
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  if (v12) {
    x += "<manifest identifier=\"askisi-package\" version=\"1.0\"\n"
         "  xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\"\n"
         "  xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\"\n"
         "  xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
         "  xsi:schemaLocation=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd "
         "http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd "
         "http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd\">\n"
         "  <metadata>\n    <schema>ADL SCORM</schema>\n    <schemaversion>1.2</schemaversion>\n  "
         "</metadata>\n";
  } else {
    x += "<manifest identifier=\"askisi-package\" version=\"1.0\"\n"
         "  xmlns=\"http://www.imsglobal.org/xsd/imscp_v1p1\"\n"
         "  xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_v1p3\"\n"
         "  xmlns:adlseq=\"http://www.adlnet.org/xsd/adlseq_v1p3\"\n"
         "  xmlns:adlnav=\"http://www.adlnet.org/xsd/adlnav_v1p3\"\n"
         "  xmlns:imsss=\"http://www.imsglobal.org/xsd/imsss\"\n"
         "  xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
         "  xsi:schemaLocation=\"http://www.imsglobal.org/xsd/imscp_v1p1 imscp_v1p1.xsd "
         "http://www.adlnet.org/xsd/adlcp_v1p3 adlcp_v1p3.xsd "
         "http://www.adlnet.org/xsd/adlseq_v1p3 adlseq_v1p3.xsd "
         "http://www.adlnet.org/xsd/adlnav_v1p3 adlnav_v1p3.xsd "
         "http://www.imsglobal.org/xsd/imsss imsss_v1p0.xsd\">\n"
         "  <metadata>\n    <schema>ADL SCORM</schema>\n    <schemaversion>2004 4th Edition</schemaversion>\n"
         "  </metadata>\n";
  }
  x += "  <organizations default=\"askisi-organization\">\n"
       "    <organization identifier=\"askisi-organization\">\n"
       "      <title>" +
       XmlText(title) + "</title>\n";
  // SCORM 2004 takes the pass mark as a fraction and SCORM 1.2 as a percentage: a mastery of 80 is
  // written as 0.80 in the one and 80 in the other.
  char measure[16];
  std::snprintf(measure, sizeof measure, "%.2f", o.mastery / 100.0);
  for (const Item& item : items) {
    // All the items refer to the same resource and differ only in their parameters, so the game's
    // files are in the package once.
    x += "      <item identifier=\"" + item.id + "\" identifierref=\"askisi-resource\" isvisible=\"true\"" +
         (item.parameters.empty() ? "" : " parameters=\"" + XmlText(item.parameters) + "\"") + ">\n" +
         "        <title>" + XmlText(item.title) + "</title>\n";
    if (v12)
      x += "        <adlcp:masteryscore>" + std::to_string(o.mastery) + "</adlcp:masteryscore>\n";
    else
      x += std::string("        <imsss:sequencing>\n          <imsss:objectives>\n") +
           "            <imsss:primaryObjective objectiveID=\"" + item.id +
           "-mastery\" satisfiedByMeasure=\"true\">\n" + "              <imsss:minNormalizedMeasure>" +
           measure + "</imsss:minNormalizedMeasure>\n" +
           "            </imsss:primaryObjective>\n          </imsss:objectives>\n        "
           "</imsss:sequencing>\n";
    x += "      </item>\n";
  }
  x += "    </organization>\n  </organizations>\n  <resources>\n";
  // The two versions spell this attribute differently, scormtype in 1.2 and scormType in 2004, and
  // XML names are case-sensitive.
  x += std::string("    <resource identifier=\"askisi-resource\" type=\"webcontent\" ") +
       (v12 ? "adlcp:scormtype" : "adlcp:scormType") + "=\"sco\" href=\"index.html\">\n";
  for (const std::string& f : files)
    x += "      <file href=\"" + XmlText(f) + "\"/>\n";
  x += "    </resource>\n  </resources>\n</manifest>\n";
  return x;
}

// ---------------------------------------------------------------------------------------------
// The zip

std::string ZipInMemory(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Builds the archive in a libzip memory buffer and returns its bytes. The entries must stay
  // unchanged during the call, because libzip reads them only when the archive is closed.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw PackageError(std::string("cannot start a zip: ") + zip_error_strerror(&error));
  // The archive takes over one reference to the buffer and releases it on closing. This second one
  // keeps the buffer alive so that the finished zip can be read back; Free releases it on every
  // way out.
  zip_source_keep(buffer);
  struct Free {
    zip_source_t* s;
    ~Free() { zip_source_free(s); }
  } freeBuffer{buffer};
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) throw PackageError(std::string("cannot start a zip: ") + zip_error_strerror(&error));
  // Every entry dated the same, so the same build and choices make the same bytes.
  std::tm day{};
  // tm_year counts from 1900 and tm_mon from 0, so this is noon on 1 January 2026, local time.
  day.tm_year = 2026 - 1900;
  day.tm_mon = 0;
  day.tm_mday = 1;
  day.tm_hour = 12;
  const time_t when = mktime(&day);
  for (const auto& [name, bytes] : entries) {
    // The last argument, 0, tells libzip not to free the bytes, which belong to entries.
    zip_source_t* s = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    // On success the archive owns the source. On failure it is still ours, so it is freed below.
    // The flag marks the name as UTF-8.
    zip_int64_t index = s ? zip_file_add(archive, name.c_str(), s, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (s) zip_source_free(s);
      // The text belongs to the archive, so it is copied before zip_discard frees it.
      std::string why = zip_strerror(archive);
      zip_discard(archive);
      throw PackageError("cannot add " + name + " to the zip: " + why);
    }
    zip_file_set_mtime(archive, zip_uint64_t(index), when, 0);
  }
  // The compressing and writing happen here, so errors with the data show up at this point. A
  // failed close leaves the archive open, and it has to be discarded.
  if (zip_close(archive) != 0) {
    std::string why = zip_strerror(archive);
    zip_discard(archive);
    throw PackageError("cannot finish the zip: " + why);
  }
  // The buffer now holds the finished zip, and its size is needed before the bytes can be read.
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(buffer, &st) != 0 || zip_source_open(buffer) != 0)
    throw PackageError("cannot read the zip back from memory");
  std::string bytes(size_t(st.size), '\0');
  zip_int64_t got = zip_source_read(buffer, bytes.data(), st.size);
  zip_source_close(buffer);
  // A negative result is an error and has to be ruled out before the cast, which would turn it
  // into a huge number. A short read is refused too.
  if (got < 0 || zip_uint64_t(got) != st.size) throw PackageError("cannot read the zip back from memory");
  return bytes;
}

// The digest's 32 bytes become 64 lower-case hex digits; %02x keeps the leading zero of a small
// byte, so 0a does not shrink to a.
std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr))
    throw PackageError("cannot take a SHA-256 digest (OpenSSL)");
  std::string hex;
  char two[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

// The list the page checks every file it loads against (as the web build's own askisi-files.json),
// for the files of the package.
std::string FileList(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Covers exactly the entries it is given, so it has to be called once their bytes are final.
  Json files = Json::object();
  for (const auto& [name, bytes] : entries)
    files[name] = {{"sha256", Sha256Hex(bytes)}, {"size", bytes.size()}};
  // The version is the first 16 hex digits of the digest of the list's own text, so a change to
  // any file's bytes or name changes the version as well.
  const std::string listed = files.dump(1);
  return Json{{"version", Sha256Hex(listed).substr(0, 16)}, {"files", files}}.dump(1) + "\n";
}

// The page's own files, beside the game, that every package carries.
const char* const kPageFiles[] = {"askisi-page.js", "askisi-page.css", "askisi-scorm.js",
                                  "askisi-a11y.js", "askisi.wasm",     "askisi.webmanifest"};

}  // namespace

// Each part is converted on its own, so the folders stay: "content/γάτα.png" keeps "content/" and
// only the file gets a new name. A leading slash is dropped, which makes the result relative.
std::string AsciiPackageName(const std::string& path) {
  std::string out;
  for (const auto& part : fs::path(path)) {
    if (part.empty() || part == "/") continue;
    if (!out.empty()) out += '/';
    out += AsciiPart(part.string());
  }
  return out;
}

// The order matters: the scenes are selected from the unpacked content first, then the data and
// lists are cut to fit, then the page files are joined, and the checksums, the manifest and the
// zip follow. The output is not touched before the last step.
PackageResult MakePackage(const PackageOptions& o) {
  if (o.format != "scorm12" && o.format != "scorm2004" && o.format != "zip")
    throw PackageError("--format is scorm12, scorm2004 or zip, got '" + o.format + "'");
  if (o.out.empty()) throw PackageError("--out FILE.zip is required");
  // Equal when both are given (true == true) or neither is (false == false), so exactly one of
  // them passes.
  if (o.menu == !o.scenes.empty()) throw PackageError("give either --scenes A,B,... or --menu");
  if (o.mastery < 0 || o.mastery > 100)
    throw PackageError("--mastery is a percentage from 0 to 100, got " + std::to_string(o.mastery));

  const fs::path webDir = o.web;
  WebBuild web = ReadWebBuild(webDir);
  const std::string dataLabel = (webDir / "askisi.data").string();

  // The content as the page has it, in a scratch folder the scenes are loaded from.
  ScratchFolder scratch;
  // The page's paths start with "/content/", so a name without its first slash lands in this
  // folder.
  const fs::path root = scratch.path / "content";
  fs::create_directories(root);
  for (const Json& f : web.files["files"]) {
    const std::string name = f["filename"];
    if (!SafeContentPath(name)) continue;
    const size_t start = f["start"], end = f["end"];
    WriteBytes(scratch.path / name.substr(1), web.data.data() + start, end - start);
  }
  // The loader finds pictures and sounds on disk, so the separately fetched ones are laid out too.
  // The fonts are not: all of them are packed, whatever the scenes name.
  for (const Json* fetched : {&web.sounds, &web.pictures})
    for (const auto& [name, entry] : fetched->items()) {
      if (!SafeContentPath(name)) continue;
      const fs::path beside = webDir / name.substr(1);
      const std::string bytes = ReadWebFile(beside);
      WriteBytes(scratch.path / name.substr(1), bytes.data(), bytes.size());
    }
  Selection sel = SelectContent(o, root, dataLabel);

  // The game's script with the chosen part of its content list, and its sounds under their new names.
  Json files = web.files;
  // Only the "files" array is emptied; the other keys of the packager's list are carried over.
  files["files"] = Json::array();
  std::string data;
  std::set<std::string> packed;
  for (const Json& f : web.files["files"]) {
    const std::string name = f["filename"];
    const bool content = name.rfind("/content/", 0) == 0;
    const std::string rel = content ? name.substr(9) : "";
    // Files outside /content/ and those under common/fonts/ are kept whatever the scenes need.
    if (content && rel.rfind("common/fonts/", 0) != 0 && !sel.contentFiles.count(rel)) continue;
    packed.insert(rel);
    const size_t start = f["start"], end = f["end"];
    Json entry = f;
    // The offsets are counted anew because the gaps close up. With files at 0-100, 100-130 and
    // 130-180 and the middle one dropped, the last one moves to 100-150.
    entry["start"] = data.size();
    data.append(web.data, start, end - start);
    entry["end"] = data.size();
    files["files"].push_back(entry);
  }
  // The script's loader has to be told the size of the new data, not that of the full build.
  files["remote_package_size"] = data.size();
  std::vector<std::pair<std::string, std::string>> entries;  // zip name -> bytes
  // The files fetched on first use that the scenes need (every font: the learner picks one), each
  // under its ASCII name.
  auto fetchedOf = [&](const Json& list, bool all) {
    Json kept = Json::object();
    for (const auto& [name, entry] : list.items()) {
      const std::string rel = name.substr(9);
      if (!SafeContentPath(name) || (!all && !sel.contentFiles.count(rel))) continue;
      packed.insert(rel);
      const std::string zipName = AsciiPackageName(name.substr(1));
      Json e = entry;
      e["url"] = zipName;
      kept[name] = e;
      entries.emplace_back(zipName, ReadWebFile(webDir / name.substr(1)));
    }
    return kept;
  };
  const Json sounds = fetchedOf(web.sounds, false), pictures = fetchedOf(web.pictures, false),
             fonts = fetchedOf(web.fonts, true);
  // Every needed file must have come from one of the lists. Stopping here turns a gap in the build
  // into an error now instead of a missing file in the middle of an exercise.
  for (const std::string& rel : sel.contentFiles)
    if (!packed.count(rel))
      throw PackageError(dataLabel + ": content/" + rel +
                         ", which the scenes need, is neither in the content package nor among the files it "
                         "fetches on first use");
  std::string js = web.js;
  // The lists are replaced from the last in the script to the first, so each earlier one's place
  // still holds.
  std::vector<std::pair<std::pair<size_t, size_t>, std::string>> lists = {
      {web.filesAt, files.dump(-1, ' ', true)}, {web.soundsAt, sounds.dump(-1, ' ', true)}};
  // A script without this list has no place to put one, so nothing is written for it.
  if (web.picturesAt.first != std::string::npos)
    lists.push_back({web.picturesAt, pictures.dump(-1, ' ', true)});
  if (web.fontsAt.first != std::string::npos) lists.push_back({web.fontsAt, fonts.dump(-1, ' ', true)});
  // Replacing the list at 900 first leaves the one at 100 where it was, whereas the other way
  // round every later position would shift by the change in length.
  std::sort(lists.begin(), lists.end(),
            [](const auto& a, const auto& b) { return a.first.first > b.first.first; });
  for (const auto& [at, text] : lists)
    js.replace(at.first, at.second - at.first, text);

  // What the page learns of its package before the game starts.
  std::vector<std::string> exercises;
  for (const std::string& s : sel.scenes)
    if (o.menu ? s != kMenuScene && s.rfind("MP_", 0) == 0 : true) exercises.push_back(s);
  auto titleOf = [&](const std::string& s) { return sel.titles.count(s) ? sel.titles.at(s) : s; };
  // A given title wins. Otherwise the menu has a fixed one, and chosen exercises have their titles
  // joined in the order they were asked for.
  std::string title = o.title;
  if (title.empty()) {
    if (o.menu)
      title = "Άσκηση";
    else {
      std::vector<std::string> t;
      for (const std::string& s : o.scenes)
        t.push_back(titleOf(s));
      title = Join(t, ", ");
    }
  }
  // "start" names the scene to begin with. front() is reached only without --menu, where the check
  // at the top has made sure there is at least one scene.
  Json info = {{"format", o.format},
               {"mastery", o.mastery},
               {"title", title},
               {"start", o.menu ? std::string(kMenuScene) : o.scenes.front()},
               {"menu", o.menu}};
  Json titles = Json::object();
  for (const std::string& s : sel.scenes)
    titles[s] = titleOf(s);
  info["titles"] = titles;
  const std::string packageJs =
      "// Written by askisi package: what this package holds, for the page.\nwindow.askisiPackage = " +
      info.dump(1, ' ', true) + ";\n";

  std::string index = ReadWebFile(webDir / "index.html");
  // In front of the page's own scripts, which read it as they start.
  const size_t at = index.find("<script src=\"askisi-");
  if (at == std::string::npos)
    throw PackageError((webDir / "index.html").string() +
                       " does not load the page's scripts: is it the page of `make web`?");
  index.insert(at, "<script src=\"askisi-package.js\"></script>\n");

  std::vector<std::pair<std::string, std::string>> page = {
      {"index.html", index}, {"askisi-package.js", packageJs}, {"askisi.js", js}, {"askisi.data", data}};
  for (const char* f : kPageFiles)
    page.emplace_back(f, ReadWebFile(webDir / f));
  // With ec, a build without an icons folder gives an empty loop instead of an exception.
  std::error_code ec;
  std::vector<std::string> icons;
  for (const auto& e : fs::directory_iterator(webDir / "icons", ec))
    if (e.path().extension() == ".png") icons.push_back("icons/" + e.path().filename().string());
  // The order of a directory listing is not defined; sorting keeps the zip the same from run to
  // run.
  std::sort(icons.begin(), icons.end());
  for (const std::string& f : icons)
    page.emplace_back(f, ReadWebFile(webDir / f));
  // The page's files go in front of the sounds, pictures and fonts gathered earlier.
  entries.insert(entries.begin(), page.begin(), page.end());
  // The argument is worked out before the entry is added, so the list covers everything so far but
  // not itself.
  entries.emplace_back("askisi-files.json", FileList(entries));

  PackageResult result;
  // Taken before the manifest is added, since this is the list of files the manifest names.
  for (const auto& [name, bytes] : entries)
    result.files.push_back(name);
  if (o.format != "zip") {
    std::vector<Item> items;
    // With one place to start, the page takes it from askisi-package.js, so the item needs no
    // parameters.
    if (o.menu || o.scenes.size() == 1) {
      items.push_back({"askisi-item-1", title, ""});
    } else {
      // One item per exercise: each is launched on its own and graded on its own.
      for (size_t i = 0; i < o.scenes.size(); ++i)
        items.push_back(
            {"askisi-item-" + std::to_string(i + 1), titleOf(o.scenes[i]), "?start=" + o.scenes[i]});
    }
    // SCORM platforms look for the manifest at the root of the zip. It is not in the checksum
    // list, which was closed above.
    entries.insert(entries.begin(), {"imsmanifest.xml", Manifest(o, title, items, result.files)});
    result.files.insert(result.files.begin(), "imsmanifest.xml");
  }
  // Content files got ASCII names, but page files and icons keep theirs, so the final list is
  // checked as a whole. A space is allowed; control characters are not.
  for (const std::string& name : result.files)
    if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7F; }))
      throw PackageError("the name " + name + " inside the package is not ASCII");

  // Everything is read and compressed before the output is opened, so an earlier failure leaves an
  // existing file as it was.
  const std::string zip = ZipInMemory(entries);
  try {
    // Rethrown as PackageError, the one type that PackageCommand catches and prints.
    WriteUserFile(o.out, zip);
  } catch (const std::exception& e) {
    throw PackageError(e.what());
  }
  result.bytes = zip.size();
  result.notes = sel.notes;
  return result;
}

const char* PackageUsage() {
  return R"(  askisi package --format scorm12|scorm2004|zip --out FILE.zip (--scenes A,B,... | --menu)
                 [--title TEXT] [--mastery PERCENT] [--web DIR]
      pack the web build (DIR, default build-web; make it with `make web`) with the chosen
      exercises, or the whole menu, for a school's platform: a SCORM 1.2 or 2004 package, or a
      zip with index.html at its root. --mastery: the share of the points that passes (80)
)";
}

// Parses the options, runs MakePackage and prints the result. Returns 0 on success and for --help,
// and 2 on a usage or packing error.
int PackageCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PackageOptions o;
  bool scenesGiven = false;
  // The first argument is the command's own name.
  for (size_t i = 1; i < args.size(); ++i) {
    std::string name = args[i], value;
    if (name == "--help" || name == "-h") {
      out << "usage:\n" << PackageUsage();
      return 0;
    }
    if (name == "--menu") {
      o.menu = true;
      continue;
    }
    if (name.rfind("--", 0) != 0) {
      err << "askisi package: unexpected argument '" << name << "'\n";
      return 2;
    }
    name = name.substr(2);
    // Splits at the first '=', so "--title=a=b" gives the value "a=b". The value is taken before
    // name is shortened, because it is cut from the same string.
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      err << "askisi package: --" << name << " needs a value\n";
      return 2;
    }
    if (name == "format")
      o.format = value;
    else if (name == "out")
      o.out = value;
    else if (name == "title")
      o.title = value;
    else if (name == "web")
      o.web = value;
    else if (name == "scenes") {
      scenesGiven = true;
      // A second --scenes replaces the first instead of adding to it.
      o.scenes.clear();
      // Trims blanks and drops empty and repeated names: "A, B,,A" gives A and B. The order is
      // kept, as it decides the first scene and the order of the items.
      for (size_t from = 0; from <= value.size();) {
        size_t comma = value.find(',', from);
        if (comma == std::string::npos) comma = value.size();
        std::string s = value.substr(from, comma - from);
        // For a piece of blanks only, find_first_not_of gives npos and everything is erased. The
        // next line then computes npos + 1, which is 0, and that is fine on an empty string.
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(' ') + 1);
        if (!s.empty() && std::find(o.scenes.begin(), o.scenes.end(), s) == o.scenes.end())
          o.scenes.push_back(s);
        from = comma + 1;
      }
    } else if (name == "mastery") {
      std::string v = value;
      // Both "80" and "80%" are accepted.
      if (!v.empty() && v.back() == '%') v.pop_back();
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.mastery);
      // The number has to use up the whole text: "80.5" stops at the dot and is refused. The range
      // from 0 to 100 is checked by MakePackage.
      if (ec != std::errc() || p != v.data() + v.size() || v.empty()) {
        err << "askisi package: --mastery needs a whole percentage from 0 to 100, got '" << value << "'\n";
        return 2;
      }
    } else {
      err << "askisi package: unknown option --" << name << " (see askisi package --help)\n";
      return 2;
    }
  }
  // Separates --scenes with nothing usable in it, such as ",", from no --scenes at all, which
  // MakePackage reports in its own words.
  if (scenesGiven && o.scenes.empty()) {
    err << "askisi package: --scenes names no scene\n";
    return 2;
  }
  try {
    PackageResult r = MakePackage(o);
    out << "wrote " << o.out << ": " << r.files.size() << " files, " << r.bytes << " bytes\n";
    // Notes do not change the exit code, because the package has been written.
    for (const std::string& note : r.notes)
      out << "note: " << note << "\n";
    return 0;
  } catch (const PackageError& e) {
    err << "askisi package: " << e.what() << "\n";
    return 2;
  }
}

}  // namespace askisi
