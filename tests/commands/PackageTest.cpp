// `askisi package` on a small web build made here: what goes in (only what the chosen scene names,
// every name ASCII, the game's lists rewritten to match), and what is refused with no zip left.
#include "app/commands/Package.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/storage/TempDir.h"

namespace {
namespace fs = std::filesystem;
using askisi::MakePackage;
using askisi::PackageError;
using askisi::PackageOptions;
using Json = nlohmann::json;
using ::testing::HasSubstr;

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string Scene(const std::string& name, const std::string& picture, const std::string& sound) {
  return Json{{"scene", name},
              {"objects",
               {{{"name", "Canvas"},
                 {"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {{{"name", "Picture"},
                    {"rect", {{"anchors", {0, 0, 1, 1}}, {"size", {0, 0}}}},
                    {"components", {{{"type", "Image"}, {"picture", picture}}}}}}}},
                {{"name", "Sound"}, {"components", {{{"type", "AudioSource"}, {"clip", sound}}}}}}}}
      .dump(1);
}

// A web build as `make web` leaves it, in small: a content package (askisi.data with its list in
// askisi.js), the sounds beside it with their list, and the page's files.
struct WebBuild {
  askisi::testing::TempDir dir;
  std::map<std::string, std::string> packed;  // page path -> bytes
  std::map<std::string, std::string> sounds;

  WebBuild() {
    const fs::path content = fs::path(ASKISI_SOURCE_DIR) / "content";
    const std::string png = ReadBytes(content / "common/pictures/ui/slot.png");
    const std::string wav = ReadBytes(content / "common/sounds/effects/click.wav");
    packed["/content/ex/MP_Apple.scene.json"] = Scene("MP_Apple", "pictures/μήλο.png", "sounds/μήλο.wav");
    // Its picture card speaks the picture's word from words/, which no field names.
    Json pear = Json::parse(Scene("MP_Pear", "pictures/αχλάδι.png", "sounds/click.wav"));
    pear["objects"][0]["children"][0]["components"].push_back(
        {{"type", "Zorbel.SpeakWord"}, {"folder", "words"}});
    packed["/content/ex/MP_Pear.scene.json"] = pear.dump(1);
    packed["/content/ex/MP_Broken.scene.json"] =
        Scene("MP_Broken", "pictures/λείπει.png", "sounds/click.wav");
    packed["/content/pictures/μήλο.png"] = png;
    packed["/content/pictures/αχλάδι.png"] = png;
    packed["/content/common/fonts/Font.ttf"] = "font";
    packed["/usr/share/hyphen/hyph_el_GR.dic"] = "patterns";
    sounds["/content/sounds/μήλο.wav"] = wav;
    sounds["/content/sounds/click.wav"] = wav;
    sounds["/content/words/αχλάδι.wav"] = wav;
    sounds["/content/words/μήλο.wav"] = wav;
    Write();
  }

  void Write() {
    Json files = Json::array();
    std::string data;
    for (const auto& [name, bytes] : packed) {
      files.push_back({{"filename", name}, {"start", data.size()}, {"end", data.size() + bytes.size()}});
      data += bytes;
    }
    Json soundList = Json::object();
    for (const auto& [name, bytes] : sounds) {
      soundList[name] = {{"size", bytes.size()}, {"keep", Json::array()}};
      WriteFile(dir.path() / name.substr(1), bytes);
    }
    const Json meta = {{"files", files}, {"remote_package_size", data.size()}, {"package_uuid", "u"}};
    WriteFile(dir.path() / "askisi.js", "var Module;function loadPackage(metadata){}loadPackage(" +
                                            meta.dump() + ");Module.askisiSoundFiles=" + soundList.dump() +
                                            ";run();");
    WriteFile(dir.path() / "askisi.data", data);
    WriteFile(
        dir.path() / "index.html",
        "<html><body><script src=\"askisi-scorm.js\"></script>\n<script src=\"askisi-page.js\"></script>");
    for (const char* f : {"askisi-page.js", "askisi-page.css", "askisi-scorm.js", "askisi-a11y.js",
                          "askisi.wasm", "askisi.webmanifest"})
      WriteFile(dir.path() / f, f);
  }

  PackageOptions Options(const std::string& out) const {
    PackageOptions o;
    o.format = "scorm12";
    o.out = out;
    o.web = dir.path().string();
    return o;
  }
};

// The entries of a zip by name.
std::map<std::string, std::string> Unzip(const std::string& file) {
  int error = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  EXPECT_NE(z, nullptr) << file << ": libzip error " << error;
  std::map<std::string, std::string> out;
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    std::string bytes(size_t(st.size), '\0');
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    out[st.name] = bytes;
  }
  zip_close(z);
  return out;
}

// The JSON object after `marker` in a script (the lists the package rewrote).
Json ListAfter(const std::string& js, const std::string& marker) {
  size_t at = js.rfind(marker);  // the call, after the function's own definition
  EXPECT_NE(at, std::string::npos) << marker;
  at = js.find('{', at);
  Json j;
  // The lists end where the call or statement does.
  const size_t end = js.find(marker == "loadPackage(" ? ");Module" : ";run()", at);
  return Json::parse(js.substr(at, end - at));
}

TEST(Package, HoldsWhatTheSceneNamesUnderAsciiNames) {
  WebBuild web;
  askisi::testing::TempDir out;
  PackageOptions o = web.Options(out / "apple.zip");
  o.scenes = {"MP_Apple"};
  askisi::PackageResult r = MakePackage(o);
  const auto entries = Unzip(o.out);
  ASSERT_FALSE(entries.empty());
  for (const auto& [name, bytes] : entries) {
    SCOPED_TRACE(name);
    for (unsigned char c : name)
      EXPECT_TRUE(c >= 0x20 && c < 0x7F);
  }
  EXPECT_TRUE(entries.count("imsmanifest.xml"));
  EXPECT_TRUE(entries.count("index.html"));
  EXPECT_THAT(entries.at("index.html"),
              HasSubstr("<script src=\"askisi-package.js\"></script>\n<script src=\"askisi-scorm.js\">"));

  // The content list holds the scene, its picture, the fonts and the patterns, not the other
  // scenes nor their pictures; each entry's bytes are the original file's.
  const std::string js = entries.at("askisi.js");
  const Json files = ListAfter(js, "loadPackage(");
  const std::string& data = entries.at("askisi.data");
  std::set<std::string> names;
  for (const Json& f : files["files"]) {
    const std::string name = f["filename"];
    names.insert(name);
    const size_t start = f["start"], end = f["end"];
    ASSERT_LE(end, data.size());
    EXPECT_EQ(data.substr(start, end - start), web.packed.at(name)) << name;
  }
  EXPECT_EQ(names,
            (std::set<std::string>{"/content/ex/MP_Apple.scene.json", "/content/pictures/μήλο.png",
                                   "/content/common/fonts/Font.ttf", "/usr/share/hyphen/hyph_el_GR.dic"}));
  EXPECT_EQ(files["remote_package_size"], data.size());

  // The sound it plays is beside the page under an ASCII name its list gives; the other is not.
  const Json sounds = ListAfter(js, "askisiSoundFiles");
  ASSERT_EQ(sounds.size(), 1u);
  const std::string url = sounds["/content/sounds/μήλο.wav"]["url"];
  EXPECT_EQ(url, askisi::AsciiPackageName("content/sounds/μήλο.wav"));
  ASSERT_TRUE(entries.count(url));
  EXPECT_EQ(entries.at(url), web.sounds.at("/content/sounds/μήλο.wav"));
  EXPECT_FALSE(entries.count("content/sounds/click.wav"));

  // The manifest lists every file of the zip but itself.
  const std::string manifest = entries.at("imsmanifest.xml");
  for (const std::string& f : r.files)
    if (f != "imsmanifest.xml") {
      EXPECT_THAT(manifest, HasSubstr("<file href=\"" + f + "\"/>"));
    }
}

TEST(Package, HoldsTheSpokenWordsOfItsCards) {
  WebBuild web;
  askisi::testing::TempDir out;
  PackageOptions o = web.Options(out / "pear.zip");
  o.format = "zip";
  o.scenes = {"MP_Pear"};
  MakePackage(o);
  const auto entries = Unzip(o.out);
  EXPECT_TRUE(entries.count(askisi::AsciiPackageName("content/words/αχλάδι.wav")));
  EXPECT_FALSE(entries.count(askisi::AsciiPackageName("content/words/μήλο.wav")));
  EXPECT_FALSE(entries.count("imsmanifest.xml"));
}

TEST(Package, AsciiNamesAreStableAndKeepNamesApart) {
  struct Case {
    std::string path, expectPrefix, expectEnding;
  };
  const Case cases[] = {
      {"content/common/sounds/words/μήλο.wav", "content/common/sounds/words/milo-", ".wav"},
      {"content/common/sounds/voice/Ταίριαξε-κάθε-λέξη-38ff0f37.wav",
       "content/common/sounds/voice/tairiaxe-kathe-lexi-38ff0f37-", ".wav"},
      {"content/Ψάρια και χέλια/ωχ!.ogg", "content/psaria-kai-chelia-", ".ogg"},
      {"index.html", "index.html", ""},
      {"icons/icon-192.png", "icons/icon-192.png", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string name = askisi::AsciiPackageName(c.path);
    EXPECT_EQ(name, askisi::AsciiPackageName(c.path));
    EXPECT_EQ(name.rfind(c.expectPrefix, 0), 0u) << name;
    EXPECT_TRUE(name.size() >= c.expectEnding.size() &&
                name.compare(name.size() - c.expectEnding.size(), c.expectEnding.size(), c.expectEnding) == 0)
        << name;
    for (unsigned char ch : name)
      EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << name;
  }
  // Two names that read alike in Latin letters (an accent apart, a case apart) stay two.
  EXPECT_NE(askisi::AsciiPackageName("a/μήλο.wav"), askisi::AsciiPackageName("a/μηλο.wav"));
  EXPECT_NE(askisi::AsciiPackageName("a/Μήλο.wav"), askisi::AsciiPackageName("a/μήλο.wav"));
}

TEST(Package, RefusesWithTheFileAndPlaceAndLeavesNoZip) {
  struct Case {
    const char* what;
    std::vector<std::string> scenes;
    std::vector<std::string> expect;
  };
  const Case cases[] = {
      {"a scene of the package names a missing picture",
       {"MP_Apple", "MP_Broken"},
       {"content/ex/MP_Broken.scene.json", "object 'Canvas/Picture', component Image, field 'picture'",
        "missing picture 'pictures/λείπει.png' (line "}},
      {"an unknown scene name, with the name meant",
       {"MP_Aple"},
       {"no scene 'MP_Aple'", "did you mean `MP_Apple`?", "askisi.data"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WebBuild web;
    askisi::testing::TempDir out;
    // A package made earlier under the same name stays as it was.
    const std::string earlier = "an earlier package";
    WriteFile(out / "p.zip", earlier);
    PackageOptions o = web.Options(out / "p.zip");
    o.scenes = c.scenes;
    try {
      MakePackage(o);
      ADD_FAILURE() << "packed";
    } catch (const PackageError& e) {
      for (const std::string& part : c.expect)
        EXPECT_THAT(e.what(), HasSubstr(part));
    }
    EXPECT_EQ(ReadBytes(out / "p.zip"), earlier);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out.path()))
      ++files;
    EXPECT_EQ(files, 1u) << "nothing is left beside it";
  }
}

// The page's minifier writes the content list's offsets as it likes (281e3, 1.5e3): the package
// reads them as the numbers they are and packs the same bytes; a part offset is still refused.
TEST(Package, ReadsTheOffsetsOfAMinifiedContentList) {
  WebBuild web;
  std::string js = ReadBytes(web.dir.path() / "askisi.js");
  const std::regex offset(R"re("(start|end)":(\d+))re");
  const std::string minified = std::regex_replace(js, offset, "\"$1\":$2e0");
  ASSERT_NE(minified, js);
  WriteFile(web.dir.path() / "askisi.js", minified);
  askisi::testing::TempDir out;
  PackageOptions o = web.Options(out / "p.zip");
  o.scenes = {"MP_Apple"};
  MakePackage(o);
  const auto entries = Unzip(out / "p.zip");
  const Json files = ListAfter(entries.at("askisi.js"), "loadPackage(");
  const std::string& data = entries.at("askisi.data");
  for (const Json& f : files["files"]) {
    const size_t start = f["start"], end = f["end"];
    EXPECT_EQ(data.substr(start, end - start), web.packed.at(f["filename"].get<std::string>()));
  }
  EXPECT_EQ(files["files"].size(), 4u);

  WriteFile(web.dir.path() / "askisi.js",
            std::regex_replace(js, std::regex(R"re("end":(\d+))re"), "\"end\":$1.5"));
  o.out = out / "q.zip";
  try {
    MakePackage(o);
    ADD_FAILURE() << "packed with an offset of 1.5 bytes";
  } catch (const PackageError& e) {
    EXPECT_THAT(e.what(), HasSubstr("does not fit"));
  }
  EXPECT_FALSE(fs::exists(out / "q.zip"));
}

TEST(Package, RefusesAWebBuildWhoseListsDoNotFitItsData) {
  WebBuild web;
  web.packed["/content/ex/MP_Apple.scene.json"] += "more";
  web.Write();
  // The content package shorter than its list says, as when askisi.js and askisi.data come from
  // two builds.
  std::string data = ReadBytes(web.dir.path() / "askisi.data");
  WriteFile(web.dir.path() / "askisi.data", data.substr(0, data.size() / 2));
  askisi::testing::TempDir out;
  PackageOptions o = web.Options(out / "p.zip");
  o.scenes = {"MP_Apple"};
  try {
    MakePackage(o);
    ADD_FAILURE() << "packed";
  } catch (const PackageError& e) {
    EXPECT_THAT(e.what(), HasSubstr("different builds"));
  }
  EXPECT_FALSE(fs::exists(out / "p.zip"));
}

}  // namespace
