// The music button on the shipped screens: every screen a player reaches has a control that
// silences the background music, and the music button on an exercise stops only the music, for
// good, until it is pressed again.
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands/RunnerSession.h"
#include "app/commands/ScriptParser.h"
#include "app/commands/ScriptRunner.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/AccessibleTree.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/matching/SpeakText.h"
#include "game/matching/ZRBToggleMusic.h"
#include "game/matching/ZRBToggleSound.h"
#include "tests/storage/TempDir.h"

namespace {

namespace fs = std::filesystem;
using askisi::AudioSource;
using askisi::Engine;
using askisi::SceneObject;
// Root of the source tree, fixed when the test is built, so the checks run on the content files in
// that tree.
const std::string kSource = ASKISI_SOURCE_DIR;

// Every scene file that is a screen of its own (not only a template that other files fill in).
std::vector<std::string> ScreensOfTheGame() {
  // Both containers hold canonical paths. A template named through a relative path therefore still
  // compares equal to the file found by the directory walk.
  std::vector<std::pair<fs::path, std::string>> scenes;
  std::set<fs::path> templates;
  // Held in a std::function because the lambda calls itself. It goes through objects and arrays at
  // any depth, so a template reference nested far down in a scene is collected too.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object() && j.contains("template") && j["template"].is_string())
      templates.insert(fs::weakly_canonical(kSource + "/content/" + j["template"].get<std::string>()));
    if (j.is_structured())
      for (const auto& v : j)
        walk(v);
  };
  for (const auto& entry : fs::recursive_directory_iterator(kSource + "/content")) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !name.ends_with(".scene.json")) continue;
    std::ifstream in(entry.path());
    // With exceptions turned off, a malformed file gives a discarded value. That is not an object,
    // so the check below skips the file instead of ending the test.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("scene")) continue;
    scenes.emplace_back(fs::canonical(entry.path()), doc["scene"].get<std::string>());
    walk(doc);
  }
  std::vector<std::string> out;
  // The filter waits until every file has been walked, since the directory order is unspecified
  // and a template may be visited before the scene that refers to it.
  for (const auto& [file, scene] : scenes)
    if (!templates.count(file)) out.push_back(scene);
  return out;
}

// Remembers the data directory in force when the fixture is built and puts it back on destruction,
// so a session opened on a temporary directory does not affect later tests.
struct KeptDataDirectory {
  fs::path previous = askisi::DataDirectory();
  ~KeptDataDirectory() { askisi::SetDataDirectory(previous); }
};

class MusicButton : public ::testing::Test {
 protected:
  // A game as a player starts it: the start menu first, whose music then plays on every screen.
  void Start(askisi::RunnerSession& session, int width = 1280, int height = 720) {
    askisi::SessionOptions o;
    o.content = kSource + "/content";
    o.start = "CS_StartMenu";
    o.data = (dir.path() / "data").string();
    o.seed = 5;
    o.width = width;
    o.height = height;
    std::string error;
    // The && stops at the first failure, so the printed error belongs to the step that failed. An
    // ASSERT leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(session.Open(o, error) && session.LoadStart(error)) << error;
    Frames(session.GetEngine(), 2);
  }
  static void Frames(Engine& engine, int n) {
    for (int i = 0; i < n; ++i)
      engine.Step(1.0f / 60);
  }
  static void Go(Engine& engine, const std::string& scene) {
    std::string error;
    ASSERT_TRUE(engine.LoadSceneNow(scene, &error)) << scene << ": " << error;
    Frames(engine, 3);
  }
  static void Play(Engine& engine, const std::string& script) {
    askisi::ParsedScript parsed = askisi::ParseScript(script);
    ASSERT_TRUE(parsed.ok) << parsed.error.message;
    std::ostringstream out;
    // The runner writes both of its streams to one buffer, which is printed only if the script
    // returns a nonzero result.
    ASSERT_EQ(askisi::ScriptRunner(engine, "music", out, out).Run(parsed.commands), 0) << out.str();
  }
  static AudioSource* Music(Engine& engine) {
    SceneObject* music = engine.FindWithTag("Music");
    return music ? music->GetComponent<AudioSource>() : nullptr;
  }
  // A source that plays at volume 0 counts as silent, so a control may pass either by stopping the
  // music or by muting it.
  static bool Heard(const AudioSource& s) { return s.playing && s.volume > 0; }
  // What a screen reader is told of the music button: a toggle named in Greek, on or off.
  static void ExpectReadAs(Engine& engine, bool on) {
    // Returns at the first node with the button's path. Falling out of the loop is a failure, so a
    // button absent from the tree cannot pass unnoticed.
    for (const askisi::AccessibleNode& n : askisi::AccessibleNodes(engine))
      if (n.path == "Canvas/MusicToggle") {
        EXPECT_EQ(n.role, askisi::AccessibleRole::Toggle);
        EXPECT_EQ(n.name, "Μουσική");
        EXPECT_EQ(n.checked, on);
        return;
      }
    ADD_FAILURE() << "the music button is not in the accessible tree";
  }
  // The pressable objects of the screen now showing that carry a music or sound toggle.
  static std::vector<SceneObject*> MusicControls(Engine& engine) {
    engine.RunLayout();
    std::vector<SceneObject*> out;
    engine.ForEachObject([&](SceneObject* o) {
      if (!o->ActiveInHierarchy()) return false;
      auto* s = o->GetComponent<askisi::Selectable>();
      // Carrying a toggle component is not enough: the Selectable must also be enabled and
      // interactable, or the control could not be pressed by a player.
      if (s && s->IsActiveAndEnabled() && s->interactable &&
          (o->GetComponent<Zorbel::Types::ZRBToggleMusic>() ||
           o->GetComponent<Zorbel::Types::ZRBToggleSound>()))
        out.push_back(o);
      return true;
    });
    return out;
  }

  // Declared before kept and so destroyed after it: the previous data directory is back in force
  // before the temporary one goes away.
  askisi::testing::TempDir dir;
  KeptDataDirectory kept;
};

// A screen added without a music button fails here, whichever folder it is in.
TEST_F(MusicButton, EveryScreenHasAControlThatSilencesTheMusicInOnePress) {
  const std::vector<std::string> screens = ScreensOfTheGame();
  // With no screens found, the loop below would check nothing and the test would pass.
  ASSERT_FALSE(screens.empty());
  for (const std::string& screen : screens) {
    SCOPED_TRACE(screen);
    // Each screen gets its own session that goes through the start menu, because the music heard
    // on arrival is the music started there.
    askisi::RunnerSession session;
    ASSERT_NO_FATAL_FAILURE(Start(session));
    Engine& engine = session.GetEngine();
    ASSERT_NO_FATAL_FAILURE(Go(engine, screen));
    AudioSource* music = Music(engine);
    ASSERT_TRUE(music && Heard(*music)) << "no music plays on arrival";
    std::vector<SceneObject*> controls = MusicControls(engine);
    if (controls.empty()) {
      // Recorded without leaving the test, so one run lists each screen that lacks a control. The
      // ASSERT checks in this loop end the whole test instead.
      ADD_FAILURE() << "nothing on the screen stops the music";
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(Play(engine, "click " + controls.front()->Path() + "\nframe 2\n"));
    EXPECT_FALSE(Heard(*Music(engine))) << controls.front()->Path() << " left the music playing";
    // A press is remembered in the data directory, and the next round opens the same path. Left in
    // place, a stored "off" would make the next screen arrive silent and fail the check for music.
    std::filesystem::remove_all(dir.path() / "data");
  }
}

// The two blocks are two runs of the game on one data directory. The first session is destroyed at
// the end of its block, before the second opens, so what the second run knows of the choice comes
// from stored data.
TEST_F(MusicButton, OnAnExerciseItStopsOnlyTheMusicAndTheChoiceOutlivesScenesAndRestarts) {
  {
    askisi::RunnerSession session;
    ASSERT_NO_FATAL_FAILURE(Start(session, 390, 844));
    Engine& engine = session.GetEngine();
    ASSERT_NO_FATAL_FAILURE(Go(engine, "MP_FarmWords"));
    ASSERT_TRUE(Music(engine) && Heard(*Music(engine)));
    SceneObject* button = engine.Find("MusicToggle");
    ASSERT_TRUE(button);
    // The name is copied before the click, so the later comparison is with the picture shown while
    // the music was on.
    const std::string on = button->GetComponent<askisi::Image>()->picture->name;
    ExpectReadAs(engine, true);

    ASSERT_NO_FATAL_FAILURE(Play(engine, "click Canvas/MusicToggle\nframe 2\n"));
    EXPECT_FALSE(Music(engine)->playing);
    // The default of -1 tells a stored 0 from a preference that was never written.
    EXPECT_EQ(askisi::PreferenceStore::Current().GetFloat("MusicVolume", -1), 0);
    EXPECT_NE(button->GetComponent<askisi::Image>()->picture->name, on) << "the button still shows music on";
    ExpectReadAs(engine, false);

    // The words of the exercise are still read aloud, at full volume.
    SceneObject* speaker = nullptr;
    engine.ForEachObject([&](SceneObject* o) {
      // The !speaker guard keeps the first match even if the visitor is called again after
      // returning false.
      if (!speaker && o->ActiveInHierarchy() && o->GetComponent<Zorbel::SpeakText>()) speaker = o;
      return !speaker;
    });
    ASSERT_TRUE(speaker);
    AudioSource* voice = engine.FindWithTag("Sound")->GetComponent<AudioSource>();
    // Counting plays shows that the click started a new one, which holds even if the clip has
    // ended by the time of the check.
    const int before = voice->playCount;
    ASSERT_NO_FATAL_FAILURE(Play(engine, "click " + speaker->Path() + "\nframe 1\n"));
    EXPECT_GT(voice->playCount, before);
    EXPECT_GT(voice->volume, 0);

    ASSERT_NO_FATAL_FAILURE(Go(engine, "DD_Sorting"));
    EXPECT_FALSE(Music(engine)->playing) << "the music came back on the next screen";
    EXPECT_FALSE(engine.Find("MusicToggle")->GetComponent<Zorbel::Types::ZRBToggleMusic>()->musicOn);
    // Thirty frames of 1/60 s are half a second, enough to catch music that restarts some frames
    // after the screen has loaded.
    Frames(engine, 30);
    EXPECT_FALSE(Music(engine)->playing);
  }
  {
    askisi::RunnerSession session;  // the game started again on the same data
    ASSERT_NO_FATAL_FAILURE(Start(session));
    Engine& engine = session.GetEngine();
    Frames(engine, 30);
    ASSERT_TRUE(Music(engine));
    EXPECT_FALSE(Music(engine)->playing) << "the music played again after a restart";
    ASSERT_NO_FATAL_FAILURE(Go(engine, "HS_HighScores"));
    // This session began with the music off, so a single press must turn it on. That also shows
    // the toggle took its state from the stored choice.
    ASSERT_NO_FATAL_FAILURE(Play(engine, "click Canvas/MusicToggle\nframe 2\n"));
    EXPECT_TRUE(Heard(*Music(engine))) << "a second press did not bring the music back";
  }
}

}  // namespace
