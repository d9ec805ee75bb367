// A content folder of hostile files as a careless or hostile author could make them, checked as
// `askisi check` does: pictures too large to decode, broken pictures and sounds, repeated keys,
// numbers beyond their field, a button wired to click itself, names that would forge lines of
// the checker's table, and a scene file linked from outside the folder.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scenefile/ContentCheck.h"
#include "engine/scenefile/ContentFolder.h"
#include "tests/scenefile/HostileAssets.h"
#include "tests/scenefile/SceneTestTypes.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

using hostile::Bytes;

void WriteText(const std::filesystem::path& file, const std::string& text) {
  hostile::WriteBytes(file, Bytes(text.begin(), text.end()));
}

// Writes every hostile asset with one scene naming them all, and returns the scene's text.
void WriteAssetScene(const std::filesystem::path& dir, const std::vector<hostile::Asset>& assets) {
  std::string pictures, objects;
  for (const auto& a : assets) {
    hostile::WriteBytes(dir / a.path, a.bytes);
    if (a.path.ends_with(".png")) {
      pictures += (pictures.empty() ? "\"" : ", \"") + a.path + "\"";
    } else {
      objects +=
          R"(, {"name": "Sound", "components": [{"type": "SceneTest.Kinds", "sound": ")" + a.path + R"("}]})";
    }
  }
  WriteText(dir / "Assets.scene.json",
            R"({"scene": "Assets", "objects": [{"name": "Pictures", "components": [{"type": "SceneTest.Kinds",
                "pictures": [)" +
                pictures + "]}]}" + objects + "]}");
}

struct Expected {
  const char* what;
  std::string file;       // the problem's file ends with this
  std::string text;       // and its text holds this
  std::string also = "";  // and this
};

class HostileContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenetest::RegisterSceneTestTypes();
    Log::Clear();
  }

  // Every expected problem is found, and nothing else is reported.
  void ExpectProblems(const std::vector<ContentProblem>& problems, const std::vector<Expected>& expected) {
    std::vector<bool> used(problems.size(), false);
    for (const auto& e : expected) {
      bool found = false;
      for (size_t i = 0; i < problems.size() && !found; ++i) {
        const std::string text = problems[i].Text();
        if (!used[i] && problems[i].file.ends_with(e.file) && text.find(e.text) != std::string::npos &&
            text.find(e.also) != std::string::npos)
          used[i] = found = true;
      }
      EXPECT_TRUE(found) << e.what << "\n  wanted: " << e.file << ": ..." << e.text << "\n  got:\n"
                         << JoinProblems(problems);
    }
    for (size_t i = 0; i < problems.size(); ++i)
      EXPECT_TRUE(used[i]) << "not expected: " << problems[i].Text();
  }

  askisi::testing::TempDir dir;
};

TEST_F(HostileContentTest, EveryBrokenPictureAndSoundIsReportedByTheChecker) {
  const auto assets = hostile::Assets();
  WriteAssetScene(dir.path(), assets);
  std::vector<Expected> expected;
  for (const auto& a : assets)
    if (!a.structure.empty()) expected.push_back({a.what, "Assets.scene.json", a.path + "' (", a.structure});
  // Without a decoder the structure is all the checker sees.
  ExpectProblems(CheckContent(dir.path(), AssetDecoder{}), expected);

  // A decoder is asked only about files whose structure holds, each once.
  std::vector<std::string> decoded;
  AssetDecoder decoder;
  decoder.picture = [&](const std::filesystem::path& f) {
    decoded.push_back(f.filename().string());
    return f.filename() == "recrc.png" ? std::string("bad zlib data") : std::string();
  };
  decoder.sound = [&](const std::filesystem::path& f) {
    decoded.push_back(f.filename().string());
    return f.filename() == "vorbis-garbage.ogg" ? std::string("not Vorbis") : std::string();
  };
  expected.push_back({"decoded", "Assets.scene.json", "pictures/recrc.png' (bad zlib data)"});
  expected.push_back({"decoded", "Assets.scene.json", "sounds/vorbis-garbage.ogg' (not Vorbis)"});
  ExpectProblems(CheckContent(dir.path(), decoder), expected);
  EXPECT_EQ(decoded, (std::vector<std::string>{"recrc.png", "vorbis-garbage.ogg"}));
}

TEST_F(HostileContentTest, APictureTooLargeIsRefusedFromItsHeaderWithAPlaceholder) {
  hostile::WriteBytes(dir.path() / "huge.png", hostile::PngClaiming(60000, 60000));
  ContentFolder folder(dir.path());
  std::vector<std::string> problems;
  folder.SetAssetProblemSink(&problems);
  PictureRef pic = folder.LoadPicture(Json("huge.png"));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->file, "") << "a placeholder: nothing for the renderer to decode";
  EXPECT_EQ(pic->name, "huge");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0],
            "unreadable picture 'huge.png' (60000 x 60000 pixels is larger than a picture may be (8192 on a "
            "side, 16777216 pixels in all))");
  // The largest picture allowed loads.
  hostile::WriteBytes(dir.path() / "big.png", hostile::PngClaiming(4096, 4096));
  EXPECT_NE(folder.LoadPicture(Json("big.png"))->file, "");
  EXPECT_EQ(problems.size(), 1u);
}

TEST_F(HostileContentTest, SceneFilesThatMisleadAreRefused) {
  const std::filesystem::path d = dir.path();
  // A name that would start lines of its own in the checker's table, and others a terminal acts on.
  WriteText(d / "Names.scene.json", R"({"scene": "Names", "objects": [
      {"name": "A\nfile  place  message\u0000", "components": [{"type": "SceneTest.Target", "hit": 1}]},
      {"name": "B\u2028\u202Egnp.exe\u0085\u001b[2J", "components": [{"type": "SceneTest.Target", "hit": 1}]}]})");
  // Wired to click itself, and (fine) to click another button.
  WriteText(d / "Loop.scene.json", R"({"scene": "Loop", "objects": [
      {"name": "Other", "components": [{"type": "Button"}]},
      {"name": "Loop", "components": [{"type": "Button", "onClick": [
          {"target": "Other", "call": "Button.Click"}, {"target": "Loop", "call": "Button.Click"}]}]}]})");
  WriteText(d / "Twice.scene.json", "{\"scene\": \"T\",\n \"scene\": \"U\", \"objects\": []}");
  WriteText(d / "Numbers.scene.json",
            R"({"scene": "Numbers", "objects": [{"name": "A", "scale": [1e300, 1, 1],
      "components": [{"type": "SceneTest.Kinds", "mood": 4294967298}]}]})");
  // A scene file that is a link to a file outside the folder is neither indexed nor loaded.
  askisi::testing::TempDir outside;
  WriteText(outside.path() / "Secret.scene.json", R"({"scene": "Secret", "objects": [{"name": "X"}]})");
  std::filesystem::create_symlink(outside.path() / "Secret.scene.json", d / "Secret.scene.json");
  // A link that stays inside is followed.
  WriteText(d / "drafts/inner.json", R"({"scene": "Inner", "objects": []})");
  std::filesystem::create_symlink(d / "drafts/inner.json", d / "Inner.scene.json");

  ExpectProblems(
      CheckContent(d, AssetDecoder{}),
      {
          {"a newline and a NUL in a name", "Names.scene.json",
           "object 'A\\nfile  place  message\\x00', component SceneTest.Target: unknown field 'hit'"},
          {"separators, bidi and escape sequences", "Names.scene.json",
           "object 'B\\u{2028}\\u{202E}gnp.exe\\u{0085}\\x1B[2J', component SceneTest.Target"},
          {"a button wired to click itself", "Loop.scene.json",
           "object 'Loop', component Button, field 'onClick': event 2: Button.Click on its own object runs "
           "this "
           "list again without end"},
          {"a repeated key", "Twice.scene.json",
           "Twice.scene.json:2:2: the key 'scene' is given twice in one object, at 1:2 and at 2:2"},
          {"a scale beyond the float range", "Numbers.scene.json",
           "object 'A', \"scale\": expected [x, y, z] of numbers, got a number beyond the 32-bit float "
           "range"},
          {"an enum beyond 32 bits", "Numbers.scene.json", "field 'mood': expected one of calm, busy"},
          {"a scene file linked from outside", "Secret.scene.json",
           "the scene file is a symbolic link that leads outside the content folder; it is left out"},
      });

  ContentFolder folder(d);
  EXPECT_FALSE(folder.Has("Secret"));
  EXPECT_TRUE(folder.Has("Inner"));
  for (const auto& f : folder.SceneFiles())
    EXPECT_NE(f.filename(), "Secret.scene.json");
  std::string error;
  EXPECT_FALSE(folder.Build("Secret", error));
  // A file that becomes such a link after it was indexed is not read either.
  std::filesystem::remove(d / "Inner.scene.json");
  std::filesystem::create_symlink(outside.path() / "Secret.scene.json", d / "Inner.scene.json");
  SceneLoadResult r = folder.Load("Inner");
  EXPECT_FALSE(r.scene);
  EXPECT_NE(JoinProblems(r.errors).find("leads outside the content folder"), std::string::npos)
      << JoinProblems(r.errors);
}

// A file cut short by a NUL at its end (a copy or download that stopped) is refused the same way by
// every path that reads it: the check, a load by its name and the index, which cannot name it.
TEST_F(HostileContentTest, ASceneFileEndingInANulIsRefusedByEveryPath) {
  const std::filesystem::path d = dir.path();
  WriteText(d / "Cut.scene.json", std::string(R"({"scene": "Cut", "objects": []})") + '\0');
  const std::string wanted = "Cut.scene.json:1:32: the file contains a NUL byte at offset 31";
  const std::string checked = JoinProblems(CheckContent(d, AssetDecoder{}));
  EXPECT_NE(checked.find(wanted), std::string::npos) << checked;
  ContentFolder folder(d);
  EXPECT_TRUE(folder.SceneFile("Cut").empty());  // its name cannot be read
  SceneLoadResult r = folder.Load("Cut");
  EXPECT_FALSE(r.scene);
  EXPECT_NE(JoinProblems(r.errors).find(wanted), std::string::npos) << JoinProblems(r.errors);
  SceneLoadResult direct = LoadSceneFile(d / "Cut.scene.json", "Cut.scene.json");
  EXPECT_FALSE(direct.scene);
  EXPECT_EQ(JoinProblems(direct.errors), wanted + " (a scene file is UTF-8 text)");
}

}  // namespace
}  // namespace askisi
