// AudioSource: counting plays without an output, and what a real output is told to do.
#include "engine/audio/AudioSource.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace askisi;

namespace {

// Records every call; a voice plays until the test ends it.
class FakeOutput : public AudioOutput {
 public:
  struct Voice {
    std::string clip;
    float volume;
    bool loop, playing;
  };
  std::vector<std::string> oneShots;  // "name@volume"
  std::map<int, Voice> voices;
  int nextVoice = 0;

  void PlayOneShot(const SoundClip& clip, float volume) override {
    oneShots.push_back(clip.name + "@" + std::to_string(volume).substr(0, 4));
  }
  int Play(const SoundClip& clip, float volume, bool loop) override {
    voices[nextVoice] = {clip.name, volume, loop, true};
    return nextVoice++;
  }
  void Stop(int voice) override { voices.at(voice).playing = false; }
  void SetVolume(int voice, float volume) override { voices.at(voice).volume = volume; }
  bool IsPlaying(int voice) const override { return voices.at(voice).playing; }
};

SoundClipRef Clip(const std::string& name, float length) {
  auto c = std::make_shared<SoundClip>();
  c->name = name;
  c->length = length;
  return c;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() { Log::Clear(); }
  ~AudioSourceTest() override { AudioOutput::SetCurrent(nullptr); }
  AudioSource* Source(bool active = true) {
    SceneObject* o = engine.CreateObject("Sound");
    o->SetActive(active);
    return o->AddComponent<AudioSource>();
  }
  void Frame(float dt = 0.1f) { engine.Step(dt); }
  Engine engine;
};

TEST_F(AudioSourceTest, SilentOutputStillCountsEveryPlay) {
  AudioSource* s = Source();
  s->Play();
  EXPECT_FALSE(s->playing) << "no clip: nothing to play";
  EXPECT_EQ(s->playCount, 0);

  s->clip = Clip("μήλο", 0.25f);
  s->Play();
  EXPECT_TRUE(s->playing);
  EXPECT_EQ(s->lastPlayed, "μήλο");
  s->PlayOneShot(Clip("correct", 0.1f), 0.5f);
  s->PlayOneShot(nullptr);
  EXPECT_EQ(s->lastPlayed, "correct");
  EXPECT_EQ(s->playCount, 2);

  // Sound keeps real time: a paused game still hears the clip end.
  engine.clock.timeScale = 0;
  Frame();
  Frame();
  EXPECT_TRUE(s->playing);
  Frame();
  EXPECT_FALSE(s->playing) << "a 0.25 s clip ends after 0.3 s";

  s->loop = true;
  s->Play();
  for (int i = 0; i < 5; ++i)
    Frame();
  EXPECT_TRUE(s->playing) << "a loop plays until stopped";
  s->Stop();
  EXPECT_FALSE(s->playing);
  EXPECT_EQ(s->playCount, 3);
}

TEST_F(AudioSourceTest, OutputGetsVoicesVolumesAndStops) {
  FakeOutput out;
  AudioOutput::SetCurrent(&out);
  AudioSource* s = Source(false);
  s->clip = Clip("music", 0);
  s->loop = true;
  s->playOnAwake = true;
  s->volume = 0.5f;
  s->Owner().SetActive(true);  // enabled: plays on its own
  ASSERT_EQ(out.voices.size(), 1u);
  EXPECT_EQ(out.voices[0].clip, "music");
  EXPECT_TRUE(out.voices[0].loop);
  EXPECT_FLOAT_EQ(out.voices[0].volume, 0.5f);
  EXPECT_TRUE(s->playing);

  s->volume = 0.2f;  // written directly, as a settings slider or script does
  Frame();
  EXPECT_FLOAT_EQ(out.voices[0].volume, 0.2f);
  s->SetVolume(0.8f);
  EXPECT_FLOAT_EQ(out.voices[0].volume, 0.8f);
  s->PlayOneShot(Clip("wrong", 0.3f), 0.5f);
  EXPECT_EQ(out.oneShots, std::vector<std::string>{"wrong@0.40"});

  s->Play();  // playing again replaces the voice
  EXPECT_FALSE(out.voices[0].playing);
  EXPECT_TRUE(out.voices[1].playing);
  s->Owner().SetActive(false);  // hiding stops it
  EXPECT_FALSE(out.voices[1].playing);
  EXPECT_FALSE(s->playing);

  s->loop = false;
  s->playOnAwake = false;
  s->Owner().SetActive(true);
  EXPECT_EQ(out.voices.size(), 2u) << "no play on enable without playOnAwake";
  s->Play();
  Frame();
  EXPECT_TRUE(s->playing);
  out.voices[2].playing = false;  // the output finished the clip
  Frame();
  EXPECT_FALSE(s->playing);
  EXPECT_EQ(s->playCount, 4);  // on enable, one-shot, Play, Play
  EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

// The player loads its first scene before it opens the sound device: the music that scene starts
// must be heard once the device is there, and only once; an effect that was due then is not
// played late.
TEST_F(AudioSourceTest, LoopStartedBeforeTheOutputSoundsWhenItOpens) {
  AudioSource* music = Source(false);
  music->clip = Clip("music", 0);
  music->loop = true;
  music->playOnAwake = true;
  music->volume = 0.5f;
  music->Owner().SetActive(true);
  AudioSource* effect = Source();
  effect->clip = Clip("click", 5.0f);
  effect->Play();
  EXPECT_TRUE(music->playing);

  FakeOutput out;
  AudioOutput::SetCurrent(&out);
  Frame();
  Frame();
  ASSERT_EQ(out.voices.size(), 1u) << "the loop gets one voice, the effect none";
  EXPECT_EQ(out.voices[0].clip, "music");
  EXPECT_TRUE(out.voices[0].loop);
  EXPECT_FLOAT_EQ(out.voices[0].volume, 0.5f);
  music->SetVolume(0.0f);
  EXPECT_FLOAT_EQ(out.voices[0].volume, 0.0f) << "the late voice follows the source like any other";
  music->Stop();
  Frame();
  EXPECT_FALSE(out.voices[0].playing);
  EXPECT_EQ(out.voices.size(), 1u) << "a stopped loop is not started again";
}

}  // namespace
