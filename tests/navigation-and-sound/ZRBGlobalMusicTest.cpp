// ZRBGlobalMusic: one music object carried from scene to scene, never restarted nor doubled.
#include "game/matching/ZRBGlobalMusic.h"

#include "engine/audio/AudioSource.h"
#include "tests/navigation-and-sound/ServicesFixture.h"

namespace services_test {
namespace {

using askisi::AudioSource;
using askisi::Ref;
using askisi::SceneObject;
using Zorbel::ZRBGlobalMusic;

class ZRBGlobalMusicTest : public ServicesTest {
 protected:
  // A music object as a scene carries it: tag, ZRBGlobalMusic, a looping source that plays at once.
  static SceneObject* Music(askisi::Scene& s, const std::string& name) {
    SceneObject* o = Root(s, name, "Music");
    o->AddComponent<ZRBGlobalMusic>();
    auto* source = o->AddComponent<AudioSource>();
    auto clip = std::make_shared<askisi::SoundClip>();
    clip->name = name;
    source->clip = clip;
    source->loop = true;
    source->playOnAwake = true;
    return o;
  }
  ZRBGlobalMusicTest() {
    scenes.Define("A", [](askisi::Scene& s) {
      Root(s, "Menu");
      Music(s, "MusicA");
    });
    scenes.Define("B", [](askisi::Scene& s) {
      Music(s, "MusicB");
      Root(s, "Game");
    });
    scenes.Define("Empty", [](askisi::Scene& s) { Root(s, "Nothing"); });
    scenes.Define("Two", [](askisi::Scene& s) {
      Music(s, "First");
      Music(s, "Second");
    });
  }
  std::vector<SceneObject*> AllMusic() const { return engine.FindAllWithTag("Music"); }
};

TEST_F(ZRBGlobalMusicTest, AMusicObjectAloneSurvivesAndStaysAcrossSceneLoads) {
  Start("A");
  Run(0.1f);
  Ref<SceneObject> music(engine.Find("MusicA"));
  ASSERT_TRUE(music);
  EXPECT_EQ(music->GetScene(), &engine.KeptScene());
  engine.LoadScene("Empty");
  Run(0.1f);
  engine.LoadScene("A");  // back where it came from: the copy of A is the newcomer now
  Run(0.1f);
  EXPECT_EQ(AllMusic(), std::vector<SceneObject*>{music.get()});
  EXPECT_EQ(music->GetComponent<AudioSource>()->playCount, 1);
}

TEST_F(ZRBGlobalMusicTest, TheMusicOfTheFirstSceneGoesOnAndTheNextScenesCopyIsDestroyed) {
  Start("A");
  Run(0.1f);
  auto* music = engine.Find("MusicA")->GetComponent<AudioSource>();
  ASSERT_TRUE(music->playing);
  ASSERT_TRUE(engine.LoadSceneNow("B"));
  Ref<SceneObject> copy(engine.Find("MusicB"));
  ASSERT_TRUE(copy);  // still there until the end of its first frame
  EXPECT_TRUE(copy->MarkedForDestruction());
  engine.Step(0.05f);
  EXPECT_FALSE(copy);
  EXPECT_EQ(AllMusic().size(), 1u);
  EXPECT_TRUE(music->playing);
  EXPECT_EQ(music->playCount, 1);  // not restarted
  EXPECT_EQ(music->lastPlayed, "MusicA");
}

// Mended: two music objects in one scene used to destroy each other and leave silence; the one
// created first now plays on.
TEST_F(ZRBGlobalMusicTest, TwoMusicObjectsInTheSameSceneKeepTheFirstCreated) {
  Start("Two");
  Run(0.1f);
  ASSERT_EQ(AllMusic().size(), 1u);
  SceneObject* kept = AllMusic()[0];
  EXPECT_EQ(kept->name, "First");
  EXPECT_TRUE(kept->GetComponent<AudioSource>()->playing);
  EXPECT_EQ(kept->GetComponent<ZRBGlobalMusic>()->instanceTime, 0.0f);
  ASSERT_TRUE(engine.LoadSceneNow("B"));
  Run(0.1f);
  EXPECT_EQ(AllMusic(), std::vector<SceneObject*>{kept});
}

TEST_F(ZRBGlobalMusicTest, TheMusicPreferenceStopsAndRestartsOnlyWhatItStopped) {
  store.SetFloat("MusicVolume", 0);
  Start("A");
  Run(0.1f);
  auto* music = engine.Find("MusicA")->GetComponent<AudioSource>();
  EXPECT_FALSE(music->playing) << "a stored 0 must keep the music off from the first frame";
  store.SetFloat("MusicVolume", 1);
  Run(0.1f);
  EXPECT_TRUE(music->playing);
  music->Stop();  // stopped by something else: not the preference's to restart
  Run(0.1f);
  EXPECT_FALSE(music->playing);
}

}  // namespace
}  // namespace services_test
