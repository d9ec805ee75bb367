// The content folder: the scene index, builds read fresh from disk, duplicate names, asset paths
// kept inside the folder, placeholders for missing files, and the engine loading through it.
#include "engine/scenefile/ContentFolder.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/scenefile/SceneTestTypes.h"
#include "tests/storage/TempDir.h"

namespace askisi {
namespace {

namespace fs = std::filesystem;
using scenetest::DataDir;

// Creates missing parent folders and replaces an existing file, which lets a test edit a scene by
// writing it again. The stream is a temporary, so the file is flushed and closed when the
// statement ends and the next Build reads it whole. Binary mode keeps the bytes as given.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Makes a scene with one root object 'A' whose Kinds component carries the text, so a test can
// tell by the text which version was loaded. Name and text are pasted in without escaping and must
// not contain quotes or backslashes.
std::string TextScene(const std::string& name, const std::string& text) {
  return R"({"scene": ")" + name +
         R"(", "objects": [{"name": "A", "components": [{"type": "SceneTest.Kinds", "text": ")" + text +
         R"("}]}]})";
}

class ContentFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenetest::RegisterSceneTestTypes();
    // Several tests count the logged errors exactly, so each starts from an empty log.
    Log::Clear();
  }
  // The current resolver is shared by the whole process. Clearing it keeps one test from leaving
  // its folder behind for the next.
  void TearDown() override { AssetResolver::SetCurrent(nullptr); }
};

// The key is the name written inside the scene file: 'Level1' is found, while the file name
// without '.json' and the path under the folder are not.
TEST_F(ContentFolderTest, IndexesSceneFilesByTheirSceneName) {
  ContentFolder folder(DataDir() / "good");
  EXPECT_TRUE(folder.IndexProblems().empty());
  EXPECT_EQ(folder.SceneNames(), (std::vector<std::string>{"Level1", "Menu"}));
  EXPECT_TRUE(folder.Has("Level1"));
  EXPECT_FALSE(folder.Has("Level1.scene"));
  EXPECT_FALSE(folder.Has("levels/Level1"));
  EXPECT_EQ(folder.SceneFile("Level1"), DataDir() / "good/levels/Level1.scene.json");
  EXPECT_EQ(folder.Label(folder.SceneFile("Level1")),
            (DataDir() / "good/levels/Level1.scene.json").generic_string());

  std::string error;
  auto scene = folder.Build("Level1", error);
  ASSERT_TRUE(scene) << error;
  EXPECT_EQ(scene->name, "Level1");
  EXPECT_EQ(scene->FindByPath("Board")->GetComponent<scenetest::Kinds>()->text, "Επίπεδο 1");
  // An unknown name gives a null scene and fills the error text; it does not throw.
  EXPECT_FALSE(folder.Build("Nowhere", error));
  EXPECT_NE(error.find("there is no scene named 'Nowhere'"), std::string::npos) << error;
}

TEST_F(ContentFolderTest, DuplicateSceneNamesNameBothFiles) {
  ContentFolder folder(DataDir() / "broken");
  ASSERT_EQ(folder.IndexProblems().size(), 1u);
  std::string broken = (DataDir() / "broken").generic_string();
  std::string expected = "the scene name 'Twice' is given by both " + broken + "/Twice.scene.json and " +
                         broken + "/sub/AlsoTwice.scene.json";
  EXPECT_EQ(folder.IndexProblems()[0].message, expected);
  // The name stays known although no scene can be built from it, and Build answers with the
  // duplicate error instead of saying there is no such scene.
  EXPECT_TRUE(folder.Has("Twice"));
  std::string error;
  EXPECT_FALSE(folder.Build("Twice", error));
  EXPECT_EQ(error, expected);
}

// The index remembers which file belongs to a name, not what the file holds. An edit shows at the
// next Build without a Rescan, but a changed scene name needs one.
TEST_F(ContentFolderTest, EachBuildReadsTheFileAgain) {
  testing::TempDir dir;
  Write(dir.path() / "a/One.scene.json", TextScene("One", "first"));
  ContentFolder folder(dir.path());
  std::string error;
  auto scene = folder.Build("One", error);
  ASSERT_TRUE(scene) << error;
  EXPECT_EQ(scene->Roots()[0]->GetComponent<scenetest::Kinds>()->text, "first");

  Write(dir.path() / "a/One.scene.json", TextScene("One", "second"));
  scene = folder.Build("One", error);
  ASSERT_TRUE(scene) << error;
  EXPECT_EQ(scene->Roots()[0]->GetComponent<scenetest::Kinds>()->text, "second");

  // The index still leads from 'One' to this file, but the file now says 'Renamed'. Build compares
  // the two and refuses, so a caller never gets a scene under another name than it asked for.
  Write(dir.path() / "a/One.scene.json", TextScene("Renamed", "third"));
  EXPECT_FALSE(folder.Build("One", error));
  EXPECT_NE(error.find("the file now names its scene 'Renamed', not 'One'"), std::string::npos) << error;
  folder.Rescan();
  EXPECT_TRUE(folder.Has("Renamed"));
  EXPECT_FALSE(folder.Has("One"));
}

TEST_F(ContentFolderTest, TheEngineLoadsThroughTheFolderAndKeepsItsSceneOnErrors) {
  testing::TempDir dir;
  Write(dir.path() / "Good.scene.json", TextScene("Good", "ok"));
  Write(dir.path() / "Bad.scene.json",
        R"({"scene": "Bad", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  Write(
      dir.path() / "Pic.scene.json",
      R"({"scene": "Pic", "objects": [{"name": "A", "components": [{"type": "SceneTest.Kinds", "picture": "p.png"}]}]})");
  // Declared before the folder and so destroyed after it: the folder can take itself out of an
  // engine that still exists.
  Engine engine;
  ContentFolder folder(dir.path());
  engine.SetSceneSource(&folder);
  ASSERT_TRUE(engine.LoadSceneNow("Good"));
  EXPECT_EQ(engine.SceneName(), "Good");

  std::string error;
  // A failed load leaves the scene 'Good' running, and its reason goes both to the error argument
  // and to the log.
  EXPECT_FALSE(engine.LoadSceneNow("Bad", &error));
  EXPECT_EQ(engine.SceneName(), "Good");
  EXPECT_NE(error.find("Bad.scene.json: object 'A', components[0]: unknown component type 'Nope'"),
            std::string::npos)
      << error;
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "unknown component type 'Nope'"));

  // A missing picture is logged when the scene loads, and the scene loads.
  ASSERT_TRUE(engine.LoadSceneNow("Pic"));
  EXPECT_TRUE(Log::Contains(LogLevel::Error,
                            "Pic.scene.json: object 'A', component SceneTest.Kinds, field 'picture': "
                            "missing picture 'p.png'"));
  // The placeholder takes its name from the file name without extension, 'p.png' giving 'p', so
  // the component has a picture to refer to.
  EXPECT_EQ(engine.FindByPath("A")->GetComponent<scenetest::Kinds>()->picture->name, "p");
  EXPECT_EQ(AssetResolver::Current(), nullptr) << "a build restores the resolver it found";
}

TEST_F(ContentFolderTest, AssetPathsMustStayInsideTheFolder) {
  testing::TempDir dir;
  testing::TempDir outside;
  // The target really exists, so a refusal of a link to it comes from where it leads and not from
  // a missing file. The content is no real PNG, which does not matter here: only a bad path
  // throws.
  Write(outside.path() / "secret.png", "x");
  Write(dir.path() / "inside/real.png", "x");
  fs::create_directory_symlink(outside.path(), dir.path() / "out");
  fs::create_symlink(outside.path() / "secret.png", dir.path() / "leak.png");
  // A link that stays within the folder. The 'alias/real.png' row shows that links as such are
  // allowed.
  fs::create_directory_symlink(dir.path() / "inside", dir.path() / "alias");
  ContentFolder folder(dir.path());

  struct Case {
    std::string path;
    std::string message;  // "" when the path is accepted
  };
  // Any '..' is refused, even in 'inside/../real.png', which would end up within the folder again,
  // while a leading './' is harmless and accepted. The jpg row names a file that does not exist
  // and still gets the error about its type.
  const std::vector<Case> cases = {
      {"../x.png", "the picture path '../x.png' leaves the content folder ('..' is not allowed)"},
      {"inside/../../x.png", "leaves the content folder"},
      {"inside/../real.png", "leaves the content folder"},
      {"/etc/passwd.png",
       "the picture path '/etc/passwd.png' is absolute: write it relative to the content folder"},
      {"inside\\real.png", "has a backslash: write '/' between folders"},
      {"", "expected a picture path, got an empty text"},
      {"inside/", "does not name a file"},
      {"out/secret.png",
       "the picture path 'out/secret.png' leads outside the content folder (through a symbolic link)"},
      {"leak.png", "leads outside the content folder"},
      {"alias/real.png", ""},
      {"./inside/real.png", ""},
      {"inside/real.jpg", "expected a PNG picture (.png), got 'inside/real.jpg'"},
  };
  for (const auto& c : cases) {
    try {
      folder.LoadPicture(Json(c.path));
      EXPECT_EQ(c.message, "") << c.path << " was accepted";
    } catch (const ValueError& e) {
      // Does the work for the accepted rows: every text contains the empty text, so the search on
      // the next line would pass for them whatever was thrown.
      EXPECT_NE(c.message, "") << c.path << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.path << ": " << e.what();
    }
  }
  EXPECT_THROW(folder.LoadSound("../up.wav"), ValueError);
  EXPECT_THROW(folder.LoadPicture(Json{{"file", "/abs.png"}}), ValueError);
  // The file 'a.png' does not exist either, but a missing file gives a placeholder and no
  // exception. The throw is therefore due to the unknown key.
  EXPECT_THROW(folder.LoadPicture(Json{{"file", "a.png"}, {"colour", 1}}), ValueError);
  EXPECT_THROW(folder.LoadPicture(Json(3)), ValueError);
}

TEST_F(ContentFolderTest, ALinkThatNowLeadsOutIsRefusedAfterTheRescan) {
  // Checked paths are remembered; a rescan (as the player makes when a teacher's edit shows)
  // looks at the links again.
  testing::TempDir dir;
  testing::TempDir outside;
  Write(dir.path() / "inside/pic.png", "x");
  Write(outside.path() / "pic.png", "x");
  fs::create_directory_symlink(dir.path() / "inside", dir.path() / "pics");
  ContentFolder folder(dir.path());
  // These calls come before the link is swapped so that the folder has an accepted answer to
  // remember. The result is the cleaned path, without './'.
  EXPECT_EQ(folder.CheckPath("pics/pic.png", "picture"), "pics/pic.png");
  EXPECT_EQ(folder.CheckPath("./pics/pic.png", "picture"), "pics/pic.png");

  fs::remove(dir.path() / "pics");
  fs::create_directory_symlink(outside.path(), dir.path() / "pics");
  folder.Rescan();
  // Both spellings were accepted before, so neither may be answered from what was remembered then.
  for (const char* path : {"pics/pic.png", "./pics/pic.png"})
    EXPECT_THROW(folder.CheckPath(path, "picture"), ValueError) << path;
}

TEST_F(ContentFolderTest, AssetsAreCachedAndMissingOnesGivePlaceholders) {
  ContentFolder folder(DataDir() / "good");
  PictureRef a = folder.LoadPicture(Json("pictures/apple.png"));
  // The path is cleaned before the lookup, so both spellings share one cached picture.
  EXPECT_EQ(folder.LoadPicture(Json("pictures/./apple.png")), a);
  PictureRef named = folder.LoadPicture(Json{{"file", "pictures/apple.png"}, {"name", "μήλο"}});
  EXPECT_EQ(named->name, "μήλο");
  EXPECT_EQ(named->width, 4);
  // Without a given name a picture is called after its file, here 'apple'. Writing that same name
  // out must lead to the same cached picture.
  EXPECT_EQ(folder.LoadPicture(Json{{"file", "pictures/apple.png"}, {"name", "apple"}}), a);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);

  // Without a sink (a value set while playing) a missing file goes to the log, each time it is used.
  PictureRef missing = folder.LoadPicture(Json("pictures/Γάτα.png"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->name, "Γάτα");
  // An empty file is what marks a placeholder; the reference itself is not null, so code that uses
  // the picture needs no special case.
  EXPECT_EQ(missing->file, "");
  EXPECT_EQ(missing->width, 0);
  folder.LoadPicture(Json("pictures/Γάτα.png"));
  EXPECT_EQ(Log::Count(LogLevel::Error), 2);
  EXPECT_TRUE(Log::Contains(LogLevel::Error, "missing picture 'pictures/Γάτα.png'"));

  std::vector<std::string> sink;
  folder.SetAssetProblemSink(&sink);
  SoundClipRef s = folder.LoadSound("sounds/none.ogg");
  // The folder keeps a pointer to the local vector, which is destroyed before the folder, so it is
  // taken back as soon as the load is done.
  folder.SetAssetProblemSink(nullptr);
  EXPECT_EQ(s->name, "none");
  EXPECT_EQ(sink, (std::vector<std::string>{"missing sound 'sounds/none.ogg'"}));
}

TEST_F(ContentFolderTest, FilesThatAreNotUsableAreReported) {
  testing::TempDir dir;
  // Starts with the right RIFF and WAVE marks but has no chunks behind them, so a look at the
  // first bytes alone would take it for a sound.
  Write(dir.path() / "fake.wav", "RIFF....WAVEjunk");
  // Only the opening mark is that of an Ogg file and the rest is filler, yet it is accepted and
  // reports no problem.
  Write(dir.path() / "tune.ogg", std::string("OggS") + std::string(40, '\1'));
  // The extension in capitals checks that its case does not matter, and the length shows that the
  // file was really read.
  fs::copy_file(DataDir() / "good/sounds/click.wav", dir.path() / "Click.WAV");
  fs::create_directory(dir.path() / "folder.png");
  ContentFolder folder(dir.path());
  std::vector<std::string> sink;
  folder.SetAssetProblemSink(&sink);
  EXPECT_NEAR(folder.LoadSound("Click.WAV")->length, 0.25f, 1e-6);
  EXPECT_FALSE(folder.LoadSound("tune.ogg")->file.empty());
  EXPECT_TRUE(folder.LoadSound("fake.wav")->file.empty());
  EXPECT_TRUE(folder.LoadPicture(Json("folder.png"))->file.empty());
  folder.SetAssetProblemSink(nullptr);
  // The problems come in the order of the loads, and the two usable sounds add none.
  EXPECT_EQ(sink,
            (std::vector<std::string>{"unreadable sound 'fake.wav' (not a WAV file: no fmt or data chunk)",
                                      "unreadable picture 'folder.png' (not a file)"}));
}

// The constructor does not throw for a missing folder: it leaves an empty index and a problem to
// show.
TEST_F(ContentFolderTest, AFolderThatIsGoneIsAnIndexProblem) {
  ContentFolder folder(DataDir() / "no-such-folder");
  ASSERT_EQ(folder.IndexProblems().size(), 1u);
  EXPECT_EQ(folder.IndexProblems()[0].message, "there is no content folder here");
  EXPECT_TRUE(folder.SceneNames().empty());
}

// Engine and resolver hold plain pointers to the folder, so its destructor has to clear both. The
// inner block ends the folder's life while the engine is still there to be asked.
TEST_F(ContentFolderTest, GoingAwayUnsetsItself) {
  Engine engine;
  {
    ContentFolder folder(DataDir() / "good");
    engine.SetSceneSource(&folder);
    AssetResolver::SetCurrent(&folder);
  }
  EXPECT_EQ(engine.GetSceneSource(), nullptr);
  EXPECT_EQ(AssetResolver::Current(), nullptr);
}

}  // namespace
}  // namespace askisi
