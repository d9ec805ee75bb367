// ZRBLoadLevel: delayed scene loads at normal speed, restart, the loading sound, StartGame forwarding,
// and what a load that goes nowhere or a URL outside the rule does.
#include "game/matching/ZRBLoadLevel.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/core/UrlOpenerReaper.h"
#include "tests/navigation-and-sound/ServicesFixture.h"
#include "tests/storage/ScopedEnv.h"
#include "tests/storage/TempDir.h"

namespace services_test {
namespace {

using askisi::AudioSource;
using askisi::Log;
using askisi::LogLevel;
using askisi::SceneObject;
using Zorbel::ZRBLoadLevel;

// What the object tagged "GameController" may carry to answer the StartGame message.
class StartReceiver : public askisi::Component {
 public:
  int32_t starts = 0;
  void StartGame() { ++starts; }
  static void Describe(askisi::TypeDescriber<StartReceiver>& d) {
    d.Field("starts", &StartReceiver::starts).Operation("StartGame", &StartReceiver::StartGame);
  }
};

askisi::SoundClipRef Clip(const std::string& name) {
  auto clip = std::make_shared<askisi::SoundClip>();
  clip->name = name;
  return clip;
}

class ZRBLoadLevelTest : public ServicesTest {
 protected:
  ZRBLoadLevelTest() {
    askisi::TypeRegistry::Get().Add<StartReceiver>("Test.StartReceiver");
    // "A": a menu button with the loader, a sound source, optionally a game controller.
    scenes.Define("A", [this](askisi::Scene& s) {
      SceneObject* button = Root(s, "Button");
      auto* load = button->AddComponent<ZRBLoadLevel>();
      load->levelName = levelName;
      load->loadDelay = 0.5f;
      load->soundLoad = soundLoad;
      Root(s, "Sound", "Sound")->AddComponent<AudioSource>();
      Root(s, "OtherSound")->AddComponent<AudioSource>();
      if (withController) Root(s, "Controller", "GameController")->AddComponent<StartReceiver>();
    });
    scenes.Define("B", [](askisi::Scene& s) { Root(s, "InB"); });
  }
  ZRBLoadLevel* Loader() { return Find<ZRBLoadLevel>("Button"); }

  std::string levelName = "B";
  askisi::SoundClipRef soundLoad;
  bool withController = false;
};

TEST_F(ZRBLoadLevelTest, LoadLevelWhilePausedResetsTheTimeScaleAndLoadsAfterTheDelay) {
  Start("A");
  engine.clock.timeScale = 0;
  Loader()->LoadLevel();
  EXPECT_EQ(engine.clock.timeScale, 1.0f);
  Run(0.45f);
  EXPECT_EQ(engine.SceneName(), "A");
  Run(0.1f);
  EXPECT_EQ(engine.SceneName(), "B");
  EXPECT_NE(engine.Find("InB"), nullptr);
  EXPECT_EQ(Log::Entries().size(), 0u);
}

TEST_F(ZRBLoadLevelTest, RestartLevelBuildsTheCurrentSceneAfresh) {
  Start("A");
  askisi::Ref<ZRBLoadLevel> before(Loader());
  before->RestartLevel();
  Run(0.55f);
  EXPECT_EQ(engine.SceneName(), "A");
  EXPECT_EQ(scenes.builds["A"], 2);
  EXPECT_FALSE(before);  // the old component is gone; the scene's objects are new ones
  ASSERT_NE(Loader(), nullptr);
  EXPECT_FALSE(Loader()->IsInvoking("ExecuteRestartLevel"));
}

TEST_F(ZRBLoadLevelTest, TheLoadingSoundPlaysOnceOnTheTaggedSourceOrTheDesignersChoice) {
  soundLoad = Clip("load");
  Start("A");
  auto* tagged = Find<AudioSource>("Sound");
  EXPECT_EQ(Loader()->soundSource.get(), &tagged->Owner());
  Loader()->LoadLevel();
  EXPECT_EQ(tagged->playCount, 1);
  EXPECT_EQ(tagged->lastPlayed, "load");

  // A source the designer set stays: the lookup by tag does not replace it.
  scenes.Define("A2", [](askisi::Scene& s) {
    SceneObject* chosen = Root(s, "Chosen");
    chosen->AddComponent<AudioSource>();
    Root(s, "Sound", "Sound")->AddComponent<AudioSource>();
    auto* load = Root(s, "Button")->AddComponent<ZRBLoadLevel>();
    load->soundLoad = Clip("load");
    load->soundSource = chosen;
    load->levelName = "B";
  });
  Start("A2");
  Loader()->LoadLevel();
  EXPECT_EQ(Find<AudioSource>("Chosen")->playCount, 1);
  EXPECT_EQ(Find<AudioSource>("Sound")->playCount, 0);
}

TEST_F(ZRBLoadLevelTest, WithoutALoadingSoundTheLoadStillHappens) {
  Start("A");
  Loader()->LoadLevel();
  EXPECT_EQ(Find<AudioSource>("Sound")->playCount, 0);
  Run(0.55f);
  EXPECT_EQ(engine.SceneName(), "B");
}

// Mended: a load whose scene does not exist is logged, and the game stays as it was, paused
// again if the request came from the pause menu.
TEST_F(ZRBLoadLevelTest, ALevelNameThatNamesNoSceneLogsAnErrorAndTheGameStays) {
  for (const std::string name : {"Nowhere", ""}) {
    SCOPED_TRACE("levelName '" + name + "'");
    levelName = name;
    Start("A");
    const int builds = scenes.builds["A"];
    for (float pausedScale : {0.0f, 1.0f}) {
      Log::Clear();
      engine.clock.timeScale = pausedScale;
      Loader()->LoadLevel();
      Run(0.55f);
      EXPECT_EQ(engine.SceneName(), "A");
      EXPECT_EQ(scenes.builds["A"], builds);
      EXPECT_EQ(engine.clock.timeScale, pausedScale);
      EXPECT_TRUE(Log::Contains(LogLevel::Error, "there is no scene named '" + name + "'"));
      EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    }
    // The game goes on: the component still answers, and a good name still loads.
    Loader()->levelName = "B";
    Loader()->LoadLevel();
    Run(0.55f);
    EXPECT_EQ(engine.SceneName(), "B");
  }
}

TEST_F(ZRBLoadLevelTest, AScaleSetDuringTheDelayIsNotUndoneByAFailedLoad) {
  levelName = "Nowhere";
  Start("A");
  engine.clock.timeScale = 0;
  Loader()->LoadLevel();
  Run(0.2f);
  engine.clock.timeScale = 2;  // something else changed the speed while the load was waiting
  Run(0.4f);
  EXPECT_EQ(engine.clock.timeScale, 2.0f);
}

TEST_F(ZRBLoadLevelTest, StartGameIsForwardedToTheTaggedObjectOnlyAndSilentWithoutOne) {
  withController = true;
  Start("A");
  Loader()->StartGame();
  EXPECT_EQ(Find<StartReceiver>("Controller")->starts, 1);
  EXPECT_FALSE(Loader()->IsInvoking("ExecuteLoadLevel"));
  EXPECT_EQ(Log::Entries().size(), 0u);

  withController = false;
  Start("A");
  engine.clock.timeScale = 0;
  Loader()->StartGame();
  EXPECT_EQ(engine.clock.timeScale, 0.0f);  // no delay, no sound, no change of speed
  EXPECT_EQ(Log::Entries().size(), 0u);
}

// A loader on the GameController object itself answers the message it forwards; the receivers
// there still run once and the forward ends.
TEST_F(ZRBLoadLevelTest, StartGameReachingALoaderOnTheControllerIsNotForwardedAgain) {
  withController = true;
  Start("A");
  SceneObject* controller = engine.Find("Controller");
  controller->AddComponent<ZRBLoadLevel>();
  engine.RunPendingStarts();
  controller->GetComponent<ZRBLoadLevel>()->StartGame();
  Loader()->StartGame();
  EXPECT_EQ(Find<StartReceiver>("Controller")->starts, 2);
  EXPECT_EQ(Log::Entries().size(), 0u);
}

namespace fs = std::filesystem;

// A stand-in xdg-open first on PATH that writes its argument into calls/<pid>.
class ZRBLoadLevelUrlTest : public ZRBLoadLevelTest {
 protected:
  ZRBLoadLevelUrlTest()
      : path_("PATH", (dir.path() / "bin").string() + ":" +
                          std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")) {
    fs::create_directories(dir.path() / "bin");
    fs::create_directories(dir.path() / "calls");
    const fs::path script = dir.path() / "bin" / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << (dir.path() / "calls").string()
                          << "/.part.$$\"\nmv \"" << (dir.path() / "calls").string() << "/.part.$$\" \""
                          << (dir.path() / "calls").string() << "/call.$$\"\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  std::vector<std::string> Calls(size_t waitFor) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<std::string> found;
    do {
      found.clear();
      for (const auto& e : fs::directory_iterator(dir.path() / "calls"))
        if (e.path().filename().string().rfind("call.", 0) == 0) {
          std::ifstream in(e.path());
          found.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
      if (found.size() >= waitFor) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return found;
  }
  askisi::testing::TempDir dir;
  askisi::testing::ScopedEnv path_;
};

TEST_F(ZRBLoadLevelUrlTest, AnHttpUrlReachesTheOpenerAfterTheDelay) {
  Start("A");
  Loader()->urlName = "https://el.wikipedia.org/wiki/Ελλάδα";
  engine.clock.timeScale = 0;
  Loader()->LoadURL();
  EXPECT_EQ(engine.clock.timeScale, 1.0f);
  {
    askisi::testing::ReapOpeners reaper;
    Run(0.45f);
    reaper.AllEnded();  // an opener started too early has written its call by now
    EXPECT_TRUE(Calls(0).empty());
  }
  Run(0.1f);
  EXPECT_EQ(Calls(1), std::vector<std::string>{"https://el.wikipedia.org/wiki/Ελλάδα\n"});
  EXPECT_EQ(engine.SceneName(), "A");
  EXPECT_EQ(Log::Entries().size(), 0u);
}

// Mended: only what the engine's URL rule allows is opened; the rest is an error in the log.
TEST_F(ZRBLoadLevelUrlTest, AUrlOutsideTheRuleIsRefusedWithAnErrorAndNeverOpened) {
  Start("A");
  askisi::testing::ReapOpeners reaper;
  for (const std::string url : {"javascript:alert(1)", "file:///etc/passwd", "", "-http://x"}) {
    Log::Clear();
    Loader()->urlName = url;
    Loader()->LoadURL();
    Run(0.55f);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Refused to open URL")) << url;
  }
  reaper.AllEnded();
  EXPECT_TRUE(Calls(0).empty());
  EXPECT_EQ(engine.SceneName(), "A");
}

}  // namespace
}  // namespace services_test
